// zattool salvage: a copy of the movie cut after its last whole turn, for a
// movie that check finds damaged. MOVIE itself is never changed.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include "commands.h"
#include "committed_turns.h"
#include "tool_movie.h"
#include "tool_output.h"

namespace {

struct SalvageRequest {
    std::string movie;
    std::string out;
};

// The movie's first size bytes into out.
void CopyStart(ToolMovie& movie, std::uint32_t size, ToolOutput& out) {
    std::FILE* in = movie.file.get();
    if (std::fseek(in, 0, SEEK_SET) != 0) throw ToolFailure(movie.name, std::strerror(errno));
    std::vector<char> buffer(1 << 16);  // 64 kB kept off the stack
    for (std::uint32_t left = size; left > 0;) {
        std::size_t count = std::fread(buffer.data(), 1, std::min<std::size_t>(left, buffer.size()), in);
        if (count == 0) throw ToolFailure(movie.name, "cannot read it again: it changed while it was copied");
        WriteToolOutput(out, buffer.data(), count);
        left -= static_cast<std::uint32_t>(count);
    }
}

void RunSalvage(const SalvageRequest& request) {
    ToolMovie movie = OpenToolMovie(request.movie);
    // OUT is named as the movie is: an existing file of that name in any case is the one meant.
    ToolOutput out;
    OutputRules rules;
    rules.moviePath = movie.hostPath;
    rules.binaryKind = "movie";
    StartToolOutput(out, request.out, rules);
    TurnsOnlySink sink;
    ToolDecoding decoding = DecodeToolMovie(movie, sink);
    CopyStart(movie, decoding.wholeEnd, out);
    FinishToolOutput(out);
    // The copy on standard output leaves the report to standard error.
    std::ostream& report = out.standardOutput ? std::cerr : std::cout;
    report << (out.standardOutput ? "zattool: standard output" : request.out) << ": " << decoding.wholeTurns
           << (decoding.wholeTurns == 1 ? " turn, " : " turns, ") << decoding.wholeEnd << " bytes";
    const std::string unfinished = UnfinishedBytesReport(movie, decoding.wholeTurns);
    if (decoding.Whole() && unfinished.empty()) {
        report << " (the movie is whole: an exact copy)\n";
    } else if (decoding.Whole()) {
        report << " (the movie's recorded turns; left out: " << unfinished << ")\n";
    } else {
        report << " (" << movie.fileSize - decoding.wholeEnd << " bytes cut; the movie was " << DamageReport(decoding)
               << ")\n";
    }
}

}  // namespace

void AddSalvageCommand(CLI::App& app) {
    auto request = std::make_shared<SalvageRequest>();
    CLI::App* command = app.add_subcommand(
        "salvage", "Writes to OUT a copy of the movie cut after its last whole turn; MOVIE is never changed");
    AddMovieArgument(*command, request->movie);
    command
        ->add_option("OUT", request->out,
                     "The file to write the copy to (replaced when it exists); - writes standard output")
        ->required();
    command->callback([request] { RunSalvage(*request); });
}
