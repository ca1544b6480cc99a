// The published site on Debian's nginx, as hosts serve it: with nginx's
// own settings (no Cache-Control: the browser may keep files without
// asking), with the settings publish writes, and with .gz files labelled
// Content-Encoding gzip (the browser unpacks the movie before the page
// sees it). A returning player sees the turn published since, and the
// bytes each visit costs are told. A link pasted in a chat shows the game,
// and a missing page leads back to the games. On a phone the index's links
// are targets a finger finds and its dates stay whole; opened from a folder
// on disk it says how to watch instead of failing. The walks that a player
// makes run on a desktop and on an emulated phone.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "recorded_session.h"
#include "test_support.h"
#include "web_page_fixture.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr char NGINX[] = "/usr/sbin/nginx";

// A port of 127.0.0.1 that nothing listens on now (nginx takes no port 0).
int FreePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(probe);
        return 0;
    }
    close(probe);
    return ntohs(address.sin_port);
}

// Every occurrence of a blank in the text, filled.
std::string Filled(std::string text, const std::string& blank, const std::string& value) {
    for (std::size_t at = 0; (at = text.find(blank, at)) != std::string::npos; at += value.size()) {
        text.replace(at, blank.size(), value);
    }
    return text;
}

// nginx as the test's user, with a prefix, a port and a configuration of
// its own: browser/nginx.conf.in (Debian's http block, as the browser
// driver's nginx has it), serving the folder at /, with more lines in its
// server block. Stopped (by its pid file) when it goes.
class Nginx {
public:
    bool Start(const fs::path& root, const std::string& serverLines) {
        port_ = FreePort();
        // One prefix each: one that stops may still be going as the next starts.
        prefix_ = fs::absolute("nginx-" + std::to_string(port_));
        fs::create_directories(prefix_);
        std::string config = ReadWholeFile(BROWSER_DRIVER_DIR "/nginx.conf.in");
        // As root its workers could not read the test's folder otherwise.
        config = Filled(config, "@USER@", getuid() == 0 ? "user root;" : "");
        config = Filled(config, "@PREFIX@", prefix_.string());
        config = Filled(config, "@PORT@", std::to_string(port_));
        config = Filled(config, "@SERVER@", "root " + fs::absolute(root).string() + ";\n" + serverLines);
        WriteWholeFile(prefix_ / "nginx.conf", config);
        started_ = std::system(Command("").c_str()) == 0;
        return started_;
    }
    ~Nginx() {
        if (started_ && std::system(Command("-s quit").c_str()) != 0) std::cerr << "nginx did not stop: " << Log();
    }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Log() const { return ReadWholeFile(prefix_ / "error.log") + ReadWholeFile(prefix_ / "nginx.log"); }

private:
    std::string Command(const std::string& more) const {
        const std::string p = prefix_.string();
        return std::string(NGINX) + " -p " + p + " -e " + p + "/error.log -c " + p + "/nginx.conf " + more + " > " + p +
               "/nginx.log 2>&1";
    }
    fs::path prefix_;
    int port_ = 0;
    bool started_ = false;
};

// The status line and headers of a GET with more header lines.
std::string Headers(const std::string& origin, const std::string& path, const std::string& more = "") {
    const std::string command = "curl -s -o /dev/null -D - " + more + " '" + origin + path + "' > headers.txt";
    if (std::system(command.c_str()) != 0) return "";
    return ReadWholeFile("headers.txt");
}

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The bytes on the wire of a visit's responses, and which came from the
// browser's cache without a request.
struct Visit {
    long bytes = 0;
    int requests = 0;
    int cached = 0;
};

Visit Count(const json& transfers) {
    Visit visit;
    for (const json& transfer : transfers) {
        visit.bytes += transfer["bytes"].get<long>();
        if (transfer["cached"].get<bool>()) {
            ++visit.cached;
        } else {
            ++visit.requests;
        }
    }
    return visit;
}

