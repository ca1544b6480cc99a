// The recorder's command line: options and the blocks they store, help,
// work directory forms, movie names.
#include <filesystem>

#include "recorder_fixture.h"

namespace fs = std::filesystem;

namespace {

// Passes argument lists to the recorder and checks the exact console text, the exit code and the
// files left behind. The fixture first puts host files in the current folder, so a run without /W
// finds them there, and one without a movie name records into Zatreel.ZAT. Options are checked in
// two places: the lines printed right after the banner, and the first ten bytes of Zatreel.TMP,
// which carry them over to later runs. Runs that must stop have their output compared whole, which
// shows that nothing was printed after the message.
class CommandLineTest : public RecorderTest {
protected:
    void SetUp() override { WriteHostFiles(".", HostFileBytes{}); }
};

// The length 3 is given explicitly because the literals hold zero bytes: "p\0m" read as a C string
// would end after the p. The result is p, 0, m and seven more zeros; first3 must point to at least
// three bytes.
std::string OptionsBlock(const char* first3) {
    std::string block(first3, 3);
    block.resize(10, '\0');
    return block;
}

TEST_F(CommandLineTest, OptionsPrintTheirLinesAndStoreTheirBlock) {
    struct Case {
        std::vector<std::string> arguments;
        std::string lines;
        std::string block;
    };
    // Only the first letter after the slash counts, in either case, so /mxyz is a minefield
    // option. The block holds p, s and m in fixed places whatever the order of the arguments,
    // while the printed lines follow that order. Any valid option sets the p, so /Mines alone
    // gives p, 0, m. A bad option changes nothing: /x with /P stores just p, and /All leaves the a
    // of a run without options.
    const Case cases[] = {
        {{}, "", OptionsBlock("a\0\0")},
        {{"/P"}, "Option: /P : Store *only* planet-specific changes\r\n", OptionsBlock("p\0\0")},
        {{"/planets"}, "Option: /planets : Store *only* planet-specific changes\r\n", OptionsBlock("p\0\0")},
        {{"/S", "/P"},
         "Option: /S : Store ship-specific changes\r\nOption: /P : Store *only* planet-specific changes\r\n",
         OptionsBlock("ps\0")},
        {{"/P", "/s"},
         "Option: /P : Store *only* planet-specific changes\r\nOption: /s : Store ship-specific changes\r\n",
         OptionsBlock("ps\0")},
        {{"/Mines"}, "Option: /Mines : Store minefield-specific changes\r\n", OptionsBlock("p\0m")},
        {{"/mxyz", "/Ships"},
         "Option: /mxyz : Store minefield-specific changes\r\nOption: /Ships : Store ship-specific changes\r\n",
         OptionsBlock("psm")},
        {{"/All"}, "Option: /All : BAD OPTION!!!\r\n", OptionsBlock("a\0\0")},
        {{"/x", "/P"},
         "Option: /x : BAD OPTION!!!\r\nOption: /P : Store *only* planet-specific changes\r\n",
         OptionsBlock("p\0\0")},
        {{"/"}, "Option: / : BAD OPTION!!!\r\n", OptionsBlock("a\0\0")},
        {{"/1"}, "Option: /1 : BAD OPTION!!!\r\n", OptionsBlock("a\0\0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // With the movie gone the run starts a new one, and the block left in Zatreel.TMP by the
        // case before must not show through: /All expects a, 0, 0 right after a case that stored
        // p, s, m.
        fs::remove("Zatreel.ZAT");
        RunResult r = RunZat(c.arguments);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.output.substr(0, BANNER.size() + c.lines.size()), BANNER + c.lines);
        // The 34 is the length of this message with its line end. It must follow the last option
        // line directly; what comes after it is not compared.
        EXPECT_EQ(r.output.substr(BANNER.size() + c.lines.size(), 34), "Creating ZAT Movie control files\r\n");
        EXPECT_EQ(ReadWholeFile("Zatreel.TMP").substr(0, 10), c.block);
    }
}

TEST_F(CommandLineTest, StoredOptionsGovernLaterRunsUntilNewOnesReplaceThemWhole) {
    ASSERT_EQ(RunZat({"/M"}).exitCode, 0);
    // Host files that were recorded already would give no new turn, and so no "Updating" lines to
    // tell which options are in force.
    RewriteHostFiles(".");
    RunResult plain = RunZat({});
    EXPECT_EQ(plain.output, BANNER +
                                "Updating Planet and Starbase data:\r\n"
                                "Updating Minefield data:\r\n");
    ASSERT_EQ(RunZat({"/S"}).exitCode, 0);  // replaces p,0,m: minefields are off now
    EXPECT_EQ(ReadWholeFile("Zatreel.TMP").substr(0, 10), OptionsBlock("ps\0"));
    RewriteHostFiles(".");
    EXPECT_EQ(RunZat({}).output, BANNER +
                                     "Updating Planet and Starbase data:\r\n"
                                     "Updating Ship ownership and data:\r\n");
}

TEST_F(CommandLineTest, HelpStopsTheRunBeforeAnyFileIsTouched) {
    for (const char* help : {"/?", "/H", "/help"}) {
        SCOPED_TRACE(help);
        // The /P before the help argument still prints its line, but /x and movie2 after it print
        // none: arguments are handled one by one, and help ends that at once.
        RunResult r = RunZat({"/P", help, "/x", "movie2"});
        EXPECT_EQ(r.exitCode, 99);
        EXPECT_EQ(r.output, BANNER + "Option: /P : Store *only* planet-specific changes\r\n" + "Option: " + help +
                                " : Help Me!!!\r\n" + USAGE);
        EXPECT_FALSE(fs::exists("Zatreel.ZAT"));
        EXPECT_FALSE(fs::exists("Zatreel.TMP"));
    }
}

TEST_F(CommandLineTest, WorkDirectoryFormsAndTheMessageWhenItsFilesAreMissing) {
    struct Case {
        std::string argument;
        std::string folder;
    };
    // A backslash is added unless the folder already ends in a backslash, a slash or a colon: "c:"
    // and "/nowhere/game9/" stay as they are, while "game9" becomes "game9\". The bare /W also
    // gets one and becomes "\".
    const Case cases[] = {
        {"/W", "\\"},
        {"/Wc:", "c:"},
        {"/Wgame9", "game9\\"},
        {"/wnowhere\\", "nowhere\\"},
        {"/Wc:\\planets\\", "c:\\planets\\"},
        {"/W/nowhere/game9", "/nowhere/game9\\"},
        {"/W/nowhere/game9/", "/nowhere/game9/"},
    };
    // The fixture's host files lie in the folder above, so a form that leads to the current folder
    // finds none here. Starting empty also lets the last check show that the stopped runs created
    // nothing.
    fs::create_directory("empty");
    fs::current_path("empty");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        RunResult r = RunZat({c.argument});
        EXPECT_EQ(r.exitCode, 99);
        EXPECT_EQ(r.output, BANNER + "Option: " + c.argument + " : Work = " + c.folder + "\r\n" +
                                "Unable to find work directory: " + c.folder + "!\n\r\n" + USAGE);
    }
    RunResult none = RunZat({});
    // Without /W the folder name is empty and gets no backslash, unlike that of a bare /W.
    EXPECT_EQ(none.output, BANNER + "Unable to find work directory: !\n\r\n" + USAGE);
    EXPECT_TRUE(fs::is_empty("."));
}

TEST_F(CommandLineTest, WorkDirectoryTestNeedsEachOfItsThreeFiles) {
    // Mines.hst is not part of this test of the folder; a run that lacks only that file stops
    // later, with a message naming it.
    for (const char* missing : {"XYPLAN.HST", "BDATA.HST", "Ship.hst"}) {
        SCOPED_TRACE(missing);
        // Written anew each round to bring back the file that the round before removed.
        WriteHostFiles("game1", HostFileBytes{});
        fs::remove(fs::path("game1") / missing);
        RunResult r = RunZat({"/Wgame1"});
        EXPECT_EQ(r.exitCode, 99);
        EXPECT_EQ(r.output, BANNER + "Option: /Wgame1 : Work = game1\\\r\n" +
                                "Unable to find work directory: game1\\!\n\r\n" + USAGE);
    }
}

TEST_F(CommandLineTest, WorkDirectoriesReachTheirFilesWhateverTheirSpelling) {
    WriteHostFiles("Game1", HostFileBytes{});
    const std::string absolute = (scratch.path() / "Game1").string();
    // The folder on disk is Game1, so the first two arguments succeed only if names are matched
    // without regard to case, and the second also needs "c:" to lead to the current folder.
    for (const std::string& argument : {std::string("/WGAME1"), std::string("/Wc:game1\\"), "/W" + absolute}) {
        SCOPED_TRACE(argument);
        fs::remove("Zatreel.ZAT");
        EXPECT_EQ(RunZat({argument}).exitCode, 0);
    }
}

TEST_F(CommandLineTest, LongWorkDirectoriesAndMovieNamesAreKeptWhole) {
    // Names cut short would reach other files: both are used whole, up to
    // the system's limit, and printed whole.
    const std::string folder = std::string(120, 'd') + "/" + std::string(100, 'e');
    fs::create_directories(folder);
    WriteHostFiles(folder, HostFileBytes{});
    const std::string movie = std::string(150, 'm') + "/" + std::string(120, 'n');
    fs::create_directories(std::string(150, 'm'));
    RunResult r = RunZat({"/W" + folder, movie});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The console shows the movie with ".zat", while the file on disk ends in ".ZAT".
    const std::string lines =
        "Option: /W" + folder + " : Work = " + folder + "\\\r\n" + "Movie name: " + movie + ".zat\r\n";
    EXPECT_EQ(r.output.substr(BANNER.size(), lines.size()), lines);
    EXPECT_TRUE(fs::exists(movie + ".ZAT"));
    EXPECT_TRUE(fs::exists(movie + ".TMP"));
}

TEST_F(CommandLineTest, MovieNames) {
    // The last movie name wins. The first is printed too, but no file is made for it.
    RunResult two = RunZat({"game1", "/P", "Game2"});
    EXPECT_EQ(two.exitCode, 0);
    const std::string lines =
        "Movie name: game1.zat\r\n"
        "Option: /P : Store *only* planet-specific changes\r\n"
        "Movie name: Game2.zat\r\n";
    EXPECT_EQ(two.output.substr(BANNER.size(), lines.size()), lines);
    EXPECT_FALSE(fs::exists("game1.ZAT"));
    EXPECT_TRUE(fs::exists("Game2.ZAT"));
    EXPECT_TRUE(fs::exists("Game2.TMP"));
}

TEST_F(CommandLineTest, AnAbsolutePathWhoseFolderExistsNamesAMovie) {
    fs::create_directory("movies");
    // This path starts with a slash just as options do, and must still be taken as a movie name.
    const std::string movie = (scratch.path() / "movies" / "game1").string();
    RunResult r = RunZat({movie});
    EXPECT_EQ(r.exitCode, 0);
    // The 12 is the length of "Movie name: " and the 6 that of ".zat" with its line end.
    EXPECT_EQ(r.output.substr(BANNER.size(), 12 + movie.size() + 6), "Movie name: " + movie + ".zat\r\n");
    EXPECT_TRUE(fs::exists("movies/game1.ZAT"));
    EXPECT_TRUE(fs::exists("movies/game1.TMP"));

    // A path whose folder does not exist is no option either: the run stops
    // naming the folder, and records nothing anywhere.
    for (const std::string& name : {std::string("/nowhere/game1"), std::string("nowhere/game1")}) {
        SCOPED_TRACE(name);
        RunResult missing = RunZat({name});
        EXPECT_EQ(missing.exitCode, 99);
        // Cutting 6 characters takes off "/game1", so "/nowhere/game1" is reported as "/nowhere".
        // The usage text does not follow here.
        EXPECT_EQ(missing.output, BANNER + "Movie name: " + name +
                                      ".zat\r\nFolder not found: " + name.substr(0, name.size() - 6) + "\r\n");
    }
    EXPECT_FALSE(fs::exists("Zatreel.ZAT"));
}

}  // namespace
