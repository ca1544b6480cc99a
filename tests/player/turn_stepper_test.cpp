/*
 * Drives the turn stepper over small movies built in memory and checks its state after each
 * request. StepTo either reads turns from the movie or, while a motion is still being shown,
 * advances that motion by one step; InterpolateShips then places the ships between moveFrom and
 * moveTo. A movie has to be opened and its turns counted before the first turn is requested, and
 * counting needs turnsRead set to 1. Stepper, panel and toolkit are shared state, so a test that
 * needs a second movie starts a fresh player first. The later tests feed records that are split,
 * out of range or cut off.
 */
#include "turn_stepper.h"

#include <gtest/gtest.h>

#include "control_panel.h"
#include "headless_backend.h"
#include "pc_services.h"
#include "player_fixture.h"
#include "player_state.h"
#include "program_exit.h"
#include "toolkit_start.h"

namespace {

// Positions are stored in quarter map units, so Q(100) is 400. The result has 16 bits, which holds
// map positions up to 16383.
constexpr std::uint16_t Q(int mapUnits) {
    return static_cast<std::uint16_t>(mapUnits * 4);
}

// Four turns: the starting state; ship 1 moves and planet 3 is colonised;
// ship 1 moves on, ship 3 appears, minefield 1 grows; ship 1 moves again.
MovieWriter FourTurns() {
    // Ship 1 goes 42 map units along x in each turn after the first, from 100 to 142, 184 and 226,
    // so its position alone tells which turn is shown. Ship 2 never moves and serves as the
    // control.
    MovieWriter movie;
    movie.Planets({{1, 1}, {2, 2 | PLANET_STARBASE}})
        .Ships({ShipAppears(1, 1, 100, 100), ShipAppears(2, 2, 200, 200)})
        .Minefields({{1, MinefieldSlot{300, 300, 10, 3}}})
        .EndTurn();
    movie.Planets({{3, 4}}).Ships({ShipMoves(1, 142, 100)}).EndTurn();
    movie.Ships({ShipMoves(1, 184, 100), ShipAppears(3, 5, 50, 50)}).Minefields({}, {{1, 20}}).EndTurn();
    movie.Ships({ShipMoves(1, 226, 100)}).EndTurn();
    return movie;
}

class TurnStepperTest : public PlayerTest {
protected:
    // Start-up's two calls: count the turns, then go to the first.
    void CountAndRewind() {
        Stepper().turnsRead = 1;
        StepTo(TURN_COUNT);
        StepTo(TURN_FIRST);
    }
    // Compares x alone, which is enough for FourTurns, where ships move along x.
    static void ExpectMotion(int ship, std::uint16_t fromX, std::uint16_t toX) {
        EXPECT_EQ(Stepper().moveFrom[ship].x, fromX) << "ship " << ship;
        EXPECT_EQ(Stepper().moveTo[ship].x, toX) << "ship " << ship;
    }
};

TEST_F(TurnStepperTest, AMovieWithoutTurnsShowsNothing) {
    OpenMovie(MovieWriter());
    Stepper().turnsRead = 1;
    StepTo(TURN_COUNT);
    EXPECT_EQ(Stepper().turnsRead, 1);  // the turn count plus 1: the slider's limit
    StepTo(TURN_FIRST);
    EXPECT_EQ(Stepper().turnsRead, 0);
    EXPECT_EQ(Stepper().targetTurn, 0);
    EXPECT_EQ(Stepper().motionStep, Stepper().motionSteps);
    EXPECT_FALSE(Stepper().motionReady);
    // Numbers start at 1; entry 0 of the tables is no object and is left out.
    for (int i = 1; i <= OBJECT_COUNT; ++i) {
        ASSERT_EQ(Stepper().shownPlanets[i].state, 0);
        ASSERT_EQ(Stepper().ships[i].ownerEngines, 0);
        ASSERT_EQ(Stepper().minefields[i].ownerWeb, 0);
    }
}

TEST_F(TurnStepperTest, CountingReadsToTheEndAndTheFirstTurnRewindsAndPauses) {
    OpenMovie(FourTurns());
    Stepper().turnsRead = 1;
    StepTo(TURN_COUNT);
    // Four turns plus 1. Counting runs through the whole movie, so the state now holds the last
    // turn, and the first turn must clear it again.
    EXPECT_EQ(Stepper().turnsRead, 5);
    EXPECT_EQ(Stepper().targetTurn, 5);
    Panel().paused = 0;  // playing
    // The toggle's extent mirrors the paused flag: it is set to the playing value here, so that
    // the 0x104 expected below proves that StepTo changed the toggle as well as the flag.
    Panel().pauseToggle->extent = 0x004;
    StepTo(TURN_FIRST);
    EXPECT_EQ(Stepper().turnsRead, 1);
    EXPECT_EQ(Stepper().targetTurn, 1);
    EXPECT_EQ(Stepper().motionStep, 0);
    EXPECT_FALSE(Stepper().motionReady);
    EXPECT_EQ(Panel().paused, 1);
    EXPECT_EQ(Panel().pauseToggle->extent, 0x104);
    EXPECT_EQ(Panel().turnSlider.value, 1);
    // Turn 1 exactly, shown at once: the reader stopped at its end.
    EXPECT_EQ(Stepper().ships[1].x, Q(100));
    // Ship 3 appears in turn 3 and planet 3 is colonised in turn 2. Both were read while counting,
    // so finding them empty shows that the rewind cleared the tables.
    EXPECT_EQ(Stepper().ships[3].ownerEngines, 0);
    EXPECT_EQ(Stepper().shownPlanets[1].state, 1);
    EXPECT_EQ(Stepper().shownPlanets[2].state, 2 | PLANET_STARBASE);
    EXPECT_EQ(Stepper().shownPlanets[3].state, 0);
    EXPECT_EQ(Stepper().minefields[1].x, Q(300));
    EXPECT_EQ(Stepper().minefields[1].radius, 10);
    EXPECT_EQ(Stepper().minefields[1].ownerWeb, 3);
    // Going to the first turn from the first turn replays it as well.
    std::uint32_t position = Stepper().movieFile.position;
    // The same file position afterwards means that the replay stopped at the same byte, neither a
    // turn further nor short of the end of turn 1.
    StepTo(TURN_FIRST);
    EXPECT_EQ(Stepper().turnsRead, 1);
    EXPECT_EQ(Stepper().movieFile.position, position);
}

TEST_F(TurnStepperTest, NextTurnIsReadThenWalkedInSingleMotionSteps) {
    OpenMovie(FourTurns());
    CountAndRewind();
    // With no motion pending this request reads turn 2 at once, but the ships still stand at the
    // motion's start.
    StepTo(2);
    EXPECT_EQ(Stepper().turnsRead, 2);
    EXPECT_EQ(Stepper().targetTurn, 2);
    EXPECT_EQ(Stepper().motionStep, 0);
    EXPECT_TRUE(Stepper().motionReady);
    ExpectMotion(1, Q(100), Q(142));
    std::uint32_t position = Stepper().movieFile.position;

    // Turn 3 is requested each time, yet the motion into turn 2 has to finish first, so a call
    // adds one step and leaves the file and the target alone. The loop stops one step short of the
    // end.
    for (int step = 1; step < DEFAULT_MOTION_STEPS; ++step) StepTo(3);
    EXPECT_EQ(Stepper().motionStep, DEFAULT_MOTION_STEPS - 1);
    EXPECT_EQ(Stepper().movieFile.position, position);
    EXPECT_EQ(Stepper().targetTurn, 2);
    EXPECT_EQ(Stepper().shownPlanets[3].state, 0) << "planet changes wait for the motion's end";
    // Halfway: 400 + 168 * 21 / 42 = 484, which is Q(121). Ship 2 has equal start and end and
    // stays put.
    InterpolateShips(21);
    EXPECT_EQ(Stepper().ships[1].x, Q(121));
    EXPECT_EQ(Stepper().ships[2].x, Q(200));

    // The last step completes the motion and brings the planet changes into view, still without
    // reading.
    StepTo(3);
    EXPECT_EQ(Stepper().motionStep, DEFAULT_MOTION_STEPS);
    EXPECT_EQ(Stepper().shownPlanets[3].state, 4);
    EXPECT_EQ(Stepper().movieFile.position, position);

    // With the motion complete, the same request now reads turn 3.
    StepTo(3);
    EXPECT_EQ(Stepper().turnsRead, 3);
    EXPECT_EQ(Stepper().motionStep, 0);
    ExpectMotion(1, Q(142), Q(184));
    // A ship that appears stands at its new place from the first step.
    ExpectMotion(3, Q(50), Q(50));
    // A minefield takes its new size as soon as the turn is read; it does not wait for the motion
    // as planets do.
    EXPECT_EQ(Stepper().minefields[1].radius, 20);
}

TEST_F(TurnStepperTest, AJumpShowsThePlanetsAtOnceAndStartsTheMotionIntoTheTarget) {
    OpenMovie(FourTurns());
    CountAndRewind();
    // A jump over several turns ends with the target's motion already complete, so ship 1 stands
    // at 226, while moveFrom still keeps 184 from the turn before.
    StepTo(TURN_LAST);
    EXPECT_EQ(Stepper().turnsRead, 4);
    EXPECT_EQ(Stepper().targetTurn, 4);
    EXPECT_EQ(Stepper().motionStep, Stepper().motionSteps);
    ExpectMotion(1, Q(184), Q(226));
    EXPECT_EQ(Stepper().ships[1].x, Q(226));
    EXPECT_EQ(Stepper().shownPlanets[3].state, 4);

    // The movie can be read forwards only, so going back starts again at turn 1. Unlike the jump
    // to the last turn, this one leaves the motion into turn 3 at its start.
    StepTo(3);  // back: a replay from the first turn
    EXPECT_EQ(Stepper().turnsRead, 3);
    EXPECT_EQ(Stepper().targetTurn, 3);
    EXPECT_EQ(Stepper().motionStep, 0);
    ExpectMotion(1, Q(142), Q(184));
    EXPECT_EQ(Stepper().shownPlanets[3].state, 4);
    EXPECT_EQ(Panel().turnSlider.value, 3);
    // Bit 0 of the status is expected for the whole table, including numbers that have no ship in
    // this movie.
    for (int i = 1; i <= OBJECT_COUNT; ++i) ASSERT_EQ(Stepper().ships[i].status & 1, 1) << "ship " << i;

    StepTo(1);
    EXPECT_EQ(Stepper().turnsRead, 1);
    EXPECT_FALSE(Stepper().motionReady);
    EXPECT_EQ(Stepper().shownPlanets[3].state, 0);
    EXPECT_EQ(Stepper().ships[3].ownerEngines, 0);
    EXPECT_EQ(Stepper().minefields[1].radius, 10);
}

TEST_F(TurnStepperTest, TheEndOfTheMovieStopsPlayWithTheMotionFinished) {
    OpenMovie(FourTurns());
    CountAndRewind();
    StepTo(TURN_LAST);
    Panel().paused = 0;
    Panel().pauseToggle->extent = 0x004;
    // There is no turn 5: the target falls back to the last turn read and play is paused, or it
    // would ask for a further turn again and again.
    StepTo(5);
    EXPECT_EQ(Stepper().targetTurn, 4);
    EXPECT_EQ(Stepper().turnsRead, 4);
    EXPECT_EQ(Stepper().motionStep, Stepper().motionSteps);
    EXPECT_EQ(Panel().paused, 1);
    // In a movie without turns, one turn back from 0 asks for 65535.
    StartFreshPlayer();
    OpenMovie(MovieWriter());
    CountAndRewind();
    // 0 - 1 cast to 16 bits gives 65535, a request far beyond the end, which must be settled like
    // any other and leave both counters at 0.
    StepTo(static_cast<std::uint16_t>(Stepper().targetTurn - 1));
    EXPECT_EQ(Stepper().targetTurn, 0);
    EXPECT_EQ(Stepper().turnsRead, 0);
}

TEST_F(TurnStepperTest, AStepBackToTheTurnReadArrivesWithoutReading) {
    OpenMovie(FourTurns());
    CountAndRewind();
    StepTo(2);
    // Five steps put motionStep at 5, and the request after the slider change makes it 6. The
    // target is then one ahead of the turn really read.
    for (int step = 0; step < 5; ++step) StepTo(3);
    Stepper().targetTurn = 3;  // the turn slider moved one turn on during the motion
    StepTo(3);                 // one more motion step
    EXPECT_EQ(Stepper().motionStep, 6);
    EXPECT_EQ(Stepper().targetTurn, 3);
    std::uint32_t position = Stepper().movieFile.position;
    // The request is for turn 2, which is the turn already read. The stepper completes its motion
    // instead of replaying the movie, so planet 3 comes into view and the file position stays.
    StepTo(static_cast<std::uint16_t>(Stepper().targetTurn - 1));
    EXPECT_EQ(Stepper().turnsRead, 2);
    EXPECT_EQ(Stepper().targetTurn, 2);
    EXPECT_EQ(Stepper().motionStep, Stepper().motionSteps);
    EXPECT_EQ(Stepper().shownPlanets[3].state, 4);
    EXPECT_EQ(Panel().turnSlider.value, 2);
    EXPECT_EQ(Stepper().movieFile.position, position);
}

TEST_F(TurnStepperTest, InterpolationTruncatesTowardZeroAndClampsTheStep) {
    struct Case {
        std::uint16_t from, to, step, steps, expected;
    };
    // The 65535 row gives 65535 - 65535 / 2 = 65535 - 32767 = 32768. Had the difference been cut
    // to a signed 16-bit value it would be 1, and the ship would not move at all.
    const Case cases[] = {
        {400, 568, 21, 42, 484},                           // halfway
        {100, 0, 1, 42, 98},                               // -100/42 truncates to -2, not -3
        {0, 100, 1, 42, 2},      {65535, 0, 1, 2, 32768},  // the difference is formed from unsigned values
        {10, 50, 0, 42, 10},                               // step 0: moveFrom
        {10, 50, 42, 42, 50},                              // last step: moveTo
        {10, 50, 30, 20, 50},                              // steps lowered during the motion: clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " step " << c.step << "/" << c.steps);
        // The tables are filled directly, without a movie, so the arithmetic is tested alone. Both
        // axes get the same numbers and must give the same result.
        Stepper().moveFrom[7] = {c.from, c.from};
        Stepper().moveTo[7] = {c.to, c.to};
        Stepper().motionSteps = c.steps;
        InterpolateShips(c.step);
        EXPECT_EQ(Stepper().ships[7].x, c.expected);
        EXPECT_EQ(Stepper().ships[7].y, c.expected);
    }
}

TEST_F(TurnStepperTest, LoweredStepsEndTheMotionAndTheNextRequestReads) {
    OpenMovie(FourTurns());
    CountAndRewind();
    StepTo(2);
    for (int step = 0; step < 30; ++step) StepTo(3);
    // 30 steps are done when the limit falls to 20. The step now lies beyond the limit, so the
    // ship is drawn at its end, 142, and the next request reads turn 3 instead of adding step 31.
    Stepper().motionSteps = 20;
    InterpolateShips(Stepper().motionStep);
    EXPECT_EQ(Stepper().ships[1].x, Q(142));
    StepTo(3);
    EXPECT_EQ(Stepper().turnsRead, 3);
    EXPECT_EQ(Stepper().motionStep, 0);
}

TEST_F(TurnStepperTest, SectionsWithoutAnEndByteBetweenThemAreOneTurn) {
    MovieWriter movie;
    // Two planet sections, two raw bytes and a ship section follow each other before the single
    // EndTurn, so they count as one turn. With the two empty turns that makes three, and counting
    // gives 4.
    movie.Planets({{1, 1}}).Planets({{2, 2}}).Raw("\x07\xFF").Ships({ShipAppears(4, 3, 10, 20)}).EndTurn();
    movie.EndTurn().EndTurn();  // two turns without changes
    OpenMovie(movie);
    Stepper().turnsRead = 1;
    StepTo(TURN_COUNT);
    EXPECT_EQ(Stepper().turnsRead, 4);
    StepTo(TURN_FIRST);
    EXPECT_EQ(Stepper().planets[1].state, 1);
    EXPECT_EQ(Stepper().planets[2].state, 2);
    EXPECT_EQ(Stepper().ships[4].y, Q(20));
    EXPECT_EQ(Stepper().planets[0].state, 0);  // the closing words land in entry 0
}

TEST_F(TurnStepperTest, RecordsAcrossTheEndOfTheReadAheadAreReadWhole) {
    // The read-ahead holds 64 KiB from the first turn on; unknown section
    // bytes move a full ship record across its end at every offset of it.
    constexpr std::size_t READ_AHEAD = 65536;
    for (std::size_t into = 1; into < 11; ++into) {
        SCOPED_TRACE(testing::Message() << into << " bytes of the record before the end");
        StartFreshPlayer();
        // The fields hold different values, so a byte lost or read twice at the edge shifts the
        // rest and shows up in damage, x or y.
        ShipSlot full;
        full.hull = 9;
        full.ownerEngines = 0x13;
        full.beams = 1;
        full.tubes = 2;
        full.damage = 3;
        full.x = 1234;
        full.y = 4321;
        // With into = 1 there are 65534 filler bytes, the section byte is at offset 65534 and the
        // record's first byte at 65535, the last one of the read-ahead; its other bytes come with
        // the next read.
        std::size_t skipped = READ_AHEAD - 1 - into;  // then the section byte, then the record
        MovieWriter movie;
        movie.Raw(std::string(skipped, '\x07')).Ships({{77, SHIP_MASK_ALL, full}}).EndTurn();
        OpenMovie(movie);
        Stepper().turnsRead = 1;
        StepTo(TURN_COUNT);
        ASSERT_EQ(Stepper().turnsRead, 2);
        EXPECT_EQ(Stepper().ships[77].ownerEngines, 0x13);
        EXPECT_EQ(Stepper().ships[77].damage, 3);
        EXPECT_EQ(Stepper().ships[77].x, Q(1234));
        EXPECT_EQ(Stepper().ships[77].y, Q(4321));
    }
}

TEST_F(TurnStepperTest, RecordsOfNumbersBeyondTheTablesAreReadAndDropped) {
    ShipSlot full;
    full.hull = 9;
    full.ownerEngines = 0x11;
    full.x = 5;
    full.y = 6;
    // In each section a record with a number too high stands before one for number 500, the last
    // entry checked. The dropped record's bytes must still be consumed, or the record after it
    // would be read from the wrong place.
    MovieWriter movie;
    movie.Planets({{511, 3}, {500, 2}})
        .Ships({{1, SHIP_X, full}, {511, SHIP_MASK_ALL, full}, {500, SHIP_OWNER_ENGINES | SHIP_X, full}})
        .Minefields({{509, MinefieldSlot{1, 2, 3, 4}}, {500, MinefieldSlot{7, 8, 9, 1}}})
        .EndTurn();
    OpenMovie(movie);
    CountAndRewind();
    EXPECT_EQ(Stepper().turnsRead, 1);
    EXPECT_EQ(Stepper().planets[500].state, 2);
    EXPECT_EQ(Stepper().ships[1].x, Q(5));
    EXPECT_EQ(Stepper().ships[500].ownerEngines, 0x11);
    EXPECT_EQ(Stepper().ships[500].x, Q(5));
    EXPECT_EQ(Stepper().minefields[500].radius, 9);
}

TEST_F(TurnStepperTest, TheFarMoveMarkFollowsEveryRecordedMove) {
    struct Case {
        std::uint16_t x, y;
        bool far;
    };
    // From (1000, 1000), one move a turn; 245 map units are 980 quarter units.
    const Case moves[] = {{1245, 1000, false}, {1245, 1491, true}, {1245, 1246, false},
                          {999, 1246, true},   {999, 1000, true},  {999, 1000, false}};
    MovieWriter movie;
    movie.Ships({ShipAppears(1, 1, 1000, 1000)}).EndTurn();
    for (const Case& m : moves) movie.Ships({ShipMoves(1, m.x, m.y)}).EndTurn();
    OpenMovie(movie);
    CountAndRewind();
    EXPECT_EQ(Stepper().ships[1].status, 1);
    for (int turn = 2; turn <= 7; ++turn) {
        // Otherwise StepTo would walk the pending motion by one step instead of reading the next
        // turn.
        Stepper().motionStep = Stepper().motionSteps;  // the motion into the previous turn has been shown
        StepTo(static_cast<std::uint16_t>(turn));
        ASSERT_EQ(Stepper().turnsRead, turn);
        // Turn 1 places the ship, so turn 2 belongs to moves[0] and turn 7 to moves[5].
        const Case& m = moves[turn - 2];
        EXPECT_EQ((Stepper().ships[1].status & SHIP_FAR_MOVE) != 0, m.far) << "turn " << turn;
        EXPECT_EQ(Stepper().ships[1].status & 1, 1);
    }
}

// The name becomes part of the test's name, so it holds letters only. The tail is what follows one
// complete turn and breaks off inside a record.
struct CutOffCase {
    const char* name;
    std::string tail;
};

class CutOffMovieTest : public TurnStepperTest, public testing::WithParamInterface<CutOffCase> {};

TEST_P(CutOffMovieTest, EndsWithReadErrorAfterClosingTheWindow) {
    MovieWriter movie;
    movie.Planets({{1, 1}}).EndTurn();
    movie.Raw(GetParam().tail);
    OpenMovie(movie);
    ASSERT_EQ(Toolkit().toolkitStarted, 1);
    // The read error ends the program from deep inside StepTo, so closing the toolkit is left to
    // this cleanup; the checks on the toolkit and on text mode depend on it.
    SetRuntimeErrorCleanup([] { ToolkitStop(); });
    RunResult run = RunCapturingExit([] {
        Stepper().turnsRead = 1;
        StepTo(TURN_COUNT);
    });
    EXPECT_EQ(run.exitCode, 100);
    // rfind with start 0 can match at the beginning only, so this tests the prefix and leaves the
    // address after it open.
    EXPECT_EQ(run.output.rfind("Runtime error 100 at ", 0), 0u) << run.output;
    EXPECT_EQ(Toolkit().toolkitStarted, 0);
    EXPECT_EQ(HeadlessVideoMode(), VIDEO_MODE_TEXT);
}

// The lengths are given because the tails contain zero bytes: without its 5, the string of
// ShipWithoutItsY would end after two bytes and test another cut.
INSTANTIATE_TEST_SUITE_P(Records, CutOffMovieTest,
                         testing::Values(CutOffCase{"HalfAPlanetWord", std::string("\x01\x03", 2)},
                                         CutOffCase{"NoClosingWord", std::string("\x01\x03\x0A", 3)},
                                         CutOffCase{"ShipWithoutItsY", std::string("\x02\xE0\x00\x10\x00", 5)},
                                         CutOffCase{"ShipByteAtTheEnd", std::string("\x02\x82\x00\x01", 4)},
                                         CutOffCase{"MinefieldOfFiveBytes",
                                                    std::string("\x03\x01\x00\x01\x02\x03\x04\x05", 8)},
                                         CutOffCase{"ResizeWithoutRadius", std::string("\x03\x01\x80\x05", 4)}),
                         [](const testing::TestParamInfo<CutOffCase>& info) { return info.param.name; });

}  // namespace
