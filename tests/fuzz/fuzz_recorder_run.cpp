// Host files, a state file and a movie (split from the input as
// recorder_fuzz_input.h describes) through one whole run of zat in-process,
// as "zat /Whost [options] game1". Besides crashes and sanitizer reports it
// checks what a host relies on: a run that stops leaves every file exactly
// as it was, and a run that records a turn onto a movie of whole turns (or
// onto none) leaves a movie of whole turns.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_folder.h"
#include "fuzz_targets.h"
#include "movie_reader.h"
#include "recorder_fuzz_input.h"
#include "recorder_run.h"
#include "test_support.h"

namespace {

using FolderContents = std::map<std::string, std::string>;

FolderContents ReadFolder() {
    FolderContents contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
        // The lock file is made by every run that looks at the movie, and holds nothing.
        if (entry.path().extension() == ".LCK") continue;
        if (entry.is_regular_file()) contents[entry.path().generic_string()] = ReadWholeFile(entry.path());
    }
    return contents;
}

bool WholeMovie(const std::string& bytes) {
    static MovieReader reader;
    if (!StartMovieReader(reader, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) return false;
    MovieReadResult result;
    while ((result = ReadMovieTurn(reader)) == MOVIE_TURN_READ) {}
    return result == MOVIE_ENDED && !reader.turnPending;
}

std::vector<std::string> Arguments(std::uint8_t options) {
    std::vector<std::string> words = {"zat", std::string("/W") + RECORDER_FUZZ_WORK_FOLDER};
    if (options & 1) words.emplace_back("/P");
    if (options & 2) words.emplace_back("/S");
    if (options & 4) words.emplace_back("/M");
    words.emplace_back(RECORDER_FUZZ_MOVIE_NAME);
    return words;
}

}  // namespace

int FuzzRecorderRun(const std::uint8_t* data, std::size_t size) {
    RecorderFuzzInput input = SplitRecorderFuzzInput(data, size);
    FuzzFolderScope folder;
    std::filesystem::create_directory(RECORDER_FUZZ_WORK_FOLDER);
    for (std::size_t i = 0; i < RECORDER_FUZZ_FILE_COUNT; ++i) {
        if (input.files[i]) WriteWholeFile(RECORDER_FUZZ_FILES[i], *input.files[i]);
    }
    FolderContents before = ReadFolder();

    std::vector<std::string> words = Arguments(input.options);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    RunResult run = RunCapturingExit([&] { RunRecorder(static_cast<int>(words.size()), argv.data()); });

    if (run.exitCode != 0 && ReadFolder() != before) {
        FuzzFinding("zat stopped with exit code " + std::to_string(run.exitCode) +
                    " and changed its files: " + run.output);
    }
    const std::optional<std::string>& movieBefore = input.files[RECORDER_FUZZ_MOVIE_FILE];
    if (run.exitCode == 0 && (!movieBefore || WholeMovie(*movieBefore)) &&
        !WholeMovie(ReadWholeFile(RECORDER_FUZZ_FILES[RECORDER_FUZZ_MOVIE_FILE]))) {
        FuzzFinding("zat recorded a turn that does not read back whole: " + run.output);
    }
    return 0;
}
