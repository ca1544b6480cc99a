// dump: the JSON Lines of a recorded game read back give the movie's turns
// byte for byte; the words name every record under its turn.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "movie_format.h"
#include "test_support.h"
#include "tool_run.h"

namespace {

constexpr int TURNS = 12;

// The low byte goes first, so 0x1234 is appended as 34 12.
void Append(std::string& bytes, std::uint16_t w) {
    bytes.push_back(static_cast<char>(w & 0xFF));
    bytes.push_back(static_cast<char>(w >> 8));
}

// One turn's sections, in the order the records came.
struct TurnSections {
    // Kept apart because a rebuilt turn writes all its planets, then its ships, then its
    // minefields; within each string the records keep the order of their lines.
    std::string planets, ships, minefields;
};

// Each record back in the movie's bytes, from the fields it carries.
void AddRecord(const nlohmann::json& r, TurnSections& turn) {
    // at() throws when a key is missing, so a record without a field its kind requires fails the
    // test instead of being rebuilt from a default.
    auto number = r.at("number").get<std::uint16_t>();
    std::string kind = r.at("kind");
    if (kind == "planet") {
        // The number takes the low nine bits and the owner with the starbase flag the bits above.
        // Planet 7 of owner 3 without a starbase gives 3 * 512 + 7 = 1543, bytes 07 06.
        unsigned state = r.at("owner").get<unsigned>() | (r.at("starbase").get<bool>() ? PLANET_STARBASE : 0);
        Append(turn.planets, static_cast<std::uint16_t>(state * 512 + number));
    } else if (kind == "ship") {
        // The fields follow the word that holds the mask, yet the mask is complete only after the
        // last field is looked at, so they are gathered here first. The order of the calls below
        // is the order of the bytes in the movie.
        std::string fields;
        unsigned mask = 0;
        auto byte = [&](const char* name, unsigned bit) {
            // A field absent from the JSON leaves its bit clear and adds no byte.
            if (!r.contains(name)) return;
            mask |= bit;
            fields.push_back(static_cast<char>(r.at(name).get<unsigned>()));
        };
        byte("hull", SHIP_HULL);
        // Owner and engine share one mask bit and one byte, the owner in the low four bits: owner
        // 2 with engine 5 gives 0x52. An owner without an engine makes at() throw.
        if (r.contains("owner")) {
            mask |= SHIP_OWNER_ENGINES;
            fields.push_back(static_cast<char>(r.at("owner").get<unsigned>() | r.at("engine").get<unsigned>() << 4));
        }
        byte("beams", SHIP_BEAMS);
        byte("tubes", SHIP_TUBES);
        byte("damage", SHIP_DAMAGE);
        // The coordinates take two bytes each, unlike the fields above.
        for (auto [name, bit] : {std::pair{"x", SHIP_X}, std::pair{"y", SHIP_Y}}) {
            if (!r.contains(name)) continue;
            mask |= bit;
            Append(fields, r.at(name).get<std::uint16_t>());
        }
        // The seven mask bits lie below the ship's number: ship 3 with mask 5 gives 3 * 128 + 5 =
        // 389, bytes 85 01.
        Append(turn.ships, static_cast<std::uint16_t>(number * 128 + mask));
        turn.ships += fields;
    } else if (kind == "minefield") {
        Append(turn.minefields, number);
        for (const char* name : {"x", "y", "radius"}) Append(turn.minefields, r.at(name).get<std::uint16_t>());
        turn.minefields.push_back(
            static_cast<char>(r.at("owner").get<unsigned>() | r.at("field_kind").get<unsigned>() << 4));
        // The movie's bytes hold no separate web flag, it is the lowest bit of the kind. The
        // rebuilt bytes cannot show a wrong one, so it is checked here.
        EXPECT_EQ(r.at("web").get<bool>(), (r.at("field_kind").get<unsigned>() & 1) != 0);
    } else {
        // A failed ASSERT returns from AddRecord only; the caller goes on with the next line, with
        // the failure noted.
        ASSERT_EQ(kind, "minefield_resize");
        Append(turn.minefields, static_cast<std::uint16_t>(number | MINEFIELD_RESIZE));
        Append(turn.minefields, r.at("radius").get<std::uint16_t>());
    }
}

std::string Section(std::uint8_t type, const std::string& records) {
    // A section without records takes no bytes at all, not even its type; otherwise a zero word
    // closes it.
    if (records.empty()) return "";
    std::string bytes(1, static_cast<char>(type));
    bytes += records;
    Append(bytes, 0);
    return bytes;
}

TEST(DumpTest, TheJsonLinesReadBackAreTheMovie) {
    ScratchFolder folder;
    ASSERT_TRUE(RecordSampleTurns("game1", 1, TURNS));
    ToolRun dump = RunTool("dump --json game1.ZAT");
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    std::map<int, TurnSections> turns;
    std::istringstream lines(dump.out);
    std::string line;
    int lastTurn = 0;
    while (std::getline(lines, line)) {
        nlohmann::json record = nlohmann::json::parse(line);
        int turn = record.at("turn");
        // Several records may share a turn, but the turns may not go back: the map would sort them
        // again and hide a wrong order.
        ASSERT_GE(turn, lastTurn);
        ASSERT_LE(turn, TURNS);
        lastTurn = turn;
        AddRecord(record, turns[turn]);
    }
    std::string movie = ReadWholeFile("game1.ZAT");
    // The prologue is copied from the movie, since no JSON line carries it; only the bytes after
    // it are put to the test.
    std::string rebuilt = movie.substr(0, MOVIE_PROLOGUE_SIZE);
    for (int turn = 1; turn <= TURNS; ++turn) {
        // A turn without records has no entry yet; the look-up makes an empty one, which adds just
        // the closing zero byte.
        const TurnSections& t = turns[turn];
        rebuilt += Section(SECTION_PLANETS, t.planets) + Section(SECTION_SHIPS, t.ships) +
                   Section(SECTION_MINEFIELDS, t.minefields) + std::string(1, '\0');
    }
    EXPECT_EQ(rebuilt, movie);
}

TEST(DumpTest, TheWordsNameEveryRecordUnderItsTurn) {
    ScratchFolder folder;
    ASSERT_TRUE(RecordSampleTurns("game1", 1, 3));
    ToolRun words = RunTool("dump game1.ZAT");
    ToolRun json = RunTool("dump --json game1.ZAT");
    ASSERT_EQ(words.exitCode, 0) << words.err;
    std::istringstream lines(words.out);
    std::string line;
    int turns = 0, records = 0, announced = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("turn ", 0) == 0) {
            ++turns;
            EXPECT_EQ(line.rfind("turn " + std::to_string(turns) + ": ", 0), 0u) << line;
            // The number after the first comma is the count of records the turn's heading
            // announces; stoi stops at the first character that is no digit.
            announced += std::stoi(line.substr(line.find(", ") + 2));
        } else {
            EXPECT_EQ(line.rfind("  ", 0), 0u) << line;
            ++records;
        }
    }
    EXPECT_EQ(turns, 3);
    EXPECT_EQ(records, announced);
    // The JSON has one line for each record, so its line ends count the same records as the
    // indented lines of words.
    EXPECT_EQ(records, std::count(json.out.begin(), json.out.end(), '\n'));
    EXPECT_NE(words.out.find("  ship 1: hull "), std::string::npos);
}

