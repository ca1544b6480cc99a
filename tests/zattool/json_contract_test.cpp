// zattool's JSON Lines against their description: the JSON Schemas of
// doc/json/ (one a command, doc/JSON.md in words), checked by Ajv as pinned
// in tests/zattool/json/package-lock.json (tools/install-json-tests.sh
// installs it). Every --json command runs on the sample game's movie, on
// movies with each kind of damage and on files that are no movie, so that
// a field that changes without its schema fails here.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "movie_writer.h"
#include "test_support.h"
#include "tool_run.h"
#include "zatplay_page_files.h"

namespace fs = std::filesystem;

namespace {

const fs::path SCHEMA_DIR = fs::path(ZAT_SOURCE_DIR) / "doc" / "json";
const fs::path VALIDATOR_DIR = fs::path(ZAT_SOURCE_DIR) / "tests" / "zattool" / "json";

struct Validation {
    int exitCode = -1;
    std::string report;  // what each line breaks
};

// The lines validated against <schema>.schema.json.
Validation Validate(const std::string& schema, const std::string& lines) {
    WriteWholeFile("lines.jsonl", lines);
    const std::string command = "node '" + (VALIDATOR_DIR / "validate.mjs").string() + "' '" + SCHEMA_DIR.string() +
                                "' " + schema + " lines.jsonl > report.txt 2>&1";
    const int status = std::system(command.c_str());
    Validation validation;
    validation.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    validation.report = ReadWholeFile("report.txt");
    return validation;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class JsonContractTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (fs::exists(VALIDATOR_DIR / "node_modules" / "ajv" / "package.json")) return;
        // CI installs it (tools/run-tests.sh): there its absence is a fault.
        if (std::getenv("CI") != nullptr) FAIL() << "Ajv is not installed: run tools/install-json-tests.sh";
        GTEST_SKIP() << "Ajv is not installed: run tools/install-json-tests.sh";
    }

    // The command's lines keep to its schema, each with the version last.
    static void ExpectDescribed(const std::string& schema, const ToolRun& run, const std::string& arguments) {
        SCOPED_TRACE(arguments);
        ASSERT_FALSE(run.out.empty()) << run.err;
        const Validation validation = Validate(schema, run.out);
        EXPECT_EQ(validation.exitCode, 0) << validation.report;
        for (const std::string& line : LinesOf(run.out)) {
            EXPECT_TRUE(line.ends_with(",\"format_version\":1}")) << line;
        }
    }

    ScratchFolder folder_;
};

struct CommandCase {
    const char* schema;
    const char* arguments;
    int exitCode;
};

TEST_F(JsonContractTest, EveryCommandOnWholeMoviesKeepsToItsSchema) {
    ASSERT_TRUE(RecordSampleTurns("game1", 1, 12));
    // Bytes past the last turn of an unfinished run of zat: unfinished_bytes.
    ASSERT_TRUE(RecordSampleTurns("late", 1, 3));
    WriteWholeFile("late.ZAT", ReadWholeFile("late.ZAT") + std::string(40, '\0'));
    // Every kind of event, planet_abandoned and a web minefield among them,
    // which the sample game's first turns do not all show.
    ShipSlot newOwner;
    newOwner.ownerEngines = 0x53;
    MovieWriter events;
    events.Planets({{1, 1}, {2, 2 | PLANET_STARBASE}})
        .Ships({ShipAppears(1, 1, 100, 200)})
        .Minefields({{1, MinefieldSlot{10, 20, 5, 3}}, {2, MinefieldSlot{30, 40, 6, 4 | MINEFIELD_WEB}}})
        .EndTurn();
    events.Planets({{1, 2}, {2, 2}}).Ships({{1, SHIP_OWNER_ENGINES, newOwner}}).Minefields({}, {{1, 7}}).EndTurn();
    events.Planets({{1, 0}}).Ships({{1, SHIP_OWNER_ENGINES, ShipSlot{}}}).Minefields({{1, MinefieldSlot{}}}).EndTurn();
    events.Write("events.ZAT");

    const CommandCase cases[] = {
        {"info", "info --json game1.ZAT late.ZAT events.ZAT", 0},
        {"check", "check --json game1.ZAT late.ZAT events.ZAT", 0},
        {"dump", "dump --json game1.ZAT", 0},
        {"dump", "dump --json events.ZAT", 0},
        {"events", "events --json game1.ZAT", 0},
        {"events", "events --json events.ZAT", 0},
        {"stats", "stats --json game1.ZAT", 0},
    };
    for (const CommandCase& c : cases) {
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << ": " << run.err;
        ExpectDescribed(c.schema, run, c.arguments);
    }
    EXPECT_NE(RunTool("check --json late.ZAT").out.find("\"unfinished_bytes\":40"), std::string::npos);
    const std::string kinds = RunTool("events --json events.ZAT").out;
    for (const char* kind : {"planet_abandoned", "planet_captured", "ship_changed_owner", "minefield_swept"}) {
        EXPECT_NE(kinds.find(kind), std::string::npos) << kind;
    }
}

