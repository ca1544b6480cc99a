// The fuzz targets: each takes one input of arbitrary bytes through a part of
// the programs in-process. A target returns normally for every input that
// the programs handle as they should (a run-time error or a message is a
// normal outcome for bad input); a crash, a hang, a sanitizer report or an
// abort from the target's own checks is a finding.
//
// The same functions run under libFuzzer (one program per target, in the
// fuzz build) and in the replay driver that ctest runs on every input kept
// in tests/fuzz/crashers/<target>/. A new target is a function here, a line
// in FUZZ_TARGETS, a line in CMakeLists.txt and its seeds in
// tools/run-fuzz.sh, which takes the names from zat-fuzz-replay --list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

using FuzzTargetFunction = int (*)(const std::uint8_t* data, std::size_t size);

// The movie as zatplay's movie file: start-up, the turn stepper forward, to
// the end, back and to the start, and the map view, on the headless backend.
int FuzzPlayerMovie(const std::uint8_t* data, std::size_t size);
// Host files, state file and movie (recorder_fuzz_input.h) through one run
// of zat.
int FuzzRecorderRun(const std::uint8_t* data, std::size_t size);
// A byte that picks a command, then the movie, through one of zattool's
// commands that read it, in-process: a report (info, dump, events, stats),
// or a repair (check, salvage, restore-state).
int FuzzZattoolReports(const std::uint8_t* data, std::size_t size);
int FuzzZattoolRepairs(const std::uint8_t* data, std::size_t size);
// How many commands' forms the first byte picks from (a byte picks its
// remainder), as zattool's table (commands.h) gives them.
std::size_t ZattoolReportPicks();
std::size_t ZattoolRepairPicks();

struct FuzzTarget {
    const char* name;
    FuzzTargetFunction function;
    std::size_t (*picks)();  // the first byte's picks; nullptr: the input has no such byte
};
extern const FuzzTarget FUZZ_TARGETS[];
extern const std::size_t FUZZ_TARGET_COUNT;

// nullptr for a name that is not a target's.
FuzzTargetFunction FindFuzzTarget(std::string_view name);

// Ends the process with the message on standard error, so that libFuzzer
// (and ctest) see the input as a finding.
[[noreturn]] void FuzzFinding(std::string_view message);
