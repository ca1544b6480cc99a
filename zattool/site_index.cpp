#include "site_index.h"

#include <ctime>
#include <numeric>
#include <string>

#include "pc_machine.h"

namespace {

// Readable on a phone as on a desk: one column of games on a narrow
// screen, as many as fit on a wide one; the posters at the 4:3 shape a
// monitor gave the 320 x 200 screen, their pixels kept sharp.
std::string Style() {
    const int shapeDivisor = std::gcd(PC_SCREEN_WIDTH, PC_SHOWN_HEIGHT);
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
)";
}

std::string Plural(std::uint32_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string GameItem(const PublishedGame& game) {
    const std::string link = HtmlEscaped(GamePageLink(game));
    const std::string title = HtmlEscaped(game.title);
    const std::string recorded = Iso8601Utc(game.recorded);
    std::string races;
    for (const std::string& race : game.races) {
        if (race.empty()) continue;
        races += (races.empty() ? "" : ", ") + HtmlEscaped(race);
    }
    std::string item = "<li class=\"game\">\n";
    item += "<a href=\"" + link + "\"><img src=\"" + HtmlEscaped(PercentEncoded(game.posterFile)) + "\" width=\"" +
            std::to_string(PC_SCREEN_WIDTH) + "\" height=\"" + std::to_string(PC_SHOWN_HEIGHT) + "\" alt=\"" + title +
            " at turn " + std::to_string(game.turns) + "\"></a>\n";
    item += "<h2><a href=\"" + link + "\">" + title + "</a></h2>\n";
    item += "<p class=\"turns\">" + Plural(game.turns, "turn", "turns") + ", the last recorded <time datetime=\"" +
            recorded + "\">" + recorded + "</time></p>\n";
    if (!races.empty()) item += "<p class=\"races\">" + races + "</p>\n";
    item += "<p class=\"files\"><a href=\"" + HtmlEscaped(PercentEncoded(game.movieFile)) +
            "\" download>Download the movie</a> to play it in zatplay</p>\n";
    item += "</li>\n";
    return item;
}

}  // namespace

std::string SiteIndexHtml(const std::vector<PublishedGame>& games) {
    std::string html =
        "<!DOCTYPE html>\n"
        "<html lang=\"en\">\n"
        "<head>\n"
        "<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Games</title>\n"
        "<style>\n";
    html += Style();
    html +=
        "</style>\n"
        "</head>\n"
        "<body>\n"
        "<h1>Games</h1>\n"
        "<ul class=\"games\">\n";
    for (const PublishedGame& game : games) html += GameItem(game);
    html +=
        "</ul>\n"
        "</body>\n"
        "</html>\n";
    return html;
}

std::string GamePageLink(const PublishedGame& game) {
    // The movie's address as the page takes it, relative to the page: its
    // file name a path segment of its own, and the whole a query value.
    const std::string movie = "../" + PercentEncoded(game.movieFile + ".gz");
    return std::string(SITE_PAGE_FOLDER) + "/index.html?movie=" + PercentEncoded(movie);
}

std::string HtmlEscaped(std::string_view text) {
    std::string escaped;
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
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            encoded.push_back(c);
        } else {
            encoded += {'%', DIGITS[byte >> 4], DIGITS[byte & 15]};
        }
    }
    return encoded;
}

std::string Iso8601Utc(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char text[32] = "";
    if (gmtime_r(&time, &parts) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) == 0) {
        return "1970-01-01T00:00:00Z";
    }
    return text;
}
