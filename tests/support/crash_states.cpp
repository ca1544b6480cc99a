/*
 * Enumerates the states that one crash point can leave and writes a chosen one to disk.
 * ForEachCrashState pairs each set of kept name operations with each combination of data choices
 * for the files those names reach, and Build turns each pair into names, bytes, words and a key.
 * The file system model is only read here, so the same crash point can be explored again with the
 * same result in the same order. WriteCrashState works from a finished CrashState alone.
 */
#include "crash_states.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

// One choice covers a whole file: a state never mixes some flushed and some unflushed writes of
// it, except for the zeroed tail of TORN.
enum class Choice { LOST, KEPT, TORN };

const char* ChoiceWords(Choice choice) {
    switch (choice) {
        case Choice::LOST: return "as last flushed";
        case Choice::KEPT: return "as written";
        case Choice::TORN: return "new size, unflushed bytes zero";
    }
    return "";
}

// Bytes below the flushed size come from the current data, even where they were overwritten since
// the flush: durable "old" and data "newabcd" give "new" and four zeros.
std::string Torn(const ModelInode& inode) {
    std::string out = inode.data;
    for (size_t i = inode.durable.size(); i < out.size(); ++i) out[i] = '\0';
    return out;
}

bool MayTear(CrashModel model, const ModelInode& inode) {
    size_t flushed = inode.durable.size(), size = inode.data.size();
    if (size <= flushed) return false;
    if (model == CrashModel::POSIX_MINIMUM) return true;
    constexpr size_t kBlock = 4096;
    // With 5000 bytes flushed the last block ends at (5000 / 4096 + 1) * 4096 = 8192, so a new
    // size of up to 8192 may tear and 8193 may not.
    return flushed % kBlock != 0 && size <= (flushed / kBlock + 1) * kBlock;
}

std::vector<Choice> ChoicesOf(CrashModel model, const ModelInode& inode) {
    if (inode.directory || inode.data == inode.durable) return {Choice::KEPT};
    std::vector<Choice> choices = {Choice::LOST, Choice::KEPT};
    // A tail written as zeros is the same torn or kept, so TORN is left out there and no state is
    // built twice for it.
    if (MayTear(model, inode) && Torn(inode) != inode.durable && Torn(inode) != inode.data) {
        choices.push_back(Choice::TORN);
    }
    return choices;
}

// The sets of pending operations to keep: one flag per operation, in their order.
std::vector<std::vector<bool>> KeptSets(CrashModel model, size_t count) {
    std::vector<std::vector<bool>> sets;
    auto prefix = [count](size_t length) {
        std::vector<bool> set(count, false);
        for (size_t i = 0; i < length; ++i) set[i] = true;
        return set;
    };
    if (model == CrashModel::EXT4_ORDERED) {
        for (size_t length = 0; length <= count; ++length) sets.push_back(prefix(length));
    } else if (count <= 10) {
        // The fewest lost first, so that a state is told by its fewest losses.
        for (size_t lost = 0; lost <= count; ++lost) {
            for (unsigned long mask = 0; mask < (1ul << count); ++mask) {
                // A set bit in mask is a lost operation. For count 2 the sets come out as both
                // kept, first lost, second lost, both lost; for count 0 there is one empty set, so
                // the crash point still gives a state.
                if (static_cast<size_t>(std::popcount(mask)) != lost) continue;
                std::vector<bool> set(count);
                for (size_t i = 0; i < count; ++i) set[i] = !((mask >> i) & 1);
                sets.push_back(set);
            }
        }
    } else {
        // The sets now grow with count instead of doubling: 11 operations give 12 prefixes and 11
        // sets that lack one, 23 in place of 2048.
        for (size_t length = 0; length <= count; ++length) sets.push_back(prefix(length));
        for (size_t i = 0; i < count; ++i) {
            std::vector<bool> set(count, true);
            set[i] = false;
            sets.push_back(set);
        }
    }
    return sets;
}

void Mix(unsigned long long& key, const std::string& bytes) {
    for (unsigned char c : bytes) key = (key ^ c) * 1099511628211ull;
    // The extra step ends each string, so that "ab" then "c" is mixed differently from "a" then
    // "bc".
    key = (key ^ 0xff) * 1099511628211ull;
}

// Climbs to the top folder, since a kept name can lie in a folder whose own creation was lost;
// such a file cannot be reached after the cut.
bool ParentIsFolder(const ModelNames& names, const CrashFileSystem& fs, const std::string& path) {
    std::string parent = ParentOf(path);
    if (parent.empty()) return true;
    auto found = names.find(parent);
    return found != names.end() && fs.inodes[found->second].directory && ParentIsFolder(names, fs, parent);
}

