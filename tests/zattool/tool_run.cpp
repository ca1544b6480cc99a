#include "tool_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "sample_game.h"
#include "test_support.h"

namespace {

int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ToolRun RunTool(const std::string& arguments) {
    std::string command = std::string("'") + ZATTOOL_PROGRAM + "' " + arguments + " > tool-out.txt 2> tool-err.txt";
    ToolRun run;
    run.exitCode = ExitCodeOf(std::system(command.c_str()));
    run.out = ReadWholeFile("tool-out.txt");
    run.err = ReadWholeFile("tool-err.txt");
    std::filesystem::remove("tool-out.txt");
    std::filesystem::remove("tool-err.txt");
    return run;
}

bool RecordSampleTurns(const std::string& name, int first, int last) {
    static SampleGame game;
    SampleGameAtTurn(game, 1, first);
    for (int turn = first; turn <= last; ++turn) {
        if (turn > first) AdvanceSampleGame(game);
        if (!WriteSampleHostFiles(game, "host") || !RecordHostTurn(name)) return false;
    }
    return true;
}

bool RecordHostTurn(const std::string& name) {
    std::string command = std::string("'") + ZAT_PROGRAM + "' /Whost " + name + " > /dev/null";
    return ExitCodeOf(std::system(command.c_str())) == 0;
}
