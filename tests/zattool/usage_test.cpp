// The tool's frame: help and version, wrong usage (exit code 2) in a
// person's words, and a movie that cannot be read or is no movie (exit
// code 1, "zattool: <file>: <what>").
#include <gtest/gtest.h>

#include "command_names.h"
#include "commands.h"
#include "folder_snapshot.h"
#include "sample_movies.h"
#include "test_support.h"
#include "tool_run.h"

namespace {

// RunTool writes its capture files into the current folder, which is why the scratch folder comes
// before the first run here and in the tests below.
TEST(ZattoolUsageTest, HelpAndVersion) {
    ScratchFolder folder;
    ToolRun help = RunTool("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* command : {"info", "check", "salvage", "restore-state", "dump", "events", "stats"}) {
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
        ToolRun commandHelp = RunTool(std::string(command) + " --help");
        EXPECT_EQ(commandHelp.exitCode, 0) << command;
        EXPECT_NE(commandHelp.out.find("MOVIE"), std::string::npos) << command;
    }
    // zattool help [COMMAND]: the same as --help.
    EXPECT_EQ(RunTool("help").out, help.out);
    // Here help explains itself too. The whole output is compared, so the two ways to a command's
    // help cannot drift apart.
    for (const char* command : {"stats", "export", "help"}) {
        ToolRun viaHelp = RunTool(std::string("help ") + command);
        EXPECT_EQ(viaHelp.exitCode, 0) << command;
        EXPECT_EQ(viaHelp.out, RunTool(std::string(command) + " --help").out) << command;
    }
    ToolRun version = RunTool("--version");
    EXPECT_EQ(version.exitCode, 0);
    // rfind with position 0 can match only at the start, which makes it a test for a prefix; the
    // number after it is left open.
    EXPECT_EQ(version.out.rfind("zattool ", 0), 0u) << version.out;
}

TEST(ZattoolUsageTest, WrongUsageIsExitCodeTwo) {
    ScratchFolder folder;
    const char* wrong[] = {"", "frobnicate game1.ZAT", "info", "check --bogus a.ZAT", "info - - < /dev/null"};
    for (const char* arguments : wrong) {
        ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(run.err.rfind("zattool: ", 0), 0u) << arguments << ": " << run.err;
        EXPECT_EQ(run.out, "") << arguments;
    }
}

// What wrong usage says: the commands there are, ranges in whole numbers,
// the names an option takes; and the help of the command to run next.
TEST(ZattoolUsageTest, WrongUsageIsSaidInWords) {
    ScratchFolder folder;
    CLI::App app;
    AddZattoolCommands(app);
    const std::string commands = CommandNames(app) + "\n";
    struct Case {
        const char* arguments;
        std::string err;
    };
    const Case cases[] = {
        {"", "zattool: a command is needed: " + commands + "Run 'zattool help' for what each does.\n"},
        {"bogus m.zat", "zattool: 'bogus' is not a zattool command; the commands: " + commands +
                            "Run 'zattool help' for what each does.\n"},
        {"help bogus", "zattool: help: 'bogus' is not a zattool command; the commands: " + commands +
                           "Run 'zattool help' for the commands and their options.\n"},
        {"events --turn 0 m.zat",
         "zattool: --turn: '0' is not a whole number from 1 to 4294967295\n"
         "Run 'zattool help events' for its options.\n"},
        {"dump --from x m.zat",
         "zattool: --from: 'x' is not a whole number from 1 to 4294967295\n"
         "Run 'zattool help dump' for its options.\n"},
        {"stats --from 3 --to 2 m.zat",
         "zattool: --from: 3 comes after --to 2\nRun 'zattool help stats' for its options.\n"},
        {"frame --turn 1 --step 43 m.zat p.png",
         "zattool: --step: '43' is not a whole number from 0 to 42\nRun 'zattool help frame' for its options.\n"},
        {"stats --chart-value lines m.zat",
         "zattool: --chart-value: 'lines' is none of planets, starbases, ships, minefields or mine_units\n"
         "Run 'zattool help stats' for its options.\n"},
        {"export m.zat -",
         "zattool: OUT: - (standard output) needs --format gif or webp\nRun 'zattool help export' for its "
         "options.\n"},
        {"export --format webp m.zat a.gif",
         "zattool: --format: webp for an OUT that ends in .gif\nRun 'zattool help export' for its options.\n"},
        {"frame --turn 1 m.zat p.jpg",
         "zattool: OUT: 'p.jpg' must end in .png, or --format must say what to write\n"
         "Run 'zattool help frame' for its options.\n"},
        // A word that begins with - and is no option: said as what it
        // likely is, before a movie is missed or a value taken for one.
        {"check -x.ZAT",
         "zattool: -x.ZAT: not an option of check; a movie whose name begins with - goes after --: "
         "zattool check -- -x.ZAT\nRun 'zattool help check' for its options.\n"},
        {"dump --tur 3 game1.ZAT",
         "zattool: --tur: not an option of dump; did you mean --turn?\nRun 'zattool help dump' for its options.\n"},
        {"stats --t 3 game1.ZAT", "zattool: --t: not an option of stats\nRun 'zattool help stats' for its options.\n"},
        {"info --version",
         "zattool: --version: not an option of info; 'zattool --version' shows the version\n"
         "Run 'zattool help info' for its options.\n"},
        {"stats --chart - --csv=1 --bogus m.zat",
         "zattool: --bogus: not an option of stats\nRun 'zattool help stats' for its options.\n"},
        // Standard input can be read once.
        {"check - - < /dev/null",
         "zattool: MOVIE: - (standard input) is given twice; it can be read once\n"
         "Run 'zattool help check' for its options.\n"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_EQ(run.err, c.err) << c.arguments;
    }
    // The help names what an option takes, not how CLI11 holds it.
    ToolRun stats = RunTool("stats --help");
    EXPECT_NE(stats.out.find("planets, starbases, ships, minefields or mine_units"), std::string::npos);
    for (const char* inner : {"ENUM", "->", "POSITIVE", "UINT"}) {
        EXPECT_EQ(stats.out.find(inner), std::string::npos) << inner << " in\n" << stats.out;
    }
}

// Given for the new names, the old ones still work, unlisted.
TEST(ZattoolUsageTest, OldOptionNamesStillWork) {
    ScratchFolder folder;
    ThreeTurnsAroundTheCentre().Write("m.zat");
    // Asserted, because comparing the two files means something only when both runs succeeded.
    ASSERT_EQ(RunTool("export --to 2 --steps 3 --scale 1 m.zat old.gif").exitCode, 0);
    ASSERT_EQ(RunTool("export --to 2 --steps-per-turn 3 --enlarge 1 m.zat new.gif").exitCode, 0);
    // Compared inside EXPECT_TRUE so that a failure does not print the bytes of two GIFs.
    EXPECT_TRUE(ReadWholeFile("old.gif") == ReadWholeFile("new.gif"));
    ToolRun help = RunTool("export --help");
    // The blank after --steps matters: without it the search would find --steps-per-turn, which
    // the help may well list.
    EXPECT_EQ(help.out.find("--steps "), std::string::npos);
    EXPECT_EQ(help.out.find("--scale"), std::string::npos);
}

// After --, a word that begins with - is a movie's name; once given, a
// standard input that is a movie is read.
TEST(ZattoolUsageTest, AMovieWhoseNameBeginsWithADashGoesAfterTheOptions) {
    ScratchFolder folder;
    ThreeTurnsAroundTheCentre().Write("-x.ZAT");
    EXPECT_EQ(RunTool("check -- -x.ZAT").exitCode, 0);
    ToolRun fromInput = RunTool("check --json - < ./-x.ZAT");
    EXPECT_EQ(fromInput.exitCode, 0) << fromInput.err;
}

TEST(ZattoolUsageTest, AMovieThatCannotBeReadIsExitCodeOne) {
    ScratchFolder folder;
    // The right revision and nothing after it: seven bytes that pass for the start of a movie but
    // are too short to be one.
    WriteWholeFile("short.ZAT", "ZAT 2.1");
    ToolRun missing = RunTool("info nothere.ZAT");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "zattool: nothere.ZAT: No such file or directory\n");
    ToolRun tooShort = RunTool("check short.ZAT");
    EXPECT_EQ(tooShort.exitCode, 1);
    EXPECT_EQ(tooShort.err.rfind("zattool: short.ZAT: not a movie", 0), 0u) << tooShort.err;
}

}  // namespace

