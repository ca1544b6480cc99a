// The site that zattool publish writes, served as a web server serves it:
// its index lists each game with its turns and poster and links to the
// page, which plays the game; and a page open on a game while the host
// records and publishes the next turn offers that turn after its next
// question to the server (a range request, or the whole movie from a
// server without ranges), and shows it when asked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "recorded_session.h"
#include "test_support.h"
#include "web_page_fixture.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class PlayerWebPublishTest : public PlayerWebTest {
protected:
    // zattool publish site sample.ZAT, with the page under test.
    json PublishCommand() const {
        return json::array({ZATTOOL_PATH, "publish", "--page-dir", pageFolder_.string(), "site", RECORDED_MOVIE});
    }
    void Publish() {
        std::string command;
        for (const auto& word : PublishCommand()) command += "'" + word.get<std::string>() + "' ";
        ASSERT_EQ(std::system((command + "> publish.log 2>&1").c_str()), 0) << ReadWholeFile("publish.log");
    }
    // The host's batch after turn 13: the sample game's files, zat, publish.
    json NextTurnSteps() const {
        return {{{"run", {SAMPLEGAME_PATH, "--seed", "1", "--turn", "13", "host"}}},
                {{"run", {ZAT_PATH, "/Whost", "sample"}}},
                {{"run", PublishCommand()}}};
    }
};

json ToTheMap(int turn) {
    return {
        {{"waitState", "running"}}, {{"pause", 1500}}, {{"key", "Enter"}}, {{"waitTurn", turn}, {"timeoutMs", 10000}}};
}

TEST_F(PlayerWebPublishTest, TheIndexListsTheGameWithItsPosterAndItsLinkPlaysIt) {
    Publish();
    const std::string index = ReadWholeFile("site/index.html");
    EXPECT_NE(index.find("12 turns, the last recorded <time"), std::string::npos) << index;
    json steps = {{{"open", "/site/"}},
                  {{"waitImage", "img[src^='sample.png']"}},
                  {{"note", "index"}},
                  {{"clickElement", "a[href='sample.html'] img"}}};
    steps = Then(steps, ToTheMap(1));
    json result = Drive(steps);
    EXPECT_EQ(result["notes"]["index"]["title"], "Games: sample");
    const json& images = result["notes"]["index"]["images"];
    ASSERT_EQ(images.size(), 1u);
    EXPECT_TRUE(images[0]["src"].get<std::string>().starts_with("sample.png?v=")) << images;
    EXPECT_EQ(images[0]["width"], 320);
    EXPECT_EQ(result["title"], "sample.ZAT");
    EXPECT_EQ(result["turns"], std::to_string(RECORDED_TURNS));
    EXPECT_EQ(result["state"], "running");
}

// A link to a game's page with a turn, as a chat shows it: the page
// forwards to the player with the movie and its own parameters.
TEST_F(PlayerWebPublishTest, AGamesPageForwardsItsParametersToThePlayer) {
    Publish();
    json steps = {{{"open", "/site/sample.html?turn=5"}}};
    steps = Then(steps, ToTheMap(5));
    json result = Drive(steps);
    EXPECT_EQ(result["title"], "sample.ZAT");
    EXPECT_EQ(result["turn"], "5");
    EXPECT_EQ(result["turns"], std::to_string(RECORDED_TURNS));
}

TEST_F(PlayerWebPublishTest, AnOpenPageOffersATurnPublishedSinceAndShowsIt) {
    struct Case {
        const char* what;
        std::string movie;  // as the page is given it
    };
    const Case cases[] = {
        {"the packed movie; its raw copy asked for the bytes past those the page has", "../sample.ZAT.gz"},
        {"a server that answers every range with the whole movie", "/no-ranges/site/sample.ZAT"},
    };
    // The game after its twelfth turn, as each case begins.
    fs::copy_file(RECORDED_MOVIE, "turn12.ZAT");
    fs::copy_file("sample.TMP", "turn12.TMP");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::copy_file("turn12.ZAT", RECORDED_MOVIE, fs::copy_options::overwrite_existing);
        fs::copy_file("turn12.TMP", "sample.TMP", fs::copy_options::overwrite_existing);
        Publish();
        json steps = {{{"open", "/site/zatplay/index.html?poll=1&movie=" + c.movie}}};
        steps = Then(steps, ToTheMap(1));
        steps.push_back({{"scrub", 5}});
        steps.push_back({{"waitTurn", 5}});
        steps.push_back({{"pause", 2500}});  // questions that find nothing new
        steps.push_back({{"note", "before"}});
        steps = Then(steps, NextTurnSteps());
        steps.push_back({{"waitText", {"#new-turns", "Turn 13 was published \u2014 show it"}}, {"timeoutMs", 10000}});
        steps.push_back({{"note", "offered"}});
        steps.push_back({{"clickElement", "#new-turns"}});
        // The movie was shown already: no revision screen to leave again.
        steps.push_back({{"waitState", "running"}});
        steps.push_back({{"waitTurn", 13}, {"timeoutMs", 10000}});
        json result = Drive(steps);
        const json& before = result["notes"]["before"];
        EXPECT_EQ(before["turns"], "12");
        EXPECT_EQ(before["newTurns"], "") << "nothing offered while nothing was published";
        const json& offered = result["notes"]["offered"];
        EXPECT_EQ(offered["turn"], "5") << "the offer leaves the player where it is";
        EXPECT_EQ(offered["turns"], "12");
        EXPECT_EQ(result["turns"], "13");
        EXPECT_EQ(result["turn"], "13");
        EXPECT_EQ(result["newTurns"], "");
    }
}

}  // namespace
