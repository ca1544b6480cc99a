// zattool salvage: a copy of the movie cut after its last whole turn, for a
// movie that check finds damaged. MOVIE itself is never changed.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "commands.h"
#include "dos_file.h"
#include "tool_movie.h"

namespace {

struct SalvageRequest {
    std::string movie;
    std::string out;
};

// Written beside OUT first and renamed over it, so that OUT is either the
// old file or the whole copy.
void WriteCopy(const std::string& out, const std::string& outPath, const std::uint8_t* bytes, std::size_t size) {
    namespace fs = std::filesystem;
    fs::path target(outPath);
    fs::path partial = target;
    partial += ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        if (!file) ToolFail(out, std::string("cannot write: ") + std::strerror(errno));
        file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        file.close();
        if (!file) {
            std::error_code ignored;
            fs::remove(partial, ignored);
            ToolFail(out, "cannot write: the copy is incomplete");
        }
    }
    std::error_code error;
    fs::rename(partial, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        ToolFail(out, "cannot write: " + error.message());
    }
}

void RunSalvage(const SalvageRequest& request) {
    ToolMovie movie = ReadToolMovie(request.movie);
    // OUT is named as the movie is: an existing file of that name in any case is the one meant.
    std::string outPath = DosHostPath(request.out);
    std::error_code error;
    if (std::filesystem::equivalent(movie.hostPath, outPath, error)) {
        ToolFail(request.out, "is the movie itself; salvage writes a copy and never changes the movie");
    }
    TurnsOnlySink sink;
    ToolDecoding decoding = DecodeToolMovie(movie, sink);
    WriteCopy(request.out, outPath, movie.bytes.data(), decoding.wholeEnd);
    std::cout << request.out << ": " << decoding.wholeTurns << (decoding.wholeTurns == 1 ? " turn, " : " turns, ")
              << decoding.wholeEnd << " bytes";
    if (decoding.Whole()) {
        std::cout << " (the movie is whole: an exact copy)\n";
    } else {
        std::cout << " (" << movie.bytes.size() - decoding.wholeEnd << " bytes cut; the movie was "
                  << DamageReport(decoding) << ")\n";
    }
}

}  // namespace

void AddSalvageCommand(CLI::App& app) {
    auto request = std::make_shared<SalvageRequest>();
    CLI::App* command = app.add_subcommand(
        "salvage", "Writes to OUT a copy of the movie cut after its last whole turn; MOVIE is never changed");
    AddMovieArgument(*command, request->movie);
    command->add_option("OUT", request->out, "The file to write the copy to (replaced when it exists)")->required();
    command->callback([request] { RunSalvage(*request); });
}
