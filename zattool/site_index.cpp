/*
 * Builds the pages of a published site as strings: the list of games and the page for a missing
 * address. Each page is put together in a fixed order: HtmlHeadStart opens the head, the caller
 * adds its title and tags, StyleThenMain closes the head and opens main, and the caller closes
 * what is left. Titles, descriptions and addresses stay raw while they are composed and are
 * HTML-escaped where they enter markup, so escaping them earlier would show the references as
 * text. The index also carries a stamp of its games, which its script looks for in a freshly
 * fetched copy to decide whether to reload.
 */
#include "site_index.h"

#include <ctime>
#include <numeric>
#include <string>

#include "pc_machine.h"

#include "site_page.h"

namespace {

// Readable on a phone as on a desk: one column of games on a narrow
// screen, as many as fit on a wide one; the posters at the 4:3 shape a
// monitor gave the 320 x 200 screen, their pixels kept sharp.
std::string Style() {
    // Reduces the shape to its smallest whole numbers for aspect-ratio: a 320 by 240 picture has
    // the divisor 80 and gives 4 / 3.
    const int shapeDivisor = std::gcd(PC_SCREEN_WIDTH, PC_SHOWN_HEIGHT);
    // The inner min(100%, ...) lets a column shrink with a screen narrower than one poster; a bare
    // pixel minimum would make the page scroll sideways there.
    return R"(body {
  margin: 0 auto;
  padding: 8px 16px 24px;
  max-width: 1400px;
  background: #000;
  color: #ccc;
  font: 16px/1.4 sans-serif;
}
h1 { font-size: 1.5em; margin: 0.5em 0; }
a { color: #5ac; }
ul.games {
  list-style: none;
  margin: 0;
  padding: 0;
  display: grid;
  grid-template-columns: repeat(auto-fill, minmax(min(100%, )" +
           std::to_string(PC_SCREEN_WIDTH) + R"(px), 1fr));
  gap: 16px;
}
li.game {
  background: #181818;
  border: 1px solid #333;
  border-radius: 4px;
  padding: 8px;
}
li.game img {
  display: block;
  width: 100%;
  height: auto;
  aspect-ratio: )" +
           std::to_string(PC_SCREEN_WIDTH / shapeDivisor) + " / " + std::to_string(PC_SHOWN_HEIGHT / shapeDivisor) +
           R"(;
  image-rendering: pixelated;
  background: #000;
}
li.game h2 { font-size: 1.2em; margin: 0.4em 0 0.2em; overflow-wrap: anywhere; }
li.game p { margin: 0.2em 0; }
.races { color: #999; font-size: 0.9em; }
time { white-space: nowrap; }
/* Targets a finger finds: at least 44 px high. */
li.game h2 a, .files a { display: inline-flex; align-items: center; min-height: 44px; }
#on-disk { background: #332; border: 1px solid #664; padding: 8px; }
)";
}

// Opened from a folder on disk, a browser fetches no movie: the page says
// so and how to watch instead. On a server that sends no Cache-Control a
// browser may show a list it kept without asking; the list then asks once
// more and shows the new one when the games have changed.
constexpr char SCRIPT[] = R"(<script>
(function () {
  if (location.protocol === 'file:') {
    document.getElementById('on-disk').hidden = false;
    return;
  }
  var entries = performance.getEntriesByType ? performance.getEntriesByType('navigation') : [];
  if (entries.length === 0 || entries[0].transferSize !== 0) return;
  var stamp = document.querySelector('meta[name="zat-site"]').content;
  fetch(location.href, { cache: 'no-cache' })
    .then(function (response) { return response.ok ? response.text() : ''; })
    .then(function (text) { if (text && text.indexOf('content="' + stamp + '"') < 0) location.reload(); })
    .catch(function () {});
})();
</script>
)";

}  // namespace

