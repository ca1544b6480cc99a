// zatplay: plays a ZAT movie in a window.
#include <string>

#include "control_panel.h"
#include "player_start.h"
#include "program_exit.h"
#include "sdl_backend.h"

int main(int argc, char** argv) {
    int count = argc > 0 ? argc - 1 : 0;
    const char* const* arguments = argv + (argc > 0 ? 1 : 0);
    std::string title(MovieNameFromArguments(count, arguments));
    UseSdlBackend(title.c_str());
    SetPlayerArguments(count, arguments);
    StartPlayer();
    RunPlayer();
    StopPlayer();
    ExitProgram(EXIT_OK);
}
