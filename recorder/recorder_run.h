// The recorder's run: one game turn appended to the movie <name>.ZAT.
//
// A run holds the lock <name>.LCK from its first look at the movie to its
// end, so that runs on one movie go one after another, and the movie's
// folder, opened once just before (DosAnchorFolder): renamed or replaced
// by another folder meanwhile, it still gets every file of the run. Before anything is
// created or changed, it tests every name and file it will use and reads
// every input into memory, and tests that the movie is whole; a run that
// stops there leaves the movie and the state file exactly as they were.
// The passes then build the whole turn in memory. It is appended where the
// last complete run ended and synced; the new state file, with the seal
// that names the movie's new length, is written to a temporary file,
// synced, and renamed into place, which completes the run. A new movie's
// two files are written whole under temporary names and renamed, the state
// file first. Killed or failed at whatever point, a run leaves the files as
// they were or with the turn complete, and running it again records the
// turn once.
#pragma once

// Runs the recorder with the program's arguments. Always ends the program,
// through ExitProgram or RuntimeError. Everything a run holds is its own,
// made anew for each run; a run in-process (tests) ends by the exception of
// the exit hook, and lets go of its files, its lock among them, as the
// exception leaves it.
[[noreturn]] void RunRecorder(int argc, char** argv);

// How long a run waits for another run on the same movie (10 seconds).
void SetRecorderLockWait(int milliseconds);
