// The movie decoder: the same records and the same damage whether the
// movie comes in one piece or in pieces of any size (records put together
// across their ends), and the player's rules against the check's.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "movie_decoder.h"

namespace {

// Built byte by byte because the records are full of zeros, which would end a string literal read
// as a C string.
std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

// Every call in words.
struct LogSink {
    std::string log;
    // to_string promotes the byte to int, so state 32 is logged as digits and not as a space.
    void Planet(unsigned n, std::uint8_t state) { log += "P" + std::to_string(n) + "=" + std::to_string(state) + " "; }
    // The logs also pin the fields outside the mask, which must arrive as zeros: ship 7 with mask
    // 34 (2 + 32) logs 0,19,0,0,0,4660,0, although ship 500 filled every field just before it.
    void Ship(unsigned n, unsigned mask, const ShipSlot& f) {
        log += "S" + std::to_string(n) + "/" + std::to_string(mask) + "=" + std::to_string(f.hull) + "," +
               std::to_string(f.ownerEngines) + "," + std::to_string(f.beams) + "," + std::to_string(f.tubes) + "," +
               std::to_string(f.damage) + "," + std::to_string(f.x) + "," + std::to_string(f.y) + " ";
    }
    void Minefield(unsigned n, const MinefieldSlot& m) {
        log += "M" + std::to_string(n) + "=" + std::to_string(m.x) + "," + std::to_string(m.y) + "," +
               std::to_string(m.radius) + "," + std::to_string(m.ownerWeb) + " ";
    }
    void MinefieldResize(unsigned n, std::uint16_t radius) {
        log += "R" + std::to_string(n) + "=" + std::to_string(radius) + " ";
    }
    // Returning true lets one DecodeMovie call run on through all the turns; the bar shows which
    // records belong to which turn.
    bool EndOfTurn() {
        log += "| ";
        return true;
    }
};

struct Outcome {
    std::string log;
    MovieDecodeResult result;
    MovieDamage damage;
    std::uint32_t turns;
    bool pending;
};

// Hands the bytes on pieceSize at a time.
struct Pieces {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t pieceSize;
    // Counted from the start of the movie, prologue included, so it begins at MOVIE_PROLOGUE_SIZE
    // and not at 0.
    std::size_t handed;
};

// The refill callback given to StartMovieDecoderAt; context leads back to the Pieces of this run.
// An empty piece returns false, which tells the decoder that the movie has ended.
bool NextPiece(MovieDecoder& d) {
    auto& p = *static_cast<Pieces*>(d.context);
    // Must come before the pointers are replaced, as it adds the length of the piece just
    // finished. With pieces of 5 the third begins 10 bytes after the first, and damage offsets
    // stay positions in the whole movie.
    d.pieceOffset += static_cast<std::uint32_t>(d.end - d.pieceStart);
    // The last piece may be short: the 51 bytes of TURNS in pieces of 12 come as four of 12 and
    // one of 3.
    std::size_t count = std::min(p.pieceSize, p.size - p.handed);
    d.pieceStart = d.next = p.bytes + p.handed;
    d.end = d.pieceStart + count;
    p.handed += count;
    return count > 0;
}

// A pieceSize of 0 decodes the movie in place; any other size goes through NextPiece. The decoder
// points into movie and pieces, so both must live until DecodeMovie returns.
Outcome Decode(const std::string& movie, MovieReadRules rules, std::size_t pieceSize = 0) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(movie.data());
    MovieDecoder d;
    Pieces pieces{bytes, movie.size(), pieceSize, MOVIE_PROLOGUE_SIZE};
    if (pieceSize == 0) {
        StartMovieDecoder(d, bytes, movie.size(), rules);
    } else {
        StartMovieDecoderAt(d, MOVIE_PROLOGUE_SIZE, rules, NextPiece, &pieces);
    }
    LogSink sink;
    Outcome o;
    o.result = DecodeMovie(d, sink);
    o.log = sink.log;
    o.damage = d.damage;
    o.turns = d.turns;
    o.pending = d.turnPending;
    return o;
}

// Zeros are enough here, because decoding starts after the prologue.
const std::string PROLOGUE(MOVIE_PROLOGUE_SIZE, '\0');

// Two turns with records of every kind and length.
const std::string TURNS = B({1,    0x03, 0x0A, 0xF4, 0x41, 0, 0,                       // planets 3 and 500
                             2,    0x7F, 0xFA, 1,    2,    3, 4, 5, 6, 7,    8,    9,  // ship 500, every field
                             0xA2, 0x03, 0x13, 0x34, 0x12, 0, 0,                       // ship 7: owner, x
                             3,    0x07, 0x00, 1,    0,    2, 0, 3, 0, 0x14, 0x08, 0x80, 9, 0, 0, 0,  // minefields 7, 8
                             0,    0,                                                                 // an empty turn
                             2,    0x90, 0x00, 0x55, 0,    0, 0});

