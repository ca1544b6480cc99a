// How zatplay's web page loads a movie: it tells the download's progress as
// the bytes arrive and plays a movie of up to 64 MiB; a larger one it
// refuses before the browser holds it: by the response's Content-Length, by
// counting the bytes of a response that does not say (and then stops it),
// by the size of a chosen file, by the unpacked bytes of a packed (.gz)
// movie. After a refusal it waits for another movie.
// The big responses are zeros, made up by browser/made_up_responses.mjs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "recorded_session.h"
#include "test_support.h"
#include "web_page_fixture.h"

namespace {

using nlohmann::json;

constexpr std::uint64_t MOVIE_SIZE_LIMIT = 64 * 1024 * 1024;  // the page's
const std::string LIMIT_BYTES = std::to_string(MOVIE_SIZE_LIMIT);
const std::string PAST_LIMIT_BYTES = std::to_string(MOVIE_SIZE_LIMIT + 1);

// A file of that size that takes no room on the disk.
void WriteSparseFile(const std::filesystem::path& file, std::uint64_t size) {
    std::ofstream(file).close();
    std::filesystem::resize_file(file, size);
}

std::string TooLargeText(const std::string& name) {
    return name + " is larger than 64 MB, the most this page plays: play it with zatplay on your computer.";
}

// A progress text of the page's message: "Loading NAME: 3.2 of 11.0 MB",
// or without " of ..." when the size is not known; in bytes, to the
// precision shown.
struct Progress {
    double received;
    std::optional<double> expected;
};

std::vector<Progress> ProgressTold(const json& messages, const std::string& name) {
    static const std::regex amounts("([0-9.]+)(?: of ([0-9.]+))? (KB|MB)");
    const std::string prefix = "Loading " + name + ": ";
    std::vector<Progress> told;
    for (const json& message : messages) {
        std::string text = message.get<std::string>();
        std::smatch match;
        if (text.rfind(prefix, 0) != 0) continue;
        const std::string rest = text.substr(prefix.size());
        if (!std::regex_match(rest, match, amounts)) {
            ADD_FAILURE() << "a progress text of another form: " << text;
            continue;
        }
        const double unit = match[3] == "KB" ? 1024.0 : 1024.0 * 1024.0;
        Progress progress{std::stod(match[1]) * unit, std::nullopt};
        if (match[2].matched) progress.expected = std::stod(match[2]) * unit;
        told.push_back(progress);
    }
    return told;
}

TEST_F(PlayerWebTest, RefusesAMovieLargerThanTheLimitBeforeHoldingItAndWaitsForAnother) {
    WriteSparseFile("over.ZAT", MOVIE_SIZE_LIMIT + 1);
    // More than a browser reads into memory: the page gets past it only
    // when it does not read it.
    WriteSparseFile("huge.ZAT", std::uint64_t{1} << 40);
    // Small packed, a byte past the limit unpacked: its unpacked bytes count.
    WriteSparseFile("unpacked.ZAT", MOVIE_SIZE_LIMIT + 1);
    ASSERT_EQ(std::system("gzip -1 -c unpacked.ZAT > packed.ZAT.gz"), 0);
    struct Case {
        std::string what;
        json steps;             // up to the movie's arrival
        std::string name;       // in the page's message
        std::string served;     // the made-up response, if any
        bool countedPastLimit;  // without Content-Length: read to past the limit
    };
    const std::string pastByLength = "/zeros/length/" + PAST_LIMIT_BYTES + "/game1.ZAT";
    const std::string endless = "/zeros/endless/game2.ZAT";
    const json openTheIdlePage = {{{"open", "/"}}, {{"waitState", "idle"}}};
    const Case cases[] = {
        {"Content-Length a byte past the limit",
         {{{"open", "/?movie=" + pastByLength}}},
         "game1.ZAT",
         pastByLength,
         false},
        {"a chunked response without end", {{{"open", "/?movie=" + endless}}}, "game2.ZAT", endless, true},
        {"a file a byte past the limit", Then(openTheIdlePage, {{{"upload", (scratch.path() / "over.ZAT").string()}}}),
         "over.ZAT", "", false},
        {"a file of a terabyte", Then(openTheIdlePage, {{{"upload", (scratch.path() / "huge.ZAT").string()}}}),
         "huge.ZAT", "", false},
        {"a packed movie by address", {{{"open", "/?movie=packed.ZAT.gz"}}}, "packed.ZAT.gz", "", false},
        {"a packed file", Then(openTheIdlePage, {{{"upload", (scratch.path() / "packed.ZAT.gz").string()}}}),
         "packed.ZAT.gz", "", false},
    };
    json steps = json::array();
    for (const Case& c : cases) {
        steps = Then(steps, c.steps);
        steps.push_back({{"waitPanel", TooLargeText(c.name)}, {"timeoutMs", 20000}});
        steps.push_back({{"note", c.what}});
        if (!c.served.empty()) steps.push_back({{"waitCut", c.served}});
    }
    // From there the picker plays a movie.
    steps.push_back({{"upload", (scratch.path() / RECORDED_MOVIE).string()}});
    json result = Drive(Then(steps, PLAY_AND_LEAVE));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const json& note = result["notes"][c.what];
        EXPECT_EQ(note["state"], "idle");
        std::string panel = note.value("panel", std::string());
        EXPECT_NE(panel.find("Open a movie"), std::string::npos) << panel;
        EXPECT_NE(panel.find("(.ZAT or .ZAT.gz file, up to 64 MB)"), std::string::npos) << panel;
        if (c.served.empty()) continue;
        // The page had the browser close it (waitCut), and without
        // Content-Length only once the bytes had passed the limit.
        const json& served = result["served"][c.served];
        std::uint64_t sent = served.value("sent", std::uint64_t{0});
        if (c.countedPastLimit) {
            EXPECT_GT(sent, MOVIE_SIZE_LIMIT);
        } else {
            EXPECT_LT(sent, MOVIE_SIZE_LIMIT);
        }
    }
    EXPECT_EQ(result["turns"], std::to_string(RECORDED_TURNS)) << PanelText(result);
}

