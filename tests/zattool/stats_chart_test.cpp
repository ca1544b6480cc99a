// The stats chart as its readers get it: a well-formed SVG that needs
// nothing else, every race in the colour the player shows it in and told
// apart where lines lie on each other, both axes named, the last turn
// marked.
#include "stats_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

#include "map_view.h"
#include "vga_default_palette.h"
#include "xml_reader.h"

namespace {

// Turns made-up fleet counts into charts and examines the SVG as parsed XML instead of as text.
// ShipTurns builds the turns from a function of turn and race, Chart has StatsChartSvg draw them
// and ReadXml parse the result, and InRaceGroup, PointsOf and Number pull out the lines and
// coordinates to compare. The element searches lean on class names and data-race attributes, so
// renaming those in the chart breaks the tests. A test asserts that the parse error is empty
// before it looks at the root. The tests share no state and can run in any order.
struct RaceNames {
    // Indexed by race number, so slot 0 stays empty.
    std::string names[RACE_COUNT + 1];
    RaceNames() {
        for (int r = 1; r <= RACE_COUNT; ++r) names[r] = "Race " + std::to_string(r);
    }
};

// Turns first to last, each race holding shipsOf(turn, race) ships.
std::vector<TurnHoldings> ShipTurns(std::uint32_t first, std::uint32_t last,
                                    const std::function<int(std::uint32_t, int)>& shipsOf) {
    std::vector<TurnHoldings> turns;
    // Both ends are included: 4 to 4 gives one turn, and a last turn before the first gives none.
    for (std::uint32_t turn = first; turn <= last; ++turn) {
        TurnHoldings t;
        t.turn = turn;
        for (int r = 1; r <= RACE_COUNT; ++r) t.races[r].ships = shipsOf(turn, r);
        turns.push_back(t);
    }
    return turns;
}

// Races apart from each other, except races 2 and 3, which hold the same.
int MostlyApart(std::uint32_t turn, int race) {
    return race == 3 ? static_cast<int>(turn) * 2 : static_cast<int>(turn) * race;
}

XmlDocument Chart(const std::vector<TurnHoldings>& turns, StatsValue value = STATS_SHIPS,
                  const std::string& title = "game1.ZAT: ships per race", const RaceNames& names = {}) {
    return ReadXml(StatsChartSvg(turns, value, title, names.names));
}

bool HasClass(const XmlElement& e, const std::string& name, const std::string& className) {
    // The whole attribute must match: an element carrying a second class beside this one is not
    // found.
    return e.name == name && AttributeOf(e, "class") == className;
}

// The element of the given class inside the group of that class for race.
std::vector<const XmlElement*> InRaceGroup(const XmlElement& root, const std::string& group, int race,
                                           const std::string& name, const std::string& className) {
    std::vector<const XmlElement*> found;
    for (const XmlElement* g : FindElements(root, [&](const XmlElement& e) {
             // The number is compared as text in full, so race 1 does not also pick up the groups
             // of races 10 and 11.
             return HasClass(e, "g", group) && AttributeOf(e, "data-race") == std::to_string(race);
         })) {
        for (const XmlElement* e : FindElements(*g, [&](const XmlElement& e) {
                 // An empty className accepts any element of that name, which is how the circles
                 // are looked up.
                 return className.empty() ? e.name == name : HasClass(e, name, className);
             })) {
            found.push_back(e);
        }
    }
    return found;
}

struct Point {
    double x;
    double y;
};

// Reads pairs such as "10,20 30,40", which gives two points. Reading ends quietly at the first
// pair that does not parse, so callers check the number of points where it matters.
std::vector<Point> PointsOf(const XmlElement& polyline) {
    std::vector<Point> points;
    std::istringstream text(AttributeOf(polyline, "points"));
    Point p;
    char comma;
    while (text >> p.x >> comma >> p.y) points.push_back(p);
    return points;
}

double Number(const XmlElement& e, const std::string& attribute) {
    // std::stod throws when the text does not start with a number, which fails the test; anything
    // after the number is ignored.
    return std::stod(AttributeOf(e, attribute));
}

std::string PlayerColour(int race) {
    const PaletteColour& c = basePalette[raceColours[race]];
    // Exactly enough for '#', six hex digits and the closing zero. The digits are lower case, and
    // the tests compare the string exactly, so the chart has to write them the same way.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", VgaComponentTo8Bits(c.red), VgaComponentTo8Bits(c.green),
                  VgaComponentTo8Bits(c.blue));
    return text;
}

