// The games' list of a published site, index.html: for each game its
// name, poster, turns, when its last turn was recorded and its races, and
// a link to zatplay's page on its movie. Plain HTML with its style inside,
// no script; every text that comes from outside (a movie's file name, its
// race names) is escaped, and every file name in an address is
// percent-encoded. The same games always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Where the site keeps zatplay's page: OUTDIR/zatplay/.
constexpr char SITE_PAGE_FOLDER[] = "zatplay";

struct PublishedGame {
    std::string movieFile;   // the movie's file in the site ("game1.ZAT"), beside its .gz
    std::string title;       // its name without the extension ("game1")
    std::string posterFile;  // "game1.png"
    std::uint32_t turns = 0;
    std::int64_t recorded = 0;        // the movie's modification time, seconds since 1970
    std::vector<std::string> races;   // the race labels, as the movie holds them
    std::uint64_t movieBytes = 0;     // the published movie's bytes (its whole turns)
    std::uint64_t packedBytes = 0;    // its .gz
    std::string posterHash;           // ContentHash of the poster, which its address carries
    std::uint32_t posterMapTurn = 0;  // the number the poster's turn counter shows (0: not known)
};

// Where the site is served, when the host says (publish --site-url):
// "https://example.org/games/". Chat previews need whole addresses for
// og:url and og:image; without it they are relative to the site.
struct SiteAddress {
    std::string url;  // ends with '/', or empty when not known
    // The site's folder on its server: "/games/" from the url, else "/".
    std::string Path() const;
};

std::string SiteIndexHtml(const std::vector<PublishedGame>& games, const SiteAddress& site = {});

// The head's description and og: tags that a chat shows of a link.
std::string PreviewTags(const std::string& title, const std::string& description, const std::string& image,
                        const std::string& url);
// The poster's address in the tags, versioned by its bytes.
std::string PosterAddress(const PublishedGame& game, const SiteAddress& site);
// What a page of the site says when it is opened from a folder on disk,
// where the browser fetches no movie: how to watch the games instead.
extern const char ON_DISK_TEXT[];

// The opening of each of the site's pages, up to and with the viewport:
// plain HTML in English, readable on a phone.
std::string HtmlHeadStart();
// The icon of the site's pages, in the page's folder: zatplay/favicon.svg.
std::string SiteIconLink(const std::string& toSite);
// The site's page for a missing address: 404.html, linking to the games.
std::string NotFoundHtml(const SiteAddress& site);
// An address under the site: whole with the site's url, else as given.
std::string SiteUrl(const SiteAddress& site, const std::string& relative);

// The address of zatplay's page playing the game's packed movie, relative
// to the site's folder: zatplay/index.html?movie=..%2Fgame1.ZAT.gz, and
// with gamePage its game page's address relative to the player's page:
// ...&game=..%2Fgame1.html
std::string GamePageLink(const PublishedGame& game, bool gamePage = false);
// The game's own page in the site: game1.html
std::string GameFile(const PublishedGame& game);

// What a poster's counter shows, in the words of the page's timeline when
// paused: the player's counter shows the turn after the last once the
// ships have arrived, so that a poster of 30 turns reads 31. Beside every
// number of turns that a poster goes with, so that no one meets the two
// numbers without a word: " \u00b7 the map shows 31, the turn to come",
// empty where the counter reads the turns (or is not known).
std::string MapTurnWords(const PublishedGame& game);
// A poster's text alternative: "game1 at turn 30 \u00b7 the map shows 31, ..."
std::string PosterAlt(const PublishedGame& game);

// & < > " ' as character references.
std::string HtmlEscaped(std::string_view text);
// Every byte but the unreserved letters, digits and - . _ ~ as %XX.
std::string PercentEncoded(std::string_view text);
// "2024-05-01T12:00:00Z"
std::string Iso8601Utc(std::int64_t seconds);
