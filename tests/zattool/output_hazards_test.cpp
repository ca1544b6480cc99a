// What a command that writes OUT does when OUT is no place to write: a
// symbolic link, a FIFO, the movie itself. What every command does with a
// MOVIE that is no regular file. And what the commands that print do when
// their standard output fails. Each as a user meets it, zattool run as a
// program; in each the folder is as it was, no file written through any
// name and no temporary file left.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "folder_snapshot.h"
#include "sample_movies.h"
#include "test_support.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

// Long enough for the slowest command under the sanitizers; a command that
// waits for a FIFO's writer ends here with exit code 124.
constexpr int HANG_SECONDS = 60;

// A command that writes a file: its command line for MOVIE and OUT, and the
// OUT it writes for a movie named <name><extension> (restore-state's is fixed).
struct Writer {
    const char* command;  // MOVIE and OUT stand for the names
    const char* extension;
    bool outIsState;  // OUT is the movie's state file <name>.TMP
};

const Writer WRITERS[] = {
    {"salvage MOVIE OUT", ".ZAT", false},          {"restore-state MOVIE", ".TMP", true},
    {"restore-state --force MOVIE", ".TMP", true}, {"stats --chart OUT MOVIE", ".svg", false},
    {"frame --turn 2 MOVIE OUT", ".png", false},   {"export --to 2 MOVIE OUT", ".gif", false},
    {"export --to 2 MOVIE OUT", ".webp", false},
};

std::string CommandLine(const std::string& command, const std::string& movie, const std::string& out) {
    std::string line = command;
    line.replace(line.find("MOVIE"), 5, movie);
    if (line.find("OUT") != std::string::npos) line.replace(line.find("OUT"), 3, out);
    return line;
}

TEST(OutputHazardsTest, AnOutThatIsNoPlaceToWriteIsRefusedAndNothingIsWritten) {
    struct Hazard {
        const char* what;
        const char* message;  // after "zattool: OUT: "
    };
    const Hazard hazards[] = {
        {"a symbolic link", "not a regular file"},
        {"a FIFO", "not a regular file"},
        {"the movie itself", "is the movie itself"},
    };
    for (const Writer& writer : WRITERS) {
        for (const Hazard& hazard : hazards) {
            SCOPED_TRACE(std::string(writer.command) + " " + writer.extension + ", OUT " + hazard.what);
            ScratchFolder folder;
            const bool isMovie = hazard.message == std::string("is the movie itself");
            // OUT = MOVIE: the movie named as OUT is, in other letters where
            // OUT is given (found whatever its case, as names are).
            const std::string movie = isMovie ? std::string("Out") + writer.extension : "m.zat";
            const std::string out =
                writer.outIsState ? movie.substr(0, movie.rfind('.')) + ".TMP" : std::string("out") + writer.extension;
            ThreeTurnsAroundTheCentre().Write(movie);
            WriteWholeFile(movie.substr(0, movie.rfind('.')) + ".LCK", "");  // zat's lock, there since its first run
            WriteWholeFile("precious", "the link's target");
            if (hazard.what == std::string("a symbolic link")) fs::create_symlink("precious", out);
            if (hazard.what == std::string("a FIFO")) {
                ASSERT_EQ(mkfifo(out.c_str(), 0644), 0);
            }
            const FolderSnapshot before = SnapshotFolder();

            ToolRun run = RunToolWithin(HANG_SECONDS, CommandLine(writer.command, movie, out));
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err.rfind("zattool: " + out + ": " + hazard.message, 0), 0u) << run.err;
            EXPECT_EQ(SnapshotFolder(), before);
        }
    }
}

TEST(OutputHazardsTest, ACopyOfAMovieNamedLikeATemporaryFile) {
    ScratchFolder folder;
    ThreeTurnsAroundTheCentre().Write("movie.partial");
    ToolRun run = RunTool("salvage movie.partial movie");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string movie = ThreeTurnsAroundTheCentre().Bytes();
    EXPECT_EQ(ReadWholeFile("movie.partial"), movie);
    EXPECT_EQ(ReadWholeFile("movie"), movie);
    EXPECT_EQ(SnapshotFolder().size(), 2u);
}

