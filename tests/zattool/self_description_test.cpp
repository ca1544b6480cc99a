// zattool describes itself from its command table: the manual page names
// every command and option the tool has, a command added to the tool
// completes, and the programs beside it answer --help and --version.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "completion.h"
#include "test_support.h"
#include "tool_app.h"
#include "tool_options.h"

namespace {

// A name as groff writes it: every - as \-.
std::string InGroff(const std::string& name) {
    std::string text;
    for (char c : name) text += c == '-' ? std::string("\\-") : std::string(1, c);
    return text;
}

// Whether the page has the option as a word of its own: --step is not
// named by --steps-per-turn.
bool NamesOption(const std::string& page, const std::string& option) {
    const std::string escaped = InGroff(option);
    for (std::size_t at = page.find(escaped); at != std::string::npos; at = page.find(escaped, at + 1)) {
        const std::size_t end = at + escaped.size();
        const bool goesOn = end < page.size() && (std::isalnum(static_cast<unsigned char>(page[end])) ||
                                                  page[end] == '_' || page.compare(end, 2, "\\-") == 0);
        if (!goesOn) return true;
    }
    return false;
}

std::vector<CLI::App*> Commands(CLI::App& app) {
    return app.get_subcommands([](CLI::App*) { return true; });
}

TEST(ZattoolSelfDescriptionTest, TheManualPageHasEveryCommandAndOption) {
    const std::string page = ReadWholeFile(ZATTOOL_MANUAL_PAGE);
    ASSERT_FALSE(page.empty());
    CLI::App app;
    SetUpZattool(app);
    AddZattoolCommands(app);
    for (CLI::App* command : Commands(app)) {
        // Each command is an item of COMMANDS: ".TP", then its name in bold.
        EXPECT_NE(page.find(".TP\n\\fB" + InGroff(command->get_name()) + "\\fR"), std::string::npos)
            << command->get_name() << " has no item in " << ZATTOOL_MANUAL_PAGE;
        // Every option that the help shows; old names, hidden, need not be.
        for (const CLI::Option* option :
             command->get_options([](const CLI::Option* o) { return o->nonpositional() && !o->get_group().empty(); })) {
            for (const std::string& name : option->get_lnames()) {
                EXPECT_TRUE(NamesOption(page, "--" + name))
                    << command->get_name() << " --" << name << " is not in " << ZATTOOL_MANUAL_PAGE;
            }
        }
    }
}

std::string Completion(CLI::App& app, const std::vector<std::string>& words) {
    std::ostringstream out;
    WriteCompletion(app, words, out);
    return out.str();
}

// A command that a developer adds to the tool completes, with its options
// and the names they take, with nothing else to edit.
TEST(ZattoolSelfDescriptionTest, AnAddedCommandCompletes) {
    CLI::App app;
    SetUpZattool(app);
    AddZattoolCommands(app);
    CLI::App* added = app.add_subcommand("diff", "Compares two movies");
    std::string movie, colour;
    added->add_option("MOVIE", movie)->required();
    added->add_option("--colour", colour)->check(OneOfNames({"red", "green"}));
    added->add_flag("--quiet");
    EXPECT_EQ(Completion(app, {"di"}), "words\ndiff\n");
    EXPECT_EQ(Completion(app, {"diff", "--"}), "words\n--colour\n--help\n--quiet\n");
    EXPECT_EQ(Completion(app, {"diff", "--colour", "g"}), "words\ngreen\n");
    EXPECT_EQ(Completion(app, {"diff", "--quiet", ""}), "files zat\n");
    EXPECT_EQ(Completion(app, {"help", "d"}), "words\ndiff\ndump\n");
}

// The sample game's program answers as zat and zatplay do.
TEST(ZattoolSelfDescriptionTest, TheSampleGameAnswersHelpAndVersion) {
    ScratchFolder folder;
    for (const char* argument : {"--help", "--version"}) {
        const std::string command = std::string("'") + ZAT_SAMPLEGAME_PROGRAM + "' " + argument + " > out.txt";
        EXPECT_EQ(std::system(command.c_str()), 0) << argument;
        const std::string out = ReadWholeFile("out.txt");
        EXPECT_EQ(out.rfind("zat-samplegame", 0), 0u) << out;
    }
    EXPECT_NE(ReadWholeFile("out.txt").find(ZAT_VERSION), std::string::npos);
}

}  // namespace