// publish's description of each game, of a whole movie and of a damaged
// one published with its whole turns, under a name that is no UTF-8.
TEST_F(JsonContractTest, TheGameDescriptionThatPublishWritesKeepsToItsSchema) {
    ASSERT_TRUE(RecordSampleTurns("game1", 1, 6));
    const std::string six = ReadWholeFile("game1.ZAT");
    WriteWholeFile("torn.ZAT", six.substr(0, six.size() - 20));
    WriteWholeFile("\xe9t\xe9.ZAT", six);
    fs::create_directory("page");
    for (const char* file : ZATPLAY_PAGE_FILES) WriteWholeFile(fs::path("page") / file, file);
    const ToolRun run = RunTool({"publish", "--page-dir", "page", "site", "game1.ZAT", "torn.ZAT", "\xe9t\xe9.ZAT"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    for (const char* game : {"game1", "torn", "\xe9t\xe9"}) {
        SCOPED_TRACE(game);
        const std::string line = ReadWholeFile(fs::path("site") / (std::string(game) + ".json"));
        const Validation validation = Validate("game-description", line);
        EXPECT_EQ(validation.exitCode, 0) << validation.report;
        EXPECT_TRUE(line.starts_with("{\"format_version\":1,")) << line;
    }
    const std::string game1 = ReadWholeFile("site/game1.json");
    EXPECT_TRUE(game1.starts_with(
        "{\"format_version\":1,\"name\":\"game1\",\"movie\":\"game1.ZAT\",\"packed\":"
        "\"game1.ZAT.gz\",\"poster\":\"game1.png\",\"page\":\"game1.html\",\"turns\":6,"
        "\"bytes\":" +
        std::to_string(six.size()) + ",\"packed_bytes\":" + std::to_string(fs::file_size("site/game1.ZAT.gz")) + ","))
        << game1;
    EXPECT_NE(ReadWholeFile("site/torn.json").find("\"turns\":5,"), std::string::npos);
}

TEST_F(JsonContractTest, DamageAndErrorObjectsKeepToTheirSchemas) {
    ASSERT_TRUE(RecordSampleTurns("game1", 1, 4));
    const std::string whole = ReadWholeFile("game1.ZAT");
    // A tail for each kind of damage the JSON names.
    const struct {
        const char* kind;
        std::string bytes;
    } damaged[] = {
        {"turn_unended", whole.substr(0, whole.size() - 1)},
        {"unknown_section", whole + "\x07"},
        {"section_unclosed", whole + "\x01"},
        {"record_cut_off", whole + "\x01\x05"},
        {"bad_object_number", whole + std::string("\x01\xf5\x01\x00\x00", 5)},
    };
    std::string movies;
    for (const auto& d : damaged) {
        WriteWholeFile(std::string(d.kind) + ".ZAT", d.bytes);
        movies += std::string(" ") + d.kind + ".ZAT";
    }
    WriteWholeFile("text.ZAT", "no movie at all\n");
    movies += " text.ZAT gone.ZAT";

    for (const char* command : {"info", "check"}) {
        const std::string arguments = std::string(command) + " --json" + movies;
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        ExpectDescribed(command, run, arguments);
        const std::vector<std::string> lines = LinesOf(run.out);
        ASSERT_EQ(lines.size(), std::size(damaged) + 2) << run.out;
        for (std::size_t i = 0; i < std::size(damaged); ++i) {
            EXPECT_EQ(nlohmann::json::parse(lines[i])["damage"]["kind"], damaged[i].kind) << lines[i];
        }
        EXPECT_TRUE(nlohmann::json::parse(lines.back()).contains("error")) << lines.back();
    }
    // The one-movie commands write the whole turns before the damage.
    for (const char* command : {"dump", "events", "stats"}) {
        const std::string arguments = std::string(command) + " --json turn_unended.ZAT";
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        ExpectDescribed(command, run, arguments);
    }
}

// The schemas are closed: a line with a field they do not describe, one
// without a field they ask for, or of another version does not pass.
TEST_F(JsonContractTest, TheSchemasRefuseLinesTheyDoNotDescribe) {
    ASSERT_TRUE(RecordSampleTurns("game1", 1, 2));
    const std::string whole = ReadWholeFile("game1.ZAT");
    WriteWholeFile("cut.ZAT", whole.substr(0, whole.size() - 1));
    const CommandCase cases[] = {
        {"info", "info --json game1.ZAT", 0},     {"info", "info --json cut.ZAT", 1},
        {"check", "check --json game1.ZAT", 0},   {"check", "check --json cut.ZAT", 1},
        {"check", "check --json gone.ZAT", 1},    {"dump", "dump --json game1.ZAT", 0},
        {"events", "events --json game1.ZAT", 0}, {"stats", "stats --json game1.ZAT", 0},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = RunTool(c.arguments);
        ASSERT_EQ(run.exitCode, c.exitCode) << run.err;
        const nlohmann::ordered_json line = nlohmann::ordered_json::parse(LinesOf(run.out).at(0));
        ASSERT_EQ(Validate(c.schema, line.dump() + "\n").exitCode, 0);

        nlohmann::ordered_json added = line;
        added["comment"] = "a field no schema names";
        nlohmann::ordered_json dropped = line;
        dropped.erase(dropped.begin());
        nlohmann::ordered_json retyped = line;
        retyped[retyped.begin().key()] = nlohmann::ordered_json::array();
        nlohmann::ordered_json later = line;
        later["format_version"] = 2;
        std::string wrongLines;
        for (const nlohmann::ordered_json& wrong : {added, dropped, retyped, later}) wrongLines += wrong.dump() + "\n";
        const Validation validation = Validate(c.schema, wrongLines);
        EXPECT_EQ(validation.exitCode, 1);
        for (const char* number : {"line 1: ", "line 2: ", "line 3: ", "line 4: "}) {
            EXPECT_NE(validation.report.find(number), std::string::npos) << number << "passed:\n" << wrongLines;
        }
    }
}

// What the command table says writes JSON has a schema and a section of
// doc/JSON.md, and nothing else has one.
TEST(JsonDescriptionTest, EachCommandWithJsonHasItsSchemaAndItsSection) {
    CLI::App app;
    AddZattoolCommands(app);
    const std::string page = ReadWholeFile(fs::path(ZAT_SOURCE_DIR) / "doc" / "JSON.md");
    std::vector<std::string> described;
    for (const CLI::App* command : app.get_subcommands({})) {
        const std::string name = command->get_name();
        const bool json = command->get_option_no_throw("--json") != nullptr;
        EXPECT_EQ(fs::exists(SCHEMA_DIR / (name + ".schema.json")), json) << name;
        EXPECT_EQ(page.find("\n## " + name + "\n") != std::string::npos, json) << name;
        if (json) described.push_back(name);
    }
    for (const auto& entry : fs::directory_iterator(SCHEMA_DIR)) {
        const std::string file = entry.path().filename().string();
        const std::string name = file.substr(0, file.find('.'));
        // game-description: the file publish writes beside each movie.
        EXPECT_TRUE(name == "common" || name == "game-description" ||
                    std::find(described.begin(), described.end(), name) != described.end())
            << file << " describes no command";
    }
}

}  // namespace
