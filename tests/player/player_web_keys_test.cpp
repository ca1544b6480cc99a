// The web page with keys alone, with assistive technology and on phones,
// in Debian's chromium: axe-core finds nothing wrong on the page playing a
// movie; Tab reaches every control, transport first (also on a phone with
// a keyboard), and Enter and Space work the one in focus while the
// player's keys still reach the player from the picture; a turn typed,
// and ten turns at a time; on a phone an event's tap keeps the event
// under the finger with the picture in view, a busy turn's untold events
// can be told, full screen keeps the timeline, and a phone held sideways
// shows the whole story; the timeline's marks are one stop of Tab, with
// the arrows between them, and are grouped when they would stand too
// close (on a desktop and a phone).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "recorded_session.h"
#include "test_support.h"
#include "web_page_fixture.h"

namespace {

using nlohmann::json;

class PlayerWebKeysTest : public PlayerWebTest {
protected:
    // On the device (desktop when empty), the movie opened at the turn,
    // past the revision screen.
    static json OpenAt(int turn, const std::string& device = "") {
        json steps = json::array();
        if (!device.empty()) steps.push_back({{"emulate", device}});
        steps.push_back({{"open", std::string("/?movie=") + RECORDED_MOVIE + "&turn=" + std::to_string(turn)}});
        steps.push_back({{"waitState", "running"}});
        steps.push_back({{"pause", 1500}});
        steps.push_back({{"key", "Enter"}});
        steps.push_back({{"waitTurn", turn}, {"timeoutMs", 10000}});
        steps.push_back({{"pause", 300}});
        return steps;
    }

