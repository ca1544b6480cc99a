// zatplay's page as a site serves it: each of its scripts and its style
// under a name that carries a hash of its bytes (zatplay.0123456789abcdef.js),
// so that a server may let browsers keep them for ever, and a browser
// never runs one version's zatplay.js under another's page. The files that
// name them (the page's index.html, zatplay-page.js naming zatplay.js) name
// them so; index.html and the icon keep their names, to be asked for again.
//
// The page in the build folder and in zat-web keeps the plain names: it
// plays from a folder on disk as it is, and a host's publish gives the
// hashed names from whichever page it publishes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PageFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// The page's files (as ZATPLAY_PAGE_FILES names them) under the site's
// names: each file that index.html or zatplay-page.js names in quotes
// ("zatplay.css", 'zatplay.js') under its hashed name, named so there; a
// file named by none keeps its name, as whatever loads it asks for that.
std::vector<PageFile> PageUnderHashedNames(const std::vector<PageFile>& page);

// Sixteen hex digits of a 64-bit FNV-1a hash of the bytes.
std::string ContentHash(std::string_view bytes);

// A file in the site's page folder, with its modification time.
struct FolderFile {
    std::string name;
    std::int64_t modified = 0;  // nanoseconds since 1970
};

// The files of older pages that a run removes from the site's page folder.
// Each of the page's files (plain: its names as ZATPLAY_PAGE_FILES gives
// them) keeps two of its hashed names there: the current page's (site) and
// the newest other, which the page before named. A browser that shows the
// previous index.html from its cache, or has it open, still gets what it
// loads; the pages before it are gone, so that upgrades do not pile up
// files. Keeping the newest other of each file rather than those the
// previous index.html named holds across the runs after an upgrade too,
// where the index on disk is already the current one. Names that are not
// a page file's under a hash (a host's own files) are never removed.
std::vector<std::string> OutdatedPageFiles(const std::vector<std::string>& plain, const std::vector<PageFile>& site,
                                           const std::vector<FolderFile>& there);

// Whether a file of the site keeps its name (index.html, the icon) or
// takes a hashed one.
bool KeepsItsName(std::string_view file);
