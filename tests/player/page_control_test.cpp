// What the web page asks of the player between its passes: a jump to a
// turn arrives there paused with the ships at that turn's places and its
// planets shown, from anywhere (also in the middle of a motion); a jump to
// a moment of the motion shows what forward play shows there; the steps
// and the view are set as the slider and the zoom leave them; requests
// wait for the next pass, the newest jump wins, and each wakes the main
// loop; the page hears of the view only when it changed. And the whole
// turns of a movie cut off inside its last turn.
#include "page_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "control_panel.h"
#include "headless_backend.h"
#include "hosted_play.h"
#include "map_view.h"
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

// What the map shows: the ships where the pass draws them, the planets,
// the turn counter.
struct Shown {
    std::vector<std::uint16_t> shipXs;
    std::vector<std::uint16_t> planetStates;
    std::uint16_t turn;
    std::uint16_t counter;
    bool operator==(const Shown&) const = default;
};

Shown WhatTheMapShows() {
    if (Stepper().motionReady) InterpolateShips(Stepper().motionStep);
    Shown shown{{}, {}, Stepper().targetTurn, TurnCounterNumber()};
    for (int i = 1; i <= 4; ++i) {
        shown.shipXs.push_back(Stepper().ships[i].x);
        shown.planetStates.push_back(Stepper().shownPlanets[i].state);
    }
    return shown;
}

