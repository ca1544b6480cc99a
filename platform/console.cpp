/*
 * Sends text to standard output or to a caller's string, and keeps a copy of what is written
 * between a mark and its end. Every write passes through ConsoleWrite, so line ends reach the copy
 * too.
 */
#include "console.h"

#include <cerrno>
#include <cstdio>

namespace {
// Borrowed: the string must outlive its use here.
std::string* captureSink = nullptr;
bool keepingMessage = false;
std::string message;  // since the last mark
}  // namespace

void ConsoleMarkMessage() {
    keepingMessage = true;
    message.clear();
}

void ConsoleEndMessage() {
    keepingMessage = false;
}

const std::string& ConsoleMessage() {
    return message;
}

void SetConsoleCapture(std::string* sink) {
    ConsoleFlush();
    captureSink = sink;
}

std::string* ConsoleCapture() {
    return captureSink;
}

void ConsoleWrite(std::string_view text) {
    if (keepingMessage) message.append(text);
    if (captureSink != nullptr) {
        captureSink->append(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void ConsoleWriteNumber(std::int64_t value) {
    ConsoleWrite(std::to_string(value));
}

void ConsoleEndLine() {
    ConsoleWrite("\r\n");
}

void ConsoleWriteLine(std::string_view text) {
    ConsoleWrite(text);
    ConsoleEndLine();
}

void ConsoleFlush() {
    std::fflush(stdout);
}

bool ConsoleDelivered() {
    if (captureSink != nullptr) return true;
    // Cleared so that an old error is not taken for this flush's; ferror also reports earlier
    // failed writes.
    errno = 0;
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}
