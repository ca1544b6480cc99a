// The files zattool writes (a salvaged copy, a state file, a chart, a
// picture, an animation, a site's files), every one the same way, as a
// durable file (durable_file.h): under a temporary name of its own beside
// OUT, created anew and never through a symbolic link, flushed to the disk,
// closed, renamed into place, and the folder flushed. Whatever fails on the
// way, an exception passing included, the temporary file goes and whatever
// was at OUT stays as it was: never half a file. A signal that ends zattool
// (Ctrl-C, SIGTERM, SIGHUP, SIGPIPE) removes it too (signal_cleanup.h), and
// what a killed run or a power cut left is cleared by the next run that
// writes OUT (partial_files.h).
//
// The temporary name is OUT followed by ".partial-", the process number and
// a random number, made again when taken: no name a user gives, such as
// that of the movie read, can be it, and nothing planted at it can redirect
// the writing.
//
// A new OUT is readable and writable as the umask allows (0666 less the
// umask); a file replaced keeps its mode bits and, where the system lets
// zattool give it, its group.
//
// A folder that cannot be flushed once OUT is in place does not fail the
// command: "zattool: OUT: in place, but its folder could not be flushed to
// the disk: <why>" on standard error, as durable_file.h says why.
//
// OUT "-" is standard output instead: the bytes go straight there, as
// they are made, and a write that fails fails the command (what was
// written before it stays written: a pipe cannot take it back).
#pragma once

#include <cstddef>
#include <string>

#include "durable_file.h"
#include "partial_files.h"
#include "signal_cleanup.h"

// Whether a file at OUT is replaced, or OUT must be a free name up to the
// moment the file is put in place.
using OutputPlacing = DurablePlacing;

struct ToolOutput {
    std::string name;    // OUT as given, for messages
    std::string target;  // OUT as found, whatever its case
    OutputPlacing placing = OutputPlacing::REPLACE;
    std::string whenTaken;        // NEVER_REPLACE: the refusal when OUT is there
    SignalRemoval onSignal;       // these three let go in the reverse order:
    PartialHold hold;             // the file removed (or in place) first,
    DurableFile file;             // then unlocked, then off the signal's list
    int writeError = 0;           // errno of the last failed TryWriteToolOutput
    bool standardOutput = false;  // OUT is "-"

    ToolOutput() = default;
    ToolOutput(const ToolOutput&) = delete;
    ToolOutput& operator=(const ToolOutput&) = delete;
    // An output that was not put in place: its temporary file removed
    // (by the file's own destructor).
};

// What StartToolOutput holds OUT to.
struct OutputRules {
    OutputPlacing placing = OutputPlacing::REPLACE;
    std::string moviePath;                       // the movie the command reads (its host path), which OUT must not be
    std::string whenTaken = "is there already";  // NEVER_REPLACE: the refusal when OUT is there
    // What OUT holds, in words ("a PNG picture"), for the refusal to write
    // it to a terminal; empty for text, which a terminal may show.
    std::string binaryKind;
    // The caller has removed OUT's leftover temporary files already, with
    // those of the other files it writes (RemoveLeftoverPartials of many):
    // a run writing hundreds of files into one folder lists it once.
    bool leftoversRemoved = false;
};

// Whether OUT names standard output.
bool IsStandardOutput(const std::string& out);

// Creates the temporary file for OUT (name: as given, found whatever its
// case, as the DOS file layer finds names). A ToolFailure when OUT cannot
// be looked up, is there and is not a regular file (a symbolic link, a
// FIFO, a folder), is the movie itself, is there when it must not be, or
// when the temporary file cannot be created. For "-": a ToolFailure when
// the output is binary and standard output is a terminal.
void StartToolOutput(ToolOutput& out, const std::string& name, const OutputRules& rules);
// Appends bytes; a ToolFailure when they cannot be written.
void WriteToolOutput(ToolOutput& out, const void* bytes, std::size_t count);
// The same for writers that cannot let an exception pass (callbacks of C
// libraries): false, with the reason's errno in out.writeError.
bool TryWriteToolOutput(ToolOutput& out, const void* bytes, std::size_t count);
// Flushes the file to the disk, closes it and puts it in place, then
// flushes its folder; a ToolFailure when any of it but the folder's flush
// fails (which is told on standard error, the file in place).
void FinishToolOutput(ToolOutput& out);

// A whole file at once: started, written, finished.
void WriteToolFile(const std::string& name, const OutputRules& rules, const void* bytes, std::size_t count);
