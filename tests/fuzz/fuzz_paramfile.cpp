// Feeds arbitrary bytes to the parameter-file parser and every decoding the
// reader applies, and checks that what was read is written back unchanged.
#include "IntConv.h"
#include "ParamFile.h"

#include <QSet>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// tools/fuzz.sh --self-test plants inputs with NYK_FUZZ_PLANTED set, to see
// how the script judges them: one slow every time, one slow only after other
// inputs (as an input under load, fast when run alone), one that breaks a check.
void actPlanted(const QByteArray &bytes)
{
    static const bool planted = qEnvironmentVariableIsSet("NYK_FUZZ_PLANTED");
    static int inputs = 0;
    ++inputs;
    if (!planted)
        return;
    if (bytes == "planted-slow" || (bytes == "planted-spurious" && inputs > 1))
        std::this_thread::sleep_for(std::chrono::seconds(5));
    check(bytes != "planted-crash");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    actPlanted(bytes);
    const ParamDocument doc = ParamDocument::parse(bytes);
    if (!doc.error().isEmpty())
        return 0;

    TDevType type = dtNYKTOR;
    devTypeFromRoot(doc.rootName(), &type);
    const uint8_t markers = doc.markers();

    QList<QPair<QString, QString>> texts;
    QSet<QString> seen;
    for (const ReadStep &step : readSteps()) {
        (void)stepApplies(step, type, markers);
        const QString key = QLatin1String(step.key);
        const ParamElement element = doc.element(key);
        const DecodedValue value = decodeStep(doc, step);
        if (!element.error.isEmpty()) {
            check(value.error == element.error);
            continue;
        }
        if (step.decoding == ParamDecoding::Credential && value.error.isEmpty())
            check(decodeCredential(encodeCredential(value.text, QStringLiteral("\n"))) ==
                  trimmedText(value.text));
        if (step.decoding == ParamDecoding::Coordinate)
            check(scaledCoordinate(value.coordinate) == StrToIntDef(element.text, step.defaultValue));
        if (!seen.contains(key)) {
            seen.insert(key);
            texts.append({key, element.text});
        }
    }
    (void)fallbackValue(readSteps().first());

    const std::optional<QByteArray> written = buildParamDocument(QStringLiteral("NykCConf"), texts);
    check(written.has_value());
    const ParamDocument again = ParamDocument::parse(*written);
    check(again.error().isEmpty() && again.rootName() == QLatin1String("NykCConf"));
    for (const auto &kv : texts) {
        const ParamElement e = again.element(kv.first);
        check(e.error.isEmpty() && e.text == kv.second);
    }
    check(buildParamDocument(QStringLiteral("NykCConf"), texts) == written);
    return 0;
}
