/*
 * Finds fixed-size text fields in the prologue and leaves it to PlainText to turn their bytes into
 * printable strings.
 */
#include "movie_text.h"

#include "movie_format.h"

namespace {

std::string PlainText(const std::uint8_t* bytes, std::size_t size) {
    std::string text;
    // The size limit ends a field that is filled to its last byte without a zero.
    for (std::size_t i = 0; i < size && bytes[i] != 0; ++i) {
        text.push_back(bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '?');
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

std::string MovieRevisionText(const std::uint8_t* prologue) {
    return PlainText(prologue, MOVIE_HEADER_SIZE);
}

std::string MovieRaceLabel(const std::uint8_t* prologue, int race) {
    return PlainText(prologue + RACE_NAME_ARRAY_OFFSET + RACE_LABELS_OFFSET + (race - 1) * RACE_LABEL_SIZE,
                     RACE_LABEL_SIZE);
}
