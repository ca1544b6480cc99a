// Links to a picture of the page: a copied link, opened in a fresh browser,
// shows the very picture its sender saw (paused in the middle of a motion,
// with the view and the steps changed), at once and without the revision
// screen, on a desktop and on a phone; on a site's game page the copied
// link is made on that page (only on the same site); the timeline counts
// turns as zattool does and says in words what the map's counter shows;
// without a turn the revision screen is the first and goes on a click or
// tap anywhere, the press never reaching the map; the page's speed sets the
// player's steps, and reduced motion starts with the fewest unless a link
// says otherwise; a turn can be typed, and ten turns gone at a time.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "headless_backend.h"
#include "page_control.h"
#include "recorded_session.h"
#include "test_support.h"
#include "turn_stepper.h"
#include "web_page_fixture.h"

namespace {

using nlohmann::json;

// Ends after the movie's name, so a test adds further parameters with "&". It starts with the
// slash, the form PathOf gives back, so the site test can compare it with an address directly.
const std::string MOVIE_LINK = std::string("/?movie=") + RECORDED_MOVIE;
// The phone case wherever a test covers both; a default PageViewport stands for the desktop.
const PageViewport PHONE = {390, 844, true};

// The parameters of an address, unescaped.
std::map<std::string, std::string> ParametersOf(const std::string& address) {
    // Only the escaped comma is undone, which is enough for HeadlessPicture to read view as
    // "x,y,scale". Other escapes, such as %2F, stay as they are. An address without a question
    // mark gives an empty map.
    std::map<std::string, std::string> parameters;
    std::size_t at = address.find('?');
    if (at == std::string::npos) return parameters;
    std::string query = address.substr(at + 1);
    std::size_t start = 0;
    // The bound includes the size, so an empty last piece is still read. With "a=1&b" the pieces
    // are "a=1" (start 0) and "b" (start 4); start then becomes 6, past the size of 5, and the
    // loop ends. An empty query gives one entry with an empty name.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(start, end - start);
        std::size_t equals = pair.find('=');
        std::string value = equals == std::string::npos ? "" : pair.substr(equals + 1);
        for (std::size_t escape; (escape = value.find("%2C")) != std::string::npos;) value.replace(escape, 3, ",");
        // Without an equals sign the whole piece is the name and the value is empty. A name given
        // twice keeps its last value.
        parameters[pair.substr(0, equals)] = value;
        start = end + 1;
    }
    return parameters;
}

std::string PathOf(const std::string& address) {
    // The search for the path starts three characters past the scheme's colon, or its own two
    // slashes would be taken for the path. Without a scheme it starts at the beginning, and when
    // no slash is found the result is "/". The query stays in the result.
    std::size_t scheme = address.find("://");
    std::size_t path = address.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return path == std::string::npos ? "/" : address.substr(path);
}

class PlayerWebLinksTest : public PlayerWebTest {
protected:
    // What the headless player shows after the page's requests of a link
    // (steps, view, then the turn at its moment), in either blink phase.
    json HeadlessPicture(const std::map<std::string, std::string>& link, const std::string& name,
                         std::uint16_t defaultSteps = DEFAULT_MOTION_STEPS) {
        // A new player for each picture, since a test may ask for several: the speed test makes
        // two, the copied link test one for each viewport.
        StartFreshPlayer();
        // Steps are requested even when the link names none. The caller's default then stands in
        // for what the page would start with, such as 1 for reduced motion.
        RequestPageSteps(link.count("steps") ? static_cast<std::uint16_t>(std::stoi(link.at("steps"))) : defaultSteps);
        if (link.count("view")) {
            int x = 0;
            int y = 0;
            int scale = 0;
            // EXPECT and not ASSERT, as ASSERT needs a function returning void. A view that
            // doesn't parse therefore fails the test, but the run goes on with zeros for the
            // numbers not read.
            EXPECT_EQ(std::sscanf(link.at("view").c_str(), "%d,%d,%d", &x, &y, &scale), 3) << link.at("view");
            RequestPageView(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                            static_cast<std::uint16_t>(scale));
        }
        if (link.count("turn")) {
            const auto turn = static_cast<std::uint16_t>(std::stoi(link.at("turn")));
            // A step counts only together with a turn. For turn=6, step=3 and steps=10 the jump
            // goes to step 3 of turn 6, with the ten steps already requested above; a turn alone
            // goes to RequestPageJump.
            if (link.count("step")) {
                RequestPageJumpStep(turn, static_cast<std::uint16_t>(std::stoi(link.at("step"))));
            } else {
                RequestPageJump(turn);
            }
        }
        // The keys are handed over before RunProgram, as its result is in hand only when the run
        // is over. The pictures are taken after it.
        HeadlessKey(100, 13);  // the revision screen
        HeadlessKey(700, 27);
        RunResult run = RunProgram({RECORDED_MOVIE});
        EXPECT_EQ(run.exitCode, -1) << run.output;
        WriteWholeFile(name + "-bright.rgb", [] {
            std::vector<std::uint8_t> rgb = HeadlessRgbPicture(0);
            // Built from the two iterators, the string keeps every byte of the picture, zeros
            // included.
            return std::string(rgb.begin(), rgb.end());
        }());
        WriteWholeFile(name + "-dark.rgb", [] {
            std::vector<std::uint8_t> rgb = HeadlessRgbPicture(16);
            return std::string(rgb.begin(), rgb.end());
        }());
        // Two plain strings in braces make a JSON array, bright first. The tests index it or give
        // it whole to matchPicture. The files carry the caller's name, so two pictures needed at
        // once must have different names.
        return {name + "-bright.rgb", name + "-dark.rgb"};
    }

