// zat-crash-states: the states a power cut may leave in a folder while a
// traced run changes it (crash_file_system.h, crash_states.h), numbered
// in one order so that a driver lists them once and writes each apart.
//
//   zat-crash-states list BASE ROOT TRACE
//     one line per state that differs in content from all before it:
//     ID <tab> MODELS <tab> POINT <tab> WORDS (MODELS: the crash models
//     that give it; POINT: the call it comes before, or "after the last
//     call"), then "# MODEL N" per model: its distinct states.
//   zat-crash-states write BASE ROOT TRACE ID FOLDER
//     writes state ID into FOLDER (which must not be there).
//
// BASE is a copy of the folder before the run, ROOT the folder's absolute
// path while the run was traced (its calls may name absolute paths),
// TRACE the run's strace -f -qq -xx log.
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "crash_states.h"
#include "crash_trace.h"

namespace {

struct Found {
    int id = 0;
    std::string models;
    std::string point;
    std::string words;
};

// The call as a reader takes it in: its strings printable, cut short.
std::string Readable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"') {
            out += text[i];
            continue;
        }
        size_t end = i + 1;
        while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
        std::string bytes = TraceString(text.substr(i, end - i + 1)), shown;
        for (unsigned char c : bytes.substr(0, 24)) {
            static const char kHex[] = "0123456789abcdef";
            shown += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c))
                                        : std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
        }
        out += "\"" + shown + (bytes.size() > 24 ? "\"..." : "\"");
        i = end;
    }
    return out;
}

std::string PointWords(const std::vector<TraceCall>& calls, size_t index, size_t number) {
    if (index == calls.size()) return "after the last call";
    std::string text = Readable(calls[index].text);
    size_t spaces = text.find("  ");
    if (spaces != std::string::npos) text.erase(spaces, text.find_first_not_of(' ', spaces) - spaces - 1);
    if (text.size() > 120) text = text.substr(0, 117) + "...";
    return "before call " + std::to_string(number) + ": " + text;
}

// Visits every state of every crash point under both models, in order:
// the first time a content is seen, stop(state) is asked whether to end.
template <typename Visit>
void Explore(const std::string& base, const std::string& root, const std::vector<TraceCall>& calls, Visit visit) {
    for (CrashModel model : {CrashModel::POSIX_MINIMUM, CrashModel::EXT4_ORDERED}) {
        CrashFileSystem fs = LoadFolder(base, root, model);
        size_t number = 0;
        for (size_t i = 0; i <= calls.size(); ++i) {
            if (i == calls.size() || IsFileCall(calls[i])) {
                std::string point = PointWords(calls, i, ++number);
                bool done = false;
                ForEachCrashState(fs, [&](const CrashState& state) {
                    if (!done) done = visit(model, point, state);
                });
                if (done) return;
            }
            if (i < calls.size()) ApplyCall(fs, calls[i]);
        }
    }
}

int List(const std::string& base, const std::string& root, const std::vector<TraceCall>& calls) {
    std::map<unsigned long long, Found> found;
    std::vector<unsigned long long> order;
    std::map<std::string, std::set<unsigned long long>> perModel;
    Explore(base, root, calls, [&](CrashModel model, const std::string& point, const CrashState& state) {
        std::string name = CrashModelName(model);
        perModel[name].insert(state.key);
        auto [at, fresh] = found.try_emplace(state.key);
        if (fresh) {
            at->second = {static_cast<int>(order.size()) + 1, name, point, state.words};
            order.push_back(state.key);
        } else if (at->second.models.find(name) == std::string::npos) {
            at->second.models += "," + name;
        }
        return false;
    });
    for (unsigned long long key : order) {
        const Found& f = found[key];
        std::cout << f.id << '\t' << f.models << '\t' << f.point << '\t' << f.words << '\n';
    }
    for (const auto& [name, keys] : perModel) std::cout << "# " << name << ' ' << keys.size() << '\n';
    return 0;
}

int Write(const std::string& base, const std::string& root, const std::vector<TraceCall>& calls, int id,
          const std::string& folder) {
    std::set<unsigned long long> seen;
    bool written = false;
    Explore(base, root, calls, [&](CrashModel, const std::string&, const CrashState& state) {
        if (!seen.insert(state.key).second) return false;
        if (static_cast<int>(seen.size()) != id) return false;
        WriteCrashState(state, folder);
        written = true;
        return true;
    });
    if (!written) std::cerr << "zat-crash-states: there is no state " << id << '\n';
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 4 && args[0] == "list") return List(args[1], args[2], ReadTrace(args[3]));
        if (args.size() == 6 && args[0] == "write") {
            return Write(args[1], args[2], ReadTrace(args[3]), std::stoi(args[4]), args[5]);
        }
    } catch (const std::exception& error) {
        std::cerr << "zat-crash-states: " << error.what() << '\n';
        return 1;
    }
    std::cerr << "usage: zat-crash-states list BASE ROOT TRACE\n"
                 "       zat-crash-states write BASE ROOT TRACE ID FOLDER\n";
    return 2;
}
