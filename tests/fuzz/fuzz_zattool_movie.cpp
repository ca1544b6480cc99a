// A movie through zattool's commands, in-process, as "zattool COMMAND
// fuzz.zat". Two targets, one per family of commands in the tool's table
// (commands.h): the reports (info, dump, events, stats in each of their
// forms) and the repairs (check, salvage, restore-state). The input's first
// byte picks the command's form, so that each input costs one command, not
// all of them; the rest is the movie.
// Besides crashes and sanitizer reports it checks what a host and the
// players rely on: no command calls a movie a usage error or fails in any
// other way than the damaged-movie exit code; no command changes the movie;
// a movie that check finds whole is read by every command; a salvaged copy
// is whole; and the JSON output is JSON, line for line.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands.h"
#include "fuzz_folder.h"
#include "fuzz_targets.h"
#include "movie_decoder.h"
#include "movie_format.h"
#include "test_support.h"
#include "tool_app.h"
#include "tool_movie.h"

namespace {

constexpr char FUZZ_MOVIE[] = "fuzz.zat";
constexpr char TOOL_OUTPUT[] = "tool-output.txt";
constexpr char COPY_MOVIE[] = "salvaged.zat";

// A command's form as the fuzzer runs it, with the command's name first.
struct ToolCommand {
    std::vector<std::string> arguments;  // after "zattool", before the movie
    FuzzRun run;
};

// The runs of the commands of a family, in the order of the tool's table.
std::vector<ToolCommand> CommandsOf(FuzzFamily family) {
    std::vector<ToolCommand> commands;
    for (const ZattoolCommand& command : ZattoolCommands()) {
        if (command.fuzzFamily != family) continue;
        CLI::App app;
        command.add(app);
        const std::string name = app.get_subcommands([](const CLI::App*) { return true; }).front()->get_name();
        for (const FuzzRun& run : command.fuzzRuns) {
            std::vector<std::string> arguments = {name};
            arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
            commands.push_back({arguments, run});
        }
    }
    return commands;
}

const std::vector<ToolCommand>& Reports() {
    static const std::vector<ToolCommand> reports = CommandsOf(FuzzFamily::REPORTS);
    return reports;
}

const std::vector<ToolCommand>& Repairs() {
    static const std::vector<ToolCommand> repairs = CommandsOf(FuzzFamily::REPAIRS);
    return repairs;
}

struct ToolOutcome {
    int exitCode;
    std::string out;
};

std::string DescribeCommand(const std::vector<std::string>& arguments) {
    std::string text = "zattool";
    for (const std::string& argument : arguments) text += " " + argument;
    return text;
}

// One run of the tool as its main runs it, standard output into a file of
// the fuzz folder; what it says on standard error is dropped (libFuzzer's
// and the sanitizers' reports still reach it).
ToolOutcome RunTool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "zattool");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());

    std::fflush(stdout);
    const int savedOut = dup(STDOUT_FILENO);
    const int outFile = open(TOOL_OUTPUT, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (savedOut < 0 || outFile < 0) FuzzFinding("cannot redirect the tool's standard output");
    dup2(outFile, STDOUT_FILENO);
    close(outFile);
    std::streambuf* savedErr = std::cerr.rdbuf(nullptr);

    CLI::App app;
    SetUpZattool(app);
    AddZattoolCommands(app);
    ToolOutcome outcome;
    outcome.exitCode = RunZattool(app, static_cast<int>(argv.size()), argv.data());

    std::cout.flush();
    std::fflush(stdout);
    std::cerr.rdbuf(savedErr);
    std::cerr.clear();
    dup2(savedOut, STDOUT_FILENO);
    close(savedOut);
    outcome.out = ReadWholeFile(TOOL_OUTPUT);
    return outcome;
}

void CheckJsonLines(const std::string& command, const std::string& out) {
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (!nlohmann::json::accept(line)) FuzzFinding(command + " wrote a line that is not JSON: " + line);
    }
}

// Whether check may find the movie whole: its turns decode under check's
// rules, in memory. Most inputs do not, and they need no check command.
bool MayBeWhole(const std::string& movie) {
    if (movie.size() < MOVIE_PROLOGUE_SIZE) return false;
    MovieDecoder decoder;
    StartMovieDecoder(decoder, reinterpret_cast<const std::uint8_t*>(movie.data()), movie.size(), MOVIE_CHECK_RULES);
    TurnsOnlySink sink;
    return DecodeMovie(decoder, sink) == MOVIE_DECODE_ENDED && !decoder.turnPending;
}

