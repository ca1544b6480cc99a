/*
 * Runs a report over a list of movies in the order given and gathers the failures into one result.
 * A report that returns false or throws a ToolFailure with TOOL_FAILED is only noted, so the next
 * movie still gets its turn; the command fails when the list is through. The damage of a decoding
 * is also put into JSON here, for the reports to use.
 */
#include "movie_list.h"

#include <algorithm>
#include <iostream>

#include <CLI/CLI.hpp>

#include "json_lines.h"
#include "tool_movie.h"

void ForEachMovie(const std::vector<std::string>& names, bool json,
                  const std::function<bool(const std::string& name)>& report) {
    // Standard input can be read once: a second - would read nothing.
    if (std::count(names.begin(), names.end(), "-") > 1) {
        throw CLI::ValidationError("MOVIE", "- (standard input) is given twice; it can be read once");
    }
    bool failed = false;
    for (const std::string& name : names) {
        try {
            if (!report(name)) failed = true;
        } catch (const ToolFailure& failure) {
            // Any other exit code ends the list at once: the movies after this one are not
            // reported.
            if (failure.code != TOOL_FAILED) throw;
            ReportToolFailure(failure);
            if (json && !failure.AlreadyReported()) {
                const nlohmann::ordered_json line = {{"movie", name}, {"error", failure.reason}};
                std::cout << JsonLine(line);
            }
            failed = true;
        }
    }
    if (failed) throw ToolFailure::Reported(TOOL_FAILED);
}

nlohmann::ordered_json DamageJson(const ToolDecoding& decoding) {
    return {{"kind", DamageKindName(decoding.damage.kind)},
            {"text", MovieDamageText(decoding.damage.kind)},
            {"offset", decoding.damage.offset},
            {"whole_turns", decoding.wholeTurns},
            {"whole_end", decoding.wholeEnd}};
}