TEST_F(PlayerWebTest, TellsTheDownloadsProgressAndPlaysAMovieUpToTheLimit) {
    WriteSparseFile("limit.ZAT", MOVIE_SIZE_LIMIT);
    enum class Told { sizeToo, receivedOnly, nothing };
    struct Case {
        std::string what;
        json steps;
        std::string name;
        Told progress;
    };
    // The sample movie comes in two halves, 300 ms apart.
    const std::string halves = std::string("/halves/") + RECORDED_MOVIE;
    const std::string halvesUnsized = std::string("/halves-unsized/") + RECORDED_MOVIE;
    const std::string atLimit = "/zeros/length/" + LIMIT_BYTES + "/limit.ZAT";
    const Case cases[] = {
        {"with Content-Length", {{{"open", "/?movie=" + halves}}}, RECORDED_MOVIE, Told::sizeToo},
        {"chunked", {{{"open", "/?movie=" + halvesUnsized}}}, RECORDED_MOVIE, Told::receivedOnly},
        {"the limit by address", {{{"open", "/?movie=" + atLimit}}}, "limit.ZAT", Told::sizeToo},
        {"the limit by file",
         {{{"open", "/"}}, {{"waitState", "idle"}}, {{"upload", (scratch.path() / "limit.ZAT").string()}}},
         "limit.ZAT",
         Told::nothing},
    };
    json steps = json::array();
    for (const Case& c : cases) {
        steps = Then(steps, c.steps);
        steps.push_back({{"waitState", "running"}, {"timeoutMs", 20000}});
        steps.push_back({{"note", c.what}});
    }
    json result = Drive(steps);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const json& note = result["notes"][c.what];
        EXPECT_EQ(note["state"], "running");
        if (c.progress == Told::nothing) continue;
        std::vector<Progress> told = ProgressTold(note["messages"], c.name);
        ASSERT_FALSE(told.empty()) << note["messages"];
        // Told while the movie arrived: a count between none and all of it.
        const double whole = told.back().received;
        bool partway = false;
        for (const Progress& progress : told) {
            partway = partway || (progress.received > 0 && progress.received < whole);
            if (c.progress == Told::sizeToo) {
                EXPECT_EQ(progress.expected, whole) << note["messages"];
            } else {
                EXPECT_EQ(progress.expected, std::nullopt) << note["messages"];
            }
        }
        EXPECT_TRUE(partway) << note["messages"];
    }
    EXPECT_EQ(result["served"][atLimit]["sent"], MOVIE_SIZE_LIMIT);
}

}  // namespace
