// zattool frame: one picture of the movie, exactly as zatplay shows it
// while it plays forward, as an indexed PNG with the player's palette.
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "committed_turns.h"
#include "picture_command.h"
#include "player_recording.h"
#include "screen_picture.h"
#include "tool_error.h"
#include "tool_options.h"
#include "tool_output.h"
#include "turn_selection.h"
#include "turn_stepper.h"

namespace {
struct FrameOptions {
    std::int64_t turn = 0;
    int step = 0;
    // Tells a given --step 0 from no --step at all, since step is 0 in both cases.
    CLI::Option* stepOption = nullptr;
    PictureOptions picture;
};

const std::vector<PictureFormat> FRAME_FORMATS = {{"png", ".png", "PNG picture"}};

void RunFrame(const FrameOptions& options) {
    // The result is not used: the list has a single entry, which is passed on directly below.
    ChosenPictureFormat(options.picture, FRAME_FORMATS);
    ToolOutput out;
    ToolMovie movie = StartPictureOutput(options.picture, FRAME_FORMATS.front(), out);
    const auto pictureHeld = std::make_unique<ScreenPicture>();  // 65 kB: kept off the stack, and each call's own
    ScreenPicture& picture = *pictureHeld;
    StepsShown steps;
    std::string error;
    bool found = false;
    {
        RecordingSession session;
        // Steps and rate are the player's defaults, not options, because the command promises the
        // picture as seen at the player's own pace.
        StartMovieRecording(session, options.picture, movie, DEFAULT_MOTION_STEPS, PLAYER_FRAMES_PER_SECOND);
        const std::uint16_t turns = RecordedMovieTurns();
        NoteUnfinishedBytes(movie, turns);
        // The option's check has set the lower limit of 1; this one needs the movie's real number
        // of turns, known only once the recording has started.
        if (options.turn > turns) FailOnTurnNotPlayed(movie);
        // Without --step the search is not tied to a step, and PlayToTurnPicture settles which
        // picture of the turn is taken.
        const int step = options.stepOption->count() == 0 ? ANY_STEP : options.step;
        found = PlayToTurnPicture(static_cast<std::uint16_t>(options.turn), step, picture, steps, error);
    }
    // Tested before found, so that a player that stopped is not reported as a step that play does
    // not show.
    if (!error.empty()) throw ToolFailure(movie.name, PlayerStopped(movie, error));
    if (!found) {
        // The message names the steps that can be asked for: first 3 and last 8 give "steps 3 to
        // 8", equal ends give a single step.
        const std::string shown = steps.first == steps.last
                                      ? "step " + std::to_string(steps.first)
                                      : "steps " + std::to_string(steps.first) + " to " + std::to_string(steps.last);
        throw ToolFailure(movie.name, "play shows turn " + std::to_string(options.turn) + " only at " + shown);
    }
    // The PNG is made whole in memory first, so a failure to encode it comes before any of its
    // bytes are written to the output.
    std::vector<std::uint8_t> png;
    if (!EncodePicturePng(picture, options.picture.enlarge, png, error)) throw ToolFailure(out.name, error);
    WriteToolOutput(out, png.data(), png.size());
    FinishToolOutput(out);
}
}  // namespace

void AddFrameCommand(CLI::App& app) {
    // Shared with the callback, which runs after this function has returned and reads the parsed
    // values.
    auto options = std::make_shared<FrameOptions>();
    CLI::App* command =
        app.add_subcommand("frame", "One picture exactly as zatplay shows it while it plays forward at its own pace (" +
                                        std::to_string(DEFAULT_MOTION_STEPS) + " steps a turn, " +
                                        std::to_string(PLAYER_FRAMES_PER_SECOND) +
                                        " a second), as an indexed PNG with the player's palette");
    command->add_option("--turn", options->turn, "The turn, as the player's stepper counts it (1 is the first)")
        ->required()
        ->check(WholeNumber(1, MOVIE_TURN_MAX))
        ->type_name("N");
    // Has to be stored before the callback runs, since RunFrame asks this option how often it was
    // given.
    options->stepOption =
        command
            ->add_option("--step", options->step,
                         "The step of the ships' motion into the turn, 0 (where they start) to " +
                             std::to_string(DEFAULT_MOTION_STEPS) +
                             " (where they "
                             "arrive); default: the last picture of the turn, the ships arrived (the turn counter "
                             "then shows the next turn, as in zatplay)")
            ->check(WholeNumber(0, DEFAULT_MOTION_STEPS))
            ->type_name("S");
    AddPictureOptions(*command, options->picture, FRAME_FORMATS);
    command->callback([options] { RunFrame(*options); });
}
