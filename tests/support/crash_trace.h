// A program's file calls as `strace -f -qq -xx -s <big> -o LOG` writes
// them: one record per finished call, with its arguments as strace shows
// them and its result. The calls of every process of the log are kept in
// the order they finished (a call cut by another thread's line is joined
// with its resumed half).
#pragma once

#include <string>
#include <vector>

struct TraceCall {
    int pid = 0;
    std::string name;               // "openat"
    std::vector<std::string> args;  // as strace shows each, top-level commas split
    long long result = 0;           // -1 and below: the call failed
    std::string text;               // the line, for the reports
};

// Reads the log; throws std::runtime_error when it cannot.
std::vector<TraceCall> ReadTrace(const std::string& path);

// The bytes of an argument strace shows as a string ("\x41\x42", or
// escapes as plain -x and no -x write them); anything else: empty.
std::string TraceString(const std::string& arg);

// The bytes of every iov_base in a writev argument, in order.
std::string TraceIovecBytes(const std::string& arg);

// A number as strace shows it (decimal, 0x hex, or a name such as
// AT_FDCWD, which gives -100).
long long TraceNumber(const std::string& arg);

// Whether a flags argument ("O_RDWR|O_CREAT") holds the flag.
bool TraceHasFlag(const std::string& arg, const std::string& flag);
