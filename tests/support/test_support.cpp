/*
 * Runs a test body inside the test process and gives back its exit code and console output, and
 * lends tests a temporary folder and whole-file reads and writes. The exit hook and the console
 * capture stay set until cleared, so RunCapturingExit clears them on each way out; a nested call
 * would therefore switch off the outer one's.
 */
#include "test_support.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "console.h"
#include "program_exit.h"

namespace {
void ThrowOnExit(int code) {
    throw ProgramExited{code};
}
}  // namespace

RunResult RunCapturingExit(const std::function<void()>& body) {
    RunResult result;
    SetConsoleCapture(&result.output);
    SetExitHook(ThrowOnExit);
    try {
        body();
    } catch (const ProgramExited& exited) {
        result.exitCode = exited.code;
    } catch (...) {
        // The capture points into result, which the rethrow destroys.
        SetExitHook(nullptr);
        SetConsoleCapture(nullptr);
        throw;
    }
    SetExitHook(nullptr);
    SetConsoleCapture(nullptr);
    return result;
}

ScratchFolder::ScratchFolder() {
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "zat-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
    // The error codes keep a failed clean-up from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
