/*
 * Runs the tool for the tests and hands back its exit code and what it wrote, either as a program
 * of its own through the shell or inside the test process with both output streams caught in
 * files. The shell runs all end in RunToolWithin, which keeps the output in fixed file names in
 * the current folder, so two runs must not overlap there. Sample movies are made by writing host
 * files and running the recorder once per turn.
 */
#include "tool_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "commands.h"
#include "heap.h"
#include "sample_game.h"
#include "test_support.h"
#include "tool_app.h"

namespace {

// Takes the wait status that std::system returns. A program ended by a signal gives -1, which no
// real exit code can equal.
int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Inside single quotes the shell has no escape, so a quote closes the text, adds an escaped quote
// and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

ToolRun RunToolWithin(int seconds, const std::string& arguments, const std::string& outputRedirect,
                      const std::string& before) {
    std::string command = std::string("'") + ZATTOOL_PROGRAM + "' " + arguments;
    // The limit goes on before the feeding command is put in front, so it holds for the tool
    // alone. When time runs out, timeout exits with 124.
    if (seconds > 0) command = "timeout " + std::to_string(seconds) + " " + command;
    command = before + command;
    command += " " + (outputRedirect.empty() ? std::string("> tool-out.txt") : outputRedirect) + " 2> tool-err.txt";
    ToolRun run;
    run.exitCode = ExitCodeOf(std::system(command.c_str()));
    // With a redirection of the caller's, out stays empty.
    if (outputRedirect.empty()) run.out = ReadWholeFile("tool-out.txt");
    run.err = ReadWholeFile("tool-err.txt");
    // Removed so that a test that looks over the folder finds only what the tool left.
    std::filesystem::remove("tool-out.txt");
    std::filesystem::remove("tool-err.txt");
    return run;
}

ToolRun RunTool(const std::string& arguments) {
    return RunToolWithin(0, arguments);
}

// Quotes each argument, so spaces survive; the overload for one string leaves it to the shell,
// redirections included.
ToolRun RunTool(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) line += (line.empty() ? "" : " ") + Quoted(argument);
    return RunToolWithin(0, line);
}

ToolRun RunToolFedBy(const std::string& fed, const std::string& arguments) {
    return RunToolWithin(0, arguments, "", "cat " + Quoted(fed) + " | ");
}

namespace {

// A file outside the current folder that a descriptor is sent into.
struct CaughtStream {
    int descriptor;
    int saved = -1;
    std::string path;

    explicit CaughtStream(int fd) : descriptor(fd) {
        path = (std::filesystem::temp_directory_path() / "zattool-caught-XXXXXX").string();
        const int file = mkstemp(path.data());
        // The copy must be taken before dup2 replaces the descriptor, or there would be no way
        // back.
        saved = dup(descriptor);
        dup2(file, descriptor);
        close(file);
    }
    // Puts the real stream back before reading, and has to be called once for each catch.
    std::string Release() {
        dup2(saved, descriptor);
        close(saved);
        std::string bytes = ReadWholeFile(path);
        std::filesystem::remove(path);
        return bytes;
    }
};

}  // namespace

ToolRun RunToolInProcess(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "zattool");
    std::vector<char*> argv;
    // These point into the strings, so the list must not change from here on.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    // Text still buffered from the test would otherwise land in the caught output.
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    CaughtStream out(STDOUT_FILENO);
    CaughtStream err(STDERR_FILENO);
    const HeapMark heap = HeapMarkNow();
    CLI::App app;
    SetUpZattool(app);
    AddZattoolCommands(app);
    ToolRun run;
    run.exitCode = RunZattool(app, static_cast<int>(argv.size()), argv.data());
    // What the end of the program gives back: the process's heap. The
    // player of a picture command goes with its recording, whatever ended it.
    HeapRelease(heap);
    // The tool's buffered text must reach the files before the descriptors are put back.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    run.err = err.Release();
    run.out = out.Release();
    return run;
}

// Starts from the game as it stands at the first turn, so 1 to 10 and then 11 to 20 under one name
// continue the same movie. Stops at the first turn that fails.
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
