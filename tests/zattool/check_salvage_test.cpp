// check and salvage on a table of damaged movies: each kind of damage in
// the first and in the last turn, found at its byte offset with the whole
// turns before it, and salvaged as a copy that ends with the last whole turn.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "movie_decoder.h"
#include "movie_writer.h"
#include "sample_game.h"
#include "test_support.h"
#include "tool_movie.h"
#include "tool_run.h"

namespace {

// A MovieWriter's bytes begin with the movie's prologue. Cutting it off leaves a bare turn, so
// that turns can be joined behind a single prologue in any number, whole or damaged.
std::string TurnOf(const MovieWriter& writer) {
    return writer.Bytes().substr(MOVIE_PROLOGUE_SIZE);
}

std::string Word(std::uint16_t w) {
    std::string bytes;
    AppendWord(bytes, w);
    return bytes;
}

// Three turns, each beginning with a planet section of two records.
std::vector<std::string> ThreeTurns() {
    // The offsets in DAMAGES rest on this layout: a turn starts with the section's type byte, then
    // each planet record takes two words, so the first record fills bytes 1 to 4. A turn that
    // began with another section would move the expected damage.
    return {
        TurnOf(MovieWriter()
                   .Planets({{1, 1}, {2, 2 | PLANET_STARBASE}})
                   .Ships({ShipAppears(1, 1, 100, 100)})
                   .Minefields({{1, MinefieldSlot{10, 10, 5, 1}}})
                   .EndTurn()),
        TurnOf(MovieWriter().Planets({{3, 4}, {4, 4}}).Ships({ShipMoves(1, 110, 100)}).EndTurn()),
        TurnOf(
            MovieWriter().Planets({{1, 3}, {2, 0}}).Ships({ShipMoves(1, 120, 100)}).Minefields({}, {{1, 7}}).EndTurn()),
    };
}

struct Damage {
    const char* kind;  // as check reports it
    // The damaged turn from the whole one; where the damage lies, counted from the turn's start.
    std::string (*damaged)(const std::string& turn);
    // All ones stands for the end of the movie, for damage that is noticed only when the bytes run
    // out; the test then takes the file's size instead of adding this to the turn's start.
    std::size_t at;
    bool endsTheFile;  // nothing may follow it (a turn without its end byte would join the next)
};

// Four bytes keep the type byte, the record's first word and half of its second, which starts at
// 3. Five bytes keep one full record but no closing word, and that is reported at the section's
// start, 0. The entries that put bytes in front leave the turn behind them intact, so only the
// added section is wrong; 501 is the first number past the range. The lambdas capture nothing,
// which lets them convert to plain function pointers.
const Damage DAMAGES[] = {
    {"a record cut off", [](const std::string& t) { return t.substr(0, 4); }, 3, true},
    {"a section without its closing word", [](const std::string& t) { return t.substr(0, 5); }, 0, true},
    {"an unknown section type", [](const std::string& t) { return "\x07" + t; }, 0, false},
    {"an object number outside 1-500", [](const std::string& t) { return "\x01" + Word(501) + Word(0) + t; }, 1, false},
    {"an object number outside 1-500",
     [](const std::string& t) { return "\x02" + Word(SHIP_X) + Word(5) + Word(0) + t; }, 1, false},
    {"a last turn without its end-of-turn byte", [](const std::string& t) { return t.substr(0, t.size() - 1); },
     ~std::size_t{0}, true},
};

TEST(CheckSalvageTest, AWholeMovieIsItsTurnCountAndSalvagesToAnExactCopy) {
    ScratchFolder folder;
    std::string movie = MovieWriter().Bytes();
    for (const std::string& turn : ThreeTurns()) movie += turn;
    WriteWholeFile("game1.ZAT", movie);
    // The file was written as game1.ZAT: the tool finds it in another case and reports the name as
    // it was typed.
    ToolRun check = RunTool("check GAME1.zat");
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.out, "GAME1.zat: whole, 3 turns\n");
    ToolRun salvage = RunTool("salvage game1.ZAT copy.ZAT");
    EXPECT_EQ(salvage.exitCode, 0) << salvage.err;
    EXPECT_EQ(ReadWholeFile("copy.ZAT"), movie);
    // The copy never goes over the movie, whatever the case of its name.
    ToolRun over = RunTool("salvage game1.ZAT Game1.Zat");
    EXPECT_EQ(over.exitCode, 1);
    // rfind with position 0 can match only at the start, so this tests the beginning of the
    // message and leaves the rest open.
    EXPECT_EQ(over.err.rfind("zattool: Game1.Zat: is the movie itself", 0), 0u) << over.err;
    EXPECT_EQ(ReadWholeFile("game1.ZAT"), movie);
}