    static void ExpectMatched(const json& result) {
        // A result that has no "matched" entry counts as a mismatch.
        EXPECT_TRUE(result.value("matched", false))
            << "pixels that differ with the bright and the dark blink colours: " << result["differences"];
    }
};

// Sender and receiver are both held against the same headless picture, made from the copied link
// alone. Anything the link failed to carry would therefore show as a difference on the sender's
// side.
TEST_F(PlayerWebLinksTest, ACopiedLinkOpensTheSendersPictureInAFreshBrowserAtOnce) {
    struct Case {
        const char* what;
        PageViewport viewport;
    };
    for (const Case& c : {Case{"desktop", {}}, Case{"phone", PHONE}}) {
        SCOPED_TRACE(c.what);
        // The sender: 10 steps a turn, zoomed in and moved, turn 5 reached,
        // then three steps of the motion into turn 6 with the player's F.
        json sent = Drive({{{"open", MOVIE_LINK}},
                           {{"waitState", "running"}},
                           {{"pause", 500}},
                           {{"key", "Enter"}},
                           {{"waitTurn", 1}, {"timeoutMs", 10000}},
                           {{"select", {"#speed", "10"}}},
                           {{"clickElement", "#zoom-in"}},
                           {{"clickElement", "#zoom-in"}},
                           {{"click", {100, 80}}},
                           {{"scrub", 5}},
                           {{"waitTurn", 5}},
                           {{"key", "f"}},
                           {{"key", "f"}},
                           {{"key", "f"}},
                           {{"key", "f"}},
                           {{"waitTurn", 6}},
                           // The last F's step reached (a loaded machine
                           // may take a while over the keys).
                           {{"waitAddress", "&step=3&"}},
                           {{"clickElement", "#copy-link"}},
                           {{"pause", 300}},
                           {{"note", "sent"}},
                           {{"clickElement", "#save-picture"}},
                           {{"savedPicture", "sent.rgb"}}},
                          c.viewport);
        // "copied" may be something other than a string; it then becomes an empty link, and the
        // ASSERT below ends the whole test, the phone case included, before anything tries to read
        // it.
        const std::string link = sent["notes"]["sent"]["copied"].is_string() ? sent["notes"]["sent"]["copied"] : "";
        ASSERT_FALSE(link.empty()) << sent["notes"];
        std::map<std::string, std::string> parameters = ParametersOf(link);
        EXPECT_EQ(parameters["turn"], "6") << link;
        // Four presses of F from turn 5 end here: turn 6, step 3.
        EXPECT_EQ(parameters["step"], "3") << link;
        EXPECT_EQ(parameters["steps"], "10") << link;
        // Asked with count, because the brackets would add an empty view to the map, and
        // HeadlessPicture would then try to read it.
        EXPECT_TRUE(parameters.count("view")) << link;
        // Compares names and values as maps, so the order of the parameters doesn't matter.
        EXPECT_EQ(ParametersOf(sent["notes"]["sent"]["address"]), parameters) << "the address the page keeps";

        // The file is named after the turn alone, though the picture is of step 3 on the way.
        EXPECT_EQ(sent["downloads"], json::array({"sample-turn6.png"}));
        const json pictures = HeadlessPicture(parameters, "linked");
        const std::string shown = ReadWholeFile("sent.rgb");
        // The picture may have been saved in either blink phase, so one match is enough. Comparing
        // inside EXPECT_TRUE keeps the raw picture bytes out of a failure's output.
        EXPECT_TRUE(shown == ReadWholeFile(pictures[0]) || shown == ReadWholeFile(pictures[1]))
            << "the sender sees the player's picture of the link";

        // The receiver: a browser of its own, no key pressed.
        json received = Drive({{{"open", PathOf(link)}},
                               {{"waitTurn", 6}, {"timeoutMs", 30000}},
                               {{"matchPicture", pictures}, {"timeoutMs", 10000}},
                               {{"note", "received"}}},
                              c.viewport);
        ExpectMatched(received);
        // Where nginx isn't installed at this path, the kind of server is left unchecked.
        if (std::filesystem::exists("/usr/sbin/nginx")) {
            EXPECT_EQ(received["server"], "nginx") << "as a host serves the page";
        }
        EXPECT_EQ(received["notes"]["received"]["speed"], "10");
        // The receiver's page keeps the same parameters, so its address can be passed on again.
        EXPECT_EQ(ParametersOf(received["notes"]["received"]["address"]), parameters);
    }
}

