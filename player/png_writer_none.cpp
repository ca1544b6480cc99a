// The browser build has no libpng (the page leaves F12 to the browser, whose
// own tools save pictures): no picture file is written there.
#include "png_writer.h"

bool WriteIndexedPng(const std::string&, const std::uint8_t*, int, int, const std::uint8_t*, int, std::string& error) {
    error = "pictures are not saved in the browser";
    return false;
}

bool EncodeIndexedPng(std::vector<std::uint8_t>&, const std::uint8_t*, int, int, const std::uint8_t*, int,
                      std::string& error) {
    error = "pictures are not saved in the browser";
    return false;
}
