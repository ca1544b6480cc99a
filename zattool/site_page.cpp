#include "site_page.h"

#include <algorithm>
#include <set>

namespace {

// The files that name others come last, index.html after the page script
// it names: each file's references are renamed before its own hash is
// taken, so that a new zatplay.js gives a new zatplay-page.js too.
int NamingRank(std::string_view file) {
    return file == "index.html" ? 2 : file == "zatplay-page.js" ? 1 : 0;
}

std::string HashedName(const std::string& name, std::string_view bytes) {
    const std::size_t dot = name.rfind('.');
    return name.substr(0, dot) + "." + ContentHash(bytes) + name.substr(dot);
}

std::string_view Text(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Every quoted occurrence of the name ("name" or 'name') renamed; the count.
int Rename(std::string& text, const std::string& from, const std::string& to) {
    int count = 0;
    for (const char quote : {'"', '\''}) {
        const std::string quoted = quote + from + quote;
        for (std::size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1)) {
            text.replace(at + 1, from.size(), to);
            ++count;
        }
    }
    return count;
}

}  // namespace

bool KeepsItsName(std::string_view file) {
    return file == "index.html" || file.ends_with(".svg") || file.ends_with(".png");
}

std::string ContentHash(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    static const char DIGITS[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = DIGITS[hash & 15];
    return text;
}

std::vector<PageFile> PageUnderHashedNames(const std::vector<PageFile>& page) {
    std::vector<PageFile> order = page;
    std::stable_sort(order.begin(), order.end(),
                     [](const PageFile& a, const PageFile& b) { return NamingRank(a.name) < NamingRank(b.name); });
    // A file that no other names by its quoted name keeps its own: whatever
    // loads it asks for that name.
    auto named = [&order](const std::string& name) {
        return std::any_of(order.begin(), order.end(), [&name](const PageFile& file) {
            const std::string_view text = Text(file.bytes);
            return NamingRank(file.name) > 0 && (text.find('"' + name + '"') != std::string_view::npos ||
                                                 text.find('\'' + name + '\'') != std::string_view::npos);
        });
    };
    std::vector<PageFile> site;
    for (PageFile& file : order) {
        if (NamingRank(file.name) > 0) {
            std::string text(Text(file.bytes));
            for (std::size_t i = 0; i < site.size(); ++i) {
                if (site[i].name != order[i].name) Rename(text, order[i].name, site[i].name);
            }
            file.bytes.assign(text.begin(), text.end());
        }
        const bool hashed = !KeepsItsName(file.name) && named(file.name);
        site.push_back({hashed ? HashedName(file.name, Text(file.bytes)) : file.name, file.bytes});
    }
    return site;
}

namespace {

constexpr std::size_t HASH_DIGITS = 16;

// Whether name is plain's under a hash: zatplay.js as zatplay.<16 hex digits>.js.
bool IsHashedNameOf(std::string_view name, std::string_view plain) {
    const std::size_t dot = plain.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view stem = plain.substr(0, dot), extension = plain.substr(dot);
    if (name.size() != stem.size() + 1 + HASH_DIGITS + extension.size()) return false;
    if (!name.starts_with(stem) || name[stem.size()] != '.' || !name.ends_with(extension)) return false;
    const std::string_view hash = name.substr(stem.size() + 1, HASH_DIGITS);
    return std::all_of(hash.begin(), hash.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

std::vector<std::string> OutdatedPageFiles(const std::vector<std::string>& plain, const std::vector<PageFile>& site,
                                           const std::vector<FolderFile>& there) {
    std::set<std::string> current;
    for (const PageFile& file : site) current.insert(file.name);
    std::vector<std::string> outdated;
    for (const std::string& file : plain) {
        std::vector<const FolderFile*> older;
        for (const FolderFile& each : there) {
            if (current.count(each.name) == 0 && IsHashedNameOf(each.name, file)) older.push_back(&each);
        }
        // The newest stays; of two as new, the one last by name.
        std::sort(older.begin(), older.end(), [](const FolderFile* a, const FolderFile* b) {
            return a->modified != b->modified ? a->modified < b->modified : a->name < b->name;
        });
        for (std::size_t i = 0; i + 1 < older.size(); ++i) outdated.push_back(older[i]->name);
    }
    std::sort(outdated.begin(), outdated.end());
    return outdated;
}
