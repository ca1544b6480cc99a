#include "stats_chart.h"

#include <algorithm>
#include <cstdio>

#include "map_view.h"

namespace {

constexpr int CHART_WIDTH = 900;
constexpr int CHART_HEIGHT = 500;
constexpr int PLOT_LEFT = 70;
constexpr int PLOT_TOP = 40;
constexpr int PLOT_RIGHT = 730;  // the legend lies to the right
constexpr int PLOT_BOTTOM = 450;

// The race's colour as the player's palette gives it (6-bit DAC values).
std::string RaceColour(int race) {
    const PaletteColour& c = basePalette[raceColours[race]];
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", (c.red & 63) * 255 / 63, (c.green & 63) * 255 / 63,
                  (c.blue & 63) * 255 / 63);
    return text;
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A round step for about five grid lines up to top.
std::int64_t GridStep(std::int64_t top) {
    std::int64_t step = 1;
    while (top / step > 5) {
        if (top / (step * 2) <= 5) return step * 2;
        if (top / (step * 5) <= 5) return step * 5;
        step *= 10;
    }
    return step;
}

}  // namespace

const char* StatsValueName(StatsValue value) {
    switch (value) {
        case STATS_PLANETS: return "planets";
        case STATS_STARBASES: return "starbases";
        case STATS_SHIPS: return "ships";
        case STATS_MINEFIELDS: return "minefields";
        case STATS_MINE_UNITS: return "mine_units";
    }
    return "";
}

std::int64_t StatsValueOf(const RaceHoldings& h, StatsValue value) {
    switch (value) {
        case STATS_PLANETS: return h.planets;
        case STATS_STARBASES: return h.starbases;
        case STATS_SHIPS: return h.ships;
        case STATS_MINEFIELDS: return h.minefields;
        case STATS_MINE_UNITS: return h.mineUnits;
    }
    return 0;
}

std::string StatsChartSvg(const std::vector<TurnHoldings>& turns, StatsValue value, const std::string& title,
                          const std::string (&raceNames)[RACE_COUNT + 1]) {
    std::int64_t top = 1;
    for (const TurnHoldings& t : turns) {
        for (int r = 1; r <= RACE_COUNT; ++r) top = std::max(top, StatsValueOf(t.races[r], value));
    }
    std::int64_t step = GridStep(top);
    top = (top + step - 1) / step * step;
    std::uint32_t firstTurn = turns.empty() ? 1 : turns.front().turn;
    std::uint32_t lastTurn = turns.empty() ? 1 : turns.back().turn;
    double turnSpan = std::max<std::uint32_t>(lastTurn - firstTurn, 1);
    auto X = [&](std::uint32_t turn) { return PLOT_LEFT + (turn - firstTurn) * (PLOT_RIGHT - PLOT_LEFT) / turnSpan; };
    auto Y = [&](std::int64_t v) {
        return PLOT_BOTTOM - static_cast<double>(v) * (PLOT_BOTTOM - PLOT_TOP) / static_cast<double>(top);
    };

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(CHART_WIDTH) + "\" height=\"" +
           std::to_string(CHART_HEIGHT) + "\" viewBox=\"0 0 " + std::to_string(CHART_WIDTH) + " " +
           std::to_string(CHART_HEIGHT) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>\n";
    svg += "<text x=\"" + std::to_string(PLOT_LEFT) + "\" y=\"24\" fill=\"#c0c0c0\" font-size=\"15\">" +
           Escaped(title) + "</text>\n";
    // The grid, its values, and the turns along the bottom.
    for (std::int64_t v = 0; v <= top; v += step) {
        std::string y = Number(Y(v));
        svg += "<line x1=\"" + std::to_string(PLOT_LEFT) + "\" y1=\"" + y + "\" x2=\"" + std::to_string(PLOT_RIGHT) +
               "\" y2=\"" + y + "\" stroke=\"#404040\"/>\n";
        svg += "<text x=\"" + std::to_string(PLOT_LEFT - 8) + "\" y=\"" + y +
               "\" dy=\"4\" text-anchor=\"end\" fill=\"#c0c0c0\">" + std::to_string(v) + "</text>\n";
    }
    std::uint32_t turnStep = static_cast<std::uint32_t>(GridStep(std::max<std::int64_t>(lastTurn - firstTurn, 1)));
    for (std::uint32_t turn = firstTurn; turn <= lastTurn; turn += turnStep) {
        svg += "<text x=\"" + Number(X(turn)) + "\" y=\"" + std::to_string(PLOT_BOTTOM + 18) +
               "\" text-anchor=\"middle\" fill=\"#c0c0c0\">" + std::to_string(turn) + "</text>\n";
    }
    svg += "<text x=\"" + std::to_string((PLOT_LEFT + PLOT_RIGHT) / 2) + "\" y=\"" + std::to_string(PLOT_BOTTOM + 38) +
           "\" text-anchor=\"middle\" fill=\"#c0c0c0\">turn</text>\n";
    // One line per race, and the legend.
    for (int r = 1; r <= RACE_COUNT; ++r) {
        std::string colour = RaceColour(r);
        svg += "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" + colour + "\" points=\"";
        for (const TurnHoldings& t : turns) {
            svg += Number(X(t.turn)) + "," + Number(Y(StatsValueOf(t.races[r], value))) + " ";
        }
        svg += "\"/>\n";
        int legendY = PLOT_TOP + 10 + (r - 1) * 20;
        svg += "<line x1=\"" + std::to_string(PLOT_RIGHT + 20) + "\" y1=\"" + std::to_string(legendY) + "\" x2=\"" +
               std::to_string(PLOT_RIGHT + 44) + "\" y2=\"" + std::to_string(legendY) +
               "\" stroke-width=\"3\" stroke=\"" + colour + "\"/>\n";
        svg += "<text x=\"" + std::to_string(PLOT_RIGHT + 50) + "\" y=\"" + std::to_string(legendY) +
               "\" dy=\"4\" fill=\"" + colour + "\">" + std::to_string(r) + " " + Escaped(raceNames[r]) + "</text>\n";
    }
    svg += "</svg>\n";
    return svg;
}
