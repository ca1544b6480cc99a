// zattool export: the animation exactly as zatplay plays the movie forward,
// frame for frame, as a GIF or a lossless animated WebP.
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "committed_turns.h"
#include "gif_writer.h"
#include "picture_command.h"
#include "player_recording.h"
#include "progress_bar.h"
#include "screen_picture.h"
#include "tool_error.h"
#include "tool_options.h"
#include "tool_output.h"
#include "turn_selection.h"
#include "turn_stepper.h"
#include "webp_writer.h"

namespace {
// GIF delays are whole hundredths of a second, and browsers slow frames
// shorter than two of them down to ten.
constexpr int GIF_MAX_FRAMES_PER_SECOND = 50;
// The last picture stays this long before the animation starts again.
constexpr std::uint64_t EXPORT_FINAL_HOLD_US = 1000000;

// What the command line gave, with 0 standing for "not given" in to and fps. RunExport replaces
// both before anything is recorded.
struct ExportOptions {
    std::int64_t from = 1;
    std::int64_t to = 0;  // 0: the last turn
    int steps = DEFAULT_MOTION_STEPS;
    int fps = 0;  // 0: the format's default
    PictureOptions picture;
};

// One of the two writers, chosen by the format; each lets go of what it
// did not finish when the command ends.
struct AnimationOutput {
    // Picks the writer in all three functions below, so it must be set before OutputStart and not
    // changed afterwards. The other writer is never started.
    bool gif = false;
    GifWriter gifWriter;
    WebpWriter webpWriter;
};

bool OutputStart(AnimationOutput& output, ToolOutput& out, int width, int height, std::string& error) {
    return output.gif ? GifStart(output.gifWriter, out, width, height, error)
                      : WebpStart(output.webpWriter, out, width, height, error);
}

// startUs counts microseconds from the start of the animation. No duration is passed: a frame
// lasts until the next one starts, or until the endUs given to OutputFinish.
bool OutputFrame(AnimationOutput& output, const std::uint8_t* indices, const std::uint8_t* palette,
                 std::uint64_t startUs, std::string& error) {
    return output.gif ? GifAddFrame(output.gifWriter, indices, palette, startUs, error)
                      : WebpAddFrame(output.webpWriter, indices, palette, startUs, error);
}

bool OutputFinish(AnimationOutput& output, std::uint64_t endUs, std::string& error) {
    return output.gif ? GifFinish(output.gifWriter, endUs, error) : WebpFinish(output.webpWriter, endUs, error);
}

// The options after the defaults are filled in and the turns are checked against the movie, so
// RecordAnimation needs no tests for 0.
struct ExportRun {
    int from;
    int to;
    int steps;
    unsigned fps;
    int enlarge;
};

// Plays the movie forward from its first turn, the turns before from
// skipped as their pictures would be drawn, and hands every picture that
// play shows of the turns from..to to the output. The player's error
// goes to playerError, the output's to outputError.
bool RecordAnimation(const ExportRun& run, AnimationOutput& output, std::string& playerError,
                     std::string& outputError) {
    const auto pictureHeld = std::make_unique<ScreenPicture>();  // 65 kB: kept off the stack, and each call's own
    ScreenPicture& picture = *pictureHeld;
    std::vector<std::uint8_t> scaled;
    ProgressBar progress;
    ProgressStart(progress);
    // Counts the pictures handed to the output, not the passes of the player. The times are
    // computed from it, so skipped passes leave no gap.
    std::uint64_t frames = 0;
    PlayedPass pass;
    bool fine = SkipToTurn(static_cast<std::uint16_t>(run.from), playerError);
    // RecordPass returns false at the end of play and on an error alike; playerError tells them
    // apart after the loop.
    while (fine && RecordPass(pass, playerError)) {
        if (!pass.playing && !pass.final) continue;
        // Leaving the loop here keeps fine true, so an export that stops before the movie's end is
        // finished in the normal way.
        if (pass.turn > run.to) break;
        if (pass.turn < run.from) continue;
        RecordedPicture(picture);
        ScalePicture(picture.pixels, run.enlarge, scaled);
        // Each start time is computed from the frame count, so rounding does not add up: at 60
        // frames a second the starts are 0, 16666, 33333, and frame 60 falls on exactly 1000000.
        // Adding 16666 sixty times would give 999960.
        fine = OutputFrame(output, scaled.data(), picture.palette, frames * 1000000 / run.fps, outputError);
        ++frames;
        // The share of the chosen turns that is done, with the steps as a fraction of a turn. For
        // turns 3 to 6 at 20 steps, turn 4 at step 10 gives (1 + 0.5) / 4 = 0.375. The cast keeps
        // the step's part from being cut to 0.
        const double done =
            (pass.turn - run.from + static_cast<double>(pass.step) / run.steps) / (run.to - run.from + 1);
        ProgressShow(progress, done, "turn " + std::to_string(pass.turn) + " of " + std::to_string(run.to));
    }
    ProgressEnd(progress);
    // Both tests are needed: a player error inside the loop ends it with fine still true, while an
    // output error leaves playerError empty.
    if (!fine || !playerError.empty()) return false;
    // The hold is counted from where the next frame would have started: 120 frames at 60 a second
    // end at 2000000, plus the hold 3000000 microseconds.
    return OutputFinish(output, frames * 1000000 / run.fps + EXPORT_FINAL_HOLD_US, outputError);
}

const std::vector<PictureFormat> EXPORT_FORMATS = {{"gif", ".gif", "GIF animation"},
                                                   {"webp", ".webp", "WebP animation"}};

void RunExport(const ExportOptions& options) {
    const PictureFormat& format = ChosenPictureFormat(options.picture, EXPORT_FORMATS);
    const bool gif = format.name == std::string("gif");
    int fps = options.fps;
    // Chosen here because the default depends on the format, which is known only after the options
    // are parsed.
    if (fps == 0) fps = gif ? GIF_MAX_FRAMES_PER_SECOND : static_cast<int>(PLAYER_FRAMES_PER_SECOND);
    // The option's own check allows up to the player's rate for both formats, so the lower limit
    // for GIF is applied here, as an error of the command line.
    if (gif && fps > GIF_MAX_FRAMES_PER_SECOND) {
        throw CLI::ValidationError("--fps", std::to_string(fps) + " is more than the 50 frames a second a GIF shows");
    }
    // Tested only when --to was given. Its default of 0 is below any --from and would otherwise be
    // refused each time.
    if (options.to != 0 && options.from > options.to) {
        throw CLI::ValidationError("--from",
                                   std::to_string(options.from) + " comes after --to " + std::to_string(options.to));
    }
    ToolOutput out;
    AnimationOutput output;  // let go of before out, which it writes into
    output.gif = gif;
    ToolMovie movie = StartPictureOutput(options.picture, format, out);
    std::string playerError;
    std::string outputError;
    bool written = false;
    {
        // Lives in a block of its own so that the recording has ended before errors are reported
        // or the output file is finished.
        RecordingSession session;
        StartMovieRecording(session, options.picture, movie, static_cast<std::uint16_t>(options.steps),
                            static_cast<unsigned>(fps));
        const int turns = RecordedMovieTurns();
        NoteUnfinishedBytes(movie, static_cast<std::uint32_t>(turns));
        if (options.to == 0) FailOnTurnsPastPlayer(movie);
        const std::int64_t to = options.to == 0 ? turns : options.to;
        // Comes after the default for --to is resolved, and before the turns are narrowed to int
        // for the run.
        if (options.from > turns || to > turns) FailOnTurnNotPlayed(movie);
        const PictureSize size = ScaledPictureSize(options.picture.enlarge);
        if (!OutputStart(output, out, size.width, size.height, outputError)) throw ToolFailure(out.name, outputError);
        const ExportRun run{static_cast<int>(options.from), static_cast<int>(to), options.steps,
                            static_cast<unsigned>(fps), options.picture.enlarge};
        written = RecordAnimation(run, output, playerError, outputError);
    }
    if (!written) {
        // The player's error is looked at first and is reported against the movie; an output error
        // is reported against the file being written.
        if (!playerError.empty()) throw ToolFailure(movie.name, PlayerStopped(movie, playerError));
        throw ToolFailure(out.name, outputError);
    }
    // Reached only when the whole animation was written; the failures above throw before it.
    FinishToolOutput(out);
}
}  // namespace