TEST(StatsChartTest, WellFormedAndSelfContainedWhateverTheNames) {
    RaceNames names;
    // Holds the characters XML treats as markup, to show that a name is escaped on its way into
    // the chart.
    names.names[4] = "Smith & <Sons> \"Ltd\"";
    // A movie's file name may hold anything: a Latin-1 byte, a control character.
    std::string title = "caf\xe9\x01 & <co>: ships per race";
    struct Case {
        const char* what;
        std::vector<TurnHoldings> turns;
    };
    const Case cases[] = {
        {"no turn", {}},
        {"one turn", ShipTurns(4, 4, MostlyApart)},
        {"many turns", ShipTurns(1, 23, MostlyApart)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlDocument chart = Chart(c.turns, STATS_SHIPS, title, names);
        ASSERT_EQ(chart.error, "");
        const XmlElement& svg = chart.root;
        EXPECT_EQ(svg.name, "svg");
        EXPECT_EQ(AttributeOf(svg, "xmlns"), "http://www.w3.org/2000/svg");
        ASSERT_GE(svg.children.size(), 2u);
        EXPECT_EQ(svg.children[0].name, "title");
        // The two bytes that cannot stand in the text come back as one question mark each, while &
        // and < survive escaping and parsing unchanged.
        EXPECT_EQ(svg.children[0].text, "caf?? & <co>: ships per race");
        EXPECT_EQ(svg.children[1].name, "desc");
        EXPECT_NE(svg.children[1].text, "");
        // Nothing fetched from elsewhere: no links, no pictures, no scripts.
        auto outside = FindElements(svg, [](const XmlElement& e) {
            if (e.name == "image" || e.name == "script" || e.name == "style" || e.name == "use") return true;
            for (const auto& [name, value] : e.attributes) {
                // Searching for part of the name also catches prefixed forms such as xlink:href.
                // The xmlns address passes, as it is neither an href nor a url() value.
                if (name.find("href") != std::string::npos || value.find("url(") != std::string::npos) return true;
            }
            return false;
        });
        EXPECT_TRUE(outside.empty());
        // Equality with the raw name also catches double escaping, which would leave "&amp;" in
        // the parsed text. The legend is expected even in the chart without turns.
        auto legendNames = FindElements(svg, [&](const XmlElement& e) { return e.text == names.names[4]; });
        EXPECT_EQ(legendNames.size(), 1u);
        // Every race shows where there are turns: a line, or a dot for a single turn.
        for (int r = 1; r <= RACE_COUNT && !c.turns.empty(); ++r) {
            auto lines = InRaceGroup(svg, "race", r, "polyline", "race-line");
            ASSERT_EQ(lines.size(), 1u);
            // A polyline with a single point draws nothing, so a one-turn chart needs a circle in
            // the race's group to be visible.
            EXPECT_TRUE(PointsOf(*lines[0]).size() >= 2 || !InRaceGroup(svg, "race", r, "circle", "").empty()) << r;
        }
    }
}

TEST(StatsChartTest, EveryRaceInThePlayersColours) {
    XmlDocument chart = Chart(ShipTurns(1, 23, MostlyApart));
    ASSERT_EQ(chart.error, "");
    for (int r = 1; r <= RACE_COUNT; ++r) {
        SCOPED_TRACE(r);
        std::string colour = PlayerColour(r);
        for (const char* group : {"race", "legend"}) {
            auto lines = InRaceGroup(chart.root, group, r, "polyline", "race-line");
            ASSERT_EQ(lines.size(), 1u) << group;
            EXPECT_EQ(AttributeOf(*lines[0], "stroke"), colour) << group;
        }
        auto badges = FindElements(chart.root, [&](const XmlElement& e) {
            return HasClass(e, "g", "badge") && AttributeOf(e, "data-race") == std::to_string(r);
        });
        ASSERT_FALSE(badges.empty());
        // The badge's first child is taken as its background shape: its fill is checked here, its
        // x and y in the overlap test below.
        for (const XmlElement* badge : badges) EXPECT_EQ(AttributeOf(badge->children.at(0), "fill"), colour);
    }
    // The Gruvians' dark red, 36 of 63, is 146 on the screen; cutting
    // 36 * 255 / 63 short would give 145.
    EXPECT_EQ(PlayerColour(7), "#920000");
}

TEST(StatsChartTest, TurnAxisMarksTheFirstAndTheLastTurn) {
    struct Case {
        std::uint32_t first, last;
    };
    // Last turns just past a round one, where its label would collide.
    const Case cases[] = {{1, 1}, {3, 4}, {1, 23}, {1, 31}, {5, 100}, {19, 100}, {1, 101}, {1, 250}, {1000, 1003}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.last));
        XmlDocument chart = Chart(ShipTurns(c.first, c.last, MostlyApart));
        ASSERT_EQ(chart.error, "");
        // The ends of race 1's line give the x positions of the first and last turn, so the axis
        // is measured against the drawn data, not against a copy of the chart's layout arithmetic.
        std::vector<Point> line = PointsOf(*InRaceGroup(chart.root, "race", 1, "polyline", "race-line").at(0));
        ASSERT_FALSE(line.empty());
        auto ticks = FindElements(chart.root, [](const XmlElement& e) { return HasClass(e, "line", "turn-tick"); });
        ASSERT_FALSE(ticks.empty());
        auto LabelAt = [&](double x) {
            return FindElements(chart.root, [&](const XmlElement& e) {
                // Digits alone count as a label, which leaves out the title, the race names and
                // the axis names.
                bool number = !e.text.empty() && e.text.find_first_not_of("0123456789") == std::string::npos;
                return e.name == "text" && number && std::fabs(Number(e, "x") - x) < 0.1;
            });
        };
        auto firstLabel = LabelAt(line.front().x);
        auto lastLabel = LabelAt(line.back().x);
        // Exactly one label may stand at the last turn. For the case 1 to 1, both searches find
        // the same label.
        ASSERT_EQ(lastLabel.size(), 1u);
        EXPECT_EQ(lastLabel[0]->text, std::to_string(c.last));
        ASSERT_EQ(firstLabel.size(), 1u);
        EXPECT_EQ(firstLabel[0]->text, std::to_string(c.first));
        // Front and back are the outermost ticks only if the ticks are written from left to right;
        // the spacing loop below fails on any that step back.
        EXPECT_NEAR(Number(*ticks.front(), "x1"), line.front().x, 0.1);
        EXPECT_NEAR(Number(*ticks.back(), "x1"), line.back().x, 0.1);
        for (std::size_t i = 1; i < ticks.size(); ++i) {
            EXPECT_GE(Number(*ticks[i], "x1") - Number(*ticks[i - 1], "x1"), 24) << "labels run into each other";
        }
    }
}

