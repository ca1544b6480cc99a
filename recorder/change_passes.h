// The three change passes of a recorder run. Each compares the host's data
// for its 500 objects with the slots last recorded (given in the state
// file's layout, updated in place), reports every change on the console and
// appends its section to the turn when anything changed. Each returns the
// number of records it appended; 0 means its slots are unchanged too.
#pragma once

#include <cstdint>

#include "recorder_options.h"
#include "turn_buffer.h"

// xyplan: the 3000 bytes of XYPLAN.HST; bases: the first 78002 bytes of
// BDATA.HST; planetArray: 500 PlanetSlot states.
int PlanetPass(const std::uint8_t* xyplan, const std::uint8_t* bases, std::uint8_t* planetArray, TurnBuffer& turn);

// ships: the first 53502 bytes of Ship.hst; shipArray: 500 ShipSlots of 9
// bytes. Does nothing at all unless the options record ships.
int ShipPass(const RecorderOptions& options, const std::uint8_t* ships, std::uint8_t* shipArray, TurnBuffer& turn);

// mines: the first 6000 bytes of Mines.hst; minefieldArray: 500
// MinefieldSlots of 7 bytes. Does nothing at all unless the options record
// minefields.
int MinefieldPass(const RecorderOptions& options, const std::uint8_t* mines, std::uint8_t* minefieldArray,
                  TurnBuffer& turn);

// The whole square root of a mine count: the largest r with r * r not above
// count, 0 for a count below 1.
std::uint16_t IntegerSqrt(std::int32_t count);