const json* Find(const json& transfers, const std::string& path) {
    for (const json& transfer : transfers) {
        if (transfer["path"] == path) return &transfer;
    }
    return nullptr;
}

class PlayerWebSiteTest : public PlayerWebTest {
protected:
    void SetUp() override {
        PlayerWebTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!fs::exists(NGINX)) GTEST_SKIP() << "no nginx: tools/install-browser-tests.sh installs Debian's";
    }
    json PublishCommand(const std::string& more = "") const {
        json command = json::array({ZATTOOL_PATH, "publish", "--page-dir", pageFolder_.string()});
        if (!more.empty()) command.push_back(more);
        command.push_back("site");
        command.push_back(RECORDED_MOVIE);
        return command;
    }
    void Publish(const std::string& more = "") {
        std::string command;
        for (const auto& word : PublishCommand(more)) command += "'" + word.get<std::string>() + "' ";
        ASSERT_EQ(std::system((command + "> publish.log 2>&1").c_str()), 0) << ReadWholeFile("publish.log");
    }
    // The site's files as a host's site holds them some hours after the
    // last turn: a browser guesses them fresh for a while from their age.
    static json AgeTheSite() {
        return {{{"run", {"find", "site", "-type", "f", "-exec", "touch", "-d", "-3 hours", "{}", "+"}}}};
    }
    // The host's batch after turn 13: the sample game's files, zat, publish.
    json NextTurnSteps(const std::string& more = "") const {
        return {{{"run", {SAMPLEGAME_PATH, "--seed", "1", "--turn", "13", "host"}}},
                {{"run", {ZAT_PATH, "/Whost", "sample"}}},
                {{"run", PublishCommand(more)}}};
    }
    // The index, then the game from it, to its map at the movie's turns.
    static json VisitSteps(const std::string& name) {
        return {{{"open", "/"}},
                {{"waitImage", "img[src^='sample.png']"}},
                {{"targets", name + "-index"}},
                {{"clickElement", "a[href='sample.html'] img"}},
                {{"waitState", "running"}},
                {{"pause", 1500}},
                {{"key", "Enter"}},
                {{"waitTurn", 1}, {"timeoutMs", 10000}},
                {{"note", name + "-game"}},
                {{"transfers", name}},
                {{"pause", 100}}};
    }
    // Two visits: one to the game as published, one after the next turn;
    // on a desktop, or on the device named.
    json TwoVisits(const Nginx& server, const std::string& more = "", const std::string& device = "") {
        json steps = Then(AgeTheSite(), VisitSteps("first"));
        steps = Then(steps, NextTurnSteps(more));
        steps = Then(steps, VisitSteps("second"));
        return Drive(steps, {}, {{"origin", server.Origin()}, {"device", device}});
    }
};

// The devices each walk runs on: a desktop, and a phone.
constexpr const char* DEVICES[] = {"", "Pixel 7"};

void Tell(const std::string& what, const json& result) {
    for (const char* name : {"first", "second"}) {
        const Visit visit = Count(result["notes"][name]);
        std::cout << what << ", " << name << " visit: " << visit.bytes << " bytes on the wire, " << visit.requests
                  << " requests, " << visit.cached << " from the cache\n";
    }
}

