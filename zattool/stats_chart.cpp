#include "stats_chart.h"

#include <algorithm>
#include <cstdio>

#include "stats_chart_style.h"

namespace {

constexpr int CHART_WIDTH = 960;
constexpr int CHART_HEIGHT = 540;
constexpr int PLOT_LEFT = 100;
constexpr int PLOT_TOP = 50;
constexpr int PLOT_RIGHT = 720;  // the legend lies to the right
constexpr int PLOT_BOTTOM = 470;
constexpr int LEGEND_LEFT = 745;
constexpr int LEGEND_ROW = 24;

// A light page reads on screen and in print alike. The light races (white,
// yellow, cyan, green) would vanish on it, so every line runs inside a dark
// casing of its own dash pattern; the dark races stay clear on the page.
constexpr const char* PAGE = "#ffffff";
constexpr const char* INK = "#202020";
constexpr const char* CASING = "#202020";
constexpr const char* GRID = "#d8d8d8";
constexpr const char* AXIS = "#606060";
constexpr double LINE_WIDTH = 2.5;
constexpr double CASING_WIDTH = 4.5;

// The race numbers along each line: one badge of each race in every cycle,
// each race at its own place in it, so that lines on top of each other
// show every race's number side by side.
constexpr double BADGE_SPACING = 18;
constexpr double BADGE_CYCLE = BADGE_SPACING * RACE_COUNT;
constexpr double BADGE_FIRST = 14;
// Turns at least this far apart get a dot at each value.
constexpr double DOT_SPACING = 16;
// Turn labels closer than this would run into each other.
constexpr double TICK_LABEL_GAP = 32;

struct Point {
    double x = 0;
    double y = 0;
};

// The text as XML character data: markup characters as references, and
// bytes that are no part of valid UTF-8, and control characters, as '?', so
// that any movie name keeps the file well-formed.
std::string Escaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        int length = byte < 0x80                    ? 1
                     : byte >= 0xC2 && byte <= 0xDF ? 2
                     : byte >= 0xE0 && byte <= 0xEF ? 3
                     : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                    : 0;
        bool whole = length > 0 && i + length <= text.size();
        for (int k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!whole || (length == 1 && byte < 0x20)) {
            out += '?';
            continue;
        }
        switch (byte) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out.append(text, i, length);
        }
        i += length - 1;
    }
    return out;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string Attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + value + "\"";
}

