// What the web page asks of the player between its passes: a jump to a
// turn arrives there paused with the ships at that turn's places and its
// planets shown, from anywhere (also in the middle of a motion); requests
// wait for the next pass, the newest jump wins, and each wakes the main
// loop; the page hears of the view only when it changed. And the whole
// turns of a movie cut off inside its last turn.
#include "page_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "control_panel.h"
#include "player_fixture.h"
#include "player_state.h"
#include "turn_stepper.h"
#include "whole_turns.h"

namespace {

constexpr std::uint16_t Q(int mapUnits) {
    return static_cast<std::uint16_t>(mapUnits * 4);
}

// Four turns; ship 1 moves east by 42 in each after the first, planet 3 is
// colonised in turn 2.
MovieWriter FourTurns() {
    MovieWriter movie;
    movie.Planets({{1, 1}}).Ships({ShipAppears(1, 1, 100, 100)}).EndTurn();
    movie.Planets({{3, 4}}).Ships({ShipMoves(1, 142, 100)}).EndTurn();
    movie.Ships({ShipMoves(1, 184, 100)}).EndTurn();
    movie.Ships({ShipMoves(1, 226, 100)}).EndTurn();
    return movie;
}

std::vector<std::uint8_t> typedCodes;
std::vector<PageView> viewsShown;

class PageControlTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        typedCodes.clear();
        viewsShown.clear();
        SetPageHooks({[](std::uint8_t code) { typedCodes.push_back(code); },
                      [](const PageView& view) { viewsShown.push_back(view); }});
    }
    void TearDown() override {
        SetPageHooks({});
        PlayerTest::TearDown();
    }
    // As start-up leaves the movie: counted, at the first turn, paused.
    void Start(const MovieWriter& movie) {
        OpenMovie(movie);
        Stepper().turnsRead = 1;
        StepTo(TURN_COUNT);
        Panel().turnSlider.limit = Stepper().turnsRead;
        StepTo(TURN_FIRST);
    }
};

TEST_F(PageControlTest, AJumpArrivesPausedWithTheShipsAndPlanetsOfTheTurn) {
    struct Case {
        const char* what;
        void (*before)();
        std::uint16_t asked;
        std::uint16_t turn;
        std::uint16_t shipX;
    };
    const Case cases[] = {
        {"ahead from the first turn", [] {}, 3, 3, Q(184)},
        {"to the next turn", [] {}, 2, 2, Q(142)},
        {"back, by replay", [] { StepTo(4); }, 2, 2, Q(142)},
        {"to the turn shown", [] { StepTo(3); }, 3, 3, Q(184)},
        {"to the first turn", [] { StepTo(4); }, 1, 1, Q(100)},
        {"past the last turn", [] {}, 99, 4, Q(226)},
        {"to turn 0", [] { StepTo(3); }, 0, 1, Q(100)},
        {"to the next turn while playing, its motion under way",
         [] {
             StepTo(2);
             StepTo(3);  // the motion into turn 3 begins
             ActivateControl(Panel().pauseToggle, 0, 0);
             StepTo(4);  // one step of it
         },
         4, 4, Q(226)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(FourTurns());
        c.before();
        RequestPageJump(c.asked);
        EXPECT_FALSE(ApplyPageRequests());
        EXPECT_EQ(Stepper().targetTurn, c.turn);
        EXPECT_EQ(Stepper().turnsRead, c.turn);
        EXPECT_EQ(Panel().paused, 1);
        EXPECT_EQ(Stepper().motionStep, Stepper().motionSteps);
        if (Stepper().motionReady) InterpolateShips(Stepper().motionStep);
        EXPECT_EQ(Stepper().ships[1].x, c.shipX);
        EXPECT_EQ(std::memcmp(Stepper().shownPlanets, Stepper().planets, sizeof Stepper().planets), 0);
        EXPECT_EQ(Stepper().shownPlanets[3].state, c.turn >= 2 ? 4 : 0);
        EXPECT_EQ(CurrentPageView().turn, c.turn);
        PlayerTest::TearDown();  // the next case starts afresh
        PlayerTest::SetUp();
    }
}

TEST_F(PageControlTest, RequestsWaitForThePassWakeItAndTheNewestJumpWins) {
    Start(FourTurns());
    RequestPageJump(2);
    RequestPageJump(4);
    EXPECT_EQ(Stepper().targetTurn, 1) << "nothing happens before the pass";
    EXPECT_EQ(typedCodes, (std::vector<std::uint8_t>{KEY_PAGE_REQUEST, KEY_PAGE_REQUEST}));
    EXPECT_FALSE(ApplyPageRequests());
    EXPECT_EQ(Stepper().targetTurn, 4);
    EXPECT_FALSE(ApplyPageRequests()) << "carried out once";

    Panel().playDirection = 'R';
    RequestPagePlay(true);
    EXPECT_FALSE(ApplyPageRequests());
    EXPECT_EQ(Panel().paused, 0);
    EXPECT_EQ(Panel().playDirection, 'F');
    RequestPagePlay(false);
    EXPECT_FALSE(ApplyPageRequests());
    EXPECT_EQ(Panel().paused, 1);
    RequestPagePlay(true);
    RequestPageJump(2);
    EXPECT_FALSE(ApplyPageRequests());
    EXPECT_EQ(Panel().paused, 1) << "a jump after play pauses";

    RequestPageEnd();
    EXPECT_TRUE(ApplyPageRequests());
}

TEST_F(PageControlTest, ThePageHearsOfTheViewOnlyWhenItChanged) {
    Start(FourTurns());
    ShowPageView();
    ShowPageView();
    StepTo(2);
    ShowPageView();
    ActivateControl(Panel().pauseToggle, 0, 0);
    ShowPageView();
    ASSERT_EQ(viewsShown.size(), 3u);
    EXPECT_EQ(viewsShown[0], (PageView{1, 4, true}));
    EXPECT_EQ(viewsShown[1], (PageView{2, 4, true}));
    EXPECT_EQ(viewsShown[2], (PageView{2, 4, false}));
}

TEST(WholeTurnsTest, AMovieCutInsideATurnKeepsTheTurnsBeforeIt) {
    const std::string whole = FourTurns().Bytes();
    const std::string threeTurns = [] {
        MovieWriter movie;
        movie.Planets({{1, 1}}).Ships({ShipAppears(1, 1, 100, 100)}).EndTurn();
        movie.Planets({{3, 4}}).Ships({ShipMoves(1, 142, 100)}).EndTurn();
        movie.Ships({ShipMoves(1, 184, 100)}).EndTurn();
        return movie.Bytes();
    }();
    const std::string unended = MovieWriter().Planets({{1, 1}}).EndTurn().Planets({{2, 1}}).Bytes();
    struct Case {
        const char* what;
        std::string bytes;
        WholeTurns expected;
    };
    const Case cases[] = {
        {"whole", whole, {4, static_cast<std::uint32_t>(whole.size()), true}},
        {"cut inside the last ship record",
         whole.substr(0, whole.size() - 3),
         {3, static_cast<std::uint32_t>(threeTurns.size()), false}},
        {"the last turn without its end", unended, {1, MOVIE_PROLOGUE_SIZE + 6, false}},
        {"no turns", whole.substr(0, MOVIE_PROLOGUE_SIZE), {0, MOVIE_PROLOGUE_SIZE, true}},
        {"shorter than the prologue", whole.substr(0, 100), {0, 100, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WholeTurns found = FindWholeTurns(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(found.turns, c.expected.turns);
        EXPECT_EQ(found.end, c.expected.end);
        EXPECT_EQ(found.whole, c.expected.whole);
    }
}

}  // namespace
