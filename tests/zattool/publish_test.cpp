// zattool publish: the site it writes (the page, each movie with its
// packed copy and poster, the index), the run after the next turn that
// rewrites only what changed, a damaged movie published with its whole
// turns, the movies and folders it refuses before writing anything, and
// faults on the way that leave every file of the site whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dos_file.h"
#include "fault_scope.h"
#include "movie_format.h"
#include "test_support.h"
#include "tool_run.h"
#include "zatplay_page_files.h"

namespace fs = std::filesystem;

namespace {

const auto& PAGE_FILES = ZATPLAY_PAGE_FILES;
// The site of two games: the page's files, three files a game, the index.
const std::string SITE_FILES = std::to_string(std::size(PAGE_FILES) + 2 * 3 + 1);
const std::string SITE_FILES_BUT_ONE_GAME = std::to_string(std::size(PAGE_FILES) + 3);

// A stand-in for zatplay's page: its files, each with a text of its own.
void WritePage(const std::string& folder) {
    fs::create_directories(folder);
    for (const char* file : PAGE_FILES) WriteWholeFile(folder + "/" + file, std::string("the page's ") + file);
}

void SetTime(const std::string& path, std::int64_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::int64_t TimeNanoseconds(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec;
}

// Every file under the folder: its bytes and its modification time.
struct SiteFile {
    std::string bytes;
    std::int64_t time = 0;
    bool operator==(const SiteFile&) const = default;
};
using SiteSnapshot = std::map<std::string, SiteFile>;

SiteSnapshot SnapshotSite(const std::string& folder = "site") {
    SiteSnapshot snapshot;
    if (!fs::exists(folder)) return snapshot;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().string();
        snapshot[path.substr(folder.size() + 1)] = {ReadWholeFile(path), TimeNanoseconds(path)};
    }
    return snapshot;
}

// The names whose file differs between the snapshots, or is in one only.
std::vector<std::string> Changed(const SiteSnapshot& before, const SiteSnapshot& after) {
    std::vector<std::string> names;
    for (const auto& [name, file] : after) {
        auto there = before.find(name);
        if (there == before.end() || !(there->second == file)) names.push_back(name);
    }
    for (const auto& [name, file] : before) {
        if (after.count(name) == 0) names.push_back(name + " (gone)");
    }
    return names;
}

// The gzip member's header fields and its unpacked bytes.
struct Unpacked {
    std::string name;
    std::uint32_t time = 0;
    std::string bytes;
};

Unpacked Gunzip(const std::string& packed) {
    Unpacked unpacked;
    z_stream stream{};
    char name[256] = "";
    gz_header header{};
    header.name = reinterpret_cast<Bytef*>(name);
    header.name_max = sizeof name;
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return unpacked;
    inflateGetHeader(&stream, &header);
    std::string out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (inflate(&stream, Z_FINISH) == Z_STREAM_END) {
        out.resize(stream.total_out);
        unpacked = {name, static_cast<std::uint32_t>(header.time), out};
    }
    inflateEnd(&stream);
    return unpacked;
}

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class PublishTest : public ::testing::Test {
protected:
    void SetUp() override {
        WritePage("page");
        ASSERT_TRUE(RecordSampleTurns("game2", 1, 3));
        ASSERT_TRUE(RecordSampleTurns("game1", 1, 5));
        SetTime("game1.ZAT", 1714566896);  // 2024-05-01T12:34:56Z
        SetTime("game2.ZAT", 1700000000);  // 2023-11-14T22:13:20Z
    }
    static std::vector<std::string> Publish(const std::vector<std::string>& movies) {
        std::vector<std::string> arguments = {"publish", "--page-dir", "page", "site"};
        arguments.insert(arguments.end(), movies.begin(), movies.end());
        return arguments;
    }
    ScratchFolder folder;
};

// Without --page-dir the build tree's zattool takes the page the build was
// given, which the build links beside it as an install puts the page.
TEST_F(PublishTest, WithoutPageDirTheBuildsOwnPageIsPublished) {
    if (std::string(ZAT_WEB_PAGE_DIR).empty()) GTEST_SKIP() << "this build was given no page (ZAT_WEB_PAGE_DIR)";
    ToolRun run = RunTool({"publish", "site", "game1.ZAT"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* file : PAGE_FILES) {
        EXPECT_TRUE(ReadWholeFile(std::string("site/zatplay/") + file) ==
                    ReadWholeFile(std::string(ZAT_WEB_PAGE_DIR) + "/" + file))
            << file;
    }
}

TEST_F(PublishTest, TheSiteHoldsThePageEachMovieItsPackedCopyItsPosterAndTheIndex) {
    ToolRun run = RunTool(Publish({"game1.ZAT", "game2.ZAT"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "site: 2 games, " + SITE_FILES + " files written, 0 unchanged\n");
    EXPECT_EQ(run.err, "");
    for (const char* file : PAGE_FILES) {
        EXPECT_EQ(ReadWholeFile(std::string("site/zatplay/") + file), ReadWholeFile(std::string("page/") + file));
    }
    const struct {
        const char* game;
        int turns;
        std::uint32_t time;
        const char* recorded;
    } games[] = {{"game1", 5, 1714566896, "2024-05-01T12:34:56Z"}, {"game2", 3, 1700000000, "2023-11-14T22:13:20Z"}};
    const std::string index = ReadWholeFile("site/index.html");
    for (const auto& game : games) {
        SCOPED_TRACE(game.game);
        const std::string movie = std::string(game.game) + ".ZAT";
        EXPECT_EQ(ReadWholeFile("site/" + movie), ReadWholeFile(movie));
        const Unpacked unpacked = Gunzip(ReadWholeFile("site/" + movie + ".gz"));
        EXPECT_EQ(unpacked.name, movie);
        EXPECT_EQ(unpacked.time, game.time);
        EXPECT_TRUE(unpacked.bytes == ReadWholeFile(movie));
        // The poster: the picture that frame gives of the last turn.
        ToolRun frame = RunTool({"frame", "--turn", std::to_string(game.turns), movie, "poster.png"});
        ASSERT_EQ(frame.exitCode, 0) << frame.err;
        EXPECT_TRUE(ReadWholeFile("site/" + std::string(game.game) + ".png") == ReadWholeFile("poster.png"));
        const std::string link = "<a href=\"zatplay/index.html?movie=..%2F" + movie + ".gz\">";
        EXPECT_TRUE(Holds(index, link + "<img src=\"" + game.game + ".png\""));
        EXPECT_TRUE(Holds(index, "<h2>" + link + game.game + "</a></h2>"));
        EXPECT_TRUE(Holds(
            index, std::to_string(game.turns) + " turns, the last recorded <time datetime=\"" + game.recorded + "\">"))
            << index;
    }
    EXPECT_LT(index.find("game1"), index.find("game2")) << "the games in the order given";
}

// A host with many games: each movie is played by a player of its own,
// which lets go of everything (its heap too) before the next, and is open
// only while it is published, so that the run does not stop at some count
// of movies and every poster is the one
// the movie gets when it is published alone, whatever movie came before.
TEST_F(PublishTest, ManyGamesInOneRunEachGetThePosterTheyGetAlone) {
    constexpr int GAMES = 24;  // more than one player's heap could hold
    std::vector<std::string> movies;
    for (int i = 1; i <= GAMES; ++i) {
        movies.push_back("g" + std::to_string(i) + ".ZAT");
        fs::copy_file(i % 2 == 1 ? "game1.ZAT" : "game2.ZAT", movies.back());
    }
    // Fewer files open at once than there are games: each movie is open
    // only while the run is at it.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    rlimit fewFiles = limit;
    fewFiles.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &fewFiles), 0);
    ToolRun run = RunTool(Publish(movies));
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "site: " + std::to_string(GAMES) + " games, " +
                           std::to_string(std::size(PAGE_FILES) + GAMES * 3 + 1) + " files written, 0 unchanged\n");
    for (const std::string& movie : movies) {
        SCOPED_TRACE(movie);
        ToolRun alone = RunTool({"publish", "--page-dir", "page", "alone", movie});
        ASSERT_EQ(alone.exitCode, 0) << alone.err;
        const std::string poster = movie.substr(0, movie.size() - 4) + ".png";
        EXPECT_TRUE(ReadWholeFile("site/" + poster) == ReadWholeFile("alone/" + poster));
        fs::remove_all("alone");
    }
}

TEST_F(PublishTest, ARunAfterTheNextTurnRewritesOnlyThatGamesFilesAndTheIndex) {
    ASSERT_EQ(RunTool(Publish({"game1.ZAT", "game2.ZAT"})).exitCode, 0);
    // Times in the past, so that any file written again has a time of its own.
    for (const auto& [name, file] : SnapshotSite()) SetTime("site/" + name, 1600000000);
    const SiteSnapshot first = SnapshotSite();

    ToolRun again = RunTool(Publish({"game1.ZAT", "game2.ZAT"}));
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, "site: 2 games, 0 files written, " + SITE_FILES + " unchanged\n");
    EXPECT_EQ(Changed(first, SnapshotSite()), std::vector<std::string>());

