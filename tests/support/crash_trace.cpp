/*
 * Turns a strace log into TraceCall records and decodes the argument texts they hold. ReadTrace
 * goes through the log line by line, joins the two halves of an interrupted call by process id,
 * and hands whole calls to ParseCall, which checks the shape and cuts out name, arguments and
 * result. Arguments stay in strace's notation, quotes and escapes included, until a caller decodes
 * one with TraceString, TraceIovecBytes, TraceNumber or TraceHasFlag.
 */
#include "crash_trace.h"

#include <fstream>
#include <map>
#include <stdexcept>

namespace {

// Splits "a, "b,c", [x, y]" at the commas outside quotes and brackets.
std::vector<std::string> SplitArguments(const std::string& inside) {
    std::vector<std::string> out;
    std::string current;
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < inside.size(); ++i) {
        char c = inside[i];
        if (quoted) {
            current += c;
            // An escaped character is copied together with its backslash, so the quote in \" does
            // not end the string and the text stays escaped for TraceString.
            if (c == '\\' && i + 1 < inside.size()) {
                current += inside[++i];
            } else if (c == '"') {
                quoted = false;
            }
            continue;
        }
        if (c == '"') quoted = true;
        if (c == '[' || c == '{' || c == '(') ++depth;
        if (c == ']' || c == '}' || c == ')') --depth;
        if (c == ',' && depth == 0) {
            out.push_back(current);
            current.clear();
            if (i + 1 < inside.size() && inside[i + 1] == ' ') ++i;
            continue;
        }
        current += c;
    }
    if (!current.empty()) out.push_back(current);
    return out;
}

// The index of the parenthesis that closes the one at `open`, quotes skipped.
size_t ClosingParenthesis(const std::string& line, size_t open) {
    int depth = 0;
    bool quoted = false;
    for (size_t i = open; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i;
        }
    }
    return std::string::npos;
}

// One whole call ("openat(...) = 3") into the record; false for what is not one.
bool ParseCall(int pid, const std::string& call, TraceCall& out) {
    size_t open = call.find('(');
    if (open == std::string::npos || open == 0) return false;
    std::string name = call.substr(0, open);
    for (char c : name) {
        // Signal and exit lines begin with --- or +++, so they fail here even when they hold a
        // parenthesis.
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_')) {
            return false;
        }
    }
    size_t close = ClosingParenthesis(call, open);
    if (close == std::string::npos) return false;
    // The search starts at the closing parenthesis, so an = inside the arguments is not taken for
    // the result.
    size_t equals = call.find("= ", close);
    if (equals == std::string::npos) return false;
    std::string result = call.substr(equals + 2);
    // strace shows ? when a call gave no return value, as for exit_group. Up to here out is
    // untouched.
    if (result.empty() || result[0] == '?') return false;
    out.pid = pid;
    out.name = name;
    out.args = SplitArguments(call.substr(open + 1, close - open - 1));
    // Cut at the first space: "-1 ENOENT (No such file or directory)" gives -1.
    out.result = TraceNumber(result.substr(0, result.find(' ')));
    out.text = call;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string TraceString(const std::string& arg) {
    std::string out;
    size_t start = arg.find('"');
    if (start == std::string::npos) return out;
    for (size_t i = start + 1; i < arg.size() && arg[i] != '"'; ++i) {
        if (arg[i] != '\\' || i + 1 >= arg.size()) {
            out += arg[i];
            continue;
        }
        char e = arg[++i];
        if (e == 'x' && i + 2 < arg.size()) {
            // For \x41 i is at the x; the digits give 4 * 16 + 1 = 65, and i then moves on to the
            // second digit.
            out += static_cast<char>(HexDigit(arg[i + 1]) * 16 + HexDigit(arg[i + 2]));
            i += 2;
        } else if (e >= '0' && e <= '7') {
            // At most three octal digits: \1012 gives 65 ('A') and then a plain 2. The loop ends
            // one past the last digit, so i steps back to make up for the ++i of the for loop.
            int value = 0, digits = 0;
            while (digits < 3 && i < arg.size() && arg[i] >= '0' && arg[i] <= '7')
                value = value * 8 + (arg[i++] - '0'), ++digits;
            --i;
            out += static_cast<char>(value);
        } else {
            static const std::map<char, char> kEscapes = {{'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'v', '\v'},
                                                          {'f', '\f'}, {'"', '"'},  {'\\', '\\'}};
            auto found = kEscapes.find(e);
            out += found == kEscapes.end() ? e : found->second;
        }
    }
    return out;
}

std::string TraceIovecBytes(const std::string& arg) {
    std::string out;
    size_t at = 0;
    while ((at = arg.find("iov_base=", at)) != std::string::npos) {
        at += 9;
        // TraceString stops at the closing quote, so it can be given the whole rest. A base shown
        // as NULL or an address adds nothing.
        if (at < arg.size() && arg[at] == '"') out += TraceString(arg.substr(at));
    }
    return out;
}

long long TraceNumber(const std::string& arg) {
    if (arg == "AT_FDCWD") return -100;
    try {
        // Base 0 accepts the 0x prefix. Text after the number is ignored; no number, or one too
        // large for long long, gives 0.
        return std::stoll(arg, nullptr, 0);
    } catch (const std::exception&) {
        return 0;
    }
}

bool TraceHasFlag(const std::string& arg, const std::string& flag) {
    size_t at = 0;
    while ((at = arg.find(flag, at)) != std::string::npos) {
        size_t end = at + flag.size();
        // The flag must fill the space between two bars, so O_DIRECT is not found in O_DIRECTORY.
        bool startsWord = at == 0 || arg[at - 1] == '|';
        bool endsWord = end == arg.size() || arg[end] == '|';
        if (startsWord && endsWord) return true;
        at = end;
    }
    return false;
}

std::vector<TraceCall> ReadTrace(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the trace " + path);
    std::vector<TraceCall> calls;
    // First halves by process id; one place is enough, as a thread is in one call at a time. A
    // call that never resumes is left out of the result.
    std::map<int, std::string> unfinished;
    std::string line;
    while (std::getline(in, line)) {
        size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        int pid = static_cast<int>(TraceNumber(line.substr(0, space)));
        std::string rest = line.substr(line.find_first_not_of(' ', space));
        static const std::string kUnfinished = " <unfinished ...>";
        if (rest.size() > kUnfinished.size() && rest.ends_with(kUnfinished)) {
            unfinished[pid] = rest.substr(0, rest.size() - kUnfinished.size());
            continue;
        }
        if (rest.starts_with("<... ")) {
            size_t resumed = rest.find(" resumed>");
            auto first = unfinished.find(pid);
            if (resumed == std::string::npos || first == unfinished.end()) continue;
            // A kept "read(3, " and the line "<... read resumed>"x", 1) = 1" join to "read(3, "x",
            // 1) = 1"; 9 is the length of " resumed>".
            rest = first->second + rest.substr(resumed + 9);
            unfinished.erase(first);
        }
        TraceCall call;
        if (ParseCall(pid, rest, call)) calls.push_back(std::move(call));
    }
    return calls;
}
