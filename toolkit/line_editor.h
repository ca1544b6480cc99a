// The modal one-line editor that is a text field's action.
#pragma once

#include <cstdint>

#include "controls.h"
#include "short_string.h"

void EditTextField(Control* c);
void InsertChar(ShortString& s, std::uint8_t character, std::uint16_t position);
void DeleteChar(ShortString& s, std::uint16_t position);