TEST(CheckSalvageTest, DamageInTheFirstAndTheLastTurn) {
    ScratchFolder folder;
    const std::vector<std::string> turns = ThreeTurns();
    for (const Damage& d : DAMAGES) {
        for (std::size_t damagedTurn : {std::size_t{0}, turns.size() - 1}) {
            SCOPED_TRACE(testing::Message() << d.kind << " in turn " << damagedTurn + 1);
            // Grows to the prologue and the turns before the damage, which is also exactly what
            // salvage has to write.
            std::string whole = MovieWriter().Bytes();
            for (std::size_t t = 0; t < damagedTurn; ++t) whole += turns[t];
            std::string movie = whole + d.damaged(turns[damagedTurn]);
            if (!d.endsTheFile) {
                // The turns after the damage are sound, yet they must not turn up in the salvaged
                // copy: it ends before the damaged turn.
                for (std::size_t t = damagedTurn + 1; t < turns.size(); ++t) movie += turns[t];
            }
            WriteWholeFile("damaged.ZAT", movie);
            // Damage counted from the turn's start is moved by everything before it: a record cut
            // off in the first turn lies at the prologue's size plus 3.
            std::size_t offset = d.at == ~std::size_t{0} ? movie.size() : whole.size() + d.at;
            std::string wholeTurns = std::to_string(damagedTurn) + (damagedTurn == 1 ? " whole turn" : " whole turns");

            ToolRun check = RunTool("check damaged.ZAT");
            EXPECT_EQ(check.exitCode, 1);
            EXPECT_EQ(check.out, "damaged.ZAT: damaged at byte " + std::to_string(offset) + ": " + d.kind + ", after " +
                                     wholeTurns + "\n");

            ToolRun salvage = RunTool("salvage damaged.ZAT salvaged.ZAT");
            EXPECT_EQ(salvage.exitCode, 0) << salvage.err;
            // With the first turn damaged only the prologue is left, and the check below still
            // calls that whole, with 0 turns.
            EXPECT_EQ(ReadWholeFile("salvaged.ZAT"), whole);
            EXPECT_EQ(ReadWholeFile("damaged.ZAT"), movie);
            ToolRun again = RunTool("check salvaged.ZAT");
            EXPECT_EQ(again.exitCode, 0);
            EXPECT_EQ(again.out, "salvaged.ZAT: whole, " + std::to_string(damagedTurn) +
                                     (damagedTurn == 1 ? " turn\n" : " turns\n"));
        }
    }
}