namespace {

// A file that is no movie, to every command: the same refusal, before
// anything reads it as a movie or writes anything.
TEST(ZattoolUsageTest, AFileThatIsNoMovieIsRefusedByEveryCommand) {
    // NOTES marks where the file goes when it is not the last argument; a command without the mark
    // gets it appended. So "check" runs as "check notes.txt", and "export NOTES a.gif" as "export
    // notes.txt a.gif".
    const char* commands[] = {"info",
                              "check",
                              "salvage NOTES copy.zat",
                              "restore-state",
                              "dump",
                              "events",
                              "stats --chart chart.svg",
                              "frame --turn 1 NOTES p.png",
                              "export NOTES a.gif"};
    struct Notes {
        const char* what;
        std::string bytes;
    };
    // The last entry gives its length, 7 characters and 3 zero bytes, because a string made from
    // the bare literal would stop at the first zero.
    const Notes notes[] = {
        {"text longer than a prologue", std::string(3000, 'x')},
        {"a few bytes", "ZAX 2"},
        {"another revision", std::string("ZAT 2.0\0\0\0", 10) + std::string(3000, '\0')},
    };
    for (const char* command : commands) {
        for (const Notes& n : notes) {
            SCOPED_TRACE(std::string(command) + ", " + n.what);
            // A new folder for each pair, so that a file left by one run cannot hide in the
            // snapshot of the next.
            ScratchFolder folder;
            WriteWholeFile("notes.txt", n.bytes);
            std::string line = command;
            if (line.find("NOTES") == std::string::npos) line += " NOTES";
            line.replace(line.find("NOTES"), 5, "notes.txt");
            // Taken once notes.txt is there. RunTool removes its own capture files, so any
            // difference afterwards comes from the tool.
            const FolderSnapshot before = SnapshotFolder();
            ToolRun run = RunTool(line);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err,
                      "zattool: notes.txt: not a ZAT movie: it does not begin with the revision field \"ZAT 2.1\"\n");
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(SnapshotFolder(), before);
        }
    }
}

}  // namespace
