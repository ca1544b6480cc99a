// The page around the browser's player (its markup, style and script) names
// the machine's facts once each, as pc_machine.h has them, and the player's
// as turn_stepper.h has them, and writes them nowhere else: a page whose
// canvas or shape drifted from the screen would stretch or blur the
// picture, or put the pointer on the wrong pixel; one whose turn cap or
// steps drifted from the player's would take links and descriptions the
// player cannot follow, or refuse ones it can.
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <regex>
#include <sstream>
#include <string>

#include "pc_machine.h"
#include "turn_stepper.h"

namespace {

std::string PageFile(const std::string& path) {
    std::ifstream in(std::string(ZAT_SOURCE_DIR) + "/" + path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The files of the page, with the facts each names.
const char* const PAGE_FILES[] = {
    "player/web/index.html",       "player/web/zatplay.css",        "player/web/zatplay-page.js",
    "player/web/zatplay-story.js", "player/web/zatplay-overlay.js", "platform/web_backend.js",
    "platform/web_page_bridge.js",
};

struct NamedFact {
    const char* file;
    const char* pattern;  // the number in its one group
    int expected;
};

// The shown shape in lowest terms, as the style writes it.
constexpr int SHAPE_DIVISOR = std::gcd(PC_SCREEN_WIDTH, PC_SHOWN_HEIGHT);

const NamedFact NAMED_FACTS[] = {
    {"player/web/index.html", R"re(<canvas id="screen" width="(\d+)")re", PC_SCREEN_WIDTH},
    {"player/web/index.html", R"re(<canvas id="screen" width="\d+" height="(\d+)")re", PC_SCREEN_HEIGHT},
    {"player/web/zatplay.css", R"re(--shown-width: (\d+);)re", PC_SCREEN_WIDTH / SHAPE_DIVISOR},
    {"player/web/zatplay.css", R"re(--shown-height: (\d+);)re", PC_SHOWN_HEIGHT / SHAPE_DIVISOR},
    {"player/web/zatplay-page.js", R"re(const PLAYER_TURNS_COUNTED = (\d+);)re", PLAYER_TURNS_COUNTED},
    {"player/web/zatplay-page.js", R"re(const MAX_MOTION_STEPS = (\d+);)re", MAX_MOTION_STEPS},
};

// Numbers in the page that equal a fact's by chance: they are not the fact.
const char* const NOT_A_FACT[] = {
    "response.status !== 200",  // HTTP's
    "response.status === 200",
    "flex: 1 1 240px",                // the scrubber's room
    "<option value=\"84\">&frac12;",  // half speed: twice the 42 steps of 1x
};

std::string WithoutComments(std::string text) {
    for (const char* comment : {R"(/\*[\s\S]*?\*/)", R"(<!--[\s\S]*?-->)", R"(//[^\n]*)"}) {
        text = std::regex_replace(text, std::regex(comment), " ");
    }
    return text;
}

TEST(PageFactsTest, ThePageNamesEachFactOnceAsItsHomeHasIt) {
    for (const NamedFact& fact : NAMED_FACTS) {
        const std::string text = PageFile(fact.file);
        const std::regex pattern(fact.pattern);
        int found = 0;
        for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
            EXPECT_EQ(std::stoi((*it)[1].str()), fact.expected) << fact.file << ": " << (*it)[0].str();
            ++found;
        }
        EXPECT_EQ(found, 1) << fact.file << " names " << fact.pattern;
    }
}

TEST(PageFactsTest, NoOtherPlaceOfThePageWritesAFactOut) {
    // The facts' own numbers, and the shape's ratio written out.
    const std::string facts = std::to_string(PC_SCREEN_WIDTH) + "|" + std::to_string(PC_SCREEN_HEIGHT) + "|" +
                              std::to_string(PC_SHOWN_HEIGHT) + "|" + std::to_string(PC_SCREEN_BYTES) + "|" +
                              std::to_string(PC_SCREEN_BYTES * 4) + "|" + std::to_string(PLAYER_TURNS_COUNTED) + "|" +
                              std::to_string(MAX_MOTION_STEPS);
    const std::regex stray(R"((^|[^\w.-])()" + facts + R"()(?![\w.])|\b4\s*/\s*3\b|\b3\s*/\s*4\b)");
    for (const char* file : PAGE_FILES) {
        std::string text = PageFile(file);
        const std::string named = text;
        for (const NamedFact& fact : NAMED_FACTS) {
            if (std::string(fact.file) != file) continue;
            const std::regex pattern(fact.pattern);
            for (std::sregex_iterator it(named.begin(), named.end(), pattern), end; it != end; ++it) {
                text.replace(static_cast<std::size_t>(it->position(1)), static_cast<std::size_t>(it->length(1)),
                             static_cast<std::size_t>(it->length(1)), ' ');
            }
        }
        text = WithoutComments(text);
        for (const char* chance : NOT_A_FACT) {
            for (std::size_t at; (at = text.find(chance)) != std::string::npos;) {
                text.replace(at, std::string(chance).size(), " ");
            }
        }
        for (std::sregex_iterator it(text.begin(), text.end(), stray), end; it != end; ++it) {
            const auto line = std::count(text.begin(), text.begin() + it->position(), '\n') + 1;
            ADD_FAILURE() << file << " (line " << line << " without its comments) writes out a fact: \""
                          << (*it)[0].str() << "\"; name it where the page names it";
        }
    }
}

}  // namespace
