#include "DevType.h"

namespace {
const DevTypeInfo devTypes[] = {
    {dtNYKTOR, "NYKTOR and NYKTOR M", "NYKCONF.xml", "NykConf", "imgNKM", "NYKTOR M NYKCONF.xml Location:"},
    {dtNYKTOR_C, "NYKTOR C", "NYKCCONF.xml", "NykCConf", "imgNKC", "NYKTOR C NYKCCONF.xml Location:"},
    {dtNYKTOR_A, "NYKTOR A and NYKTOR A+", "NYKACONF.xml", "NykAConf", "imgNKAP", "NYKTOR A NYKACONF.xml Location:"},
};
} // namespace

const DevTypeInfo &devTypeInfo(TDevType type)
{
    return devTypes[type <= dtNYKTOR_A ? type : dtNYKTOR];
}

bool devTypeFromRoot(const QString &rootName, TDevType *type)
{
    for (const DevTypeInfo &info : devTypes) {
        if (rootName == QLatin1String(info.rootElement)) {
            *type = info.type;
            return true;
        }
    }
    return false;
}