// nginx as Debian installs it sends Last-Modified and an ETag but no
// Cache-Control: the browser would show the index and play the movie it
// kept. The index asks once more and the page asks for the movie each
// time, so the second visit gets turn 13.
TEST_F(PlayerWebSiteTest, OnNginxsOwnSettingsAReturningPlayerGetsTheNewTurn) {
    // The game after its twelfth turn, as each device's walk begins.
    fs::copy_file(RECORDED_MOVIE, "turn12.ZAT");
    fs::copy_file("sample.TMP", "turn12.TMP");
    for (const char* device : DEVICES) {
        SCOPED_TRACE(*device ? device : "desktop");
        fs::copy_file("turn12.ZAT", RECORDED_MOVIE, fs::copy_options::overwrite_existing);
        fs::copy_file("turn12.TMP", "sample.TMP", fs::copy_options::overwrite_existing);
        Publish();
        Nginx server;
        ASSERT_TRUE(server.Start("site", "")) << server.Log();
        EXPECT_FALSE(Holds(Headers(server.Origin(), "/index.html"), "Cache-Control")) << "nginx's own settings";
        const json result = TwoVisits(server, "", device);
        Tell(std::string("nginx's own settings") + (*device ? ", " : "") + device, result);
        const json& notes = result["notes"];
        EXPECT_TRUE(Holds(notes["first-index"]["text"], "12 turns")) << notes["first-index"]["text"];
        EXPECT_TRUE(Holds(notes["second-index"]["text"], "13 turns")) << notes["second-index"]["text"];
        EXPECT_EQ(notes["first-game"]["turns"], "12");
        EXPECT_EQ(notes["second-game"]["turns"], "13");
        const json* movie = Find(notes["second"], "/sample.ZAT.gz");
        ASSERT_NE(movie, nullptr) << notes["second"];
        EXPECT_EQ((*movie)["status"], 200);
        EXPECT_FALSE((*movie)["cached"].get<bool>());
    }
}

// Debian's default site's own location, beside which a host includes the
// written settings.
constexpr char DEFAULT_SITE_LOCATION[] = "location / { try_files $uri $uri/ =404; }\n";

// The site's hashed zatplay.js, under the site's path on its server.
std::string HashedScript(const std::string& at) {
    for (const fs::directory_entry& entry : fs::directory_iterator("site/zatplay")) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("zatplay.") && name.ends_with(".js")) return at + "zatplay/" + name;
    }
    return "";
}

