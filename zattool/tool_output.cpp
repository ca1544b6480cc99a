#include "tool_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>

#include "tool_app.h"
#include "tool_error.h"
#include "tool_input.h"

namespace {

// Enough tries that only names planted on purpose, one after another, make
// all of them taken.
constexpr int TEMPORARY_NAME_TRIES = 100;

[[noreturn]] void OutputFailed(const ToolOutput& out, int number) {
    throw ToolFailure(out.name, std::strerror(number != 0 ? number : EIO));
}

std::string TemporaryName(const std::string& target) {
    static std::mt19937_64 numbers{std::random_device{}()};
    static const char DIGITS[] = "0123456789abcdef";
    std::uint64_t random = numbers();
    std::string suffix;
    for (int i = 0; i < 12; ++i, random >>= 4) suffix.push_back(DIGITS[random & 15]);
    return target + ".partial-" + std::to_string(getpid()) + "-" + suffix;
}

// Whether the two paths reach one file (whatever their spelling, or a link
// between them).
bool SameFile(const std::string& a, const std::string& b) {
    struct stat first;
    struct stat second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// OUT as it is now: absent, or a regular file that may be replaced.
void TestTarget(const ToolOutput& out, const OutputRules& rules) {
    DosEntryKind kind = DosEntryKind::OTHER;
    if (!DosTryEntryKind(out.target, kind)) OutputFailed(out, errno);
    if (kind == DosEntryKind::ABSENT) return;
    if (kind == DosEntryKind::OTHER) throw ToolFailure(out.name, "not a regular file");
    if (!rules.moviePath.empty() && SameFile(out.target, rules.moviePath)) {
        throw ToolFailure(out.name,
                          "is the movie itself; zattool writes a file of its own and never changes the movie");
    }
    if (rules.placing == OutputPlacing::NEVER_REPLACE) throw ToolFailure(out.name, out.whenTaken);
}

}  // namespace

ToolOutput::~ToolOutput() {
    if (file != nullptr) DosRelease(*file);
    // Already failing (or unwinding): a temporary file that cannot be removed
    // is left behind under its own name, which nothing else uses.
    if (created) DosTryRemove(temporary);
}

bool IsStandardOutput(const std::string& out) {
    return out == TOOL_STANDARD_STREAM;
}

void StartToolOutput(ToolOutput& out, const std::string& name, const OutputRules& rules) {
    if (IsStandardOutput(name)) {
        out.name = "standard output";
        out.standardOutput = true;
        if (!rules.binaryKind.empty() && isatty(STDOUT_FILENO)) {
            throw ToolFailure(
                out.name, "a terminal, which shows no " + rules.binaryKind + "; send it to a file or a pipe (> out)");
        }
        FlushStandardOutput();  // what the command printed before comes first
        return;
    }
    out.name = name;
    out.placing = rules.placing;
    out.whenTaken = rules.whenTaken;
    if (!DosTryHostPath(name, out.target)) OutputFailed(out, errno);
    TestTarget(out, rules);
    out.file = std::make_unique<DosFile>();
    for (int tries = 0;; ++tries) {
        out.temporary = TemporaryName(out.target);
        if (DosTryCreateNew(*out.file, out.temporary)) break;
        // A name that is taken (by anything, a link planted there too) is never used: the next one is tried.
        if (errno != EEXIST || tries + 1 == TEMPORARY_NAME_TRIES) OutputFailed(out, errno);
    }
    out.created = true;
}

namespace {

bool WriteStandardOutput(ToolOutput& out, const void* bytes, std::size_t count) {
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        const ssize_t written = write(STDOUT_FILENO, at, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            out.writeError = written < 0 ? errno : EIO;
            return false;
        }
        at += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool TryWriteToolOutput(ToolOutput& out, const void* bytes, std::size_t count) {
    if (out.standardOutput) return WriteStandardOutput(out, bytes, count);
    if (out.file == nullptr) {  // closed already: nothing more goes in
        out.writeError = EBADF;
        return false;
    }
    errno = 0;
    if (DosTryWrite(*out.file, bytes, count)) return true;
    out.writeError = errno != 0 ? errno : EIO;
    return false;
}

void WriteToolOutput(ToolOutput& out, const void* bytes, std::size_t count) {
    if (!TryWriteToolOutput(out, bytes, count)) OutputFailed(out, out.writeError);
}

void FinishToolOutput(ToolOutput& out) {
    if (out.standardOutput) return;  // the end of the run tests what standard output got
    errno = 0;
    if (!DosTrySync(*out.file)) OutputFailed(out, errno);
    if (!DosTryClose(*out.file)) OutputFailed(out, errno);
    out.file.reset();
    errno = 0;
    if (out.placing == OutputPlacing::NEVER_REPLACE) {
        if (!DosTryRenameNoReplace(out.temporary, out.target)) {
            if (errno == EEXIST) throw ToolFailure(out.name, out.whenTaken);
            OutputFailed(out, errno);
        }
    } else if (!DosTryRename(out.temporary, out.target)) {
        OutputFailed(out, errno);
    }
    out.created = false;
    errno = 0;
    if (!DosTrySyncFolderOf(out.target)) {
        throw ToolFailure(out.name, std::string("in place, but its folder could not be flushed to the disk: ") +
                                        std::strerror(errno != 0 ? errno : EIO));
    }
}

void WriteToolFile(const std::string& name, const OutputRules& rules, const void* bytes, std::size_t count) {
    ToolOutput out;
    StartToolOutput(out, name, rules);
    WriteToolOutput(out, bytes, count);
    FinishToolOutput(out);
}
