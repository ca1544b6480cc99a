/*
 * Prepares and runs browser tests of the web player. SetUp finds the built page and records a
 * sample movie in the current folder; Drive then writes the steps as a JSON script, runs the Node
 * driver on it and returns the JSON it prints. Script, result and log have fixed names, so a
 * second Drive in the same folder overwrites those of the first.
 */
#include "web_page_fixture.h"

#include <cstdlib>

#include "recorded_session.h"
#include "test_support.h"

using nlohmann::json;

const json PLAY_AND_LEAVE = {{{"waitState", "running"}}, {{"pause", 500}},
                             {{"key", "Enter"}},         {{"waitTurn", 1}, {"timeoutMs", 10000}},
                             {{"keyDown", "Escape"}},    {{"waitPanel", "Continue at turn 1"}, {"timeoutMs", 10000}}};

// The first list is taken by value, so a shared one such as PLAY_AND_LEAVE can be extended without
// being changed.
json Then(json steps, const json& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

void PlayerWebTest::SetUp() {
    PlayerTest::SetUp();
    const char* page = std::getenv("ZAT_WEB_PAGE");
    if (page == nullptr || *page == '\0') {
        GTEST_SKIP() << "no web player: ZAT_WEB_PAGE names the folder that tools/build-web.sh prints "
                        "(tools/run-tests.sh builds it and sets it)";
    }
    pageFolder_ = page;
    ASSERT_TRUE(std::filesystem::exists(pageFolder_ / "zatplay.js")) << pageFolder_ << " holds no web player";
    ASSERT_TRUE(std::filesystem::exists(BROWSER_DRIVER_DIR "/node_modules/puppeteer-core"))
        << "puppeteer-core is not installed: tools/install-browser-tests.sh";
    ASSERT_TRUE(RecordSampleMovie(SAMPLEGAME_PATH, ZAT_PATH));
}

json PlayerWebTest::Drive(const json& steps, const PageViewport& viewport) {
    return Drive(steps, viewport, json::object());
}

json PlayerWebTest::Drive(const json& steps, const PageViewport& viewport, const json& settings) {
    json script = {{"roots", {pageFolder_.string(), scratch.path().string()}},
                   {"viewport", {viewport.width, viewport.height}},
                   {"mobile", viewport.mobile},
                   {"reducedMotion", viewport.reducedMotion},
                   {"steps", steps}};
    // Settings come last, so a key that is already in the script, such as "mobile", replaces the
    // value from the viewport.
    script.update(settings);
    WriteWholeFile("script.json", script.dump());
    std::string command = "node " BROWSER_DRIVER_DIR "/drive_page.mjs script.json > result.json 2> driver.log";
    int status = std::system(command.c_str());
    std::string text = ReadWholeFile("result.json");
    EXPECT_EQ(status, 0) << ReadWholeFile("driver.log");
    // With exceptions off, bad JSON gives a discarded value. The test then fails with the driver's
    // output in the message, and callers get an empty object they can still query.
    json result = json::parse(text, nullptr, false);
    EXPECT_FALSE(result.is_discarded()) << "drive_page.mjs printed: " << text << ReadWholeFile("driver.log");
    if (result.is_discarded()) return json::object();
    EXPECT_EQ(result["errors"], json::array()) << "the page or the driver failed";
    return result;
}

std::string PlayerWebTest::PanelText(const json& result) {
    return result.value("panel", std::string());
}
