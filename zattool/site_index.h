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
    std::int64_t recorded = 0;       // the movie's modification time, seconds since 1970
    std::vector<std::string> races;  // the race labels, as the movie holds them
};

std::string SiteIndexHtml(const std::vector<PublishedGame>& games);

// The address of zatplay's page playing the game's packed movie, relative
// to the site's folder: zatplay/index.html?movie=..%2Fgame1.ZAT.gz
std::string GamePageLink(const PublishedGame& game);

// & < > " ' as character references.
std::string HtmlEscaped(std::string_view text);
// Every byte but the unreserved letters, digits and - . _ ~ as %XX.
std::string PercentEncoded(std::string_view text);
// "2024-05-01T12:00:00Z"
std::string Iso8601Utc(std::int64_t seconds);