    ASSERT_TRUE(RecordSampleTurns("game1", 6, 6));
    ToolRun next = RunTool(Publish({"game1.ZAT", "game2.ZAT"}));
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(next.out, "site: 2 games, 4 files written, " + SITE_FILES_BUT_ONE_GAME + " unchanged\n");
    const SiteSnapshot after = SnapshotSite();
    EXPECT_EQ(Changed(first, after),
              (std::vector<std::string>{"game1.ZAT", "game1.ZAT.gz", "game1.png", "index.html"}));
    EXPECT_TRUE(after.at("game1.ZAT").bytes == ReadWholeFile("game1.ZAT"));
    EXPECT_TRUE(Holds(after.at("index.html").bytes, "6 turns, the last recorded"));
}

// A host's cron job with umask 077 publishes the next turn into a site
// that the web server reads through its group or as anyone: every file it
// rewrites keeps the mode it had, and a new one takes the umask.
TEST_F(PublishTest, ARunUnderAnotherUmaskKeepsTheModesOfTheFilesItRewrites) {
    ASSERT_EQ(RunTool(Publish({"game1.ZAT"})).exitCode, 0);
    const std::map<std::string, mode_t> modes = {
        {"site/game1.ZAT", 0640}, {"site/game1.ZAT.gz", 0604}, {"site/game1.png", 0644}, {"site/index.html", 0664}};
    for (const auto& [name, mode] : modes) ASSERT_EQ(chmod(name.c_str(), mode), 0) << name;
    ASSERT_TRUE(RecordSampleTurns("game1", 6, 6));
    std::vector<std::string> both = Publish({"game1.ZAT", "game2.ZAT"});
    std::string line;
    for (const std::string& word : both) line += " " + word;
    ToolRun run = RunToolWithin(0, line, "", "umask 077; ");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "site: 2 games, 7 files written, " + std::to_string(std::size(PAGE_FILES)) + " unchanged\n");
    auto modeOf = [](const std::string& name) {
        struct stat status {};
        EXPECT_EQ(stat(name.c_str(), &status), 0) << name;
        return status.st_mode & 07777;
    };
    for (const auto& [name, mode] : modes) EXPECT_EQ(modeOf(name), mode) << name;
    EXPECT_EQ(modeOf("site/game2.ZAT"), 0600u) << "a new file: 0666 less the umask";
}

