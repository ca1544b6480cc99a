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

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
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
// Each game's files: the movie, its .gz, poster, description and page.
constexpr std::size_t GAME_FILES = 5;
// The site of two games: the page's files, each game's, the index and 404.html.
const std::string SITE_FILES = std::to_string(std::size(PAGE_FILES) + 2 * GAME_FILES + 2);
const std::string SITE_FILES_BUT_ONE_GAME = std::to_string(std::size(PAGE_FILES) + GAME_FILES + 1);

// A stand-in for zatplay's page: its files, each with a text of its own,
// index.html naming the scripts and the style as the page's does, and the
// page script naming zatplay.js.
std::string StandInPageFile(const std::string& file, const std::string& zatplay = "zatplay") {
    if (file == "index.html") {
        return "<link rel=\"stylesheet\" href=\"zatplay.css\"><link rel=\"icon\" href=\"favicon.svg\">"
               "<script src=\"zatplay-story.js\"></script><script src=\"zatplay-page.js\"></script>";
    }
    if (file == "zatplay-page.js") return "script.src = 'zatplay.js'; // the page's zatplay-page.js";
    if (file == "zatplay.js") return "the page's " + zatplay;
    return "the page's " + file;
}

void WritePage(const std::string& folder) {
    fs::create_directories(folder);
    for (const char* file : PAGE_FILES) WriteWholeFile(folder + "/" + file, StandInPageFile(file));
}

