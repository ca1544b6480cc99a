// The files zattool reads (the movie): a regular file, found whatever the
// case of its name, or a stream, a pipe or a FIFO named as a file
// (/dev/stdin, <(...)) or standard input itself as "-". Names are opened
// without blocking, so that nothing waits on what turns out to be a
// device; a FIFO is then read as cat reads it, once a writer has opened
// it. A stream is read to its end into memory first (a file of its own in
// memory, which the player, too, opens by its name), so that every command
// reads it as it reads a file. Folders and devices are refused: a device
// could hold the tool for ever or feed it endless bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The name that stands for standard input (and, as OUT, standard output).
constexpr char TOOL_STANDARD_STREAM[] = "-";

// What a command takes as its movie.
enum class InputKinds {
    FILE_OR_STREAM,  // the commands that only read it
    FILE_ONLY,       // restore-state: it writes beside the movie and takes its lock
};

struct InputRules {
    InputKinds kinds = InputKinds::FILE_OR_STREAM;
    std::string absentText;  // said for a name that is not there; empty: the system's words
    std::string command;     // for FILE_ONLY's refusal
};

// Opens name for reading; returns the descriptor (positioned at the start)
// and the path it is reached by in hostPath: the file as found, or for a
// stream the file in memory that holds it. A stream is read only as far
// as it can be a movie: to where its first bytes are no movie's revision
// field, or past the 4 GB a movie's size can be. A ToolFailure when the
// name cannot be looked up, opened or read (the system's reason, or
// absentText), or is of a kind the rules refuse.
int OpenToolInput(const std::string& name, std::string& hostPath, const InputRules& rules = {});

// Up to count bytes of the file open at fd from offset on, however many
// reads that takes: got tells how many there were (fewer at the file's end).
// False, with errno, when a read fails.
bool ReadFileAt(int fd, std::uint8_t* bytes, std::size_t count, std::uint64_t offset, std::size_t& got);

// A copy in memory of the first length bytes of the file open at fd, at its
// start; path is set to where it is reached (a copy, as IsStreamCopy tells).
int CopyFileStartToMemory(const std::string& name, int fd, std::uint32_t length, std::string& path);

// Whether hostPath is the copy in memory of a stream (a name no user gave).
bool IsStreamCopy(const std::string& hostPath);

// Whether count bytes can be the start of a ZAT movie: as much of its
// revision field as they hold (all of it from 10 bytes on).
bool BeginsAsMovie(const std::uint8_t* bytes, std::size_t count);