TEST_F(PlayerWebLinksTest, OnASitesGamePageTheCopiedLinkIsMadeOnTheGamePage) {
    struct Case {
        const char* what;
        std::string game;     // game= as the address gives it
        std::string address;  // the page's address then
        std::string copied;   // the link Copy link gives, from its path on
    };
    // The addresses are compared as whole strings, so order and escapes count here. The game is
    // opened with plain slashes and expected back with %2F, race moves behind turn, and steps=42
    // appears though the opened link had none. On the site's own page the copied link drops movie
    // and game; for the other site it equals the page's address.
    const Case cases[] = {
        {"a game page of the site", "games/sample.html",
         MOVIE_LINK + "&game=games%2Fsample.html&turn=4&steps=42&race=3", "/games/sample.html?turn=4&steps=42&race=3"},
        {"a page on another site is not followed", "https://elsewhere.example/sample.html",
         MOVIE_LINK + "&game=https%3A%2F%2Felsewhere.example%2Fsample.html&turn=4&steps=42&race=3",
         MOVIE_LINK + "&game=https%3A%2F%2Felsewhere.example%2Fsample.html&turn=4&steps=42&race=3"},
    };
    // Both cases go into one list and one Drive. Their notes are told apart by the case's text,
    // which must therefore be unique.
    json steps = json::array();
    for (const Case& c : cases) {
        steps = Then(steps, {{{"open", MOVIE_LINK + "&game=" + c.game + "&race=3&turn=4"}},
                             {{"waitTurn", 4}, {"timeoutMs", 30000}},
                             {{"pause", 300}},
                             {{"clickElement", "#copy-link"}},
                             {{"pause", 300}},
                             {{"note", c.what}}});
    }
    json result = Drive(steps);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const json& note = result["notes"][c.what];
        EXPECT_EQ(PathOf(note.value("address", std::string())), c.address);
        // When nothing was copied, PathOf turns the empty string into "/", which matches neither
        // case.
        EXPECT_EQ(PathOf(note["copied"].is_string() ? note["copied"].get<std::string>() : ""), c.copied);
    }
}

TEST_F(PlayerWebLinksTest, TheTimelineCountsAsZattoolAndSaysWhatTheMapsCounterShows) {
    const std::string last = std::to_string(RECORDED_TURNS);
    struct Case {
        const char* note;
        std::string words;
    };
    // The addition about the map appears on arrival, where the counter is one ahead: 5 on the
    // timeline, 6 on the map. Two steps into the motion of the same turn it is absent, and on the
    // last turn it names a number one past the recording's end.
    const Case cases[] = {
        {"start", "Turn 1 of " + last},
        {"arrived", "Turn 5 of " + last + " \u00b7 the map shows 6, the turn to come"},
        {"moving", "Turn 5 of " + last},
        {"last", "Turn " + last + " of " + last + " \u00b7 the map shows " + std::to_string(RECORDED_TURNS + 1) +
                     ", the turn to come"},
    };
    for (const PageViewport& viewport : {PageViewport{}, PHONE}) {
        SCOPED_TRACE(viewport.mobile ? "phone" : "desktop");
        json result = Drive({{{"open", MOVIE_LINK}},
                             {{"waitState", "running"}},
                             {{"pause", 500}},
                             {{"key", "Enter"}},
                             {{"waitTurn", 1}, {"timeoutMs", 10000}},
                             {{"pause", 200}},
                             {{"note", "start"}},
                             {{"open", MOVIE_LINK + "&turn=5"}},
                             {{"waitTurn", 5}, {"timeoutMs", 30000}},
                             {{"pause", 200}},
                             {{"note", "arrived"}},
                             {{"open", MOVIE_LINK + "&turn=5&step=2"}},
                             {{"waitTurn", 5}, {"timeoutMs", 30000}},
                             {{"pause", 200}},
                             {{"note", "moving"}},
                             {{"clickElement", "#last"}},
                             {{"waitTurn", RECORDED_TURNS}},
                             {{"pause", 200}},
                             {{"note", "last"}},
                             {{"clickElement", "#save-picture"}},
                             {{"savedPicture", "saved.rgb"}}},
                            viewport);
        for (const Case& c : cases) EXPECT_EQ(result["notes"][c.note]["turnText"], c.words) << c.note;
        EXPECT_EQ(result["downloads"], json::array({"sample-turn" + last + ".png"}));
    }
}

