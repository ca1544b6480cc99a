// A new movie's prologue and the report of its files on the console.
#pragma once

#include <cstdint>
#include <string>

// Builds a new movie's prologue (from the host's XYPLAN.HST and Race.nm
// bytes) in memory and reports the new movie's files on the console. The
// run writes the files, with the starting state, once the turn is built.
void CreateMovie(const std::string& movieName, const std::uint8_t* xyplan, const std::uint8_t* raceNames,
                 std::uint8_t* prologue);
