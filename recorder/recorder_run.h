// The recorder's run: one game turn appended to the movie <name>.ZAT.
//
// Before anything is created or changed, the run tests every file it will
// read and reads them all into memory; a run that stops there leaves the
// movie and the state file exactly as they were. The passes then build the
// whole turn in memory; it is appended with one write (cut back off again if
// that fails), and the state file is then replaced by a new file renamed
// into place. A new movie's files are written under temporary names and
// renamed, the state file first. However a run ends, the movie holds whole
// turns only, and at worst the next run records a turn once more.
#pragma once

// Runs the recorder with the program's arguments. Always ends the program,
// through ExitProgram or RuntimeError.
[[noreturn]] void RunRecorder(int argc, char** argv);