TEST_F(PlayerWebLinksTest, WithoutATurnTheRevisionScreenGoesOnAClickOrTapAnywhereAndThePressStopsThere) {
    // One picture serves all four presses and both viewports. It is made with the keyboard only,
    // so a press that also changed the map's view would make the page differ from it.
    const json pictures = HeadlessPicture({}, "first");
    struct Case {
        const char* what;
        json press;
        PageViewport viewport;
    };
    const Case cases[] = {
        {"a click beside the picture", {{"click", {-20, 100}}}, {}},
        {"a click on the map", {{"click", {40, 40}}}, {}},
        {"a tap on the map", {{"touch", {{40, 40}}}}, PHONE},
        {"a tap below the picture", {{"tapPage", {200, 700}}}, PHONE},
    };
    // Each case has a Drive of its own, as the press needs the revision screen still showing. The
    // note is taken before the press.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json result = Drive({{{"open", MOVIE_LINK}},
                             {{"waitState", "running"}},
                             {{"pause", 800}},
                             {{"note", "revision"}},
                             c.press,
                             {{"waitTurn", 1}, {"timeoutMs", 10000}},
                             {{"pause", 300}},
                             {{"matchPicture", pictures}, {"timeoutMs", 5000}}},
                            c.viewport);
        // The page reports a null turn as long as no turn is shown.
        EXPECT_EQ(result["notes"]["revision"]["turn"], nullptr) << "the revision screen first";
        ExpectMatched(result);
    }
}

TEST_F(PlayerWebLinksTest, TheSpeedSetsThePlayersStepsAndReducedMotionStartsWithTheFewest) {
    // An empty link with a default of 1 stands for a page that starts with reduced motion. The
    // chosen picture names its own 21 steps, so the default plays no part there.
    const json fewest = HeadlessPicture({}, "fewest", 1);
    const json chosen = HeadlessPicture({{"turn", "2"}, {"steps", "21"}}, "chosen");
    PageViewport desktop;
    desktop.reducedMotion = true;
    PageViewport phone = PHONE;
    phone.reducedMotion = true;
    for (const PageViewport& viewport : {desktop, phone}) {
        SCOPED_TRACE(viewport.mobile ? "phone" : "desktop");
        // The speed is changed before going to turn 2, so that turn's picture is already made with
        // 21 steps. Later the turn field is emptied first, so that the two typed ones read as 11;
        // ten back from there is turn 1.
        json result =
            Drive({{{"open", MOVIE_LINK}},
                   {{"waitState", "running"}},
                   {{"pause", 500}},
                   {{"key", "Enter"}},
                   {{"waitTurn", 1}, {"timeoutMs", 10000}},
                   {{"pause", 300}},
                   {{"matchPicture", fewest}, {"timeoutMs", 5000}},
                   {{"note", "reduced"}},
                   {{"select", {"#speed", "21"}}},
                   {{"clickElement", "#next"}},
                   {{"waitTurn", 2}},
                   {{"pause", 300}},
                   {{"matchPicture", chosen}, {"timeoutMs", 5000}},
                   {{"note", "chosen"}},
                   // A turn typed in the field, then ten back.
                   {{"clickElement", "#turn-field"}},
                   {{"evaluate", "emptied"}, {"expression", "document.getElementById('turn-field').value = ''"}},
                   {{"key", "1"}},
                   {{"key", "1"}},
                   {{"key", "Enter"}},
                   {{"waitTurn", 11}},
                   {{"clickElement", "#back-ten"}},
                   {{"waitTurn", 1}},
                   {{"open", MOVIE_LINK + "&turn=3&steps=42"}},
                   {{"waitTurn", 3}, {"timeoutMs", 30000}},
                   {{"pause", 300}},
                   {{"note", "linked"}}},
                  viewport);
        ExpectMatched(result);
        EXPECT_EQ(result["notes"]["reduced"]["speed"], "1");
        EXPECT_EQ(result["notes"]["chosen"]["speed"], "21");
        EXPECT_EQ(ParametersOf(result["notes"]["chosen"]["address"])["steps"], "21");
        EXPECT_EQ(result["notes"]["linked"]["speed"], "42") << "the link's steps win over reduced motion";
    }
}

}  // namespace
