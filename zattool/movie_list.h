// The commands that take several movies (info, check), as file and git
// fsck take several files: each in turn, what one cannot be read for said
// on standard error and the next one taken; the command fails (exit code
// 1) when any was damaged or could not be read.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tool_error.h"

// report(name) for each movie: false, or a ToolFailure, for one that
// fails. With json, a movie that cannot be read is also a JSON line of its
// own, {"movie": name, "error": what}, so that there is one line per movie.
void ForEachMovie(const std::vector<std::string>& names, bool json,
                  const std::function<bool(const std::string& name)>& report);

// The JSON object of a movie's damage: kind, its words, the byte offset,
// and the whole turns before it with the byte where they end.
struct ToolDecoding;
nlohmann::ordered_json DamageJson(const ToolDecoding& decoding);