std::string Attribute(const char* name, double value) {
    return Attribute(name, Number(value));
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

struct ChartFrame {
    std::uint32_t firstTurn = 1;
    std::uint32_t lastTurn = 1;
    std::int64_t top = 1;  // the value at the top of the plot
    std::int64_t step = 1;

    double X(std::uint32_t turn) const {
        if (lastTurn == firstTurn) return (PLOT_LEFT + PLOT_RIGHT) / 2.0;
        return PLOT_LEFT + static_cast<double>(turn - firstTurn) * (PLOT_RIGHT - PLOT_LEFT) / (lastTurn - firstTurn);
    }
    double Y(std::int64_t value) const {
        return PLOT_BOTTOM - static_cast<double>(value) * (PLOT_BOTTOM - PLOT_TOP) / static_cast<double>(top);
    }
};

ChartFrame FrameFor(const std::vector<TurnHoldings>& turns, StatsValue value) {
    ChartFrame frame;
    for (const TurnHoldings& t : turns) {
        for (int r = 1; r <= RACE_COUNT; ++r) frame.top = std::max(frame.top, StatsValueOf(t.races[r], value));
    }
    frame.step = GridStep(frame.top);
    frame.top = (frame.top + frame.step - 1) / frame.step * frame.step;
    if (!turns.empty()) {
        frame.firstTurn = turns.front().turn;
        frame.lastTurn = turns.back().turn;
    }
    return frame;
}

// The turns labelled along the bottom: the first, the last, and the round
// ones between that leave room for their labels.
std::vector<std::uint32_t> TickTurns(const ChartFrame& frame) {
    std::vector<std::uint32_t> ticks = {frame.firstTurn};
    if (frame.lastTurn == frame.firstTurn) return ticks;
    auto step = static_cast<std::uint32_t>(GridStep(frame.lastTurn - frame.firstTurn));
    for (std::uint32_t turn = (frame.firstTurn / step + 1) * step; turn < frame.lastTurn; turn += step) {
        if (frame.X(turn) - frame.X(ticks.back()) >= TICK_LABEL_GAP &&
            frame.X(frame.lastTurn) - frame.X(turn) >= TICK_LABEL_GAP) {
            ticks.push_back(turn);
        }
    }
    ticks.push_back(frame.lastTurn);
    return ticks;
}

void AddAxes(std::string& svg, const ChartFrame& frame, StatsValue value) {
    for (std::int64_t v = 0; v <= frame.top; v += frame.step) {
        double y = frame.Y(v);
        svg += "<line" + Attribute("x1", PLOT_LEFT - 5) + Attribute("y1", y) + Attribute("x2", PLOT_RIGHT) +
               Attribute("y2", y) + Attribute("stroke", v == 0 ? AXIS : GRID) + "/>\n";
        svg += "<text" + Attribute("x", PLOT_LEFT - 9) + Attribute("y", y) + " dy=\"4\" text-anchor=\"end\">" +
               std::to_string(v) + "</text>\n";
    }
    svg += "<line" + Attribute("x1", PLOT_LEFT) + Attribute("y1", PLOT_TOP) + Attribute("x2", PLOT_LEFT) +
           Attribute("y2", PLOT_BOTTOM) + Attribute("stroke", AXIS) + "/>\n";
    for (std::uint32_t turn : TickTurns(frame)) {
        double x = frame.X(turn);
        svg += "<line class=\"turn-tick\"" + Attribute("x1", x) + Attribute("y1", PLOT_BOTTOM) + Attribute("x2", x) +
               Attribute("y2", PLOT_BOTTOM + 5) + Attribute("stroke", AXIS) + "/>\n";
        svg += "<text" + Attribute("x", x) + Attribute("y", PLOT_BOTTOM + 19) + " text-anchor=\"middle\">" +
               std::to_string(turn) + "</text>\n";
    }
    double middleX = (PLOT_LEFT + PLOT_RIGHT) / 2.0;
    double middleY = (PLOT_TOP + PLOT_BOTTOM) / 2.0;
    svg += "<text id=\"x-label\"" + Attribute("x", middleX) + Attribute("y", PLOT_BOTTOM + 42) +
           " text-anchor=\"middle\" font-size=\"14\">turn</text>\n";
    svg += "<text id=\"y-label\"" + Attribute("x", 22) + Attribute("y", middleY) + " transform=\"rotate(-90 22 " +
           Number(middleY) + ")\" text-anchor=\"middle\" font-size=\"14\">" + StatsValueName(value) + "</text>\n";
}

std::string DashAttribute(int race) {
    const char* dashes = RaceDashPattern(race);
    return *dashes ? Attribute("stroke-dasharray", dashes) : "";
}

// A line in the race's colour inside its casing, through points.
std::string CasedLine(int race, const std::string& points) {
    std::string dashes = DashAttribute(race);
    std::string line = "<polyline class=\"casing\" fill=\"none\" stroke-linejoin=\"round\"" +
                       Attribute("stroke", CASING) + Attribute("stroke-width", CASING_WIDTH) + dashes +
                       Attribute("points", points) + "/>\n";
    line += "<polyline class=\"race-line\" fill=\"none\" stroke-linejoin=\"round\"" +
            Attribute("stroke", HexColour(RaceRgbColour(race))) + Attribute("stroke-width", LINE_WIDTH) + dashes +
            Attribute("points", points) + "/>\n";
    return line;
}

std::string Badge(int race, Point at) {
    RgbColour colour = RaceRgbColour(race);
    std::string badge = "<g class=\"badge\"" + Attribute("data-race", std::to_string(race)) + ">";
    badge += "<rect" + Attribute("x", at.x - 8) + Attribute("y", at.y - 6.5) + " width=\"16\" height=\"13\" rx=\"3\"" +
             Attribute("fill", HexColour(colour)) + Attribute("stroke", CASING) + "/>";
    badge += "<text" + Attribute("x", at.x) + Attribute("y", at.y + 3.5) +
             " text-anchor=\"middle\" font-size=\"10\" font-weight=\"bold\"" +
             Attribute("fill", WantsDarkInk(colour) ? "#000000" : "#ffffff") + ">" + std::to_string(race) +
             "</text></g>\n";
    return badge;
}

// Where the race's badges sit on its line: at its own offset in every
// cycle, on the line as drawn between the turns. A line of one turn has
// its badges beside its dot, each race at its own distance.
std::vector<Point> BadgePlaces(int race, const std::vector<Point>& line) {
    std::vector<Point> places;
    if (line.empty()) return places;
    double offset = BADGE_FIRST + (race - 1) * BADGE_SPACING;
    if (line.size() == 1) {
        places.push_back({line.front().x + offset, line.front().y});
        return places;
    }
    std::size_t segment = 0;
    for (double x = line.front().x + offset; x <= line.back().x - BADGE_SPACING / 2; x += BADGE_CYCLE) {
        while (line[segment + 1].x < x) ++segment;
        const Point& a = line[segment];
        const Point& b = line[segment + 1];
        places.push_back({x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)});
    }
    return places;
}

