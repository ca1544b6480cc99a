// zattool stats: per race and turn, the planets, starbases, ships,
// minefields and mine units the movie shows; as a table, CSV or JSON Lines,
// and as an SVG chart.
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "commands.h"
#include "json_lines.h"
#include "stats_chart.h"
#include "tool_app.h"
#include "tool_movie.h"
#include "tool_options.h"
#include "tool_output.h"
#include "turn_selection.h"

namespace {

// CLI11 fills these fields through the option bindings made in AddStatsCommand; RunStats reads
// them once parsing is over. An empty chart means that no chart was asked for, and then no turns
// are gathered for one.
struct StatsRequest {
    std::string movie;
    bool csv = false;
    bool json = false;
    TurnSelection turns;
    std::string chart;
    // Must stay a name in STATS_VALUES: the option's check sees only what the user types, not this
    // default.
    std::string chartValue = "planets";
};

// What --chart-value names, in the order the help lists them.
struct StatsValueChoice {
    const char* name;
    StatsValue value;
};
// The one list behind the help text, the option's check and ChartValue, so a value added here
// reaches all three.
const StatsValueChoice STATS_VALUES[] = {{"planets", STATS_PLANETS},
                                         {"starbases", STATS_STARBASES},
                                         {"ships", STATS_SHIPS},
                                         {"minefields", STATS_MINEFIELDS},
                                         {"mine_units", STATS_MINE_UNITS}};

StatsValue ChartValue(const std::string& name) {
    for (const StatsValueChoice& choice : STATS_VALUES) {
        // Only the typed name is lowered, so the names in STATS_VALUES have to be lower case
        // themselves to match.
        if (LowerCase(name) == choice.name) return choice.value;
    }
    return STATS_PLANETS;  // the option's check lets no other name through
}

// A CSV field, quoted when it holds a comma, a quote or a line end.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        // A quote inside the field is doubled: 5" gun becomes "5"" gun".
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
        // The name is padded to 12 places but never cut, so a longer one pushes its row's numbers
        // to the right.
        std::printf("  %2d %-12s  %8d  %9d  %5d  %10d  %10lld\n", r, names[r].c_str(), h.planets, h.starbases, h.ships,
                    h.minefields, static_cast<long long>(h.mineUnits));
    }
}

void PrintRows(const TurnHoldings& t, const std::string (&names)[RACE_COUNT + 1], bool json) {
    for (int r = 1; r <= RACE_COUNT; ++r) {
        const RaceHoldings& h = t.races[r];
        if (json) {
            // The ordered type keeps the keys as listed here, in the order of the CSV columns;
            // plain nlohmann::json would sort them by name.
            nlohmann::ordered_json row = {{"turn", t.turn},
                                          {"race", r},
                                          {"race_name", names[r]},
                                          {"planets", h.planets},
                                          {"starbases", h.starbases},
                                          {"ships", h.ships},
                                          {"minefields", h.minefields},
                                          {"mine_units", h.mineUnits}};
            std::cout << JsonLine(row);
        } else {
            // The order of these fields has to match the header line that RunStats prints.
            std::cout << t.turn << "," << r << "," << CsvField(names[r]) << "," << h.planets << "," << h.starbases
                      << "," << h.ships << "," << h.minefields << "," << h.mineUnits << "\n";
        }
    }
}

void WriteChart(const StatsRequest& request, const ToolMovie& movie, const std::vector<TurnHoldings>& turns,
                const std::string (&names)[RACE_COUNT + 1]) {
    const StatsValue value = ChartValue(request.chartValue);
    std::string title = movie.name + ": " + StatsValueName(value) + " per race";
    std::string svg = StatsChartSvg(turns, value, title, names);
    OutputRules rules;
    rules.moviePath = movie.hostPath;
    WriteToolFile(request.chart, rules, svg.data(), svg.size());
}

