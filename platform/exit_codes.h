// The exit codes of both programs, in one table: how a run ended, for the
// batch file or the shell that started it.
#pragma once

// The run did its work: the recorder recorded the turn, the player was left
// by Esc or by closing its window.
constexpr int EXIT_OK = 0;
// The program stopped itself after a message: a failure that it detected
// (a missing file, a missing mouse, ...), its usage text, or the user leaving
// the player's start dialog.
constexpr int EXIT_HALT = 99;

// A failed file operation or allocation ends the run with its run-time error
// number: the system's error number for a failed open or seek (2 no such
// file, 13 access denied, ...), or one of these.
constexpr int RUNTIME_READ_ERROR = 100;   // a read that got fewer bytes than it asked for
constexpr int RUNTIME_WRITE_ERROR = 101;  // a write that stored fewer
constexpr int RUNTIME_OUT_OF_MEMORY = 203;