// The headers the written settings give each kind of the site's files
// at the site's path: the hashed files kept for ever, the rest asked
// again, the .gz a file of its own, ranges, the site's 404 page.
void ExpectTheSitesHeaders(const Nginx& server, const std::string& at) {
    const std::string script = HashedScript(at);
    ASSERT_NE(script, "");
    const struct {
        std::string path;
        std::string range;
        std::vector<std::string> holds;
    } cases[] = {
        {script, "", {"200 OK", "Cache-Control: public, max-age=31536000, immutable", "javascript"}},
        {at, "", {"200 OK", "Cache-Control: no-cache", "ETag:"}},
        {at + "sample.json", "", {"200 OK", "Cache-Control: no-cache", "application/json"}},
        {at + "sample.ZAT.gz", "", {"200 OK", "Content-Type: application/gzip", "Cache-Control: no-cache"}},
        {at + "sample.ZAT", "-r 100-", {"206 Partial Content", "Content-Type: application/octet-stream", "no-cache"}},
        {at + "zatplay/favicon.svg", "", {"200 OK", "image/svg+xml"}},
        {at + "no/such/page", "", {"404 Not Found", "Cache-Control: no-cache"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string headers = Headers(server.Origin(), c.path, c.range);
        for (const std::string& part : c.holds) EXPECT_TRUE(Holds(headers, part)) << part << " in " << headers;
        EXPECT_FALSE(Holds(headers, "Content-Encoding")) << headers;
    }
    ASSERT_EQ(std::system(("curl -s '" + server.Origin() + at + "no/such/page' > missing.html").c_str()), 0);
    EXPECT_TRUE(Holds(ReadWholeFile("missing.html"), "<a href=\"" + at + "\">See the games</a>"));
}

// With the settings publish writes, included as a host includes them into
// Debian's default site, beside its own "location /": the headers, and a
// second visit that asks nothing for the page's hashed files.
TEST_F(PlayerWebSiteTest, WithTheWrittenSettingsThePageIsKeptAndTheRestAskedAgain) {
    Publish("--server-config=nginx");
    Nginx server;
    ASSERT_TRUE(server.Start("site", DEFAULT_SITE_LOCATION + std::string("include ") +
                                         fs::absolute("site/zat-site.nginx.conf").string() + ";"))
        << server.Log();
    ExpectTheSitesHeaders(server, "/");

    const json result = TwoVisits(server, "--server-config=nginx");
    Tell("the written nginx settings", result);
    const json& notes = result["notes"];
    EXPECT_TRUE(Holds(notes["second-index"]["text"], "13 turns"));
    EXPECT_EQ(notes["second-game"]["turns"], "13");
    const json* kept = Find(notes["second"], HashedScript("/"));
    ASSERT_NE(kept, nullptr) << notes["second"];
    EXPECT_TRUE((*kept)["cached"].get<bool>()) << "asked for again: " << notes["second"].dump(1);
}

// A site under a path of a host's existing site, its folder reached by an
// alias of the host's own: the settings serve it there alike.
TEST_F(PlayerWebSiteTest, TheWrittenSettingsServeASiteUnderAPathOfAHostsSite) {
    std::string command = "'" + std::string(ZATTOOL_PATH) + "' publish --page-dir '" + pageFolder_.string() +
                          "' --server-config=nginx --site-url=https://example.org/games/ site '" + RECORDED_MOVIE +
                          "' > publish.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadWholeFile("publish.log");
    fs::create_directories("www");
    Nginx server;
    ASSERT_TRUE(server.Start("www", DEFAULT_SITE_LOCATION + std::string("include ") +
                                        fs::absolute("site/zat-site.nginx.conf").string() +
                                        ";\nlocation /games/ { alias " + fs::absolute("site").string() + "/; }"))
        << server.Log();
    ExpectTheSitesHeaders(server, "/games/");
}

// A server that labels .gz files Content-Encoding gzip, as Apache's
// AddEncoding and many CDNs do: the browser unpacks the movie, and the
// page plays what it gets.
TEST_F(PlayerWebSiteTest, APackedMovieThatTheBrowserUnpackedPlays) {
    Publish();
    Nginx server;
    ASSERT_TRUE(server.Start("site",
                             "location ~ \\.gz$ { types { } default_type application/octet-stream; "
                             "add_header Content-Encoding gzip; }"))
        << server.Log();
    ASSERT_TRUE(Holds(Headers(server.Origin(), "/sample.ZAT.gz"), "Content-Encoding: gzip"));
    json steps = {{{"open", "/sample.html"}},
                  {{"waitState", "running"}},
                  {{"pause", 1500}},
                  {{"key", "Enter"}},
                  {{"waitTurn", 1}, {"timeoutMs", 10000}}};
    for (const char* device : DEVICES) {
        SCOPED_TRACE(*device ? device : "desktop");
        const json result = Drive(steps, {}, {{"origin", server.Origin()}, {"device", device}});
        EXPECT_EQ(result["state"], "running") << PanelText(result);
        EXPECT_EQ(result["turns"], std::to_string(RECORDED_TURNS));
    }
}

// A link to the site pasted in a chat, as the chat's robot reads it (no
// script run) and as a player follows it, on a desktop and a phone: the
// index and the game's page name the game and carry the og: tags with the
// poster, the icon is there, and a page that is not there leads back to
// the games.
TEST_F(PlayerWebSiteTest, ALinkShowsTheGameInAChatAndAMissingPageLeadsBackToTheGames) {
    Publish("--server-config=nginx");
    Nginx server;
    ASSERT_TRUE(server.Start("site", "include " + fs::absolute("site/zat-site.nginx.conf").string() + ";"))
        << server.Log();
    // The page's head as a robot reads it, and the status of its icon.
    const auto head = [](const std::string& address) {
        return "fetch('" + address +
               "').then(r => r.text()).then(async (html) => { const d = new DOMParser().parseFromString(html,"
               " 'text/html'); const icon = d.querySelector('link[rel=icon]'); const tags = {}; for (const m of"
               " d.querySelectorAll('meta[property^=\"og:\"]')) tags[m.getAttribute('property')] = m.content;"
               " return {title: d.title, tags, icon: icon === null ? 0 : (await fetch(new URL(icon.getAttribute"
               "('href'), new URL('" +
               address + "', location.href)))).status}; })";
    };
    const json steps = {{{"open", "/no/such/page"}},
                        {{"targets", "missing"}},
                        {{"clickElement", "a[href='/']"}},
                        {{"waitImage", "img[src^='sample.png']"}},
                        {{"note", "index"}},
                        {{"evaluate", "index"}, {"expression", head("/")}},
                        {{"evaluate", "game"}, {"expression", head("/sample.html?turn=5")}}};
    for (const char* device : DEVICES) {
        SCOPED_TRACE(*device ? device : "desktop");
        const json result = Drive(steps, {}, {{"origin", server.Origin()}, {"device", device}});
        EXPECT_TRUE(Holds(result["notes"]["missing"]["text"], "See the games")) << result["notes"]["missing"];
        EXPECT_EQ(result["notes"]["index"]["title"], "Games: sample") << "the way back leads to the games";
        const struct {
            const char* page;
            std::string title;
        } pages[] = {{"index", "Games: sample"}, {"game", "sample, turn " + std::to_string(RECORDED_TURNS)}};
        for (const auto& p : pages) {
            SCOPED_TRACE(p.page);
            const json& read = result["evaluated"][p.page];
            EXPECT_EQ(read["title"], p.title);
            EXPECT_EQ(read["tags"]["og:title"], p.title);
            EXPECT_FALSE(read["tags"].value("og:description", std::string()).empty()) << read;
            EXPECT_TRUE(Holds(read["tags"].value("og:image", std::string()), "sample.png")) << read;
            EXPECT_EQ(read["icon"], 200) << read;
        }
    }
}

// On a phone (an emulated Pixel 7): every link of the index at least 40
// pixels high, every date on one line.
TEST_F(PlayerWebSiteTest, OnAPhoneTheIndexHasTargetsForAFingerAndWholeDates) {
    Publish();
    Nginx server;
    ASSERT_TRUE(server.Start("site", "")) << server.Log();
    json steps = {{{"open", "/"}}, {{"waitImage", "img[src^='sample.png']"}}, {{"targets", "index"}}};
    const json result = Drive(steps, {}, {{"origin", server.Origin()}, {"device", "Pixel 7"}});
    const json& index = result["notes"]["index"];
    ASSERT_FALSE(index["links"].empty());
    for (const json& link : index["links"]) {
        if (link["width"].get<double>() > 0) {  // shown
            EXPECT_GE(link["height"].get<double>(), 40) << link;
        }
    }
    ASSERT_FALSE(index["times"].empty());
    for (const json& time : index["times"]) EXPECT_EQ(time["lines"], 1) << time;
}

// From a folder on disk the browser fetches no movie: the index and the
// game's page say how to watch instead, and the game's page stays; on a
// desktop and a phone.
TEST_F(PlayerWebSiteTest, OpenedFromDiskTheSiteSaysHowToWatch) {
    Publish();
    const std::string site = fs::absolute("site").string();
    json steps = {{{"openFile", site + "/index.html"}},
                  {{"targets", "index"}},
                  {{"openFile", site + "/sample.html"}},
                  {{"pause", 300}},
                  {{"targets", "game"}}};
    for (const char* device : DEVICES) {
        SCOPED_TRACE(*device ? device : "desktop");
        const json result = Drive(steps, {}, {{"device", device}});
        for (const char* page : {"index", "game"}) {
            SCOPED_TRACE(page);
            EXPECT_TRUE(Holds(result["notes"][page]["text"], "opened from a folder on disk")) << result["notes"][page];
        }
        EXPECT_TRUE(Holds(result["title"], "sample, turn 12")) << result["title"];
    }
}

}  // namespace
