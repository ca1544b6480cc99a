// zat-samplegame: writes the five host files of one turn of the sample game.
//
//   zat-samplegame [--seed N] --turn T <folder>
//   zat-samplegame --largest PHASE <folder>     (PHASE 0 or 1)
//   zat-samplegame --help | --version
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sample_game.h"

namespace {

constexpr char USAGE[] =
    "usage: zat-samplegame [--seed N] --turn T <folder>\n"
    "       zat-samplegame --largest PHASE <folder>\n";

constexpr char HELP[] =
    "zat-samplegame: writes the five host files of one turn of a made-up game, for zat to record.\n"
    "usage: zat-samplegame [--seed N] --turn T <folder>\n"
    "       zat-samplegame --largest PHASE <folder>\n"
    "  --seed N         the game to play (1 unless given)\n"
    "  --turn T         the turn whose files are written, 1 or more\n"
    "  --largest PHASE  instead, made-up turn 0 or 1, in which everything differs from the other\n"
    "  --help           shows this help\n"
    "  --version        shows the version\n";

// --help or --version, wherever it is among the arguments (the first of
// them counts), as zat and zatplay answer them: the text on standard
// output, exit code 0, or 1 when it could not be written. -1: neither.
int AnswerHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const bool help = std::strcmp(argv[i], "--help") == 0;
        if (!help && std::strcmp(argv[i], "--version") != 0) continue;
        const bool written = std::fputs(help ? HELP : "zat-samplegame " ZAT_SAMPLEGAME_VERSION "\n", stdout) >= 0;
        return written && std::fflush(stdout) == 0 ? 0 : 1;
    }
    return -1;
}

int Usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

// strtol leaves end at the first character it did not use, so text without digits fails on the
// first test and "12x" on the second.
bool ParseNumber(const char* text, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    long seed = 1;
    long turn = 0;
    long phase = -1;
    std::string folder;
    if (const int answered = AnswerHelpOrVersion(argc, argv); answered >= 0) return answered;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue) {
            if (!ParseNumber(argv[++i], seed)) return Usage();
        } else if (arg == "--turn" && hasValue) {
            if (!ParseNumber(argv[++i], turn) || turn < 1) return Usage();
        } else if (arg == "--largest" && hasValue) {
            if (!ParseNumber(argv[++i], phase) || phase < 0 || phase > 1) return Usage();
        } else if (folder.empty() && arg.rfind("--", 0) != 0) {
            folder = arg;
        } else {
            return Usage();
        }
    }
    if (folder.empty() || (turn == 0) == (phase < 0)) return Usage();

    static SampleGame game;
    if (phase >= 0) {
        LargestTurnGame(game, static_cast<int>(phase));
    } else {
        SampleGameAtTurn(game, static_cast<std::uint32_t>(seed), static_cast<int>(turn));
    }
    if (!WriteSampleHostFiles(game, folder)) {
        std::fprintf(stderr, "zat-samplegame: cannot write the host files into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