// This is markup, not text: it goes into the page unescaped, so a literal apostrophe or ampersand
// is written as a reference. Its link is relative to the site's folder, and so holds only on a
// page that lies there.
const char ON_DISK_TEXT[] =
    "This site is opened from a folder on disk, where a browser loads no movie. Serve the folder with a web "
    "server (nginx, Apache, Caddy or any static server; zattool publish --server-config writes their settings), "
    "or open <a href=\"zatplay/index.html\">the player</a> and choose a game&#39;s .ZAT file from this folder.";

namespace {

// The end of a page's head, its style, and the start of its body's main.
std::string StyleThenMain() {
    return "<style>\n" + Style() + "</style>\n</head>\n<body>\n<main>\n";
}

std::string Plural(std::uint32_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The version is appended as it is, so it must need no encoding; the callers pass hash digits or a
// decimal number. A new version makes a new address, which a browser's cached copy of the old one
// does not answer.
std::string Versioned(const std::string& file, const std::string& version) {
    return PercentEncoded(file) + (version.empty() ? "" : "?v=" + version);
}

std::string GameItem(const PublishedGame& game) {
    const std::string link = HtmlEscaped(PercentEncoded(GameFile(game)));
    const std::string title = HtmlEscaped(game.title);
    const std::string recorded = Iso8601Utc(game.recorded);
    std::string races;
    for (const std::string& race : game.races) {
        // An empty label is skipped before the separator is chosen, and the separator depends on
        // the text so far rather than on the index: "", "A", "B" gives "A, B" with no stray comma.
        if (race.empty()) continue;
        races += (races.empty() ? "" : ", ") + HtmlEscaped(race);
    }
    std::string item = "<li class=\"game\">\n";
    item += "<a href=\"" + link + "\"><img src=\"" + HtmlEscaped(Versioned(game.posterFile, game.posterHash)) +
            "\" width=\"" + std::to_string(PC_SCREEN_WIDTH) + "\" height=\"" + std::to_string(PC_SHOWN_HEIGHT) +
            "\" alt=\"" + HtmlEscaped(PosterAlt(game)) + "\"></a>\n";
    item += "<h2><a href=\"" + link + "\">" + title + "</a></h2>\n";
    item += "<p class=\"turns\">" + Plural(game.turns, "turn", "turns") + ", the last recorded <time datetime=\"" +
            recorded + "\">" + recorded + "</time>" + MapTurnWords(game) + "</p>\n";
    if (!races.empty()) item += "<p class=\"races\">" + races + "</p>\n";
    // The movie's size serves as its version; a size of 0 leaves the query out.
    item += "<p class=\"files\"><a href=\"" +
            HtmlEscaped(Versioned(game.movieFile, game.movieBytes ? std::to_string(game.movieBytes) : "")) +
            "\" download>Download the movie</a> to play it in zatplay</p>\n";
    item += "</li>\n";
    return item;
}

std::string SiteTitle(const std::vector<PublishedGame>& games) {
    // At most three titles are spelled out: five games a to e give "Games: a, b, c and 2 more",
    // and no games give just "Games".
    constexpr std::size_t NAMED = 3;
    std::string title = "Games";
    for (std::size_t i = 0; i < games.size() && i < NAMED; ++i) title += (i == 0 ? ": " : ", ") + games[i].title;
    if (games.size() > NAMED) title += " and " + std::to_string(games.size() - NAMED) + " more";
    return title;
}

// The game whose last turn came last: its poster shows the site in a chat.
const PublishedGame& LatestGame(const std::vector<PublishedGame>& games) {
    // The list must not be empty, as front() needs an element; SiteIndexHtml asks for previews
    // only when there are games. The result refers into the caller's vector.
    const PublishedGame* latest = &games.front();
    for (const PublishedGame& game : games) {
        // Strictly later, so of games recorded at the same second the first in the list wins and
        // the choice stays the same from run to run.
        if (game.recorded > latest->recorded) latest = &game;
    }
    return *latest;
}

std::string SiteDescription(const std::vector<PublishedGame>& games) {
    constexpr std::size_t TOLD = 5;
    std::string text = Plural(static_cast<std::uint32_t>(games.size()), "game", "games") + ": ";
    for (std::size_t i = 0; i < games.size() && i < TOLD; ++i) {
        // The first ten characters of the time are its date, as in 2024-05-01.
        text += (i == 0 ? "" : ", ") + games[i].title + " at turn " + std::to_string(games[i].turns) + " (" +
                Iso8601Utc(games[i].recorded).substr(0, 10) + ")";
    }
    if (games.size() > TOLD) text += " and " + std::to_string(games.size() - TOLD) + " more";
    const PublishedGame& pictured = LatestGame(games);
    // Only the pictured game gets the words on its map's number, and only when that number differs
    // from its turns.
    if (!MapTurnWords(pictured).empty()) text += ". The picture: " + PosterAlt(pictured);
    return text + ".";
}

// What tells the index of one set of games from another's.
std::string SiteStamp(const std::vector<PublishedGame>& games) {
    // The line breaks keep neighbouring numbers apart: without them 1 turn and 23 bytes would hash
    // like 12 turns and 3 bytes. The order of the games counts too.
    std::string all;
    for (const PublishedGame& game : games) {
        all += game.movieFile + '\n' + std::to_string(game.turns) + '\n' + std::to_string(game.movieBytes) + '\n' +
               std::to_string(game.recorded) + '\n' + game.posterHash + '\n';
    }
    return ContentHash(all);
}

}  // namespace

std::string PreviewTags(const std::string& title, const std::string& description, const std::string& image,
                        const std::string& url) {
    std::string tags = "<meta name=\"description\" content=\"" + HtmlEscaped(description) + "\">\n";
    tags += "<meta property=\"og:type\" content=\"website\">\n";
    tags += "<meta property=\"og:title\" content=\"" + HtmlEscaped(title) + "\">\n";
    tags += "<meta property=\"og:description\" content=\"" + HtmlEscaped(description) + "\">\n";
    tags += "<meta property=\"og:image\" content=\"" + HtmlEscaped(image) + "\">\n";
    tags += "<meta property=\"og:image:width\" content=\"" + std::to_string(PC_SCREEN_WIDTH) + "\">\n";
    // The height of the screen's own pixel rows, unlike the list's img, which states the height it
    // is shown at.
    tags += "<meta property=\"og:image:height\" content=\"" + std::to_string(PC_SCREEN_HEIGHT) + "\">\n";
    if (!url.empty()) tags += "<meta property=\"og:url\" content=\"" + HtmlEscaped(url) + "\">\n";
    tags += "<meta name=\"twitter:card\" content=\"summary_large_image\">\n";
    return tags;
}

std::string PosterAddress(const PublishedGame& game, const SiteAddress& site) {
    return SiteUrl(site, Versioned(game.posterFile, game.posterHash));
}

std::string HtmlHeadStart() {
    return "<!DOCTYPE html>\n"
           "<html lang=\"en\">\n"
           "<head>\n"
           "<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
}

std::string SiteIconLink(const std::string& toSite) {
    // The folder follows toSite directly, so toSite must be empty or end with a slash.
    return "<link rel=\"icon\" href=\"" + HtmlEscaped(toSite) + SITE_PAGE_FOLDER +
           "/favicon.svg\" type=\"image/svg+xml\">\n";
}

std::string SiteUrl(const SiteAddress& site, const std::string& relative) {
    return site.url + relative;
}

std::string SiteAddress::Path() const {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "/";
    // Starts after the "://", whose own slashes would otherwise be found first: for https the
    // colon is at 5 and the search begins at 8. An address with no slash after its host gives "/".
    const std::size_t path = url.find('/', scheme + 3);
    return path == std::string::npos ? "/" : url.substr(path);
}

std::string SiteIndexHtml(const std::vector<PublishedGame>& games, const SiteAddress& site) {
    const std::string title = SiteTitle(games);
    // The script searches the fetched page for content="stamp" letter for letter, so the attribute
    // must keep this spelling and its double quotes.
    std::string html = HtmlHeadStart() + "<meta name=\"zat-site\" content=\"" + SiteStamp(games) + "\">\n";
    html += "<title>" + HtmlEscaped(title) + "</title>\n";
    if (!games.empty()) {
        html += PreviewTags(title, SiteDescription(games), PosterAddress(LatestGame(games), site), site.url);
    }
    html += SiteIconLink("");
    html += StyleThenMain();
    html += "<h1>Games</h1>\n";
    html += "<p id=\"on-disk\" hidden>" + std::string(ON_DISK_TEXT) + "</p>\n";
    html += "<ul class=\"games\">\n";
    for (const PublishedGame& game : games) html += GameItem(game);
    html +=
        "</ul>\n"
        "</main>\n";
    // Placed after the on-disk paragraph because the script runs as soon as it is parsed and must
    // find that element already there.
    html += SCRIPT;
    html +=
        "</body>\n"
        "</html>\n";
    return html;
}

std::string NotFoundHtml(const SiteAddress& site) {
    // A server may answer with this page at any depth, where a relative link would lead elsewhere,
    // so both the link and the icon start from the site's path. SiteIconLink escapes for itself
    // and gets the raw path.
    const std::string root = HtmlEscaped(site.Path());
    std::string html = HtmlHeadStart() + "<title>No such page: Games</title>\n";
    html += SiteIconLink(site.Path());
    html += StyleThenMain();
    html +=
        "<h1>No such page</h1>\n"
        "<p>There is nothing at this address. <a href=\"" +
        root +
        "\">See the games</a>.</p>\n"
        "</main>\n"
        "</body>\n"
        "</html>\n";
    return html;
}

std::string GameFile(const PublishedGame& game) {
    return game.title + ".html";
}

std::string GamePageLink(const PublishedGame& game, bool gamePage) {
    // The movie's address as the page takes it, relative to the page: its
    // file name a path segment of its own, and the whole a query value.
    const std::string movie = "../" + PercentEncoded(game.movieFile + ".gz");
    // Encoded twice on purpose: "game 1.ZAT" becomes ../game%201.ZAT.gz and then
    // ..%2Fgame%25201.ZAT.gz, so that decoding the query once leaves a usable address.
    std::string link = std::string(SITE_PAGE_FOLDER) + "/index.html?movie=" + PercentEncoded(movie);
    if (gamePage) link += "&game=" + PercentEncoded("../" + PercentEncoded(GameFile(game)));
    return link;
}

std::string MapTurnWords(const PublishedGame& game) {
    // The empty result also serves as a test in SiteDescription. Otherwise the words begin with a
    // space, so that callers can append them directly.
    if (game.posterMapTurn == 0 || game.posterMapTurn == game.turns) return "";
    return " \u00b7 the map shows " + std::to_string(game.posterMapTurn) + ", the turn to come";
}

std::string PosterAlt(const PublishedGame& game) {
    return game.title + " at turn " + std::to_string(game.turns) + MapTurnWords(game);
}

std::string HtmlEscaped(std::string_view text) {
    std::string escaped;
    // A single pass over the input, so the ampersands of inserted references are not escaped
    // again; calling it twice on the same text would turn &amp; into &amp;amp;.
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped.push_back(c);
        }
    }
    return escaped;
}

std::string PercentEncoded(std::string_view text) {
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : text) {
        // Plain char may be signed, and a byte from 0x80 up would then give a negative index into
        // DIGITS.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            encoded.push_back(c);
        } else {
            // High half first: the byte 0xC3 gives 12 and 3, hence %C3. A slash is encoded as
            // well, so a path has to be joined from segments encoded one by one.
            encoded += {'%', DIGITS[byte >> 4], DIGITS[byte & 15]};
        }
    }
    return encoded;
}

std::string Iso8601Utc(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char text[32] = "";
    // Fails when the year does not fit the calendar fields or the text its buffer, whose contents
    // are then unspecified; the fixed time returned instead keeps the datetime attribute
    // well-formed.
    if (gmtime_r(&time, &parts) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) == 0) {
        return "1970-01-01T00:00:00Z";
    }
    return text;
}
