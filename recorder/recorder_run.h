// The recorder's run: one game turn appended to the movie <name>.ZAT.
//
// A run holds the lock <name>.LCK from its first look at the movie to its
// end, so that runs on one movie go one after another, and the movie's
// folder, opened once just before (DosAnchorFolder): renamed or replaced
// by another folder meanwhile, it still gets every file of the run. Before anything is
// created or changed, it tests every name and file it will use and reads
// every input into memory, and tests that the movie is whole up to its
// committed length (committed_length.h); a run that stops there leaves the
// movie and the state file exactly as they were. The passes then build the
// whole turn in memory.
//
// The crash story of a turn appended, step by step, and what a kill or a
// power cut at each step leaves (the next run on the same host files, or on
// the next turn's, records it once):
//   1. The run journal in the lock file names the committed length and the
//      bytes about to be appended, and is synced. Before: nothing changed.
//   2. Bytes that an unfinished run left past the committed length are cut
//      off, the turn appended there, and the movie synced. A power cut may
//      leave any part of them, or the new size with zeros: the journal
//      accounts for every byte past the committed length, which the next
//      run removes (saying so) before it appends its turn.
//   3. The new state file, whose seal names the new committed length, is
//      written under a temporary name, synced, and renamed into place, and
//      the folder synced: the commit point. Before it, the old state file
//      and its seal stand, and the turn does not count.
//   4. The journal names the new committed length, unsynced: were it lost,
//      the journal of step 1 names this run's bytes as those that ended at
//      the seal's length.
// A new movie's two files are written whole under temporary names and
// renamed, the state file first, the folder synced after each rename: a
// power cut leaves no movie (the next run starts it anew, replacing a state
// file without its movie) or both. Killed or failed at whatever point, a
// run leaves the files as they were or with the turn complete, and running
// it again records the turn once.
#pragma once

// Runs the recorder with the program's arguments. Always ends the program,
// through ExitProgram or RuntimeError. Everything a run holds is its own,
// made anew for each run; a run in-process (tests) ends by the exception of
// the exit hook, and lets go of its files, its lock among them, as the
// exception leaves it.
[[noreturn]] void RunRecorder(int argc, char** argv);

// How long a run waits for another run on the same movie (10 seconds).
void SetRecorderLockWait(int milliseconds);