bool CheckFindsWhole(const std::string& movie) {
    return MayBeWhole(movie) && RunTool({"check", FUZZ_MOVIE}).exitCode == TOOL_DONE;
}

void ExpectMovieUnchanged(const std::string& described, const std::string& movie) {
    if (ReadWholeFile(FUZZ_MOVIE) != movie) FuzzFinding(described + " changed the movie");
}

// One command on the movie. Only a command that failed asks check whether
// it had to: that keeps the common case to one command per input.
void RunOne(const ToolCommand& command, const std::string& movie) {
    std::vector<std::string> arguments = command.arguments;
    arguments.push_back(FUZZ_MOVIE);
    const std::string described = DescribeCommand(arguments);
    ToolOutcome outcome = RunTool(arguments);
    if (outcome.exitCode != TOOL_DONE && outcome.exitCode != TOOL_FAILED) {
        FuzzFinding(described + " ended with exit code " + std::to_string(outcome.exitCode));
    }
    if (command.run.jsonLines) CheckJsonLines(described, outcome.out);
    ExpectMovieUnchanged(described, movie);
    // "events --turn 2" asks for a turn that a whole movie of one turn does not have.
    const bool mayLackTheTurn =
        std::find(command.arguments.begin(), command.arguments.end(), "--turn") != command.arguments.end();
    if (outcome.exitCode != TOOL_DONE && !mayLackTheTurn && command.arguments.front() != "check" &&
        CheckFindsWhole(movie)) {
        FuzzFinding(described + " failed on a movie that check finds whole");
    }
}

// A command that writes a copy of the movie (salvage): a whole movie's copy
// is the movie, and any copy is whole.
void RunCopying(const ToolCommand& command, const std::string& movie) {
    std::vector<std::string> arguments = command.arguments;
    arguments.insert(arguments.end(), {FUZZ_MOVIE, COPY_MOVIE});
    const std::string described = DescribeCommand(arguments);
    ToolOutcome copying = RunTool(arguments);
    if (copying.exitCode != TOOL_DONE && copying.exitCode != TOOL_FAILED) {
        FuzzFinding(described + " ended with exit code " + std::to_string(copying.exitCode));
    }
    ExpectMovieUnchanged(described, movie);
    const bool whole = CheckFindsWhole(movie);
    if (whole && copying.exitCode != TOOL_DONE) FuzzFinding(described + " failed on a movie that check finds whole");
    if (copying.exitCode == TOOL_DONE) {
        if (whole && ReadWholeFile(COPY_MOVIE) != movie) FuzzFinding(described + ": a whole movie's copy differs");
        ToolOutcome check = RunTool({"check", COPY_MOVIE});
        if (check.exitCode != TOOL_DONE) FuzzFinding(described + ": check finds the copy damaged: " + check.out);
    }
}

void RunPicked(const std::vector<ToolCommand>& commands, const std::uint8_t* data, std::size_t size,
               const std::string& movie) {
    const ToolCommand& command = commands[size == 0 ? 0 : data[0] % commands.size()];
    if (command.run.writesCopy) {
        RunCopying(command, movie);
    } else {
        RunOne(command, movie);
    }
}

// The movie: the input after its first byte, which picks the command.
std::string MovieOf(const std::uint8_t* data, std::size_t size) {
    return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
}

}  // namespace

std::size_t ZattoolReportPicks() {
    return Reports().size();
}

std::size_t ZattoolRepairPicks() {
    return Repairs().size();
}

int FuzzZattoolReports(const std::uint8_t* data, std::size_t size) {
    FuzzFolderScope folder;
    const std::string movie = MovieOf(data, size);
    WriteWholeFile(FUZZ_MOVIE, movie);
    RunPicked(Reports(), data, size, movie);
    return 0;
}

int FuzzZattoolRepairs(const std::uint8_t* data, std::size_t size) {
    FuzzFolderScope folder;
    const std::string movie = MovieOf(data, size);
    WriteWholeFile(FUZZ_MOVIE, movie);
    RunPicked(Repairs(), data, size, movie);
    return 0;
}
