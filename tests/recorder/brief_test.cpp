// zat --brief: one line per run for a host's log, wherever the argument
// stands; the files as a run without it leaves them.
#include <filesystem>

#include "recorder_fixture.h"
#include "recorder_options.h"

namespace fs = std::filesystem;

namespace {

// A file that does not exist counts as 0 bytes, so the growth measured for a new movie is its
// whole size.
std::size_t SizeOrZero(const fs::path& file) {
    return fs::exists(file) ? fs::file_size(file) : 0;
}

// This file's tests, as a suite of their own for ctest -R.
class RecorderOneLineTest : public RecorderTest {};

// The steps share one movie in each folder, so their order matters: every step runs on the files
// the one before it left.
TEST_F(RecorderOneLineTest, ABriefRunSaysWhatItRecordedInOneLine) {
    // Each step runs in two folders, with --brief and without: the files
    // must stay the same, and the brief line tell the turn and its bytes.
    struct Step {
        const char* what;
        // Called once in each folder with a path relative to the current one, so it must write the
        // same bytes both times or the comparison of the files fails.
        void (*hostFiles)(const fs::path& folder);
        std::vector<std::string> arguments;
        std::string line;  // BYTES: the bytes the movie grew by
    };
    // The turn numbers follow from the order: the third step records nothing, so the fourth is
    // turn 3. A step moved, added or removed shifts the numbers in the lines after it.
    const Step steps[] = {
        {"a new movie",
         [](const fs::path& f) { WriteGameTurn(f, 2, 1); },
         {"--brief", "/Wgame1", "game1"},
         "game1.ZAT: turn 1 recorded, BYTES bytes written (a new movie)\n"},
        {"the next game turn",
         [](const fs::path& f) { WriteGameTurn(f, 2, 2); },
         {"/Wgame1", "--brief", "game1"},
         "game1.ZAT: turn 2 recorded, BYTES bytes appended\n"},
        {"the same host files again",
         [](const fs::path&) {},
         {"/Wgame1", "game1", "--brief"},
         "game1.ZAT: nothing recorded: turn 2 is recorded already from these host files\n"},
        {"host files written anew with what they held",
         [](const fs::path& f) { RewriteHostFiles(f); },
         {"--brief", "/Wgame1", "game1"},
         "game1.ZAT: turn 3 recorded, 1 byte appended (nothing changed)\n"},
        {"options that change nothing but are new",
         [](const fs::path&) {},
         {"--brief", "/Wgame1", "/P", "game1"},
         "game1.ZAT: turn 4 recorded, 1 byte appended (nothing changed)\n"},
        {"a turn recorded with the options stored",
         [](const fs::path& f) { WriteGameTurn(f, 2, 3); },
         {"--brief", "/Wgame1", "game1"},
         "game1.ZAT: turn 5 recorded, BYTES bytes appended\n"},
    };
    fs::create_directories("brief");
    fs::create_directories("plain");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        std::vector<std::string> plainArguments;
        // The same arguments in the same order, less --brief, so that it is the only difference
        // between the two runs.
        for (const std::string& argument : step.arguments) {
            if (argument != "--brief") plainArguments.push_back(argument);
        }
        fs::current_path(scratch.path() / "plain");
        step.hostFiles("game1");
        RunResult plain = RunZat(plainArguments);
        ASSERT_EQ(plain.exitCode, 0);
        EXPECT_EQ(plain.output.substr(0, BANNER.size()), BANNER);  // the console given back after a brief run

        fs::current_path(scratch.path() / "brief");
        step.hostFiles("game1");
        // Taken after the host files are written and before the run, so the difference is what
        // this run alone added.
        const std::size_t before = SizeOrZero("game1.ZAT");
        RunResult r = RunZat(step.arguments);
        EXPECT_EQ(r.exitCode, 0);
        std::string line = step.line;
        std::size_t bytes = line.find("BYTES");
        // 5 is the length of the word BYTES. A movie that grows from 3000 to 3150 bytes makes the
        // line say 150; a line without the word is compared as it stands.
        if (bytes != std::string::npos) line.replace(bytes, 5, std::to_string(SizeOrZero("game1.ZAT") - before));
        EXPECT_EQ(r.output, line);
        // The bare name is read in the brief folder, still the current one. Comparing after every
        // step shows the step at which the files part.
        for (const char* file : {"game1.ZAT", "game1.TMP"}) {
            EXPECT_EQ(ReadWholeFile(file), ReadWholeFile(scratch.path() / "plain" / file)) << file;
        }
    }
}

