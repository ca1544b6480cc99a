/*
 * Registers the turn options on a command and checks them in two stages. The order of --from and
 * --to can be checked once parsing has filled the selection, but whether the turns exist needs the
 * decoded movie. Both stages rely on 0 meaning an option was not given.
 */
#include "turn_selection.h"

#include "tool_error.h"
#include "tool_options.h"

void AddTurnSelection(CLI::App& command, TurnSelection& selection) {
    // The lower bound of 1 keeps 0 free as the not-given mark.
    const CLI::Validator turnNumber = WholeNumber(1, MOVIE_TURN_MAX);
    CLI::Option* turn =
        command.add_option("--turn", selection.turn, "Only this turn (1, the starting state, is the first)")
            ->check(turnNumber)
            ->type_name("N");
    CLI::Option* from = command.add_option("--from", selection.from, "From this turn on (default 1)")
                            ->check(turnNumber)
                            ->type_name("N");
    CLI::Option* to = command.add_option("--to", selection.to, "Up to this turn (default: the movie's last)")
                          ->check(turnNumber)
                          ->type_name("M");
    // --from and --to may still be combined with each other.
    turn->excludes(from)->excludes(to);
}

void CheckTurnSelection(const TurnSelection& selection) {
    // An open --to is 0 and must not count as an end before --from.
    if (selection.to != 0 && selection.from > selection.to) {
        throw CLI::ValidationError(
            "--from", std::to_string(selection.from) + " comes after --to " + std::to_string(selection.to));
    }
}

void FailWhenTurnMissing(const ToolMovie& movie, const ToolDecoding& decoding, const TurnSelection& selection) {
    if (!decoding.Whole()) return;
    const std::uint32_t first = selection.turn != 0 ? selection.turn : selection.from;
    const std::uint32_t last = selection.turn != 0 ? selection.turn : selection.to;
    // The start is tested first: with 3 turns, --from 5 --to 9 reports 5, while --from 2 --to 9
    // reports 9. An option not given is 0 and never exceeds the count.
    const std::uint32_t missing = first > decoding.wholeTurns ? first : last > decoding.wholeTurns ? last : 0;
    if (missing != 0) {
        throw ToolFailure(movie.name, "has no turn " + std::to_string(missing) + " (it has " +
                                          std::to_string(decoding.wholeTurns) + ")");
    }
}