    static std::string Violations(const json& found) {
        std::string text;
        for (const json& v : found) text += v.dump() + "\n";
        return text;
    }
};

TEST_F(PlayerWebKeysTest, AxeFindsNothingWrongWithThePagePlayingAMovie) {
    // Playing, paused with the help open, and with a busy turn's events all
    // told; on a desktop, a phone upright and a phone sideways.
    for (const char* device : {"", "Pixel 7", "iPhone 13 landscape"}) {
        SCOPED_TRACE(device);
        json steps =
            Then(OpenAt(1, device), {{{"key", " "}},
                                     {{"pause", 500}},
                                     {{"axe", "playing"}},
                                     // Paused, whether or not the movie has played to its end.
                                     {{"evaluate", "paused"}, {"expression", "window.drivenModule._ZatPagePlay(0)"}},
                                     {{"key", "Home"}},
                                     {{"waitTurn", 1}},
                                     {{"clickElement", "#events button.more"}},
                                     {{"axe", "told"}},
                                     {{"key", "?"}},
                                     {{"axe", "help"}}});
        json result = Drive(steps);
        for (const char* moment : {"playing", "told", "help"}) {
            EXPECT_EQ(result["axe"][moment], json::array()) << moment << "\n" << Violations(result["axe"][moment]);
        }
    }
}

TEST_F(PlayerWebKeysTest, TabReachesEveryControlInOrderAndThePictureSaysWhatItShows) {
    for (const char* device : {"", "Pixel 7"}) {
        SCOPED_TRACE(*device ? device : "desktop");
        json result =
            Drive(Then(OpenAt(RECORDED_TURNS, device), {{{"tabWalk", "all"}},
                                                        {{"evaluate", "names"},
                                                         {"expression",
                                                          "({picture: document.getElementById('picture-text')"
                                                          ".textContent, live: document.getElementById('picture-text')"
                                                          ".getAttribute('aria-live'), scrubber: document"
                                                          ".getElementById('scrubber').getAttribute('aria-valuetext'),"
                                                          " main: document.querySelectorAll('main').length,"
                                                          " h1: document.querySelectorAll('h1').length})"}}}));
        std::vector<std::string> walk = result["walks"]["all"];
        auto at = [&](const std::string& id) {
            auto found = std::find(walk.begin(), walk.end(), id);
            EXPECT_NE(found, walk.end()) << id << " is never reached by Tab";
            return found - walk.begin();
        };
        auto firstEvent = std::find_if(walk.begin(), walk.end(),
                                       [](const std::string& e) { return e.rfind("button.event", 0) == 0; }) -
                          walk.begin();
        ASSERT_LT(firstEvent, static_cast<long>(walk.size())) << "no event reached";
        // The picture, then the transport, the tools, the chart's headings,
        // then the events.
        const char* before[] = {"#screen",       "#first",       "#back-ten",   "#play",     "#turn-field",
                                "#zoom-out",     "#zoom-in",     "#fullscreen", "#scrubber", "#copy-link",
                                "#save-picture", "#help-button", "#leave"};
        long previous = -1;
        for (const char* id : before) {
            long place = at(id);
            EXPECT_GT(place, previous) << id;
            EXPECT_LT(place, firstEvent) << id << " after the first event";
            previous = place;
        }
        for (const char* heading : {"button Planets", "button Bases", "button Ships", "button Mines"}) {
            EXPECT_EQ(std::count(walk.begin(), walk.end(), heading), 1) << heading;
        }
        // The timeline's marks: one stop, between the zoom and the scrubber.
        std::vector<long> marks;
        for (std::size_t i = 0; i < walk.size(); ++i) {
            if (walk[i].rfind("button.mark", 0) == 0) marks.push_back(static_cast<long>(i));
        }
        ASSERT_EQ(marks.size(), 1u) << "the marks' stops";
        EXPECT_GT(marks[0], at("#fullscreen"));
        EXPECT_LT(marks[0], at("#scrubber"));
        const json& names = result["evaluated"]["names"];
        const std::string picture = names["picture"];
        EXPECT_EQ(
            picture.rfind(
                "Turn " + std::to_string(RECORDED_TURNS) + " of " + std::to_string(RECORDED_TURNS) + ": 11 races, ", 0),
            0u)
            << picture;
        EXPECT_NE(picture.find(" planets, "), std::string::npos) << picture;
        EXPECT_NE(picture.find(" ships"), std::string::npos) << picture;
        EXPECT_EQ(names["live"], "polite");
        EXPECT_EQ(names["scrubber"], "turn 12 of 12");
        EXPECT_EQ(names["main"], 1);
        EXPECT_EQ(names["h1"], 1);
    }
}

// The timeline's marks with keys, as a toolbar's buttons: Tab reaches
// the first; the arrows, Home and End go between them and leave the
// turn as it is; Enter and Space go to the focused mark's turn, the focus
// staying on it; Tab goes on to the scrubber.
TEST_F(PlayerWebKeysTest, TheMarksAreOneStopWithArrowsBetweenThemAndEnterGoesToTheirTurn) {
    // The turn shown and the focused mark's, once they are one (or after 3 s).
    const std::string wentThere =
        "new Promise((done) => { const t = Date.now(); const look = () => { const focus = document.activeElement"
        ".dataset.turn; const turn = document.body.dataset.turn; if (turn === focus || Date.now() - t > 3000)"
        " done({turn, focus}); else setTimeout(look, 50); }; look(); })";
    const std::string now = "({focus: document.activeElement.dataset.turn, turn: document.body.dataset.turn})";
    json result =
        Drive(Then(OpenAt(RECORDED_TURNS),
                   {{{"evaluate", "marks"},
                     {"expression", "[...document.querySelectorAll('#marks .mark')].map((m) => m.dataset.turn)"}},
                    {{"tabTo", "#marks .mark"}},
                    {{"evaluate", "first"}, {"expression", now}},
                    {{"key", "ArrowRight"}},
                    {{"pause", 300}},
                    {{"evaluate", "second"}, {"expression", now}},
                    {{"key", "End"}},
                    {{"key", "Enter"}},
                    {{"evaluate", "last"}, {"expression", wentThere}},
                    {{"key", "Home"}},
                    {{"key", " "}},
                    {{"evaluate", "home"}, {"expression", wentThere}},
                    {{"key", "Tab"}},
                    {{"evaluate", "after"}, {"expression", "document.activeElement.id"}}}));
    const json& evaluated = result["evaluated"];
    const std::vector<std::string> marks = evaluated["marks"];
    ASSERT_GE(marks.size(), 2u) << "the sample game marks more than one turn";
    const std::string last = std::to_string(RECORDED_TURNS);
    const struct {
        const char* moment;
        std::string focus;
        std::string turn;
    } cases[] = {
        {"first", marks.front(), last},
        {"second", marks[1], last},
        {"last", marks.back(), marks.back()},
        {"home", marks.front(), marks.front()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        EXPECT_EQ(evaluated[c.moment]["focus"], c.focus);
        EXPECT_EQ(evaluated[c.moment]["turn"], c.turn);
    }
    EXPECT_EQ(evaluated["after"], "scrubber");
}

// A sum of the canvas's pixels, each weighed by its place.
constexpr char PICTURE_SUM[] =
    "(() => { const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;"
    " let sum = 0; for (let i = 0; i < d.length; ++i) sum = (sum + d[i] * (i % 9973 + 1)) % 1000000007;"
    " return sum; })()";

TEST_F(PlayerWebKeysTest, KeysAloneWorkEveryFeatureAndThePlayersKeysReachItFromThePicture) {
    const std::string turnOf = "document.body.dataset.turn";
    json steps = Then(
        OpenAt(RECORDED_TURNS),
        {{{"grantClipboard", true}},
         {{"answerDialogs", true}},
         // Buttons with Enter and Space; the focus stays on them.
         {{"tabTo", "#previous"}},
         {{"key", "Enter"}},
         {{"waitTurn", RECORDED_TURNS - 1}},
         {{"key", " "}},
         {{"waitTurn", RECORDED_TURNS - 2}},
         // A button's other keys are the player's and the page's: E, PageUp.
         {{"key", "e"}},
         {{"waitTurn", RECORDED_TURNS}},
         {{"key", "PageUp"}},
         {{"waitTurn", RECORDED_TURNS - 10}},
         {{"tabTo", "#on-ten"}},
         {{"key", "Enter"}},
         {{"waitTurn", RECORDED_TURNS}},
         // Ten turns on the page's keys, from the body.
         {{"evaluate", "blur"}, {"expression", "document.activeElement.blur()"}},
         {{"key", "PageUp"}},
         {{"waitTurn", RECORDED_TURNS - 10}},
         {{"chord", {"Shift", "ArrowRight"}}},
         {{"waitTurn", RECORDED_TURNS}},
         // A turn typed; the field keeps the player's letters.
         {{"tabTo", "#turn-field"}},
         {{"key", "3"}},
         {{"key", "b"}},
         {{"key", "Home"}},
         {{"pause", 300}},
         {{"evaluate", "typing"}, {"expression", "document.body.dataset.turn"}},
         {{"key", "Enter"}},
         {{"waitTurn", 3}},
         // The scrubber's own arrows.
         {{"tabTo", "#scrubber"}},
         {{"key", "ArrowRight"}},
         {{"waitTurn", 4}},
         // From the picture the player's E: its last turn.
         {{"tabTo", "#screen"}, {"shift", true}},
         {{"key", "e"}},
         {{"waitTurn", RECORDED_TURNS}},
         // Zoom in with Enter on its button: the picture changes.
         {{"evaluate", "unzoomed"}, {"expression", PICTURE_SUM}},
         {{"tabTo", "#zoom-in"}},
         {{"key", "Enter"}},
         {{"pause", 500}},
         {{"evaluate", "zoomed"}, {"expression", PICTURE_SUM}},
         // A chart heading, an event.
         {{"tabTo", "#holdings button[data-value='2']"}},
         {{"key", "Enter"}},
         {{"tabTo", "#events button.event[data-turn='11']"}},
         {{"key", "Enter"}},
         {{"waitTurn", 11}},
         {{"note", "event"}},
         // The tools.
         {{"tabTo", "#save-picture"}, {"shift", true}},
         {{"key", "Enter"}},
         // The picture is saved once the browser has made it: its word
         // first, so that it cannot come after the copied link's.
         {{"evaluate", "saved"},
          {"expression",
           "new Promise((done) => { const t = Date.now(); const look = () => { const s ="
           " document.getElementById('status').textContent; if (s.startsWith('Saved') || Date.now() - t > 2000)"
           " done(s); else setTimeout(look, 50); }; look(); })"}},
         {{"tabTo", "#copy-link"}, {"shift", true}},
         {{"key", "Enter"}},
         {{"pause", 300}},
         {{"evaluate", "copied"},
          {"expression",
           "new Promise((done) => { const t = Date.now(); const look = () => { const s ="
           " document.getElementById('status').textContent; if (s === 'Link copied' || Date.now() - t > 2000) done(s);"
           " else setTimeout(look, 50); }; look(); })"}},
         {{"tabTo", "#help-button"}},
         {{"key", "Enter"}},
         {{"note", "help"}},
         {{"key", "Escape"}},
         {{"evaluate", "afterHelp"}, {"expression", "document.activeElement.id"}},
         {{"tabTo", "#fullscreen"}, {"shift", true}},
         {{"key", " "}},
         {{"pause", 500}},
         {{"evaluate", "fullScreen"},
          {"expression",
           "document.fullscreenElement && document."
           "fullscreenElement.contains(document."
           "getElementById('timeline')) && document"
           ".fullscreenElement.contains(document"
           ".getElementById('screen'))"}},
         {{"chord", {"Alt", "Enter"}}},
         {{"pause", 500}},
         {{"tabTo", "#leave"}},
         {{"key", "Enter"}},
         {{"waitPanel", "Continue at turn 11"}},
         {{"key", "Enter"}},
         {{"pause", 300}},
         {{"note", "continued"}}});
    json result = Drive(steps);
    EXPECT_EQ(result["evaluated"]["typing"], std::to_string(RECORDED_TURNS)) << "B and Home reached the player";
    EXPECT_EQ(result["evaluated"]["afterHelp"], "help-button");
    EXPECT_NE(result["evaluated"]["zoomed"], result["evaluated"]["unzoomed"]);
    EXPECT_EQ(result["evaluated"]["fullScreen"], true);
    EXPECT_EQ(result["fullScreen"], false) << "Alt+Enter on the button leaves it, once";
    EXPECT_NE(result["notes"]["help"]["help"].get<std::string>().find("Page Up"), std::string::npos);
    EXPECT_EQ(result["notes"]["continued"]["panel"], "");
    EXPECT_EQ(result["turn"], "11");
    EXPECT_EQ(result["downloads"], json::array({"sample-turn11.png"}));
    // Copied, or offered to copy by hand where the browser gives no clipboard.
    EXPECT_TRUE(result["evaluated"]["copied"] == "Link copied" || result["dialogs"] == json({"The link to this turn:"}))
        << result["evaluated"]["copied"] << result["dialogs"];
    EXPECT_EQ(result["notes"]["event"]["story"]["turn"], "11");
}

TEST_F(PlayerWebKeysTest, OnAPhoneAnEventsTapKeepsItUnderTheFingerTheCountOpensAndFullScreenKeepsTheTimeline) {
    for (const char* device : {"Pixel 7", "iPhone 13"}) {
        SCOPED_TRACE(device);
        // An event of an earlier turn, scrolled to the middle of the screen,
        // then tapped: the list changes above it with the turn.
        const std::string event = "#events button.event[data-turn='" + std::to_string(RECORDED_TURNS - 3) + "']";
        const std::string where = "(() => { const b = document.querySelector(\"" + event +
                                  "\"); const s = document.getElementById('stage').getBoundingClientRect();"
                                  " return {top: Math.round(b.getBoundingClientRect().top), stageTop: s.top,"
                                  " stageBottom: s.bottom, height: innerHeight}; })()";
        json steps =
            Then(OpenAt(RECORDED_TURNS, device),
                 {{{"evaluate", "shown"},
                   {"expression",
                    "(() => { const s = document.getElementById('fullscreen').getBoundingClientRect();"
                    " return s.width > 0 && getComputedStyle(document.getElementById('fullscreen'))"
                    ".opacity === '1'; })()"}},
                  {{"evaluate", "scrolled"},
                   {"expression", "document.querySelector(\"" + event + "\").scrollIntoView({block: 'center'})"}},
                  {{"pause", 300}},
                  {{"evaluate", "before"}, {"expression", where}},
                  {{"tap", event}},
                  {{"waitTurn", RECORDED_TURNS - 3}},
                  {{"pause", 300}},
                  {{"evaluate", "after"}, {"expression", where}},
                  // Turn 1's events are too many to tell at once.
                  {{"tap", "#first"}},
                  {{"waitTurn", 1}},
                  {{"note", "untold"}},
                  {{"tap", "#events button.more"}},
                  {{"note", "told"}},
                  {{"tap", "#fullscreen"}},
                  {{"pause", 500}},
                  {{"evaluate", "fullScreen"},
                   {"expression",
                    "(() => { const f = document.fullscreenElement; const t = document.getElementById"
                    "('scrubber').getBoundingClientRect(); return f !== null && f.contains(document."
                    "getElementById('timeline')) && t.top >= 0 && t.bottom <= innerHeight; })()"}}});
        json result = Drive(steps);
        const json& before = result["evaluated"]["before"];
        const json& after = result["evaluated"]["after"];
        EXPECT_TRUE(result["evaluated"]["shown"].get<bool>()) << "the full-screen button shows before any tap";
        EXPECT_NEAR(after["top"].get<double>(), before["top"].get<double>(), 1.0) << before << after;
        EXPECT_GE(after["stageTop"].get<double>(), 0) << after;
        EXPECT_LE(after["stageBottom"].get<double>(), after["height"].get<double>()) << after;

        const json& untold = result["notes"]["untold"]["story"];
        int told = 0;
        for (const json& e : untold["events"]) told += e["turn"] == "1" ? 1 : 0;
        int more = 0;
        for (const json& u : untold["untold"]) more += u["turn"] == "1" ? std::stoi(u["more"].get<std::string>()) : 0;
        ASSERT_GT(more, 0) << "the first turn has more events than the story tells at once";
        int all = 0;
        for (const json& e : result["notes"]["told"]["story"]["events"]) {
            all += e["turn"] == "1" && e["kind"] != "minefield_resized" ? 1 : 0;
        }
        int resized = 0;
        for (const json& e : untold["events"]) resized += e["turn"] == "1" && e["kind"] == "minefield_resized" ? 1 : 0;
        EXPECT_EQ(all, told - resized + more);
        EXPECT_EQ(result["notes"]["told"]["story"]["untold"], json::array());
        EXPECT_EQ(result["evaluated"]["fullScreen"], true);
    }
}

TEST_F(PlayerWebKeysTest, APhoneHeldSidewaysShowsTheWholeStory) {
    for (const char* device : {"Pixel 7 landscape", "iPhone 13 landscape"}) {
        SCOPED_TRACE(device);
        json result = Drive(Then(OpenAt(RECORDED_TURNS, device),
                                 {{{"evaluate", "fits"},
                                   {"expression",
                                    "(() => { const s = document.getElementById('story'); const t = document"
                                    ".getElementById('holdings').getBoundingClientRect(); const b = s"
                                    ".getBoundingClientRect(); return {scroll: s.scrollWidth, client: s.clientWidth,"
                                    " tableRight: t.right, storyRight: b.right, viewport: innerWidth}; })()"}}}));
        const json& fits = result["evaluated"]["fits"];
        EXPECT_LE(fits["scroll"].get<double>(), fits["client"].get<double>()) << fits;
        EXPECT_LE(fits["tableRight"].get<double>(), fits["storyRight"].get<double>()) << fits;
        EXPECT_LE(fits["storyRight"].get<double>(), fits["viewport"].get<double>()) << fits;
    }
}

TEST_F(PlayerWebKeysTest, MarksTooCloseForTheStripAreGroupedWithTheirCount) {
    // The strip at full width, then so narrow that the marked turns share
    // places: every mark stands apart, and together they count every
    // captured planet and destroyed starbase of every marked turn.
    const std::string marks =
        "[...document.querySelectorAll('#marks .mark')].map(m => ({turn: +m.dataset.turn, last: +(m.dataset.last"
        " || m.dataset.turn), count: +m.dataset.captured + +m.dataset.destroyed, left: m.getBoundingClientRect()"
        ".left, name: m.getAttribute('aria-label')}))";
    for (const char* device : {"", "Pixel 7"}) {
        SCOPED_TRACE(*device ? device : "desktop");
        json result = Drive(Then(OpenAt(1, device), {{{"evaluate", "wide"}, {"expression", marks}},
                                                     {{"evaluate", "narrowed"},
                                                      {"expression",
                                                       "document.getElementById('scrub').style.flex = '0 0 "
                                                       "24px'; document.getElementById('scrub').style.minWidth"
                                                       " = '24px'"}},
                                                     {{"pause", 300}},
                                                     {{"evaluate", "narrow"}, {"expression", marks}}}));
        const json& wide = result["evaluated"]["wide"];
        const json& narrow = result["evaluated"]["narrow"];
        ASSERT_GT(wide.size(), 1u) << "the sample game marks more than one turn";
        EXPECT_LT(narrow.size(), wide.size());
        auto total = [](const json& shown) {
            int sum = 0;
            for (const json& m : shown) sum += m["count"].get<int>();
            return sum;
        };
        EXPECT_EQ(total(narrow), total(wide));
        bool grouped = false;
        for (std::size_t i = 0; i < narrow.size(); ++i) {
            const json& m = narrow[i];
            if (i > 0) {
                EXPECT_GE(m["left"].get<double>() - narrow[i - 1]["left"].get<double>(), 5.9) << narrow;
            }
            if (m["last"] != m["turn"]) {
                grouped = true;
                const std::string name = m["name"];
                EXPECT_NE(name.find(" in turns " + std::to_string(m["turn"].get<int>()) + "\u2013" +
                                    std::to_string(m["last"].get<int>())),
                          std::string::npos)
                    << name;
            }
        }
        EXPECT_TRUE(grouped) << narrow;
    }
}

}  // namespace
