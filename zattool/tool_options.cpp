/*
 * Builds the CLI11 validators the commands attach to their options; each returns an empty text to
 * accept a value, or the refusal to show. A check made by CheckNamed also carries its accepted
 * names inside the validator's own name, and ValueNames reads them back from there. The names are
 * split at blanks, so none may contain one.
 */
#include "tool_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

std::string LowerCase(std::string text) {
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string NamesInWords(const std::vector<std::string>& names, const char* lastJoin) {
    std::string words;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last name gets lastJoin, the others a comma: two names give "a or b", one stands
        // alone, none gives an empty text.
        if (i > 0) words += i + 1 == names.size() ? lastJoin : ", ";
        words += names[i];
    }
    return words;
}

CLI::Validator WholeNumber(std::int64_t low, std::int64_t high) {
    const std::string range = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    return CLI::Validator(
        [low, high, range](const std::string& text) -> std::string {
            std::int64_t number = 0;
            const char* end = text.data() + text.size();
            auto [next, problem] = std::from_chars(text.data(), end, number);
            // The whole text must be the number: "12x" stops before the end, while an empty text,
            // "+5" or a number too big for 64 bits sets problem.
            if (problem == std::errc() && next == end && number >= low && number <= high) return "";
            return "'" + text + "' is not " + range;
        },
        "", "WHOLE_NUMBER");
}

namespace {

// A check's name, which the help does not show (its description would be):
// "NAMES" and the names, each after a space.
constexpr char NAMES_PREFIX[] = "NAMES";

}  // namespace

CLI::Validator CheckNamed(const std::function<std::string(const std::string&)>& check,
                          const std::vector<std::string>& names) {
    std::string name = NAMES_PREFIX;
    for (const std::string& each : names) name += " " + each;
    return CLI::Validator([check](std::string& text) { return check(text); }, "", name);
}

CLI::Validator OneOfNames(const std::vector<std::string>& names) {
    return CheckNamed(
        [names](const std::string& text) -> std::string {
            // Only the text is lowered, so the list must be in lower case. The option's value
            // stays as typed.
            if (std::find(names.begin(), names.end(), LowerCase(text)) != names.end()) return "";
            return "'" + text + "' is none of " + NamesInWords(names);
        },
        names);
}

std::vector<std::string> ValueNames(CLI::Option& option) {
    std::vector<std::string> names;
    for (int i = 0;; ++i) {
        const CLI::Validator* check = nullptr;
        try {
            // Throws once i is past the last validator, which is how the loop ends.
            check = option.get_validator(i);
        } catch (const CLI::OptionNotFound&) {
            return names;
        }
        std::istringstream words(check->get_name());
        std::string word;
        // Passes over checks that list no names, such as WHOLE_NUMBER.
        if (!(words >> word) || word != NAMES_PREFIX) continue;
        while (words >> word) names.push_back(word);
    }
}
