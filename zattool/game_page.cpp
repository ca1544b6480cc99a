/*
 * Builds the two texts that go with a published game, its JSON description and its HTML page, and
 * returns them as strings without writing a file. Both are made from the same PublishedGame, so
 * names, turns and times agree between them. The page is put together from top to bottom: title
 * and preview tags, style, the visible link and poster, and last a script that sends the browser
 * on to the link's address. Page text taken from the game goes through HtmlEscaped at the point
 * where it is inserted.
 */
#include "game_page.h"

#include <nlohmann/json.hpp>

#include "json_lines.h"
#include "pc_machine.h"

namespace {

// The forward: the player's page from the link's address, the movie first,
// then this page's own parameters, then game= (this page, as the player's
// page reaches it). From a folder on disk the browser would fetch no movie:
// the page says so instead.
constexpr char FORWARD[] = R"(<script>
(function () {
  if (location.protocol === 'file:') {
    document.getElementById('on-disk').hidden = false;
    return;
  }
  var target = new URL(document.getElementById('watch').getAttribute('href'), location.href);
  var game = target.searchParams.get('game');
  target.searchParams.delete('game');
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (key !== 'movie' && key !== 'game') target.searchParams.append(key, value);
  });
  target.searchParams.append('game', game);
  location.replace(target.href + location.hash);
})();
</script>
)";

// The image keeps a 4:3 shape whatever its own pixel proportions, and is enlarged without
// smoothing. The on-disk rule must not set display, because that would override the hidden
// attribute and show the notice on every visit.
constexpr char STYLE[] = R"(<style>
body { margin: 0 auto; padding: 8px 16px; max-width: 40em; background: #000; color: #ccc; font: 16px/1.4 sans-serif; }
a { color: #5ac; }
img { display: block; width: 100%; height: auto; aspect-ratio: 4 / 3; image-rendering: pixelated; }
#on-disk { background: #332; border: 1px solid #664; padding: 8px; }
</style>
)";

// Joins the names and skips empty ones: "A", "", "B" gives "A, B". If all are empty the result is
// empty, and the page leaves the sentence out.
std::string Races(const PublishedGame& game) {
    std::string races;
    for (const std::string& race : game.races) {
        if (!race.empty()) races += (races.empty() ? "" : ", ") + race;
    }
    return races;
}

}  // namespace

std::string GameDescriptionFile(const PublishedGame& game) {
    return game.title + ".json";
}

std::string GameDescriptionJson(const PublishedGame& game) {
    // The ordered type writes the keys in the order they are added here; the plain one would sort
    // them by name.
    nlohmann::ordered_json object;
    object["format_version"] = JSON_FORMAT_VERSION;
    object["name"] = game.title;
    object["movie"] = game.movieFile;
    object["packed"] = game.movieFile + ".gz";
    object["poster"] = game.posterFile;
    object["page"] = GameFile(game);
    object["turns"] = game.turns;
    object["bytes"] = game.movieBytes;
    object["packed_bytes"] = game.packedBytes;
    object["recorded"] = Iso8601Utc(game.recorded);
    // Empty names stay in this list, unlike in the page's text, so each race keeps its position.
    object["races"] = game.races;
    // A name that is no UTF-8 (a DOS name's bytes) still gives a line.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string GamePageHtml(const PublishedGame& game, const SiteAddress& site) {
    const std::string turn = std::to_string(game.turns);
    const std::string title = game.title + ", turn " + turn;
    std::string description = game.title + ": " + std::to_string(game.turns) + (game.turns == 1 ? " turn" : " turns") +
                              ", the last recorded " + Iso8601Utc(game.recorded) + MapTurnWords(game);
    const std::string races = Races(game);
    if (!races.empty()) description += ". Races: " + races;
    description += ".";
    // Without a site address there is no absolute address for the page, and the preview tags get
    // an empty one.
    const std::string url = site.url.empty() ? "" : SiteUrl(site, PercentEncoded(GameFile(game)));
    std::string html = HtmlHeadStart();
    html += "<title>" + HtmlEscaped(title) + "</title>\n";
    html += PreviewTags(title, description, PosterAddress(game, site), url);
    html += SiteIconLink("");
    html += STYLE;
    html +=
        "</head>\n"
        "<body>\n"
        "<main>\n";
    html += "<h1>" + HtmlEscaped(title) + "</h1>\n";
    html += "<p id=\"on-disk\" hidden>" + std::string(ON_DISK_TEXT) + "</p>\n";
    // The script finds this link by its id and takes the target from its href, so the two have to
    // change together. Where scripts are off it still works as an ordinary link.
    html += "<p><a id=\"watch\" href=\"" + HtmlEscaped(GamePageLink(game, true)) + "\">Watch " +
            HtmlEscaped(game.title) + " in the browser</a> (<a href=\"index.html\">all games</a>)</p>\n";
    html += "<p>" + HtmlEscaped(description) + "</p>\n";
    html += "<img src=\"" + HtmlEscaped(PosterAddress(game, {})) + "\" width=\"" + std::to_string(PC_SCREEN_WIDTH) +
            "\" height=\"" + std::to_string(PC_SHOWN_HEIGHT) + "\" alt=\"" + HtmlEscaped(PosterAlt(game)) + "\">\n";
    html += "</main>\n";
    // Placed after the elements it looks up: the script runs as soon as it is parsed, and earlier
    // in the page getElementById would return null.
    html += FORWARD;
    html +=
        "</body>\n"
        "</html>\n";
    return html;
}
