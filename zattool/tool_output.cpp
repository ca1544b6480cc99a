#include "tool_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>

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
    if (!rules.leftoversRemoved) RemoveLeftoverPartials(out.target);
    for (int tries = 1;; ++tries) {
        const std::string temporary = PartialName(out.target);
        // On the signal's list before a signal can end the run.
        SignalsHeldBack held;
        if (!DurableBegin(out.file, temporary)) {
            // A name that is taken (by anything, a link planted there too) is never used: the next one is tried.
            if (out.file.failure.number != EEXIST || tries == TEMPORARY_NAME_TRIES) {
                OutputFailed(out, out.file.failure.number);
            }
            continue;
        }
        if (HoldPartial(out.hold, out.file.file->fd) == PartialHoldResult::SWEPT) {
            // Another run's clearing found it before it was held: a new name.
            DurableRollback(out.file);
            if (tries == TEMPORARY_NAME_TRIES) OutputFailed(out, EEXIST);
            continue;
        }
        RemoveOnSignal(out.onSignal, temporary);
        return;
    }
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
    if (DurableWrite(out.file, bytes, count)) return true;
    out.writeError = out.file.failure.number;
    return false;
}

void WriteToolOutput(ToolOutput& out, const void* bytes, std::size_t count) {
    if (!TryWriteToolOutput(out, bytes, count)) OutputFailed(out, out.writeError);
}

void FinishToolOutput(ToolOutput& out) {
    if (out.standardOutput) return;  // the end of the run tests what standard output got
    if (!DurableCommit(out.file, out.target, out.placing)) {
        const DurableFailure failure = out.file.failure;
        if (failure.step == DurableStep::RENAME && failure.number == EEXIST &&
            out.placing == OutputPlacing::NEVER_REPLACE) {
            throw ToolFailure(out.name, out.whenTaken);
        }
        OutputFailed(out, failure.number);
    }
    ReleasePartial(out.hold);
    DropSignalRemoval(out.onSignal);
    if (out.file.folderError != 0) {
        FlushStandardOutput();  // in the order it happened
        std::cerr << "zattool: " << out.name << ": in place, but its folder could not be flushed to the disk: "
                  << std::strerror(out.file.folderError) << "\n";
    }
}

void WriteToolFile(const std::string& name, const OutputRules& rules, const void* bytes, std::size_t count) {
    ToolOutput out;
    StartToolOutput(out, name, rules);
    WriteToolOutput(out, bytes, count);
    FinishToolOutput(out);
}