// The files of the site's page folder whose names begin as the page's
// file does, without its extension: zatplay-page.*.js for zatplay-page.js.
std::vector<std::string> SiteNamesOf(const std::string& file, const std::string& site = "site") {
    const std::string stem = file.substr(0, file.rfind('.')) + ".";
    const std::string extension = file.substr(file.rfind('.'));
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(site + "/zatplay")) {
        const std::string name = entry.path().filename().string();
        if (name == file || (name.starts_with(stem) && name.ends_with(extension) &&
                             name.size() == stem.size() + 16 + extension.size())) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Sets access and modification time alike, to a whole second. A failed ASSERT leaves only this
// function; the calling test is marked as failed but runs on.
void SetTime(const std::string& path, std::int64_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::int64_t TimeNanoseconds(const std::string& path) {
    // Zeroed first, so a file that cannot be read for its status gives time 0.
    struct stat status {};
    stat(path.c_str(), &status);
    // Nanoseconds, so that two writes within the same second can still be told apart.
    return status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec;
}

// Every file under the folder: its bytes and its modification time.
struct SiteFile {
    std::string bytes;
    std::int64_t time = 0;
    // The time counts as well as the bytes: a file rewritten with the same contents is a changed
    // file.
    bool operator==(const SiteFile&) const = default;
};
using SiteSnapshot = std::map<std::string, SiteFile>;

SiteSnapshot SnapshotSite(const std::string& folder = "site") {
    SiteSnapshot snapshot;
    // A missing folder gives an empty snapshot; the iterator below would throw on it.
    if (!fs::exists(folder)) return snapshot;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().string();
        // The key is the path below the folder: site/zatplay/x becomes zatplay/x. The folder must
        // be passed without a trailing slash, or the cut would take one character too many.
        snapshot[path.substr(folder.size() + 1)] = {ReadWholeFile(path), TimeNanoseconds(path)};
    }
    return snapshot;
}

// The names whose file differs between the snapshots, or is in one only.
std::vector<std::string> Changed(const SiteSnapshot& before, const SiteSnapshot& after) {
    // New and changed names come first, in the map's sorted order, then those that are gone.
    // Expected lists have to follow that order.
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

// Unpacks in a single call and returns an empty result on any failure, so the caller's comparisons
// fail instead of the helper.
Unpacked Gunzip(const std::string& packed) {
    Unpacked unpacked;
    z_stream stream{};
    char name[256] = "";
    // zlib fills this in while it inflates, name buffer included, so both must live until inflate
    // returns. It has to be registered after inflateInit2 and before the first inflate.
    gz_header header{};
    header.name = reinterpret_cast<Bytef*>(name);
    header.name_max = sizeof name;
    // 15 is the largest window; adding 16 makes zlib accept only the gzip format, so a bare zlib
    // stream fails.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return unpacked;
    inflateGetHeader(&stream, &header);
    // Room for one mebibyte. A movie that unpacks to more would not reach the end of the stream
    // and would come back empty.
    std::string out(1 << 20, '\0');
    // The cast is for zlib's non-const pointer; inflate does not write to its input.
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

// Every test starts from the same folder: a page, game1 with 5 turns and game2 with 3.
class PublishTest : public ::testing::Test {
protected:
    void SetUp() override {
        WritePage("page");
        ASSERT_TRUE(RecordSampleTurns("game2", 1, 3));
        ASSERT_TRUE(RecordSampleTurns("game1", 1, 5));
        // Set after the recording, which would otherwise leave the current time on the file.
        SetTime("game1.ZAT", 1714566896);  // 2024-05-01T12:34:56Z
        SetTime("game2.ZAT", 1700000000);  // 2023-11-14T22:13:20Z
    }
    // Only builds the argument list; the test passes it to RunTool or RunToolInProcess.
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
    // The real page's scripts and style are each named where they are
    // loaded, so each takes its hashed name; the rest is the page's bytes.
    const std::string index = ReadWholeFile("site/zatplay/index.html");
    const std::string script = ReadWholeFile("site/zatplay/" + SiteNamesOf("zatplay-page.js").at(0));
    for (const char* file : PAGE_FILES) {
        SCOPED_TRACE(file);
        const std::vector<std::string> names = SiteNamesOf(file);
        ASSERT_EQ(names.size(), 1u);
        const std::string& name = names[0];
        EXPECT_EQ(name == file, std::string(file) == "index.html" || std::string(file) == "favicon.svg");
        if (name != file) {
            EXPECT_TRUE(Holds(index, "\"" + name + "\"") || Holds(script, "'" + name + "'"));
        }
        if (std::string(file) != "index.html" && std::string(file) != "zatplay-page.js") {
            EXPECT_TRUE(ReadWholeFile("site/zatplay/" + name) ==
                        ReadWholeFile(std::string(ZAT_WEB_PAGE_DIR) + "/" + file));
        }
    }
}

TEST_F(PublishTest, TheSiteHoldsThePageEachMovieItsPackedCopyItsPosterAndTheIndex) {
    ToolRun run = RunTool(Publish({"game1.ZAT", "game2.ZAT"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "site: 2 games, " + SITE_FILES + " files written, 0 unchanged\n");
    EXPECT_EQ(run.err, "");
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
        const std::string link = "<a href=\"" + std::string(game.game) + ".html\">";
        EXPECT_TRUE(Holds(index, link + "<img src=\"" + game.game + ".png?v=")) << index;
        EXPECT_TRUE(Holds(index, "<h2>" + link + game.game + "</a></h2>"));
        // The poster's counter shows the turn after the last, the ships
        // arrived: the index says so in the words the page's timeline uses.
        const std::string shown = std::to_string(game.turns + 1);
        EXPECT_TRUE(Holds(index, std::to_string(game.turns) + " turns, the last recorded <time datetime=\"" +
                                     game.recorded + "\">" + game.recorded + "</time> \u00b7 the map shows " + shown +
                                     ", the turn to come</p>"))
            << index;
        EXPECT_TRUE(Holds(index, std::string("alt=\"") + game.game + " at turn " + std::to_string(game.turns) +
                                     " \u00b7 the map shows " + shown + ", the turn to come\""));
    }
    EXPECT_LT(index.find("game1"), index.find("game2")) << "the games in the order given";
    // One wording of the map's counter: the page's, as its timeline says it.
    EXPECT_TRUE(Holds(ReadWholeFile(std::string(ZAT_SOURCE_DIR) + "/player/web/zatplay-page.js"),
                      "' \\u00b7 the map shows ' + view.mapTurn + ', the turn to come'"));
}

// A host with many games: each movie is played by a player of its own,
// which lets go of everything (its heap too) before the next, and is open
// only while it is published, so that the run does not stop at some count
// of movies and every poster is the one
// the movie gets when it is published alone, whatever movie came before.
// The page's scripts and style under names that carry a hash of their
// bytes, named so where they are loaded: a new zatplay.js gives a new
// zatplay-page.js too (it names it), the page's others keep theirs, and
// the files of the page before stay for a browser that holds its index,
// also through the runs after the upgrade; those of the pages before that
// go, and a host's own files in the folder stay.
TEST_F(PublishTest, ThePagesFilesCarryAHashOfTheirBytesInTheirNames) {
    ASSERT_EQ(RunTool(Publish({"game1.ZAT"})).exitCode, 0);
    auto only = [](const char* file) {
        const std::vector<std::string> names = SiteNamesOf(file);
        EXPECT_EQ(names.size(), 1u) << file;
        return names.empty() ? std::string() : names[0];
    };
    const std::string zatplay = only("zatplay.js"), script = only("zatplay-page.js"), story = only("zatplay-story.js"),
                      style = only("zatplay.css");
    for (const std::string& name : {zatplay, script, story, style}) EXPECT_NE(name.find('.'), name.rfind('.')) << name;
    EXPECT_EQ(only("favicon.svg"), "favicon.svg");
    EXPECT_EQ(ReadWholeFile("site/zatplay/" + zatplay), StandInPageFile("zatplay.js"));
    EXPECT_EQ(ReadWholeFile("site/zatplay/" + script), "script.src = '" + zatplay + "'; // the page's zatplay-page.js");
    EXPECT_EQ(ReadWholeFile("site/zatplay/index.html"),
              "<link rel=\"stylesheet\" href=\"" + style + "\"><link rel=\"icon\" href=\"favicon.svg\"><script src=\"" +
                  story + "\"></script><script src=\"" + script + "\"></script>");

    WriteWholeFile("page/zatplay.js", StandInPageFile("zatplay.js", "next zatplay"));
    ToolRun upgraded = RunTool(Publish({"game1.ZAT"}));
    ASSERT_EQ(upgraded.exitCode, 0) << upgraded.err;
    EXPECT_EQ(upgraded.out, "site: 1 game, 3 files written, " +
                                std::to_string(std::size(PAGE_FILES) - 3 + GAME_FILES + 2) + " unchanged\n")
        << "zatplay.js, zatplay-page.js and index.html";
    EXPECT_EQ(SiteNamesOf("zatplay.js").size(), 2u);
    EXPECT_EQ(SiteNamesOf("zatplay-page.js").size(), 2u);
    EXPECT_EQ(SiteNamesOf("zatplay.css"), std::vector<std::string>{style});

    // The files as the hours between the runs leave them: the first page's
    // older than the second's, and a host's own files beside them.
    for (const fs::directory_entry& entry : fs::directory_iterator("site/zatplay")) {
        const bool first = entry.path().filename() == zatplay || entry.path().filename() == script;
        SetTime(entry.path().string(), first ? 1700000000 : 1700003600);
    }
    const std::vector<std::string> hosts = {"zatplay.0123456789abcdef.txt", "notes.txt", "zatplay.0123456789abcde.js"};
    for (const std::string& file : hosts) WriteWholeFile("site/zatplay/" + file, "the host's");
    const std::vector<std::string> second = SiteNamesOf("zatplay.js");
    ASSERT_EQ(RunTool(Publish({"game1.ZAT"})).exitCode, 0);
    EXPECT_EQ(SiteNamesOf("zatplay.js"), second) << "the run after the upgrade keeps the page before";

    WriteWholeFile("page/zatplay.js", StandInPageFile("zatplay.js", "third zatplay"));
    ToolRun third = RunTool(Publish({"game1.ZAT"}));
    ASSERT_EQ(third.exitCode, 0) << third.err;
    EXPECT_TRUE(Holds(third.out, ", 2 of older pages removed\n")) << third.out;
    for (const char* file : {"zatplay.js", "zatplay-page.js"}) {
        const std::vector<std::string> names = SiteNamesOf(file);
        EXPECT_EQ(names.size(), 2u) << file;
        EXPECT_EQ(std::count(names.begin(), names.end(), file == std::string("zatplay.js") ? zatplay : script), 0)
            << "the first page's " << file;
    }
    EXPECT_EQ(SiteNamesOf("zatplay.css"), std::vector<std::string>{style});
    for (const std::string& file : hosts) EXPECT_TRUE(fs::exists("site/zatplay/" + file)) << file;
}

// What a chat shows of a link: the game's page names the game and its last
// turn, carries the og: tags with its poster and forwards to the player;
// the index names its games and shows the latest one's poster; 404.html
// leads back to the games. With --site-url the addresses are whole.
TEST_F(PublishTest, EachGameHasAPageThatAChatShowsAndTheIndexAndThe404LeadToIt) {
    const std::string site = "https://example.org/games/";
    ASSERT_EQ(RunTool({"publish", "--page-dir", "page", "--site-url", "https://example.org/games", "site", "game2.ZAT",
                       "game1.ZAT"})
                  .exitCode,
              0);
    const std::string page = ReadWholeFile("site/game1.html");
    const std::string index = ReadWholeFile("site/index.html");
    const std::string missing = ReadWholeFile("site/404.html");
    const struct {
        const std::string& text;
        std::vector<std::string> holds;
    } cases[] = {
        {page,
         {"<title>game1, turn 5</title>", "<meta property=\"og:title\" content=\"game1, turn 5\">",
          "<meta property=\"og:description\" content=\"game1: 5 turns, the last recorded 2024-05-01T12:34:56Z "
          "\u00b7 the map shows 6, the turn to come.",
          "<p>game1: 5 turns, the last recorded 2024-05-01T12:34:56Z \u00b7 the map shows 6, the turn to come.",
          "alt=\"game1 at turn 5 \u00b7 the map shows 6, the turn to come\">",
          "<meta property=\"og:image\" content=\"" + site + "game1.png?v=",
          "<meta property=\"og:url\" content=\"" + site + "game1.html\">",
          "<link rel=\"icon\" href=\"zatplay/favicon.svg\"",
          "<a id=\"watch\" href=\"zatplay/index.html?movie=..%2Fgame1.ZAT.gz&amp;game=..%2Fgame1.html\">",
          "location.replace(", "<img src=\"game1.png?v="}},
        {index,
         {"<title>Games: game2, game1</title>", "<meta property=\"og:title\" content=\"Games: game2, game1\">",
          "content=\"2 games: game2 at turn 3 (2023-11-14), game1 at turn 5 (2024-05-01). The picture: game1 at "
          "turn 5 \u00b7 the map shows 6, the turn to come.\"",
          "<meta property=\"og:image\" content=\"" + site + "game1.png?v=",
          "<meta property=\"og:url\" content=\"" + site + "\">", "<link rel=\"icon\" href=\"zatplay/favicon.svg\"",
          "<h2><a href=\"game1.html\">game1</a></h2>", "<main>", "<h1>Games</h1>"}},
        {missing, {"<a href=\"/games/\">See the games</a>", "<link rel=\"icon\" href=\"/games/zatplay/favicon.svg\""}},
    };
    for (const auto& c : cases) {
        for (const std::string& part : c.holds) EXPECT_TRUE(Holds(c.text, part)) << part << " in\n" << c.text;
    }
}

// The settings each server gets: the hashed files kept for ever, the rest
// asked again, the movies' types, the 404 page, at the site's path.
TEST_F(PublishTest, ServerConfigWritesTheSettingsOfEachServer) {
    ASSERT_EQ(RunTool({"publish", "--page-dir", "page", "--server-config", "nginx,apache", "--server-config", "caddy",
                       "--site-url", "https://example.org/games/", "site", "game1.ZAT"})
                  .exitCode,
              0);
    const struct {
        const char* file;
        std::vector<std::string> holds;
    } cases[] = {
        {"zat-site.nginx.conf",
         {"if ($uri ~ \"^/games/\") {\n    set $zat_site_cache \"no-cache\";\n}\n"
          "add_header Cache-Control $zat_site_cache always;\n",
          "location ~ \"^/games/(.*\\.[0-9a-f]{16}\\.(js|css|wasm)$)\" {\n    alias \"" +
              fs::absolute("site").string() + "/$1\";",
          "location ~* \"^/games/(.*\\.zat\\.gz)$\" {",
          "add_header Cache-Control \"public, max-age=31536000, immutable\" always;",
          "types { } default_type application/octet-stream;", "types { } default_type application/gzip;",
          "error_page 404 /games/404.html;"}},
        {".htaccess",
         {"RemoveEncoding .gz", "AddType application/gzip .gz", "AddType application/wasm .wasm",
          "Header set Cache-Control \"no-cache\"", "Header set Cache-Control \"public, max-age=31536000, immutable\"",
          "ErrorDocument 404 /games/404.html"}},
        {"zat-site.Caddyfile",
         {"root * " + fs::absolute("site").string() + "\n",
          "header @hashed Cache-Control \"public, max-age=31536000, immutable\"",
          "header @revalidated Cache-Control \"no-cache\"", "header @packed Content-Type application/gzip",
          "rewrite * /games/404.html"}},
    };
    // Included into a host's site beside its own locations: none of the
    // site's path, which would clash with the host's.
    EXPECT_FALSE(Holds(ReadWholeFile("site/zat-site.nginx.conf"), "\nlocation /"));
    for (const auto& c : cases) {
        const std::string text = ReadWholeFile(std::string("site/") + c.file);
        for (const std::string& part : c.holds)
            EXPECT_TRUE(Holds(text, part)) << part << " in " << c.file << ":\n" << text;
    }
}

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
                           std::to_string(std::size(PAGE_FILES) + GAMES * GAME_FILES + 2) +
                           " files written, 0 unchanged\n");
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
    EXPECT_EQ(next.out, "site: 2 games, 6 files written, " + SITE_FILES_BUT_ONE_GAME + " unchanged\n");
    const SiteSnapshot after = SnapshotSite();
    EXPECT_EQ(Changed(first, after), (std::vector<std::string>{"game1.ZAT", "game1.ZAT.gz", "game1.html", "game1.json",
                                                               "game1.png", "index.html"}));
    EXPECT_TRUE(after.at("game1.ZAT").bytes == ReadWholeFile("game1.ZAT"));
    EXPECT_TRUE(Holds(after.at("index.html").bytes, "6 turns, the last recorded"));
}

// A run killed while it wrote leaves temporary files; the next one takes
// them away, for every file of the site (written or unchanged) in one
// listing of each folder, and leaves every other file.
TEST_F(PublishTest, ARunRemovesWhatAKilledRunLeftOfTheSitesFilesAndNothingElse) {
    ASSERT_EQ(RunTool(Publish({"game1.ZAT", "game2.ZAT"})).exitCode, 0);
    const std::vector<std::string> leftovers = {
        "site/game1.ZAT.partial-4242-0123456789ab", "site/game2.png.partial-4242-0123456789ab",
        "site/game2.ZAT.gz.partial-1-fedcba987654", "site/index.html.partial-1-fedcba987654",
        std::string("site/zatplay/") + PAGE_FILES[0] + ".partial-7-00000000000a"};
    const std::vector<std::string> others = {"site/game3.png.partial-4242-0123456789ab",  // no game of this run
                                             "site/game1.ZAT.partial-4242-0123456789AB",  // zattool writes lower case
                                             "site/game1.partial-4242-0123456789ab",
                                             "site/zatplay/game1.png.partial-4242-0123456789ab"};
    for (const std::string& name : leftovers) WriteWholeFile(name, "left by a kill");
    for (const std::string& name : others) WriteWholeFile(name, "not this run's");
    ASSERT_TRUE(RecordSampleTurns("game1", 6, 6));

    ToolRun run = RunTool(Publish({"game1.ZAT", "game2.ZAT"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "site: 2 games, 6 files written, " + SITE_FILES_BUT_ONE_GAME + " unchanged\n");
    for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(name)) << name;
    for (const std::string& name : others) EXPECT_EQ(ReadWholeFile(name), "not this run's") << name;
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
    EXPECT_EQ(run.out,
              "site: 2 games, 11 files written, " + std::to_string(std::size(PAGE_FILES) + 1) + " unchanged\n");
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
    EXPECT_TRUE(
        Holds(index, "<h2><a href=\"%3Cb%3E%26%22x%27%20%231%3F.html\">&lt;b&gt;&amp;&quot;x&#39; #1?</a></h2>"))
        << index;
    EXPECT_TRUE(Holds(index, "<img src=\"%3Cb%3E%26%22x%27%20%231%3F.png?v="));
    EXPECT_TRUE(Holds(index, "<title>Games: &lt;b&gt;&amp;&quot;x&#39; #1?</title>"));
    const std::string page = ReadWholeFile("site/<b>&\"x' #1?.html");
    EXPECT_TRUE(
        Holds(page,
              "<a id=\"watch\" href=\"zatplay/index.html?movie=..%2F%253Cb%253E%2526%2522x%2527%2520%25231%253F."
              "ZAT.gz&amp;game=..%2F%253Cb%253E%2526%2522x%2527%2520%25231%253F.html\">"))
        << page;
    EXPECT_FALSE(Holds(page, "<i>") || Holds(page, "<b>"));
    EXPECT_EQ(nlohmann::json::parse(ReadWholeFile("site/<b>&\"x' #1?.json"))["name"], "<b>&\"x' #1?");
    EXPECT_TRUE(Holds(index, "&lt;i&gt;Ev&amp;l&quot;"));
    EXPECT_FALSE(Holds(index, "<i>") || Holds(index, "<b>"));
    EXPECT_TRUE(fs::exists("site/<b>&\"x' #1?.png"));
}

TEST_F(PublishTest, ADamagedMovieIsPublishedWithItsWholeTurnsAndTheRunSaysSoAndFails) {
    const std::string five = ReadWholeFile("game1.ZAT");
    ASSERT_TRUE(RecordSampleTurns("game1", 6, 6));
    const std::string six = ReadWholeFile("game1.ZAT");
    // Cuts the movie halfway through its sixth turn. The longest run of whole turns is then
    // exactly the five-turn movie saved above, which the published file must equal byte for byte.
    WriteWholeFile("torn.ZAT", six.substr(0, five.size() + (six.size() - five.size()) / 2));
    ToolRun run = RunTool(Publish({"game2.ZAT", "torn.ZAT"}));
    // The run fails although it publishes, so a script can notice the damage.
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
         "zattool: half: holds no zatplay page: no zatplay-page.js, zatplay-story.js, zatplay.css, favicon.svg, "
         "zatplay-overlay.js nor zatplay.js\n"},
        {{"publish", "--page-dir", "page", "--site-url", "example.org/games", "site", "game1.ZAT"},
         2,
         "zattool: example.org/games: --site-url takes the site's whole address, such as "
         "https://example.org/games/\n"},
        {{"publish", "--page-dir", "page", "--server-config", "iis", "site", "game1.ZAT"},
         2,
         "zattool: --server-config: iis not in {nginx,apache,caddy}\nRun 'zattool help publish' for its options.\n"},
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

    for (const char* file : {"game1.ZAT", "game1.ZAT.gz", "game1.png", "game1.json", "game1.html", "index.html"}) {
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
