// zattool stats: per race and turn, the planets, starbases, ships,
// minefields and mine units the movie shows; as a table, CSV or JSON Lines,
// and as an SVG chart.
#include <cstdio>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "commands.h"
#include "stats_chart.h"
#include "tool_app.h"
#include "tool_movie.h"
#include "tool_output.h"

namespace {

struct StatsRequest {
    std::string movie;
    bool csv = false;
    bool json = false;
    std::uint32_t turn = 0;  // 0: every turn
    std::string chart;
    StatsValue chartValue = STATS_PLANETS;
};

// A CSV field, quoted when it holds a comma, a quote or a line end.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void PrintTable(const TurnHoldings& t, const std::string (&names)[RACE_COUNT + 1]) {
    std::printf("turn %u\n", t.turn);
    std::printf("  race               planets  starbases  ships  minefields  mine_units\n");
    for (int r = 1; r <= RACE_COUNT; ++r) {
        const RaceHoldings& h = t.races[r];
        std::printf("  %2d %-12s  %8d  %9d  %5d  %10d  %10lld\n", r, names[r].c_str(), h.planets, h.starbases, h.ships,
                    h.minefields, static_cast<long long>(h.mineUnits));
    }
}

void PrintRows(const TurnHoldings& t, const std::string (&names)[RACE_COUNT + 1], bool json) {
    for (int r = 1; r <= RACE_COUNT; ++r) {
        const RaceHoldings& h = t.races[r];
        if (json) {
            nlohmann::ordered_json row = {{"turn", t.turn},
                                          {"race", r},
                                          {"race_name", names[r]},
                                          {"planets", h.planets},
                                          {"starbases", h.starbases},
                                          {"ships", h.ships},
                                          {"minefields", h.minefields},
                                          {"mine_units", h.mineUnits}};
            std::cout << row.dump() << "\n";
        } else {
            std::cout << t.turn << "," << r << "," << CsvField(names[r]) << "," << h.planets << "," << h.starbases
                      << "," << h.ships << "," << h.minefields << "," << h.mineUnits << "\n";
        }
    }
}

void WriteChart(const StatsRequest& request, const ToolMovie& movie, const std::vector<TurnHoldings>& turns,
                const std::string (&names)[RACE_COUNT + 1]) {
    std::string title = movie.name + ": " + StatsValueName(request.chartValue) + " per race";
    std::string svg = StatsChartSvg(turns, request.chartValue, title, names);
    WriteToolFile(request.chart, {OutputPlacing::REPLACE, movie.hostPath}, svg.data(), svg.size());
}

void RunStats(const StatsRequest& request) {
    ToolMovie movie = OpenToolMovie(request.movie);
    std::string names[RACE_COUNT + 1];
    for (int r = 1; r <= RACE_COUNT; ++r) names[r] = MovieRaceLabel(movie, r);
    if (request.csv) std::cout << "turn,race,race_name,planets,starbases,ships,minefields,mine_units\n";

    static MovieObjects objects;
    objects = MovieObjects{};
    std::vector<TurnHoldings> turns;
    auto sink = MakeHistorySink(objects, [&](std::uint32_t turn, const MovieObjects& now) {
        TurnHoldings holdings = CountHoldings(turn, now);
        if (!request.chart.empty()) turns.push_back(holdings);
        if (request.turn != 0 && request.turn != turn) return;
        if (request.csv || request.json) {
            PrintRows(holdings, names, request.json);
        } else {
            PrintTable(holdings, names);
        }
        FlushStandardOutput();
    });
    ToolDecoding decoding = DecodeToolMovie(movie, sink);
    FailWhenTurnMissing(movie, decoding, request.turn);
    if (!request.chart.empty()) WriteChart(request, movie, turns, names);
    FailWhenDamaged(movie, decoding);
}

}  // namespace

void AddStatsCommand(CLI::App& app) {
    auto request = std::make_shared<StatsRequest>();
    CLI::App* command = app.add_subcommand(
        "stats",
        "Per race and turn: planets, starbases, ships, minefields and mine units (a minefield's radius squared: "
        "what the movie keeps of its units)");
    AddMovieArgument(*command, request->movie);
    CLI::Option* csv = command->add_flag(
        "--csv", request->csv, "CSV with the header turn,race,race_name,planets,starbases,ships,minefields,mine_units");
    CLI::Option* json = command->add_flag("--json", request->json, "JSON Lines: one object per race and turn");
    csv->excludes(json);
    command->add_option("--turn", request->turn, "Only this turn (1 is the first)")->check(CLI::PositiveNumber);
    command->add_option("--chart", request->chart, "Also draws an SVG chart into this file, one line per race");
    const std::map<std::string, StatsValue> values = {{"planets", STATS_PLANETS},
                                                      {"starbases", STATS_STARBASES},
                                                      {"ships", STATS_SHIPS},
                                                      {"minefields", STATS_MINEFIELDS},
                                                      {"mine_units", STATS_MINE_UNITS}};
    command->add_option("--chart-value", request->chartValue, "What the chart shows (planets unless given)")
        ->transform(CLI::CheckedTransformer(values, CLI::ignore_case));
    command->callback([request] { RunStats(*request); });
}