void AddExportCommand(CLI::App& app) {
    // The options are bound to these fields now and read by the callback later, so the callback
    // shares ownership.
    auto options = std::make_shared<ExportOptions>();
    CLI::App* command = app.add_subcommand(
        "export",
        "The animation exactly as zatplay plays the movie forward, frame for frame (its stepper, map view, "
        "panels, turn counter and palette blink), as a looping GIF or a lossless animated WebP. Each frame is "
        "one pass of the player's main loop: one motion step, or the next turn. The last picture stays for a "
        "second before the animation starts again.");
    command->add_option("--from", options->from, "The first turn shown (default 1)")
        ->check(WholeNumber(1, MOVIE_TURN_MAX))
        ->type_name("N");
    command->add_option("--to", options->to, "The last turn shown (default: the movie's last)")
        ->check(WholeNumber(1, MOVIE_TURN_MAX))
        ->type_name("M");
    const CLI::Validator steps = WholeNumber(1, MAX_MOTION_STEPS);
    command
        ->add_option("--steps-per-turn", options->steps,
                     "Motion steps per turn, as the player's steps slider sets them, 1 to " +
                         std::to_string(MAX_MOTION_STEPS) + " (default " + std::to_string(DEFAULT_MOTION_STEPS) + ")")
        ->check(steps)
        ->type_name("S");
    // The second spelling writes into the same field and needs the same range check, which is why
    // the validator is kept in a variable.
    AddOldName(*command, "--steps", options->steps)->check(steps);
    command
        ->add_option("--fps", options->fps,
                     "Frames a second, 1 to " + std::to_string(PLAYER_FRAMES_PER_SECOND) +
                         ": zatplay on a display of that many frames a second, one motion "
                         "step per frame, the palette blink at its pace of the clock; every frame is shown 1/F "
                         "second. Default " +
                         std::to_string(PLAYER_FRAMES_PER_SECOND) +
                         ", zatplay's own pace; for a GIF at most and by default 50, since GIF "
                         "delays are whole hundredths of a second and shorter ones play slowly in browsers")
        ->check(WholeNumber(1, PLAYER_FRAMES_PER_SECOND))
        ->type_name("F");
    AddPictureOptions(*command, options->picture, EXPORT_FORMATS);
    command->callback([options] { RunExport(*options); });
}
