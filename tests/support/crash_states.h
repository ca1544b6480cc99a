// The on-disk states a power cut may leave at one crash point of the model
// (crash_file_system.h), each as the folder's names and the bytes of each
// file.
//
// POSIX minimum: each pending name operation is kept or lost, each on its
// own (all subsets while there are at most 10 of them; past that, every
// prefix and every set that lacks one); each file changed since its last
// flush is lost (its last flushed bytes and size), kept (what the run
// wrote), or torn: its new size kept, the bytes past its flushed size
// reading as zeros.
//
// ext4 data=ordered: the pending name operations are kept as a prefix in
// the order they were made (the journal commits them in that order, whole
// transactions at a time, and each prefix can be a transaction's end). A
// changed file's data is lost or kept, file by file (delayed allocation
// writes each file's pages on its own). Torn only where ext4 can tear it:
// an append that ends within the last 4 KiB block the file already had (a
// flushed size that is not a multiple of 4096, the new size at most that
// block's end) changes the on-disk size with the journal while the block's
// page may not be written yet, so the size can be new and the bytes zeros.
// An append into new blocks is never seen so: ordered mode writes a new
// block's data before the commit that records the size that covers it.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "crash_file_system.h"

struct CrashState {
    std::map<std::string, std::string> files;   // path -> bytes
    std::map<std::string, bool> folders;        // path -> true
    std::map<std::string, std::string> copies;  // path -> the file before the run it is, time and all
    std::string words;                          // "game1.ZAT 3567 bytes (torn); lost: rename a -> b"
    unsigned long long key = 0;                 // of the content: equal states, equal keys
};

// Calls visit with each state of the crash point (repeats included).
void ForEachCrashState(const CrashFileSystem& fs, const std::function<void(const CrashState&)>& visit);

// Writes the state into the empty or absent folder.
void WriteCrashState(const CrashState& state, const std::string& folder);
