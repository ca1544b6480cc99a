#include "player_recording.h"

#include <limits>

#include "console.h"
#include "control_panel.h"
#include "headless_backend.h"
#include "map_view.h"
#include "pc_scan_codes.h"
#include "player_start.h"
#include "player_state.h"
#include "program_exit.h"
#include "start_dialog.h"
#include "turn_stepper.h"

namespace {
struct PlayerStopped {
    int code;
};

struct Recording {
    bool running = false;
    bool playStarted = false;
    bool ended = false;
    unsigned framesPerSecond = PLAYER_FRAMES_PER_SECOND;
    std::string console;  // what the player writes, such as its run-time error report
};
Recording recording;

[[noreturn]] void ThrowPlayerStopped(int code) {
    throw PlayerStopped{code};
}

std::string PlayerReport() {
    std::string report = recording.console;
    while (!report.empty() && (report.back() == '\n' || report.back() == '\r')) report.pop_back();
    return report.empty() ? "the player stopped" : report;
}

// A display of fewer than 70 frames a second: the retrace that ended the
// pass comes at the display's next frame, so the clock moves on to it. At
// 70 the headless screen's own retrace is that of the display.
void WaitForNextDisplayFrame() {
    if (recording.framesPerSecond >= PLAYER_FRAMES_PER_SECOND) return;
    const std::uint64_t nowUs = HeadlessNowUs();
    const std::uint64_t frame = (nowUs * recording.framesPerSecond + 999999) / 1000000;
    const std::uint64_t frameUs = frame * 1000000 / recording.framesPerSecond;
    if (frameUs > nowUs) HeadlessAdvance(static_cast<std::uint32_t>((frameUs - nowUs + 999) / 1000));
}

template <typename Step>
bool RunPlayerCode(Step step, std::string& error) {
    try {
        step();
        return true;
    } catch (const PlayerStopped&) {
        error = PlayerReport();
    } catch (const HeadlessScriptExhausted&) {
        error = "the player waited for input";
    }
    recording.ended = true;
    return false;
}
}  // namespace

bool StartRecording(const RecordingSetup& setup, std::string& error) {
    recording = Recording();
    recording.framesPerSecond = setup.framesPerSecond;
    SetConsoleCapture(&recording.console);
    SetExitHook(ThrowPlayerStopped);
    UseHeadlessBackend();
    HeadlessSetIdleLimit(std::numeric_limits<std::uint32_t>::max());
    ResetPlayerState();
    // No one answers a start dialog here (a movie gone between the look
    // for it and the player's start-up): the player stops on it instead.
    SetStartDialogUnattended(true);
    recording.running = true;

    SetPlayerArguments(0, nullptr);
    SetMovieName(setup.moviePath);
    stepsSlider.value = setup.motionSteps;
    motionSteps = setup.motionSteps;
    HeadlessKey(0, KEY_ENTER, ScanCodeForCharacter(KEY_ENTER));  // leaves the revision screen
    HeadlessKey(0, 'S', ScanCodeForCharacter('S'));              // the pause toggle: play
    return RunPlayerCode(
        [&] {
            StartPlayer();
            StartMainLoop();
            if (setup.view.given) {
                ViewX = setup.view.x;
                ViewY = setup.view.y;
                ViewScale = setup.view.scale;
            }
        },
        error);
}

std::uint16_t RecordedMovieTurns() {
    // Start-up counts from turnsRead 1, which leaves the slider's limit one
    // above the number of turns: the slider reaches one turn past the last.
    return static_cast<std::uint16_t>(turnSlider.limit - 1);
}

bool RecordPass(PlayedPass& pass, std::string& error) {
    error.clear();
    if (recording.ended) return false;
    pass.turn = targetTurn;
    pass.step = motionStep < motionSteps ? motionStep : motionSteps;
    pass.playing = paused == 0;
    pass.final = paused != 0 && recording.playStarted;
    if (pass.final) {
        // Play has stopped: the next pass lets go of the step button and
        // waits; an Esc a moment later ends it.
        HeadlessKey(HeadlessNowMs() + 1, KEY_ESCAPE, ScanCodeForCharacter(KEY_ESCAPE));
        recording.ended = true;
    }
    return RunPlayerCode(
        [&] {
            if (RunPlayerPass()) recording.ended = true;
            WaitForNextDisplayFrame();
            if (paused == 0) recording.playStarted = true;
        },
        error);
}

void RecordedPicture(ScreenPicture& picture) {
    CaptureShownPicture(picture);
}

void StopRecording() {
    if (!recording.running) return;
    recording.running = false;
    std::string ignored;
    RunPlayerCode([] { StopPlayer(); }, ignored);
    SetStartDialogUnattended(false);
    SetExitHook(nullptr);
    SetConsoleCapture(nullptr);
}
