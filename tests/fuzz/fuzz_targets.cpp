/*
 * Holds the table that maps target names to functions, the lookup by name, and the abort that
 * reports a finding.
 */
#include "fuzz_targets.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

const FuzzTarget FUZZ_TARGETS[] = {
    {"fuzz_player_movie", FuzzPlayerMovie, nullptr},
    {"fuzz_recorder_run", FuzzRecorderRun, nullptr},
    {"fuzz_zattool_reports", FuzzZattoolReports, ZattoolReportPicks},
    {"fuzz_zattool_repairs", FuzzZattoolRepairs, ZattoolRepairPicks},
};
const std::size_t FUZZ_TARGET_COUNT = std::size(FUZZ_TARGETS);

FuzzTargetFunction FindFuzzTarget(std::string_view name) {
    for (const FuzzTarget& target : FUZZ_TARGETS) {
        if (name == target.name) return target.function;
    }
    return nullptr;
}

void FuzzFinding(std::string_view message) {
    // A string_view need not end in a null, so the precision bounds what is printed.
    std::fprintf(stderr, "fuzz finding: %.*s\n", static_cast<int>(message.size()), message.data());
    std::abort();
}
