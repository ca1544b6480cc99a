#include "completion.h"

#include <algorithm>

#include "command_names.h"
#include "tool_options.h"

namespace {

// The words that begin with current, sorted.
void WriteWords(std::vector<std::string> words, const std::string& current, std::ostream& out) {
    std::sort(words.begin(), words.end());
    out << "words\n";
    for (const std::string& word : words) {
        if (word.compare(0, current.size(), current) == 0) out << word << "\n";
    }
}

bool TakesValue(const CLI::Option& option) {
    return option.get_items_expected_max() > 0;
}

// A name of the command's options (--turn, -h, --to=3 as --to), or nullptr.
CLI::Option* OptionNamed(CLI::App& command, const std::string& word) {
    const std::string name = word.substr(0, word.find('='));
    for (CLI::Option* option : command.get_options([](const CLI::Option* o) { return o->nonpositional(); })) {
        if (option->check_name(name)) return option;
    }
    return nullptr;
}

// The kinds of file an OUT is: what the command's --format takes, or a
// movie for a command without one (salvage).
std::vector<std::string> OutKinds(CLI::App& command) {
    CLI::Option* format = OptionNamed(command, "--format");
    std::vector<std::string> kinds = format != nullptr ? ValueNames(*format) : std::vector<std::string>();
    if (kinds.empty()) kinds.push_back("zat");
    return kinds;
}

void WriteFiles(const std::vector<std::string>& kinds, std::ostream& out) {
    out << "files";
    for (const std::string& kind : kinds) out << " " << kind;
    out << "\n";
}

// An option's value: the names it takes, a folder (DIR), a file whose
// kind its value's name shows (OUT.svg), or the user's own.
void WriteValue(CLI::Option& option, const std::string& current, std::ostream& out) {
    const std::vector<std::string> names = ValueNames(option);
    const std::string type = option.get_type_name();
    if (!names.empty()) {
        WriteWords(names, current, out);
    } else if (type == "DIR") {
        out << "folders\n";
    } else if (type.rfind("OUT.", 0) == 0) {
        WriteFiles({type.substr(4)}, out);
    } else {
        out << "nothing\n";
    }
}

// The positional at the index: MOVIE, OUT, OUTDIR or COMMAND, as the usage
// lines name them; one that takes several takes the rest.
void WritePositional(CLI::App& app, CLI::App& command, std::size_t index, const std::string& current,
                     std::ostream& out) {
    const std::vector<CLI::Option*> positionals =
        command.get_options([](const CLI::Option* o) { return o->get_positional(); });
    std::string name;
    std::size_t at = 0;
    for (const CLI::Option* positional : positionals) {
        name = positional->get_name();
        const int most = positional->get_items_expected_max();
        if (most >= CLI::detail::expected_max_vector_size || index < at + static_cast<std::size_t>(most)) break;
        at += static_cast<std::size_t>(most);
        name.clear();
    }
    if (name == "MOVIE") {
        WriteFiles({"zat"}, out);
    } else if (name == "OUT") {
        WriteFiles(OutKinds(command), out);
    } else if (name == "OUTDIR") {
        out << "folders\n";
    } else if (name == "COMMAND") {
        std::vector<std::string> names = CommandNameList(app);
        names.erase(std::remove(names.begin(), names.end(), command.get_name()), names.end());
        WriteWords(names, current, out);
    } else {
        out << "nothing\n";
    }
}

}  // namespace

void WriteCompletion(CLI::App& app, const std::vector<std::string>& words, std::ostream& out) {
    const std::string current = words.empty() ? std::string() : words.back();
    const std::size_t typed = words.empty() ? 0 : words.size() - 1;  // the words before CURRENT
    std::size_t at = 0;
    while (at < typed && words[at].rfind('-', 0) == 0) ++at;
    CLI::App* command = nullptr;
    if (at < typed) {
        for (CLI::App* each : app.get_subcommands([&](const CLI::App* c) { return c->get_name() == words[at]; })) {
            command = each;
        }
    }
    if (at == typed) {
        std::vector<std::string> names = CommandNameList(app);
        names.insert(names.end(), {"--help", "--version"});
        WriteWords(names, current, out);
        return;
    }
    if (command == nullptr) {
        out << "nothing\n";
        return;
    }
    // The words after the command: options, their values and positionals.
    std::size_t positional = 0;
    bool endOfOptions = false;
    for (std::size_t i = at + 1; i < typed; ++i) {
        const std::string& word = words[i];
        CLI::Option* option = endOfOptions || word == "-" ? nullptr : OptionNamed(*command, word);
        if (word == "--" && !endOfOptions) {
            endOfOptions = true;
        } else if (option != nullptr) {
            if (TakesValue(*option) && word.find('=') == std::string::npos) {
                if (i + 1 == typed) {
                    WriteValue(*option, current, out);
                    return;
                }
                ++i;
            }
        } else if (endOfOptions || word == "-" || word.rfind('-', 0) != 0) {
            ++positional;
        }
    }
    if (!endOfOptions && current.rfind('-', 0) == 0 && current != "-") {
        std::vector<std::string> names;
        for (const CLI::Option* option :
             command->get_options([](const CLI::Option* o) { return o->nonpositional() && !o->get_group().empty(); })) {
            for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
        }
        WriteWords(names, current, out);
        return;
    }
    WritePositional(app, *command, positional, current, out);
}
