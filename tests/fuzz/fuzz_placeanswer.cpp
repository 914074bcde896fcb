// Feeds arbitrary bytes to the parser of the place search's answers and checks
// what it gives back: hits that the map can show, with names the list can lay
// out quickly, an error beside hits only where a number of a later hit could not
// be read, a box text of bounded length, and no hits from an answer that holds a
// document type.
#include "PlaceAnswer.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// A first byte below their count picks the charset of the answer's header;
// any other byte starts a body that comes without one.
const char *const headerCharsets[] = {"UTF-8", "ISO-8859-1", "UTF-16", "x-unknown"};

bool isNumberError(const QString &error)
{
    return error.startsWith(QLatin1Char('\'')) &&
           (error.endsWith(QLatin1String("' is not a valid floating point value")) ||
            error.endsWith(QLatin1String("' is not a valid latitude")) ||
            error.endsWith(QLatin1String("' is not a valid longitude")));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray charset;
    if (size > 0 && data[0] < std::size(headerCharsets)) {
        charset = headerCharsets[data[0]];
        body = body.sliced(1);
    }
    const PlaceAnswer answer = parsePlaceAnswer(body, charset);
    for (const TPlace &place : answer.places)
        check(std::isfinite(place.lat) && std::abs(place.lat) <= 90.0 && std::isfinite(place.lon) &&
              std::abs(place.lon) <= 180.0 && place.name.size() <= 1000);
    // A message quotes 1,000 characters of the answer at most, besides its own words.
    check(answer.error.size() <= 1100);
    // In Latin-1 each byte is the character the reader sees.
    if (charset == "ISO-8859-1" && body.contains("<!DOCTYPE"))
        check(answer.places.isEmpty() && !answer.error.isEmpty());
    if (answer.noResults)
        check(answer.places.isEmpty() && answer.error.isEmpty());
    if (!answer.places.isEmpty() && !answer.error.isEmpty())
        check(isNumberError(answer.error));
    return 0;
}
