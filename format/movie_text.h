// The movie's texts as plain ASCII: the revision of its header and the
// race labels of its race names, read from the prologue.
#pragma once

#include <cstdint>
#include <string>

// The revision text of the header, up to its first zero byte.
std::string MovieRevisionText(const std::uint8_t* prologue);
// Race r's label (1 to RACE_COUNT) without its trailing blanks;
// characters outside plain ASCII shown as '?'.
std::string MovieRaceLabel(const std::uint8_t* prologue, int race);