TEST_F(PageControlTest, AJumpToAMomentShowsWhatForwardPlayShowsThere) {
    struct Case {
        const char* what;
        void (*before)();
        std::uint16_t steps;  // 0: as they are
        std::uint16_t turn;
        std::uint16_t step;
        std::uint16_t playedStep;  // the moment of play it shows
    };
    const Case cases[] = {
        {"the motion's start, from the first turn", [] {}, 0, 3, 0, 0},
        {"half way, back by replay", [] { StepTo(4); }, 0, 3, 21, 21},
        {"into turn 2, whose planets are not yet shown", [] {}, 0, 2, 10, 10},
        {"one before the end, from another motion under way",
         [] {
             StepTo(2);
             StepTo(3);
             StepTo(4);  // a step of the motion into turn 3
         },
         0, 2, 41, 41},
        {"the last step: arrived", [] {}, 0, 4, 42, 42},
        {"beyond the last step: arrived", [] { StepTo(2); }, 0, 3, 500, 42},
        {"in steps the request sets", [] {}, 10, 3, 5, 5},
        {"the first turn, which no motion leads into", [] { StepTo(4); }, 0, 1, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(FourTurns());
        if (c.steps != 0) SetHostedMotionSteps(c.steps);
        while (!(Stepper().targetTurn == c.turn && Stepper().motionStep == c.playedStep)) {
            ASSERT_LE(Stepper().targetTurn, c.turn) << "play never shows that moment";
            HandlePlayerKey('F');
        }
        const Shown played = WhatTheMapShows();

        PlayerTest::TearDown();
        PlayerTest::SetUp();
        Start(FourTurns());
        c.before();
        ActivateControl(Panel().pauseToggle, 0, 0);  // playing
        if (c.steps != 0) RequestPageSteps(c.steps);
        RequestPageJumpStep(c.turn, c.step);
        EXPECT_FALSE(ApplyPageRequests());
        EXPECT_EQ(Panel().paused, 1);
        EXPECT_EQ(WhatTheMapShows(), played);
        EXPECT_EQ(CurrentPageView().step, c.playedStep);
        // Play goes on from there as from the moment played.
        HandlePlayerKey('F');
        const Shown next = WhatTheMapShows();
        PlayerTest::TearDown();
        PlayerTest::SetUp();
        Start(FourTurns());
        if (c.steps != 0) SetHostedMotionSteps(c.steps);
        while (!(Stepper().targetTurn == c.turn && Stepper().motionStep == c.playedStep)) HandlePlayerKey('F');
        HandlePlayerKey('F');
        EXPECT_EQ(WhatTheMapShows(), next) << "the pass after";
        PlayerTest::TearDown();
        PlayerTest::SetUp();
    }
}

TEST_F(PageControlTest, StepsAndViewAreSetWithinThePlayersOwnLimits) {
    struct StepsCase {
        std::uint16_t asked;
        std::uint16_t set;
    };
    for (const StepsCase& c : {StepsCase{10, 10}, StepsCase{7, 7}, StepsCase{0, 1}, StepsCase{500, 84}}) {
        SCOPED_TRACE(c.asked);
        Start(FourTurns());
        RequestPageSteps(c.asked);
        EXPECT_FALSE(ApplyPageRequests());
        EXPECT_EQ(Stepper().motionSteps, c.set);
        EXPECT_EQ(CurrentPageView().steps, c.set);
        // The knob stands where the slider leaves it for the same steps.
        std::vector<std::uint8_t> requested;
        for (int y = 168; y < 178; ++y) {
            for (int x = 266; x < 316; ++x) requested.push_back(DrawnPixel(x, y));
        }
        Panel().stepsSlider.value = c.set;
        DrawControl(&Panel().stepsSlider, false);
        std::vector<std::uint8_t> slid;
        for (int y = 168; y < 178; ++y) {
            for (int x = 266; x < 316; ++x) slid.push_back(DrawnPixel(x, y));
        }
        EXPECT_EQ(requested, slid);
        PlayerTest::TearDown();
        PlayerTest::SetUp();
    }

    struct ViewCase {
        std::int16_t x, y;
        std::uint16_t scale;
        std::uint16_t setScale;
    };
    const ViewCase views[] = {
        {8000, 8000, 40, 40},         {-12000, 32767, 3, 3}, {0, 0, 0, 1}, {0, 0, MAX_VIEW_SCALE, MAX_VIEW_SCALE},
        {0, 0, 1000, MAX_VIEW_SCALE},
    };
    Start(FourTurns());
    for (const ViewCase& c : views) {
        RequestPageView(c.x, c.y, c.scale);
        EXPECT_FALSE(ApplyPageRequests());
        EXPECT_EQ(View().ViewX, c.x);
        EXPECT_EQ(View().ViewY, c.y);
        EXPECT_EQ(View().ViewScale, c.setScale);
        PageView view = CurrentPageView();
        EXPECT_EQ(view.viewX, c.x);
        EXPECT_EQ(view.viewScale, c.setScale);
    }
    // The most that zooming out with '-' leaves, from any scale the zoom leaves.
    std::uint16_t most = 0;
    for (std::uint16_t scale = 1; scale <= MAX_VIEW_SCALE; ++scale) {
        View().ViewScale = scale;
        for (int i = 0; i < 60; ++i) HandlePlayerKey('-');
        EXPECT_LE(View().ViewScale, MAX_VIEW_SCALE);
        if (View().ViewScale > most) most = View().ViewScale;
    }
    EXPECT_EQ(most, MAX_VIEW_SCALE);
}

TEST_F(PageControlTest, ARequestMadeBeforeTheStartIsTheFirstPictureInPlaceOfTheRevisionScreen) {
    FourTurns().Write(TEST_MOVIE);
    RequestPageSteps(10);
    RequestPageJumpStep(3, 4);
    EXPECT_TRUE(PageRequestWaits());
    HeadlessKey(300, 27);  // Esc, which the main loop ends on and the revision screen would take
    RunResult run = RunProgram({TEST_MOVIE});
    EXPECT_EQ(run.exitCode, -1) << run.output;
    EXPECT_EQ(Stepper().targetTurn, 3);
    EXPECT_EQ(Stepper().motionStep, 4);
    EXPECT_EQ(Stepper().motionSteps, 10);
    EXPECT_FALSE(PageRequestWaits());
}

// The page answers a view it is told of with a request of its own (the
// map centred on an object once its turn shows): made inside the call that
// tells it, the request is carried out by the next pass at once, with no
// key typed for it (none comes here: the keys the page types wake nothing).
TEST_F(PageControlTest, ARequestMadeWhileThePageIsToldOfTheViewIsCarriedOutAtOnce) {
    FourTurns().Write(TEST_MOVIE);
    SetPageHooks({[](std::uint8_t code) { typedCodes.push_back(code); },
                  [](const PageView& view) {
                      viewsShown.push_back(view);
                      if (viewsShown.size() == 1) RequestPageView(8000, 6000, 40);
                  }});
    HeadlessKey(300, 13);   // the revision screen
    HeadlessKey(3000, 27);  // the end
    RunResult run = RunProgram({TEST_MOVIE});
    EXPECT_EQ(run.exitCode, -1) << run.output;
    ASSERT_EQ(viewsShown.size(), 2u);
    EXPECT_EQ(viewsShown[1].viewX, 8000);
    EXPECT_EQ(viewsShown[1].viewY, 6000);
    EXPECT_EQ(viewsShown[1].viewScale, 40);
    EXPECT_EQ(typedCodes, std::vector<std::uint8_t>{}) << "no stray key for a later pass";
    EXPECT_FALSE(PageRequestWaits());
}

TEST_F(PageControlTest, ThePageHearsOfTheViewOnlyWhenItChanged) {
    Start(FourTurns());
    const std::int16_t x = View().ViewX;
    auto view = [](std::uint16_t turn, bool paused, std::uint16_t step, std::int16_t viewX) {
        return PageView{turn, 4, paused, step, DEFAULT_MOTION_STEPS, turn, viewX, View().ViewY, View().ViewScale};
    };
    ShowPageView();
    ShowPageView();
    StepTo(2);
    ShowPageView();
    ActivateControl(Panel().pauseToggle, 0, 0);
    ShowPageView();
    StepTo(3);  // a step of the motion while playing: no news
    ShowPageView();
    View().ViewX = 1234;
    ShowPageView();
    ActivateControl(Panel().pauseToggle, 0, 0);
    ShowPageView();
    ASSERT_EQ(viewsShown.size(), 5u);
    EXPECT_EQ(viewsShown[0], view(1, true, 0, x));
    EXPECT_EQ(viewsShown[1], view(2, true, 0, x));
    EXPECT_EQ(viewsShown[2], view(2, false, 0, x));
    EXPECT_EQ(viewsShown[3], view(2, false, 1, 1234));
    EXPECT_EQ(viewsShown[4], view(2, true, 1, 1234));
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