// The state for one set of kept operations and one choice per changed file.
CrashState Build(const CrashFileSystem& fs, const ModelNames& names, const std::map<int, Choice>& choices,
                 const std::string& lostWords) {
    CrashState state;
    state.key = 14695981039346656037ull;
    std::string words;
    // The map yields paths in sorted order, so the key does not depend on the order in which the
    // operations made the names.
    for (const auto& [path, number] : names) {
        if (!ParentIsFolder(names, fs, path)) continue;
        const ModelInode& inode = fs.inodes[number];
        Mix(state.key, path);
        if (inode.directory) {
            state.folders[path] = true;
            Mix(state.key, "/");
            continue;
        }
        // Only files with more than one option have an entry in choices; for the others the
        // written and flushed bytes agree.
        auto chosen = choices.find(number);
        Choice choice = chosen == choices.end() ? Choice::KEPT : chosen->second;
        const std::string bytes =
            choice == Choice::LOST ? inode.durable : (choice == Choice::TORN ? Torn(inode) : inode.data);
        if (inode.touched) {
            Mix(state.key, bytes);
            words += (words.empty() ? "" : ", ") + path + " " + std::to_string(bytes.size()) + " bytes" +
                     (chosen == choices.end() ? "" : std::string(" (") + ChoiceWords(choice) + ")");
        } else {
            // An untouched file is keyed by its inode number, which it keeps through a rename, and
            // is later copied from basePath.
            Mix(state.key, "base:" + std::to_string(number));
            state.copies[path] = inode.basePath;
            continue;
        }
        state.files[path] = bytes;
    }
    // Names the program would see now but this state lacks are reported as well, or a lost
    // creation would not show among the files.
    for (const auto& [path, number] : fs.names) {
        if (!state.files.count(path) && !state.copies.count(path) && !state.folders.count(path))
            words += (words.empty() ? "" : ", ") + path + " absent";
    }
    state.words = (words.empty() ? std::string("as before the run") : words) + lostWords;
    return state;
}

}  // namespace

void ForEachCrashState(const CrashFileSystem& fs, const std::function<void(const CrashState&)>& visit) {
    for (const std::vector<bool>& kept : KeptSets(fs.model, fs.pending.size())) {
        // Each set starts again from the durable names, and the kept operations are replayed on
        // them in the order they were made.
        ModelNames names = fs.durableNames;
        std::string lostWords;
        for (size_t i = 0; i < fs.pending.size(); ++i) {
            if (kept[i]) {
                ApplyNameOperation(fs.pending[i], names);
            } else {
                lostWords += "; lost: " + fs.pending[i].words;
            }
        }
        std::vector<int> changed;
        std::vector<std::vector<Choice>> options;
        for (const auto& [path, number] : names) {
            std::vector<Choice> choices = ChoicesOf(fs.model, fs.inodes[number]);
            // A file with two hard links appears under two names but has one inode, so it gets one
            // choice and both names show the same bytes.
            bool seen = std::find(changed.begin(), changed.end(), number) != changed.end();
            if (choices.size() > 1 && !seen) changed.push_back(number), options.push_back(choices);
        }
        // pick counts like an odometer with the first file turning fastest: options of 2 and 3
        // give (0,0), (1,0), (0,1), (1,1), (0,2), (1,2). The carry past the last file ends the
        // loop, and with no changed file that happens after one visit.
        std::vector<size_t> pick(changed.size(), 0);
        while (true) {
            std::map<int, Choice> choices;
            for (size_t i = 0; i < changed.size(); ++i) choices[changed[i]] = options[i][pick[i]];
            visit(Build(fs, names, choices, lostWords));
            size_t i = 0;
            while (i < pick.size() && ++pick[i] == options[i].size()) pick[i++] = 0;
            if (i == pick.size()) break;
        }
    }
}

void WriteCrashState(const CrashState& state, const std::string& folder) {
    namespace stdfs = std::filesystem;
    // create_directory returns false for a folder that exists, even an empty one, so a state is
    // never written over other files. The parent folder must exist already.
    if (!stdfs::create_directory(folder)) throw std::runtime_error(folder + " is there already");
    // Folders come first because neither opening a file nor copying one creates its parent.
    for (const auto& [path, unused] : state.folders) stdfs::create_directories(stdfs::path(folder) / path);
    for (const auto& [path, bytes] : state.files) {
        std::ofstream out(stdfs::path(folder) / path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + path + " in " + folder);
    }
    // Untouched files keep their times: the recorder tells a host file written anew by its time.
    for (const auto& [path, source] : state.copies) {
        stdfs::copy_file(source, stdfs::path(folder) / path);
        // The time is set after the copy, as writing the new file gives it the present time.
        stdfs::last_write_time(stdfs::path(folder) / path, stdfs::last_write_time(source));
    }
}
