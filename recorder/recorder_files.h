// The file tests that the recorder's run and its passes share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dos_file.h"

// True when the file is there and can be read (host files may be read-only:
// the recorder never writes them). Closes it again and prints nothing.
bool FileExists(std::string_view name);

// Opens the named host file for reading; when it is not there, prints the
// "Missing file: " message and ends the program with exit code 99.
void RequireFile(DosFile& file, std::string_view name);

// Opens the state file (movie name + ".tmp") at the byte offset; when it
// cannot be opened for reading and writing, prints the "Temporary file: "
// message, names the fix on standard error (zattool restore-state, with the
// host files of workDirectory), and ends the program with exit code 99.
void OpenStateAt(DosFile& file, const std::string& movieName, std::uint32_t offset, const std::string& workDirectory);

// A folder as a shell command line names it: the work directory without the
// separator the recorder appends, "." for the current one, quoted where the
// shell would read it otherwise.
std::string FolderForCommandLine(const std::string& workDirectory);