TEST_F(PublishTest, OutsideTextIsEscapedInTheIndexAndEncodedInItsAddresses) {
    std::string movie = ReadWholeFile("game2.ZAT");
    const std::string race = "<i>Ev&l\"";
    movie.replace(RACE_NAME_ARRAY_OFFSET + RACE_LABELS_OFFSET, race.size(), race);
    const std::string name = "<b>&\"x' #1?.ZAT";
    WriteWholeFile(name, movie);
    ToolRun run = RunTool(Publish({name}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string index = ReadWholeFile("site/index.html");
    EXPECT_TRUE(Holds(index,
                      "<h2><a href=\"zatplay/index.html?movie=..%2F%253Cb%253E%2526%2522x%2527%2520%25231%253F."
                      "ZAT.gz\">&lt;b&gt;&amp;&quot;x&#39; #1?</a></h2>"))
        << index;
    EXPECT_TRUE(Holds(index, "<img src=\"%3Cb%3E%26%22x%27%20%231%3F.png\""));
    EXPECT_TRUE(Holds(index, "&lt;i&gt;Ev&amp;l&quot;"));
    EXPECT_FALSE(Holds(index, "<i>") || Holds(index, "<b>"));
    EXPECT_TRUE(fs::exists("site/<b>&\"x' #1?.png"));
}

TEST_F(PublishTest, ADamagedMovieIsPublishedWithItsWholeTurnsAndTheRunSaysSoAndFails) {
    const std::string five = ReadWholeFile("game1.ZAT");
    ASSERT_TRUE(RecordSampleTurns("game1", 6, 6));
    const std::string six = ReadWholeFile("game1.ZAT");
    WriteWholeFile("torn.ZAT", six.substr(0, five.size() + (six.size() - five.size()) / 2));
    ToolRun run = RunTool(Publish({"game2.ZAT", "torn.ZAT"}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.starts_with("zattool: torn.ZAT: damaged at byte ")) << run.err;
    EXPECT_TRUE(run.err.ends_with(", after 5 whole turns; publishing those turns\n")) << run.err;
    EXPECT_EQ(run.out, "site: 2 games, " + SITE_FILES + " files written, 0 unchanged\n");
    EXPECT_TRUE(ReadWholeFile("site/torn.ZAT") == five);
    EXPECT_TRUE(Gunzip(ReadWholeFile("site/torn.ZAT.gz")).bytes == five);
    EXPECT_TRUE(Holds(ReadWholeFile("site/index.html"), "5 turns, the last recorded"));
}

TEST_F(PublishTest, WhatCannotBePublishedIsRefusedBeforeAnythingIsWritten) {
    WriteWholeFile("prologue.ZAT", ReadWholeFile("game1.ZAT").substr(0, MOVIE_PROLOGUE_SIZE));
    WriteWholeFile("game1.mov", ReadWholeFile("game1.ZAT"));
    fs::create_directory("other");
    WriteWholeFile("other/GAME1.zat", ReadWholeFile("game1.ZAT"));
    WriteWholeFile("afile", "not a folder");
    fs::create_directory("half");
    WriteWholeFile("half/index.html", "");
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string err;
    } cases[] = {
        {Publish({"game1.ZAT", "absent.ZAT"}), 1, "zattool: absent.ZAT: no such movie\n"},
        {Publish({"game1.ZAT", "prologue.ZAT"}), 1, "zattool: prologue.ZAT: the movie holds no turns\n"},
        {Publish({"-"}), 2, "zattool: -: publish needs the movie's own file, whose name and time the site shows\n"},
        {Publish({"game1.mov"}), 2,
         "zattool: game1.mov: publish takes movies named NAME.ZAT (any case), of which it names the site's "
         "files\n"},
        {Publish({"game1.ZAT", "other/GAME1.zat"}), 2,
         "zattool: other/GAME1.zat: would be published as GAME1.zat, as game1.ZAT is; give each game once\n"},
        {{"publish", "--page-dir", "half", "site", "game1.ZAT"},
         1,
         "zattool: half: holds no zatplay page: no zatplay-page.js, zatplay-story.js, zatplay.css, zatplay-overlay.js "
         "nor zatplay.js\n"},
        {{"publish", "--page-dir", "page", "afile", "game1.ZAT"}, 1, "zattool: afile: not a folder\n"},
        {{"publish", "--page-dir", "page", "no/site", "game1.ZAT"}, 1, "zattool: no/site: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, c.err);
        EXPECT_FALSE(fs::exists("site"));
        EXPECT_EQ(ReadWholeFile("afile"), "not a folder");
    }
}

TEST_F(PublishTest, AFaultOnTheWayLeavesEveryFileOfTheSiteWholeAndTheOldIndex) {
    ASSERT_EQ(RunToolInProcess(Publish({"game1.ZAT", "game2.ZAT"})).exitCode, 0);
    const SiteSnapshot old = SnapshotSite();
    ASSERT_TRUE(RecordSampleTurns("game1", 6, 6));
    fs::copy("site", "site-before", fs::copy_options::recursive);
    ASSERT_EQ(RunToolInProcess(Publish({"game1.ZAT", "game2.ZAT"})).exitCode, 0);
    const SiteSnapshot updated = SnapshotSite();
    fs::remove_all("site");

    for (const char* file : {"game1.ZAT", "game1.ZAT.gz", "game1.png", "index.html"}) {
        for (const char* failing : {"create", "write", "sync", "close", "rename"}) {
            SCOPED_TRACE(std::string(file) + ", " + failing + " fails");
            fs::remove_all("site");
            fs::copy("site-before", "site", fs::copy_options::recursive);
            const std::string target = std::string("site/") + file;
            ToolRun run;
            {
                FaultScope fault([&](std::string_view operation, std::string_view name) {
                    return operation == failing && name.starts_with(target) &&
                           (name == target || name.substr(target.size()).starts_with(".partial-"));
                });
                run = RunToolInProcess(Publish({"game1.ZAT", "game2.ZAT"}));
            }
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, "zattool: " + target + ": Input/output error\n");
            const SiteSnapshot after = SnapshotSite();
            EXPECT_EQ(after.size(), old.size()) << "no temporary file is left";
            for (const auto& [name, there] : after) {
                EXPECT_TRUE(there.bytes == old.at(name).bytes || there.bytes == updated.at(name).bytes) << name;
            }
            EXPECT_TRUE(after.at(file).bytes == old.at(file).bytes) << "the failing file stays as it was";
            EXPECT_TRUE(after.at("index.html").bytes == old.at("index.html").bytes) << "the old index names it";
        }
    }
    // A site folder that takes no new file at all: nothing changes.
    fs::remove_all("site");
    fs::copy("site-before", "site", fs::copy_options::recursive);
    const SiteSnapshot before = SnapshotSite();
    ToolRun run;
    {
        FaultScope fault([](std::string_view operation, std::string_view name) {
            if (operation != "create" || !name.starts_with("site/")) return false;
            errno = EACCES;
            return true;
        });
        run = RunToolInProcess(Publish({"game1.ZAT", "game2.ZAT"}));
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "zattool: site/game1.ZAT: Permission denied\n");
    EXPECT_EQ(Changed(before, SnapshotSite()), std::vector<std::string>());
}

}  // namespace