const char* const READERS[] = {
    "info MOVIE",          "check MOVIE",           "dump MOVIE",          "events MOVIE",
    "stats MOVIE",         "salvage MOVIE out.ZAT", "restore-state MOVIE", "frame --turn 1 MOVIE out.png",
    "export MOVIE out.gif"};

TEST(OutputHazardsTest, AMovieThatIsNoFileNorPipeIsRefusedAtOnce) {
    struct Input {
        const char* what;
        const char* message;
    };
    const Input inputs[] = {
        {"a folder", "Is a directory"},
        {"a device", "not a regular file or a pipe"},
        {"a link to itself", "Too many levels of symbolic links"},
    };
    for (const char* command : READERS) {
        for (const Input& input : inputs) {
            SCOPED_TRACE(std::string(command) + " on " + input.what);
            ScratchFolder folder;
            const std::string what = input.what;
            if (what == "a folder") fs::create_directory("m.zat");
            if (what == "a device") fs::create_symlink("/dev/zero", "m.zat");  // endless bytes
            if (what == "a link to itself") fs::create_symlink("m.zat", "m.zat");
            const FolderSnapshot before = SnapshotFolder();
            ToolRun run = RunToolWithin(HANG_SECONDS, CommandLine(command, "m.zat", "out"));
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, std::string("zattool: m.zat: ") + input.message + "\n");
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(SnapshotFolder(), before);
        }
    }
}

// A FIFO is read as cat reads it, once its writer is there; restore-state,
// which writes beside the movie, refuses it without waiting for one.
TEST(OutputHazardsTest, AFifoIsReadOnceItsWriterComesButNotRestored) {
    for (const char* command : READERS) {
        SCOPED_TRACE(command);
        ScratchFolder folder;
        ThreeTurnsAroundTheCentre().Write("whole.zat");
        const bool restores = std::string(command).rfind("restore-state", 0) == 0;
        ToolRun onFile = RunToolWithin(HANG_SECONDS, CommandLine(command, "whole.zat", "file-out"));
        ASSERT_EQ(mkfifo("m.zat", 0644), 0);
        // The writer comes a moment after the tool is waiting for it.
        ToolRun run = RunToolWithin(HANG_SECONDS, CommandLine(command, "m.zat", "out"), "",
                                    restores ? "" : "(sleep 0.2; cat whole.zat > m.zat) & ");
        if (restores) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err,
                      "zattool: m.zat: restore-state needs the movie's own file, to write beside it and take its "
                      "lock, not a pipe\n");
            continue;
        }
        EXPECT_EQ(run.exitCode, onFile.exitCode) << run.err;
        std::string expected = onFile.out;
        for (std::size_t at; (at = expected.find("whole.zat")) != std::string::npos;) expected.replace(at, 9, "m.zat");
        EXPECT_EQ(run.out, expected);
    }
}

TEST(OutputHazardsTest, AStandardOutputThatFailsFailsTheCommand) {
    ScratchFolder folder;
    ThreeTurnsAroundTheCentre().Write("m.zat");
    for (const char* command : {"stats --csv", "stats", "dump --json", "dump", "info", "events", "check"}) {
        SCOPED_TRACE(command);
        ToolRun full = RunToolWithin(HANG_SECONDS, std::string(command) + " m.zat", "> /dev/full");
        EXPECT_EQ(full.exitCode, 1);
        EXPECT_EQ(full.err, "zattool: standard output: No space left on device\n");
        ToolRun closed = RunToolWithin(HANG_SECONDS, std::string(command) + " m.zat", ">&-");
        EXPECT_EQ(closed.exitCode, 1);
        EXPECT_EQ(closed.err, "zattool: standard output: Bad file descriptor\n");
    }
    // A reader that has read enough ends the tool as it ends cat: by the
    // signal, without a word (far more rows than a pipe holds).
    WriteWholeFile("long.zat", ThreeTurnsAroundTheCentre().Bytes() + std::string(20000, '\0'));
    const std::string pipeline = "bash -c \"env --default-signal=PIPE '" ZATTOOL_PROGRAM
                                 "' stats --csv long.zat 2> err.txt | head -c 10 > /dev/null; "
                                 "exit \\${PIPESTATUS[0]}\"";
    const int status = std::system(pipeline.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 128 + SIGPIPE);
    EXPECT_EQ(ReadWholeFile("err.txt"), "");
}

}  // namespace
