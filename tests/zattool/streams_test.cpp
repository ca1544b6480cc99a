// MOVIE "-" (standard input) and a pipe named as a file, for every family
// of commands that reads a movie; OUT "-" (standard output) for every
// command that writes a file. Each against the same command on files:
// the same output, byte for byte, but for the movie's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "folder_snapshot.h"
#include "sample_movies.h"
#include "test_support.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string WithMovie(const std::string& line, const std::string& movie) {
    return Replaced(line, "MOVIE", movie);
}

// A command of each family: what it prints, and the file it writes (if any).
struct Reader {
    const char* command;  // MOVIE stands for the movie
    const char* out;      // the file it writes, or nullptr
};
const Reader READERS[] = {
    {"info MOVIE", nullptr},
    {"check --json MOVIE", nullptr},
    {"dump --turn 2 MOVIE", nullptr},
    {"events --json MOVIE", nullptr},
    {"stats --csv --chart out.svg MOVIE", "out.svg"},
    {"salvage MOVIE out.zat", "out.zat"},
    {"frame --turn 2 --step 9 MOVIE out.png", "out.png"},
    {"export --to 2 --steps-per-turn 3 MOVIE out.gif", "out.gif"},
};

TEST(StreamsTest, EveryReaderTakesStandardInputAndPipesAsItTakesTheFile) {
    ScratchFolder folder;
    ThreeTurnsAroundTheCentre().Write("m.zat");
    struct Way {
        const char* what;
        const char* movie;   // as named on the command line
        const char* before;  // the shell words before the tool
        const char* input;   // the redirection of its standard input
    };
    const Way ways[] = {
        {"- from a file", "-", "", " < m.zat"},
        {"- from a pipe", "-", "cat m.zat | ", ""},
        {"/dev/stdin from a pipe", "/dev/stdin", "cat m.zat | ", ""},
    };
    for (const Reader& reader : READERS) {
        const ToolRun onFile = RunTool(WithMovie(reader.command, "m.zat"));
        ASSERT_EQ(onFile.exitCode, 0) << reader.command << ": " << onFile.err;
        const std::string written = reader.out != nullptr ? ReadWholeFile(reader.out) : "";
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(reader.command) + ", " + way.what);
            if (reader.out != nullptr) fs::remove(reader.out);
            const ToolRun run = RunToolWithin(0, WithMovie(reader.command, way.movie) + way.input, "", way.before);
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.out, Replaced(onFile.out, "m.zat", way.movie));
            if (reader.out != nullptr) {
                // The chart's title names the movie.
                EXPECT_TRUE(ReadWholeFile(reader.out) == Replaced(written, "m.zat", way.movie));
            }
        }
    }
}

TEST(StreamsTest, StandardInputThatIsNoMovieEndsAtOnce) {
    ScratchFolder folder;
    struct Case {
        const char* line;
        const char* err;
    };
    const Case cases[] = {
        // Endless bytes: read only as far as they cannot be a movie.
        {"info -", "zattool: -: not a ZAT movie: it does not begin with the revision field \"ZAT 2.1\"\n"},
        {"check - < /dev/null", "zattool: -: standard input is a device, not a regular file or a pipe\n"},
        {"dump - < .", "zattool: -: Is a directory\n"},
        {"restore-state -",
         "zattool: -: restore-state needs the movie's own file, to write beside it and take its lock, not standard "
         "input\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ToolRun run = RunToolWithin(60, c.line, "", "yes | ");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(SnapshotFolder().size(), 0u);
}

// The player reads a stream from its copy in memory; what it says of it
// names the stream as given.
TEST(StreamsTest, ThePlayersReportNamesTheStreamAsGiven) {
    ScratchFolder folder;
    const std::string movie = ThreeTurnsAroundTheCentre().Bytes();
    WriteWholeFile("cut.zat", movie.substr(0, movie.size() - 5));
    const ToolRun run = RunToolFedBy("cut.zat", "export - out.gif");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "zattool: -: the player stops on it: Runtime error 100 at read -.\n");
    EXPECT_EQ(SnapshotFolder().size(), 1u) << "no animation, no temporary file";
}

// OUT "-": the bytes the file would hold, on standard output, and nothing
// else there; a standard output that fails fails the command.
TEST(StreamsTest, OutDashWritesWhatTheFileWouldHoldToStandardOutput) {
    ScratchFolder folder;
    ThreeTurnsAroundTheCentre().Write("m.zat");
    struct Writer {
        const char* toFile;
        const char* toStandardOutput;
        const char* out;
        bool reports;  // its report, on standard output for a file, goes to standard error
    };
    const Writer writers[] = {
        {"salvage m.zat copy.zat", "salvage m.zat -", "copy.zat", true},
        {"stats --chart chart.svg m.zat", "stats --chart - m.zat", "chart.svg", false},
        {"frame --turn 3 m.zat p.png", "frame --turn 3 m.zat -", "p.png", false},
        {"frame --turn 3 --format png m.zat picture", "frame --turn 3 --format png m.zat -", "picture", false},
        {"export --to 2 m.zat a.webp", "export --to 2 --format webp m.zat -", "a.webp", false},
        {"export --to 2 m.zat a.gif", "export --to 2 --format GIF m.zat -", "a.gif", false},
    };
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.toStandardOutput);
        const ToolRun toFile = RunTool(writer.toFile);
        ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
        const FolderSnapshot before = SnapshotFolder();
        const ToolRun run = RunTool(writer.toStandardOutput);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string report = Replaced(toFile.out, std::string(writer.out) + ":", "zattool: standard output:");
        EXPECT_EQ(run.err, writer.reports ? report : "");
        EXPECT_TRUE(run.out == ReadWholeFile(writer.out)) << run.out.size() << " bytes";
        EXPECT_EQ(SnapshotFolder(), before) << "no file named - nor any other";
        const ToolRun full = RunToolWithin(60, writer.toStandardOutput, "> /dev/full");
        EXPECT_EQ(full.exitCode, 1);
        EXPECT_EQ(full.err, "zattool: standard output: No space left on device\n");
    }
}

}  // namespace
