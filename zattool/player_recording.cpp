#include "player_recording.h"

#include <limits>
#include <memory>

#include "console.h"
#include "control_panel.h"
#include "event_loop.h"
#include "headless_backend.h"
#include "hosted_play.h"
#include "map_view.h"
#include "pc_scan_codes.h"
#include "pc_services.h"
#include "player_start.h"
#include "player_state.h"
#include "program_exit.h"
#include "screen.h"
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
    // The player of this recording, with its heap: nothing of one movie's
    // play is left for the next.
    std::unique_ptr<PlayerRun> player;
};
Recording recording;

[[noreturn]] void ThrowPlayerStopped(int code) {
    throw PlayerStopped{code};
}

// What the player said as it stopped; its exit code where it said nothing
// (a run-time error's report carries its number already).
std::string PlayerReport(int code) {
    std::string report = recording.console;
    while (!report.empty() && (report.back() == '\n' || report.back() == '\r')) report.pop_back();
    return report.empty() ? "the player stopped with exit code " + std::to_string(code) : report;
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

// The time one pass of play takes, and what it changes besides the picture:
// the palette blink at its start, then the event loop's one look, at the
// mouse and at the keyboard, which find nothing new (a millisecond each on
// the headless clock), its idle default (the play button, already
// highlighted) and the retrace it waits for before it draws the button;
// then the display's next frame.
void PassTimeUndrawn() {
    CyclePalette();
    NoteLoopLookedNow();
    HeadlessAdvance(2);
    NoteLoopIdleNow();
    WaitRetrace();
    WaitForNextDisplayFrame();
}

template <typename Step>
bool RunPlayerCode(Step step, std::string& error) {
    try {
        step();
        return true;
    } catch (const PlayerStopped& stopped) {
        error = PlayerReport(stopped.code);
    } catch (const HeadlessScriptExhausted&) {
        error = "the player waited for input";
    }
    recording.ended = true;
    return false;
}
}  // namespace

bool StartRecording(const RecordingSetup& setup, std::string& error) {
    StopRecording();
    recording = Recording();
    recording.framesPerSecond = setup.framesPerSecond;
    SetConsoleCapture(&recording.console);
    SetExitHook(ThrowPlayerStopped);
    UseHeadlessBackend();
    HeadlessSetIdleLimit(std::numeric_limits<std::uint32_t>::max());
    recording.player = std::make_unique<PlayerRun>();
    // No one answers a start dialog here (a movie gone between the look
    // for it and the player's start-up): the player stops on it instead.
    SetStartDialogUnattended(true);
    recording.running = true;

    SetPlayerArguments(0, nullptr);
    SetMovieName(setup.moviePath);
    SetHostedMotionSteps(setup.motionSteps);
    HeadlessKey(0, KEY_ENTER, ScanCodeForCharacter(KEY_ENTER));  // leaves the revision screen
    HeadlessKey(0, 'S', ScanCodeForCharacter('S'));              // the pause toggle: play
    return RunPlayerCode(
        [&] {
            StartPlayer();
            StartMainLoop();
            if (setup.view.given) SetHostedView(setup.view.x, setup.view.y, setup.view.scale);
        },
        error);
}

std::uint16_t RecordedMovieTurns() {
    return HostedTurnsCounted();
}

bool RecordPass(PlayedPass& pass, std::string& error) {
    error.clear();
    if (recording.ended) return false;
    const HostedPlay play = HostedPlayNow();
    pass.turn = play.turn;
    pass.step = play.motionStep < play.motionSteps ? play.motionStep : play.motionSteps;
    pass.mapTurn = play.mapTurn;
    pass.playing = !play.paused;
    pass.final = play.paused && recording.playStarted;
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
            if (!HostedPlayNow().paused) recording.playStarted = true;
        },
        error);
}

bool SkipToTurn(std::uint16_t turn, std::string& error) {
    error.clear();
    if (turn <= 2) return true;
    // The pass that starts play and the first turn's one pass run as they
    // come: they leave the event loop idle on the play button, as every
    // later pass of play leaves it.
    PlayedPass pass;
    while (!recording.ended && (!recording.playStarted || HostedPlayNow().turn < 2)) {
        if (!RecordPass(pass, error)) return error.empty();
    }
    const HostedPlay play = HostedPlayNow();
    if (recording.ended || play.paused || play.motionStep != 0 || play.turn >= turn) return true;
    // Every turn from the second on is shown in a pass for each motion
    // step, 0 to motionSteps; the last of them reads the next turn.
    const std::uint64_t skipped = static_cast<std::uint64_t>(turn - play.turn) * (play.motionSteps + 1u);
    return RunPlayerCode(
        [&] {
            StepToMotionEnd(static_cast<std::uint16_t>(turn - 1));
            for (std::uint64_t i = 0; i < skipped; ++i) PassTimeUndrawn();
            // The map is drawn afresh by the next pass: its turn is not that
            // of the last picture drawn.
            HandlePlayerKey(HostedPlayNow().playKey);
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
    recording.player.reset();
    SetExitHook(nullptr);
    SetConsoleCapture(nullptr);
}