void RunStats(const StatsRequest& request) {
    CheckTurnSelection(request.turns);
    // The chart on standard output is all that goes there.
    const bool tableShown = !IsStandardOutput(request.chart);
    // Thrown before the movie is opened. As a CLI11 parse error it ends in RunCommand as wrong
    // usage, with exit code 2.
    if (!tableShown && (request.csv || request.json)) {
        throw CLI::ValidationError("--chart", std::string("- writes the chart to standard output, where ") +
                                                  (request.csv ? "--csv" : "--json") + " would go too");
    }
    ToolMovie movie = OpenToolMovie(request.movie);
    std::string names[RACE_COUNT + 1];
    // Entry 0 stays empty, since races count from 1.
    for (int r = 1; r <= RACE_COUNT; ++r) names[r] = MovieRaceLabel(movie, r);
    // Written ahead of the decoding, so the header stands even when no turn's rows follow it.
    if (request.csv) std::cout << "turn,race,race_name,planets,starbases,ships,minefields,mine_units\n";

    const auto objectsHeld = std::make_unique<MovieObjects>();  // kept off the stack, and each call's own
    MovieObjects& objects = *objectsHeld;
    std::vector<TurnHoldings> turns;
    // The sink holds references to this function's locals, so it must not be used after RunStats
    // returns.
    auto sink = MakeHistorySink(objects, [&](std::uint32_t turn, const MovieObjects& now) {
        TurnHoldings holdings = CountHoldings(turn, now);
        // Stands before the turn selection is tested: the chart takes every turn the sink is
        // given, while the selection narrows only the table or rows.
        if (!request.chart.empty()) turns.push_back(holdings);
        if (!tableShown || !request.turns.Has(turn)) return;
        if (request.csv || request.json) {
            PrintRows(holdings, names, request.json);
        } else {
            PrintTable(holdings, names);
        }
        // Lets a reader at the other end of a pipe have each turn as it is decoded; a failed write
        // is remembered and reported when the run ends.
        FlushStandardOutput();
    });
    ToolDecoding decoding = DecodeToolMovie(movie, sink);
    // The order matters: a failure over a missing turn leaves no chart behind, whereas damage is
    // raised only after the chart of the decoded turns has been written.
    FailWhenTurnMissing(movie, decoding, request.turns);
    if (!request.chart.empty()) WriteChart(request, movie, turns, names);
    FailWhenDamaged(movie, decoding);
}

}  // namespace

void AddStatsCommand(CLI::App& app) {
    // Shared with the callback, whose copy of the pointer keeps the fields alive after this
    // function returns; the options write into them later, during parsing.
    auto request = std::make_shared<StatsRequest>();
    CLI::App* command = app.add_subcommand(
        "stats",
        "Per race and turn: planets, starbases, ships, minefields and mine units (a minefield's radius squared: "
        "what the movie keeps of its units)");
    AddMovieArgument(*command, request->movie);
    CLI::Option* csv = command->add_flag(
        "--csv", request->csv, "CSV with the header turn,race,race_name,planets,starbases,ships,minefields,mine_units");
    CLI::Option* json = command->add_flag("--json", request->json, "JSON Lines: one object per race and turn");
    // With both flags refused together, PrintRows can take json alone as the choice between the
    // two forms.
    csv->excludes(json);
    AddTurnSelection(*command, request->turns);
    command
        ->add_option("--chart", request->chart,
                     "Also draws an SVG chart into this file, one line per race; - writes only the chart, to "
                     "standard output")
        ->type_name("OUT.svg");
    std::vector<std::string> values;
    for (const StatsValueChoice& choice : STATS_VALUES) values.push_back(choice.name);
    command
        ->add_option("--chart-value", request->chartValue,
                     "What the chart shows: " + NamesInWords(values) + " (planets unless given)")
        ->check(OneOfNames(values))
        ->type_name("VALUE");
    // Runs inside app.parse, so whatever RunStats throws reaches the handlers in RunCommand, which
    // turn it into the exit code.
    command->callback([request] { RunStats(*request); });
}