TEST(MovieDecoderTest, PiecesOfAnySizeGiveTheSameRecordsAndDamage) {
    const std::string movie = PROLOGUE + TURNS;
    const Outcome whole = Decode(movie, MOVIE_CHECK_RULES);
    EXPECT_EQ(whole.result, MOVIE_DECODE_ENDED);
    EXPECT_EQ(whole.turns, 3u);
    // The word 0x0A03 is planet 3 (low nine bits) in state 5 (the bits above). The word 0xFA7F is
    // ship 500 above a seven-bit mask of 127, and its x bytes 6, 7 read low first as 0x0706, which
    // is 1798. The second bar in a row is the empty turn.
    EXPECT_EQ(whole.log,
              "P3=5 P500=32 S500/127=1,2,3,4,5,1798,2312 S7/34=0,19,0,0,0,4660,0 M7=1,2,3,20 R8=9 | | "
              "S1/16=0,0,0,0,85,0,0 | ");
    // Cut after every byte, read in pieces of 1 to 12 bytes.
    for (std::size_t cut = MOVIE_PROLOGUE_SIZE; cut <= movie.size(); ++cut) {
        // The one-piece decode of the same cut is the reference, so no result has to be written
        // out by hand for each cut. The first cut leaves the prologue alone.
        const Outcome expected = Decode(movie.substr(0, cut), MOVIE_CHECK_RULES);
        // The longest record, a ship with every field, takes 11 bytes, so the sizes run from
        // splitting every record to holding any one whole.
        for (std::size_t pieceSize = 1; pieceSize <= 12; ++pieceSize) {
            SCOPED_TRACE(testing::Message() << "cut at " << cut << ", pieces of " << pieceSize);
            const Outcome o = Decode(movie.substr(0, cut), MOVIE_CHECK_RULES, pieceSize);
            EXPECT_EQ(o.log, expected.log);
            EXPECT_EQ(o.result, expected.result);
            EXPECT_EQ(o.damage.kind, expected.damage.kind);
            EXPECT_EQ(o.damage.offset, expected.damage.offset);
            EXPECT_EQ(o.turns, expected.turns);
            EXPECT_EQ(o.pending, expected.pending);
        }
    }
}

TEST(MovieDecoderTest, WhereACutOffMovieIsDamaged) {
    const std::uint32_t start = MOVIE_PROLOGUE_SIZE;
    struct Case {
        std::size_t keep;  // bytes of TURNS
        MovieDamageKind kind;
        std::uint32_t offset;
    };
    // An unclosed section is reported at its type byte, a cut-off record or closing word at its
    // own first byte. With 18 bytes kept, the ship record that starts at byte 8 and needs bytes 8
    // to 18 lacks its last one, so the offset is 8.
    const Case cases[] = {
        {1, MOVIE_SECTION_UNCLOSED, start},      // the type byte alone
        {2, MOVIE_RECORD_CUT_OFF, start + 1},    // half a planet word
        {5, MOVIE_SECTION_UNCLOSED, start},      // two records, no closing word
        {6, MOVIE_RECORD_CUT_OFF, start + 5},    // half the closing word
        {18, MOVIE_RECORD_CUT_OFF, start + 8},   // the ship of every field without its y
        {38, MOVIE_RECORD_CUT_OFF, start + 36},  // a resize without its radius
        {7, MOVIE_NO_DAMAGE, 0},                 // a whole section: only the turn's end is missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep);
        Outcome o = Decode(PROLOGUE + TURNS.substr(0, c.keep), MOVIE_CHECK_RULES);
        EXPECT_EQ(o.damage.kind, c.kind);
        EXPECT_EQ(o.damage.offset, c.offset);
        EXPECT_EQ(o.turns, 0u);
        // The zero that ends the turn was never reached, so the turn stays pending and uncounted,
        // even where no damage is reported.
        EXPECT_TRUE(o.pending);
    }
}

// The same bytes go through both sets of rules: the player's read on to the end, the check's stop
// at the first thing they refuse.
TEST(MovieDecoderTest, ThePlayersRulesAndTheChecks) {
    struct Case {
        const char* what;
        std::string turn;
        std::string playerLog;
        MovieDamage checkDamage;  // offset from the first turn
    };
    // A record that the player drops must still be measured to find the next one: ship 501 has
    // mask 127, so nine field bytes are passed before the word 0x0082, ship 1 with mask 2. Planet
    // 0 is the exception, since the player's rules deliver it.
    const Case cases[] = {
        {"unknown section types", B({7, 0xFF, 1, 0x01, 0x02, 0, 0, 0}), "P1=1 | ", {MOVIE_UNKNOWN_SECTION, 0}},
        {"planet 511", B({1, 0xFF, 0x03, 0x02, 0x02, 0, 0, 0}), "P2=1 | ", {MOVIE_BAD_OBJECT_NUMBER, 1}},
        {"ship 501 with every field",
         B({2, 0xFF, 0xFA, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x82, 0, 3, 0, 0, 0}),
         "S1/2=0,3,0,0,0,0,0 | ",
         {MOVIE_BAD_OBJECT_NUMBER, 1}},
        {"minefield 509 and its resize",
         B({3, 0xFD, 0x01, 1, 0, 2, 0, 3, 0, 4, 0xFD, 0x81, 5, 0, 0, 0, 0}),
         "| ",
         {MOVIE_BAD_OBJECT_NUMBER, 1}},
        {"planet 0 goes to entry 0", B({1, 0x00, 0x02, 0, 0, 0}), "P0=1 | ", {MOVIE_BAD_OBJECT_NUMBER, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome player = Decode(PROLOGUE + c.turn, MOVIE_PLAYER_RULES);
        EXPECT_EQ(player.result, MOVIE_DECODE_ENDED);
        EXPECT_EQ(player.log, c.playerLog);
        Outcome check = Decode(PROLOGUE + c.turn, MOVIE_CHECK_RULES);
        EXPECT_EQ(check.result, MOVIE_DECODE_DAMAGED);
        EXPECT_EQ(check.damage.kind, c.checkDamage.kind);
        // The decoder counts from the start of the movie, hence the sum. Planet 511 is reported
        // one byte past the prologue, at its word and not at the section's type byte.
        EXPECT_EQ(check.damage.offset, MOVIE_PROLOGUE_SIZE + c.checkDamage.offset);
    }
}

}  // namespace