// The revision field tells a movie from a file whose bytes merely decode as
// turns; and the turns are counted past what a 16-bit counter holds.
TEST(CheckSalvageTest, TheRevisionFieldAndTurnsPastSixteenBits) {
    ScratchFolder folder;
    const std::string prologue = MovieWriter().Bytes();
    const std::string oneTurn = TurnOf(MovieWriter().Planets({{1, 1}}).EndTurn());
    std::string otherRevision = prologue;
    // Index 6 is the last character of the revision, and index 7, changed below, is the byte right
    // after it. Both files carry a good turn, so only the prologue can be the reason to refuse
    // them.
    otherRevision[6] = '2';  // "ZAT 2.2"
    std::string blankAfter = prologue;
    blankAfter[7] = ' ';
    const std::string notAMovie = ": not a ZAT movie: it does not begin with the revision field \"ZAT 2.1\"\n";
    struct Case {
        const char* what;
        std::string bytes;
        std::string out;  // of a movie; empty: no movie
    };
    // A zero byte ends a turn, so a zero on its own is an empty turn. That makes 65540 zeros as
    // many turns, which a 16-bit counter would show as 4, and 10 KB of zeros would pass as 10240
    // turns if the revision were not looked at.
    const Case cases[] = {
        {"65,540 one-byte turns", prologue + std::string(65540, '\0'), "whole, 65540 turns"},
        {"10 KB of zeros", std::string(10240, '\0'), ""},
        {"another revision", otherRevision + oneTurn, ""},
        {"a blank after the revision", blankAfter + oneTurn, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteWholeFile("m.ZAT", c.bytes);
        ToolRun check = RunTool("check m.ZAT");
        ToolRun salvage = RunTool("salvage m.ZAT copy.ZAT");
        ToolRun restore = RunTool("restore-state m.ZAT");
        if (!c.out.empty()) {
            EXPECT_EQ(check.exitCode, 0);
            EXPECT_EQ(check.out, "m.ZAT: " + c.out + "\n");
            EXPECT_EQ(salvage.exitCode, 0) << salvage.err;
            EXPECT_EQ(restore.exitCode, 0) << restore.err;
        } else {
            // Each of the three commands refuses the file with the same message and prints nothing
            // on standard output; the checks below make sure that no copy or state file was left
            // either.
            for (const ToolRun& run : {check, salvage, restore}) {
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_EQ(run.out, "");
                EXPECT_EQ(run.err, "zattool: m.ZAT" + notAMovie);
            }
            EXPECT_FALSE(std::filesystem::exists("copy.ZAT"));
            EXPECT_FALSE(std::filesystem::exists("m.TMP"));
        }
        // Clears what a good case wrote, since a file left over would make the existence checks of
        // the next case fail. Removing a file that isn't there is no error.
        std::filesystem::remove("copy.ZAT");
        std::filesystem::remove("m.TMP");
    }
}

TEST(CheckSalvageTest, AMovieLongerThanOneReadIsReadAcrossItsPieces) {
    ScratchFolder folder;
    static SampleGame game;
    for (int turn = 0; turn < 8; ++turn) {
        LargestTurnGame(game, turn % 2);
        ASSERT_TRUE(WriteSampleHostFiles(game, "host"));
        ASSERT_TRUE(RecordHostTurn("big"));
    }
    const std::string movie = ReadWholeFile("big.ZAT");
    // Holds only if each of the eight recorded turns has the largest size, which makes the movie
    // long enough for the cuts below.
    ASSERT_EQ(movie.size(), MOVIE_PROLOGUE_SIZE + 8 * MAX_TURN_SIZE);
    EXPECT_EQ(RunTool("check big.ZAT").out, "big.ZAT: whole, 8 turns\n");
    // Cut inside records after the first piece the tool reads, as a reader of
    // the whole file in memory finds them.
    for (std::size_t cut : {std::size_t{65536 + 3}, std::size_t{70001}, movie.size() - 7}) {
        SCOPED_TRACE(cut);
        WriteWholeFile("cut.ZAT", movie.substr(0, cut));
        MovieDecoder decoder;
        // The decoder gets the full movie's bytes but only the cut length, so it sees the same
        // bytes as the tool finds in cut.ZAT. Its offset, kind and turn count then serve as the
        // expected values, with no number worked out by hand.
        StartMovieDecoder(decoder, reinterpret_cast<const std::uint8_t*>(movie.data()), cut, MOVIE_CHECK_RULES);
        TurnsOnlySink sink;
        ASSERT_EQ(DecodeMovie(decoder, sink), MOVIE_DECODE_DAMAGED);
        ToolRun check = RunTool("check cut.ZAT");
        EXPECT_EQ(check.exitCode, 1);
        EXPECT_EQ(check.out, "cut.ZAT: damaged at byte " + std::to_string(decoder.damage.offset) + ": " +
                                 MovieDamageText(decoder.damage.kind) + ", after " + std::to_string(decoder.turns) +
                                 " whole turns\n");
        ASSERT_EQ(RunTool("salvage cut.ZAT salvaged.ZAT").exitCode, 0);
        // turnStart is where the damaged turn begins, so the bytes before it are the prologue and
        // the whole turns.
        EXPECT_EQ(ReadWholeFile("salvaged.ZAT"), movie.substr(0, decoder.turnStart));
    }
}

// check and info on several movies, as file and git fsck take them: each
// in turn, one line (or JSON object) each; exit code 1 when any is damaged
// or cannot be read, the others reported all the same.
TEST(CheckSalvageTest, SeveralMoviesOneDamagedOneMissing) {
    ScratchFolder folder;
    const std::vector<std::string> turns = ThreeTurns();
    const std::string whole = MovieWriter().Bytes() + turns[0] + turns[1] + turns[2];
    const std::size_t twoTurnsEnd = whole.size() - turns[2].size();
    WriteWholeFile("a.zat", whole);
    // Drops only the last turn's end byte. The damage therefore lies at the end of the cut file,
    // at whole.size() - 1, while the whole turns end earlier, at twoTurnsEnd.
    WriteWholeFile("cut.zat", whole.substr(0, whole.size() - 1));
    const std::string damage = "damaged at byte " + std::to_string(whole.size() - 1) +
                               ": a last turn without its end-of-turn byte, after 2 whole turns";

    // The good movie comes again after the damaged and the missing one, to show that neither stops
    // the run.
    ToolRun check = RunTool("check a.zat cut.zat gone.zat a.zat");
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out, "a.zat: whole, 3 turns\ncut.zat: " + damage + "\na.zat: whole, 3 turns\n");
    EXPECT_EQ(check.err, "zattool: gone.zat: No such file or directory\n");
    EXPECT_EQ(RunTool("check a.zat a.zat").exitCode, 0);

    // With --json the missing movie gets an object on standard output too, in its place in the
    // order, where the plain form names it only on standard error.
    ToolRun json = RunTool("check --json a.zat cut.zat gone.zat");
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(json.out,
              "{\"movie\":\"a.zat\",\"whole\":true,\"turns\":3,\"format_version\":1}\n"
              "{\"movie\":\"cut.zat\",\"whole\":false,\"damage\":{\"kind\":\"turn_unended\",\"text\":"
              "\"a last turn without its end-of-turn byte\",\"offset\":" +
                  std::to_string(whole.size() - 1) + ",\"whole_turns\":2,\"whole_end\":" + std::to_string(twoTurnsEnd) +
                  "},\"format_version\":1}\n"
                  "{\"movie\":\"gone.zat\",\"error\":\"No such file or directory\",\"format_version\":1}\n");

    ToolRun info = RunTool("info a.zat cut.zat gone.zat");
    EXPECT_EQ(info.exitCode, 1);
    const std::size_t second = info.out.find("\n\nMovie:      cut.zat\n");
    ASSERT_NE(second, std::string::npos) << "a blank line between the blocks:\n" << info.out;
    EXPECT_EQ(info.out.rfind("Movie:      a.zat\n", 0), 0u);
    // The search starts at the second block, so a damage line in the block of a.zat would not
    // satisfy it.
    EXPECT_NE(info.out.find("Damage:     " + damage + "\n", second), std::string::npos);
    EXPECT_EQ(info.err, "zattool: cut.zat: " + damage + "\nzattool: gone.zat: No such file or directory\n");

    ToolRun infoJson = RunTool("info --json a.zat cut.zat");
    EXPECT_EQ(infoJson.exitCode, 1);
    EXPECT_EQ(infoJson.err, "") << "the damage is in its object";
    std::istringstream lines(infoJson.out);
    std::vector<nlohmann::json> objects;
    // One object per line: parse throws on a line that isn't complete JSON, and that fails the
    // test.
    for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]["movie"], "a.zat");
    EXPECT_EQ(objects[0]["turns"], 3);
    EXPECT_EQ(objects[0]["races"].size(), 11u);
    EXPECT_TRUE(objects[0]["damage"].is_null());
    EXPECT_EQ(objects[1]["turns"], 2);
    EXPECT_EQ(objects[1]["damage"]["kind"], "turn_unended");
    EXPECT_EQ(objects[1]["damage"]["offset"], whole.size() - 1);
}

}  // namespace
