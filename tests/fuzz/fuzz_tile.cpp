// Feeds arbitrary bytes to the tile check and checks what it gives back: nothing, or a picture of
// the map's size, ready to draw, that holds nothing but its pixels.
#include "TileImage.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The JPEG decoder is a plug-in, found through the application's library paths.
    static int appArgc = 1;
    static char *appArgv[] = {(*argv)[0], nullptr};
    static QCoreApplication app(appArgc, appArgv);
    // The decoders' warnings about broken files would cost more than the files.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    // A tile needs a few megabytes at most; one allocation of more is a finding, not a slow run.
    static char limit[] = "-malloc_limit_mb=64";
    static char **withLimit = [&] {
        auto **args = new char *[*argc + 2];
        for (int i = 0; i < *argc; ++i)
            args[i] = (*argv)[i];
        args[*argc] = limit;
        args[*argc + 1] = nullptr;
        return args;
    }();
    ++*argc;
    *argv = withLimit;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QImage tile = TileImage::decode(body);
    if (tile.isNull())
        return 0;
    check(body.size() <= TileImage::MaxBytes);
    check(tile.size() == QSize(256, 256));
    check(tile.format() == QImage::Format_RGB32 || tile.format() == QImage::Format_ARGB32_Premultiplied);
    check(tile.textKeys().isEmpty());
    check(TileImage::cost(tile) == qsizetype(256 * 256 * 4));
    return 0;
}