TEST(StatsChartTest, AxesNamedTurnAndTheValueShown) {
    // ShipTurns fills in ship counts alone, so for the other values this test looks at nothing but
    // the labels.
    for (StatsValue value : {STATS_PLANETS, STATS_STARBASES, STATS_SHIPS, STATS_MINEFIELDS, STATS_MINE_UNITS}) {
        XmlDocument chart = Chart(ShipTurns(1, 5, MostlyApart), value);
        ASSERT_EQ(chart.error, "");
        auto yLabel = FindElements(chart.root, [](const XmlElement& e) { return AttributeOf(e, "id") == "y-label"; });
        auto xLabel = FindElements(chart.root, [](const XmlElement& e) { return AttributeOf(e, "id") == "x-label"; });
        ASSERT_EQ(yLabel.size(), 1u);
        ASSERT_EQ(xLabel.size(), 1u);
        EXPECT_EQ(yLabel[0]->text, StatsValueName(value));
        EXPECT_EQ(xLabel[0]->text, "turn");
    }
}

TEST(StatsChartTest, RacesOnTheSameLineAllStayVisible) {
    // Every race at 0 the whole time: eleven lines on top of each other.
    XmlDocument chart = Chart(ShipTurns(1, 30, [](std::uint32_t, int) { return 0; }));
    ASSERT_EQ(chart.error, "");
    std::vector<Point> first = PointsOf(*InRaceGroup(chart.root, "race", 1, "polyline", "race-line").at(0));
    std::vector<std::string> patterns;
    std::vector<Point> badges;
    for (int r = 1; r <= RACE_COUNT; ++r) {
        SCOPED_TRACE(r);
        // The vector returned here is gone after this statement, but the element belongs to chart,
        // so the reference stays good.
        const XmlElement& line = *InRaceGroup(chart.root, "race", r, "polyline", "race-line").at(0);
        const XmlElement& casing = *InRaceGroup(chart.root, "race", r, "polyline", "casing").at(0);
        std::vector<Point> points = PointsOf(line);
        ASSERT_EQ(points.size(), first.size());
        // Overlapping lines must be told apart by their dashes; shifting one aside would show a
        // wrong value.
        for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i].y, first[i].y) << "values stay true";
        std::string dashes = AttributeOf(line, "stroke-dasharray");
        // Every line drawn over another leaves gaps, and its casing the same
        // gaps: a solid casing would cover the lines beneath.
        if (r > 1) {
            EXPECT_NE(dashes, "");
        }
        EXPECT_EQ(AttributeOf(casing, "stroke-dasharray"), dashes);
        for (const std::string& other : patterns) EXPECT_NE(dashes, other);
        patterns.push_back(dashes);
        auto own = FindElements(chart.root, [&](const XmlElement& e) {
            return HasClass(e, "g", "badge") && AttributeOf(e, "data-race") == std::to_string(r);
        });
        ASSERT_FALSE(own.empty());
        // A race may have several badges, and all of them join the overlap check, including those
        // of the same race.
        for (const XmlElement* badge : own) {
            badges.push_back({Number(badge->children.at(0), "x"), Number(badge->children.at(0), "y")});
        }
    }
    // The numbers along the shared line sit side by side, none over another.
    for (std::size_t i = 0; i < badges.size(); ++i) {
        for (std::size_t k = i + 1; k < badges.size(); ++k) {
            // Enough distance in one direction will do: badges at (100, 50) and (116, 50) pass,
            // while (100, 50) and (110, 60) fail, being 10 apart both ways.
            bool apart = std::fabs(badges[i].x - badges[k].x) >= 16 || std::fabs(badges[i].y - badges[k].y) >= 13;
            EXPECT_TRUE(apart) << badges[i].x << "," << badges[i].y << " and " << badges[k].x << "," << badges[k].y;
        }
    }
}

}  // namespace
