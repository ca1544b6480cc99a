// Whole recorder runs in-process, in a scratch folder, with the helpers the
// recorder's tests share: host files of the sample game or of single
// objects, and the movie read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "movie_reader.h"
#include "sample_game.h"
#include "test_support.h"

// Runs zat with the arguments (the program name is added).
RunResult RunZat(const std::vector<std::string>& arguments);

// The banner every run begins with.
extern const std::string BANNER;
// The usage text, as the recorder prints it.
extern const std::string USAGE;

// Host files with every record zero; tests set single fields.
struct HostFileBytes {
    std::string xyplan = std::string(HOST_XYPLAN_SIZE, '\0');
    std::string raceNames = std::string(HOST_RACE_SIZE, 'r');
    std::string ships = std::string(HOST_SHIP_SIZE, '\0');
    std::string bases = std::string(HOST_BASE_SIZE, '\0');
    std::string mines = std::string(HOST_MINES_SIZE, '\0');
};
void PutWordAt(std::string& bytes, std::size_t offset, std::uint16_t value);
void WriteHostFiles(const std::filesystem::path& folder, const HostFileBytes& files);
// The sample game's files of a turn, written at a time that is the turn's
// own: written twice, they are the very same files to the recorder, as
// when a host's batch runs the recorder again on the files of one turn.
void WriteGameTurn(const std::filesystem::path& folder, std::uint32_t seed, int turn);
// The host files in folder written anew with what they hold, as a host
// program writes a turn's files even where nothing changed.
void RewriteHostFiles(const std::filesystem::path& folder);

struct ReadBack {
    bool whole = false;  // read without damage and without a half turn at the end
    int turns = 0;
    MovieTables tables;
    std::vector<std::size_t> turnSizes;
};
ReadBack ReadMovie(const std::filesystem::path& movie);

// The slots of a state file, in the movie reader's tables (prologue left zero).
MovieTables StateTables(const std::string& stateBytes);

// Failures name the first object that differs. Of a slot without a ship
// (owner nibble 0) only ownerEngines is compared: a movie carries no more.
::testing::AssertionResult SameSlots(const MovieTables& got, const MovieTables& want);
::testing::AssertionResult SameAsGame(const MovieTables& got, const SampleRecordedState& want);

// Each test file derives a fixture of its own name from it (RecorderFaultsTest,
// RecorderSafetyTest, ...), so that ctest -R picks one behaviour's tests.
class RecorderTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
};
