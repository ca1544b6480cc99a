/*
 * Keeps a run's console text in a string and replaces it with one line of result. HoldConsole
 * redirects the console into the BriefLine, MarkBriefMessage notes where a stop's message would
 * begin, and WriteBriefLine gives the console back and prints the movie with its outcome or that
 * message. The two outcome functions only build the wording for a run that ends well.
 */
#include "brief_line.h"

#include <cstdio>
#include <string_view>

#include "console.h"
#include "program_exit.h"

namespace {

std::string Bytes(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// The movie, then the outcome (exit code 0) or the stop's message.
std::string BriefLineText(const BriefLine& brief, const std::string& movie, int code) {
    std::string what =
        code == 0 ? brief.outcome : MessageAsOneLine(std::string_view(brief.held).substr(brief.messageStart));
    if (what.empty()) what = "stopped with exit status " + std::to_string(code);
    if (code != 0 && !StopAdvice().empty()) what += " " + StopAdvice();
    return movie + ": " + what;
}

}  // namespace

void HoldConsole(BriefLine& brief) {
    brief.console = ConsoleCapture();
    // The console now writes into this very object, so it must stay alive and in place until
    // ReleaseConsole.
    SetConsoleCapture(&brief.held);
    brief.holding = true;
}

void MarkBriefMessage(BriefLine& brief) {
    brief.messageStart = brief.held.size();
    ConsoleMarkMessage();  // for the report's line on standard error, without --brief
}

void ReleaseConsole(BriefLine& brief) {
    if (!brief.holding) return;
    SetConsoleCapture(brief.console);
    brief.holding = false;
}

void WriteBriefLine(BriefLine& brief, const std::string& movie, int code) {
    // Must come first: while the console is held, the line would land in the held text instead of
    // being shown.
    ReleaseConsole(brief);
    std::string line = BriefLineText(brief, movie, code) + "\n";
    ConsoleWrite(line);
    if (code != 0) {
        ConsoleFlush();  // first when both go to one log
        std::fputs(line.c_str(), stderr);
    }
}

std::string TurnRecordedOutcome(int turn, std::size_t bytes, bool newMovie, bool nothingChanged) {
    std::string line = turn > 0 ? "turn " + std::to_string(turn) + " recorded, " : "a turn recorded, ";
    line += Bytes(bytes) + (newMovie ? " written" : " appended");
    if (newMovie) {
        line += " (a new movie)";
    } else if (nothingChanged) {
        line += " (nothing changed)";
    }
    if (turn == 0) line += " (its number is not known: the movie does not read through, see zattool check)";
    return line;
}

std::string TurnRecordedAlreadyOutcome(int turn) {
    std::string which = turn > 0 ? "turn " + std::to_string(turn) : "its last turn";
    return "nothing recorded: " + which + " is recorded already from these host files";
}
