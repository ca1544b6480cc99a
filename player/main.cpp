// zatplay: plays a ZAT movie in a window, or in the browser's page.
#include <string>

#include "control_panel.h"
#include "player_start.h"
#include "program_exit.h"
#ifdef __EMSCRIPTEN__
#include "page_control.h"
#include "web_backend.h"
#include "web_page_bridge.h"
#else
#include "sdl_backend.h"
#endif

int main(int argc, char** argv) {
    // Answered before anything looks for a display: they need none.
    AnswerHelpOrVersion(argc, argv, ZATPLAY_HELP);
    int count = argc > 0 ? argc - 1 : 0;
    const char* const* arguments = argv + (argc > 0 ? 1 : 0);
    std::string title(MovieNameFromArguments(count, arguments));
#ifdef __EMSCRIPTEN__
    UseWebBackend(title.c_str());
    SetPageHooks({WebTypeCharacter, [](const PageView& view) {
                      WebPageShowView(view.turn, view.turns, view.paused ? 1 : 0, view.step, view.steps, view.mapTurn,
                                      view.viewX, view.viewY, view.viewScale);
                  }});
#else
    UseSdlBackend(title.c_str());
#endif
    SetPlayerArguments(count, arguments);
    StartPlayer();
    RunPlayer();
    StopPlayer();
    ExitProgram(EXIT_OK);
}