void AddRaceLines(std::string& svg, const std::vector<TurnHoldings>& turns, StatsValue value, const ChartFrame& frame,
                  const std::string (&raceNames)[RACE_COUNT + 1]) {
    bool dots =
        turns.size() == 1 || (turns.size() > 1 && frame.X(turns[1].turn) - frame.X(turns[0].turn) >= DOT_SPACING);
    std::string badges;
    for (int r = 1; r <= RACE_COUNT; ++r) {
        std::vector<Point> line;
        std::string points;
        for (const TurnHoldings& t : turns) {
            line.push_back({frame.X(t.turn), frame.Y(StatsValueOf(t.races[r], value))});
            points += Number(line.back().x) + "," + Number(line.back().y) + " ";
        }
        if (!points.empty()) points.pop_back();
        std::string colour = HexColour(RaceRgbColour(r));
        svg += "<g class=\"race\"" + Attribute("data-race", std::to_string(r)) + "><title>" + std::to_string(r) + " " +
               Escaped(raceNames[r]) + "</title>\n";
        svg += CasedLine(r, points);
        for (const Point& p : line) {
            if (!dots) break;
            svg += "<circle" + Attribute("cx", p.x) + Attribute("cy", p.y) + " r=\"2.5\"" + Attribute("fill", colour) +
                   Attribute("stroke", CASING) + "/>\n";
        }
        svg += "</g>\n";
        for (const Point& place : BadgePlaces(r, line)) badges += Badge(r, place);
    }
    // Over every line, so that no line hides another race's number.
    svg += badges;
}

void AddLegend(std::string& svg, const std::string (&raceNames)[RACE_COUNT + 1]) {
    for (int r = 1; r <= RACE_COUNT; ++r) {
        double y = PLOT_TOP + 8 + (r - 1) * LEGEND_ROW;
        Point from{LEGEND_LEFT, y};
        Point to{LEGEND_LEFT + 36, y};
        svg += "<g class=\"legend\"" + Attribute("data-race", std::to_string(r)) + ">\n";
        svg += CasedLine(r, Number(from.x) + "," + Number(from.y) + " " + Number(to.x) + "," + Number(to.y));
        svg += Badge(r, {LEGEND_LEFT + 50, y});
        svg += "<text" + Attribute("x", LEGEND_LEFT + 64) + Attribute("y", y) + " dy=\"4\">" + Escaped(raceNames[r]) +
               "</text>\n</g>\n";
    }
}

// What the picture shows, in words, for readers that do not see it.
std::string Description(const std::vector<TurnHoldings>& turns, StatsValue value, const ChartFrame& frame,
                        const std::string (&raceNames)[RACE_COUNT + 1]) {
    if (turns.empty()) return "The movie has no whole turn to chart.";
    std::string text = std::string("Line chart of ") + StatsValueName(value) + " per race, turns " +
                       std::to_string(frame.firstTurn) + " to " + std::to_string(frame.lastTurn) +
                       ", one line per race in its colour and dash pattern, numbered along the way. At turn " +
                       std::to_string(frame.lastTurn) + ":";
    for (int r = 1; r <= RACE_COUNT; ++r) {
        text += std::string(r == 1 ? " " : "; ") + std::to_string(r) + " " + raceNames[r] + " " +
                std::to_string(StatsValueOf(turns.back().races[r], value));
    }
    return Escaped(text + ".");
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
    ChartFrame frame = FrameFor(turns, value);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\"" + Attribute("width", std::to_string(CHART_WIDTH)) +
           Attribute("height", std::to_string(CHART_HEIGHT)) +
           Attribute("viewBox", "0 0 " + std::to_string(CHART_WIDTH) + " " + std::to_string(CHART_HEIGHT)) +
           " role=\"img\" aria-labelledby=\"chart-title chart-desc\" font-family=\"sans-serif\" font-size=\"12\"" +
           Attribute("fill", INK) + ">\n";
    svg += "<title id=\"chart-title\">" + Escaped(title) + "</title>\n";
    svg += "<desc id=\"chart-desc\">" + Description(turns, value, frame, raceNames) + "</desc>\n";
    svg += "<rect width=\"100%\" height=\"100%\"" + Attribute("fill", PAGE) + "/>\n";
    svg += "<text" + Attribute("x", PLOT_LEFT) + " y=\"28\" font-size=\"16\">" + Escaped(title) + "</text>\n";
    AddAxes(svg, frame, value);
    AddRaceLines(svg, turns, value, frame, raceNames);
    AddLegend(svg, raceNames);
    svg += "</svg>\n";
    return svg;
}
