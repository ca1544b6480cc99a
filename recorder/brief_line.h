// zat --brief: one line per run in place of the console report, for a
// host's log: the movie, the turn recorded and the bytes appended, or what
// stopped the run. The run's console text is held back meanwhile, and the
// line is written as the program ends, whatever ends it; a failure's line
// goes to standard error as well.
#pragma once

#include <cstddef>
#include <string>

struct BriefLine {
    bool holding = false;
    std::string* console = nullptr;  // where the console went before the run held it
    std::string held;                // the run's console text, which the line replaces
    std::size_t messageStart = 0;    // a stop's message is the text held from here
    std::string outcome;             // what a run that ends well did
};

// Holds the console's text from now on.
void HoldConsole(BriefLine& brief);
// The text written until now is the run's report, no stop's message.
void MarkBriefMessage(BriefLine& brief);
// Gives the console back, if it is held.
void ReleaseConsole(BriefLine& brief);

// Gives the console back and writes the line for a run on the movie that
// ends with the exit code: the movie, then the outcome (exit code 0) or the
// stop's message, its lines joined; for a failure the same line on standard
// error too.
void WriteBriefLine(BriefLine& brief, const std::string& movie, int code);

// The outcomes of a run that ends well: turn 0 is a turn whose number is not
// known (the movie does not read through to its last turn).
std::string TurnRecordedOutcome(int turn, std::size_t bytes, bool newMovie, bool nothingChanged);
std::string TurnRecordedAlreadyOutcome(int turn);
