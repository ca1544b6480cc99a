// What zattool's --json writes (info, check, dump, events, stats): JSON
// Lines, one object a line, each ending with "format_version", the version
// of the fields that doc/JSON.md describes and doc/json/ holds as JSON
// Schemas. The number grows only when a field changes its name, type or
// meaning or goes; a new field or a new name in a list of names keeps it,
// so a reader ignores the fields it does not know.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

inline constexpr int JSON_FORMAT_VERSION = 1;

// The object as its line, the line end included; the version goes last so
// that the fields before it read as they did before it was there.
inline std::string JsonLine(nlohmann::ordered_json object) {
    object["format_version"] = JSON_FORMAT_VERSION;
    return object.dump() + "\n";
}