// dump, events and stats choose turns the same way: each shows the lines
// of the turns chosen, exactly those of the whole run.
TEST(DumpTest, TurnsAreChosenAsEventsAndStatsChooseThem) {
    ScratchFolder folder;
    ASSERT_TRUE(RecordSampleTurns("game1", 1, 3));
    struct Choice {
        const char* options;
        std::vector<int> turns;
    };
    const Choice choices[] = {
        {"--turn 2", {2}},        {"--from 2", {2, 3}},           {"--to 2", {1, 2}},
        {"--from 2 --to 2", {2}}, {"--from 1 --to 3", {1, 2, 3}},
    };
    for (const char* command : {"dump --json", "events --json", "stats --json"}) {
        const ToolRun all = RunTool(std::string(command) + " game1.ZAT");
        ASSERT_EQ(all.exitCode, 0) << all.err;
        for (const Choice& choice : choices) {
            SCOPED_TRACE(std::string(command) + " " + choice.options);
            std::string expected;
            std::istringstream lines(all.out);
            for (std::string line; std::getline(lines, line);) {
                const int turn = nlohmann::json::parse(line)["turn"];
                // What a choice must print is filtered out of the whole run, with the line end
                // that getline took off put back.
                if (std::count(choice.turns.begin(), choice.turns.end(), turn) != 0) expected += line + "\n";
            }
            const ToolRun run = RunTool(std::string(command) + " " + choice.options + " game1.ZAT");
            EXPECT_EQ(run.exitCode, 0) << run.err;
            // Without this a choice whose turns have no lines would pass by comparing nothing with
            // nothing.
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(run.out, expected);
        }
        // Past the end: what there is, then the turn that is not.
        const ToolRun past = RunTool(std::string(command) + " --from 3 --to 9 game1.ZAT");
        EXPECT_EQ(past.exitCode, 1);
        EXPECT_EQ(past.err, "zattool: game1.ZAT: has no turn 9 (it has 3)\n");
        EXPECT_EQ(past.out, RunTool(std::string(command) + " --turn 3 game1.ZAT").out);
    }
}

}  // namespace
