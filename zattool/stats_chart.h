// The stats chart: one line per race in the race's colour from the
// player's palette, turns across, the value up, with a legend; as SVG.
#pragma once

#include <string>
#include <vector>

#include "race_stats.h"

enum StatsValue { STATS_PLANETS, STATS_STARBASES, STATS_SHIPS, STATS_MINEFIELDS, STATS_MINE_UNITS };

// The value's name as in the CSV header ("planets", ..., "mine_units").
const char* StatsValueName(StatsValue value);
std::int64_t StatsValueOf(const RaceHoldings& holdings, StatsValue value);

// raceNames: entries 1 to RACE_COUNT.
std::string StatsChartSvg(const std::vector<TurnHoldings>& turns, StatsValue value, const std::string& title,
                          const std::string (&raceNames)[RACE_COUNT + 1]);
