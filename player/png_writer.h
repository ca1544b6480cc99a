// Indexed PNG files, written with libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// width x height palette indices, row by row, and the first `colours`
// entries of a palette of 6-bit VGA components (written as 8-bit, the way
// the window shows them). False with a reason in error when the file cannot
// be written; a partly written file is removed.
bool WriteIndexedPng(const std::string& hostPath, const std::uint8_t* indices, int width, int height,
                     const std::uint8_t* vgaPalette, int colours, std::string& error);

// The same PNG into memory, for a writer that puts the bytes in place
// itself; false with a reason in error.
bool EncodeIndexedPng(std::vector<std::uint8_t>& png, const std::uint8_t* indices, int width, int height,
                      const std::uint8_t* vgaPalette, int colours, std::string& error);
