// The fixture of the web page's browser tests: the page that
// tools/build-web.sh built (ZAT_WEB_PAGE) and the movie zat records from the
// sample game, served together, and browser/drive_page.mjs to run steps on
// the page in Debian's chromium.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "player_fixture.h"

// The browser's window: the picture at 4:3 in it is 800 x 600 from (100, 0).
constexpr int VIEWPORT_WIDTH = 1000;
constexpr int VIEWPORT_HEIGHT = 600;

// Once a movie is opened: the revision screen left with Enter, the first
// turn on the timeline, then Esc, and the page's offer to go on there or
// open another movie (the player waits beneath it).
extern const nlohmann::json PLAY_AND_LEAVE;

// A phone held upright: 390 x 844 CSS pixels, touch. And the reader's
// wish for reduced motion (prefers-reduced-motion: reduce).
struct PageViewport {
    int width = VIEWPORT_WIDTH;
    int height = VIEWPORT_HEIGHT;
    bool mobile = false;
    bool reducedMotion = false;
};

// steps, then more steps.
nlohmann::json Then(nlohmann::json steps, const nlohmann::json& more);

class PlayerWebTest : public PlayerTest {
protected:
    void SetUp() override;

    // Serves the page and the scratch folder, runs the steps in the browser
    // and gives back what drive_page.mjs saw.
    nlohmann::json Drive(const nlohmann::json& steps, const PageViewport& viewport = {});
    // The same with more of the driver's settings ("origin", "device").
    nlohmann::json Drive(const nlohmann::json& steps, const PageViewport& viewport, const nlohmann::json& settings);

    static std::string PanelText(const nlohmann::json& result);

    std::filesystem::path pageFolder_;
};