// The whole output is compared, so a banner or a second line before or after the message fails the
// case.
TEST_F(RecorderOneLineTest, ABriefRunThatStopsGivesItsMessageInOneLine) {
    struct Case {
        const char* what;
        void (*setUp)();
        std::vector<std::string> arguments;
        std::string line;
        int exitCode;
    };
    // Help ends the run before the movie is named, so its line carries the default name
    // Zatreel.ZAT although game1 is given.
    const Case cases[] = {
        {"no host files",
         [] {},
         {"--brief", "/Wnowhere", "game1"},
         "game1.ZAT: Unable to find work directory: nowhere\\!\n",
         99},
        {"help", [] {}, {"--brief", "/?", "game1"}, "Zatreel.ZAT: Option: /? : Help Me!!!\n", 99},
        {"a missing file",
         [] { fs::remove("game1/Mines.hst"); },
         {"--brief", "/Wgame1", "game1"},
         "game1.ZAT: Missing file: game1\\Mines.hst Please refer to the the docs for more information.\n",
         99},
        {"a short file",
         [] { fs::resize_file("game1/Ship.hst", 1000); },
         {"--brief", "/Wgame1", "game1"},
         "game1.ZAT: Runtime error 100 at read game1\\Ship.hst.\n",
         100},
        {"a damaged movie",
         [] {
             // A full run first, so that there is a movie to cut short and a state file beside it.
             ASSERT_EQ(RunZat({"/Wgame1", "game1"}).exitCode, 0);
             // 2000 is less than the 2692 bytes of the movie's beginning, so the cut falls inside
             // it, and the message gives both numbers.
             fs::resize_file("game1.ZAT", 2000);
             WriteGameTurn("game1", 2, 2);
         },
         {"--brief", "/Wgame1", "game1"},
         "game1.ZAT: Movie game1.ZAT is damaged at byte 2000: it ends inside its beginning, which is 2692 bytes "
         "long. Nothing was recorded. \"zattool check game1.ZAT\" tells more, and \"zattool salvage\" saves its "
         "whole turns.\n",
         99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, or the movie and the damaged host files of the
        // one before would change its outcome.
        for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        WriteGameTurn("game1", 2, 1);
        // Runs after the host files are written, since most cases remove or shorten one of them.
        c.setUp();
        RunResult r = RunZat(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.output, c.line);
    }
}

TEST_F(RecorderOneLineTest, ABriefRunOnAMovieWithoutTurnsRecordsTurnOne) {
    // An older recording's state file (no seal) beside a movie of its
    // prologue alone: the movie reads through, with no turn before this one.
    WriteGameTurn("game1", 2, 1);
    ASSERT_EQ(RunZat({"/Wgame1", "game1"}).exitCode, 0);
    // 2692 bytes is the beginning alone, so the cut takes turn 1 away and leaves the movie whole
    // but without turns.
    fs::resize_file("game1.ZAT", 2692);
    // Cuts off what follows the arrays, the seal among it; without a seal the run reads the movie
    // itself through.
    fs::resize_file("game1.TMP", STATE_FILE_SIZE);
    WriteGameTurn("game1", 2, 2);
    RunResult r = RunZat({"--brief", "/Wgame1", "game1"});
    EXPECT_EQ(r.exitCode, 0);
    // The turn is number 1 again, yet the line says appended and not a new movie, because the file
    // was there. A movie of 3000 bytes afterwards would give 308.
    EXPECT_EQ(r.output,
              "game1.ZAT: turn 1 recorded, " + std::to_string(fs::file_size("game1.ZAT") - 2692) + " bytes appended\n");
}

}  // namespace
