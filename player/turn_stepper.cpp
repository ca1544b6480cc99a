#include "turn_stepper.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "control_panel.h"
#include "controls.h"
#include "movie_decoder.h"
#include "player_state.h"
#include "program_exit.h"

namespace {

[[noreturn]] void MovieReadFailed() {
    RuntimeError(RUNTIME_READ_ERROR, "read " + Stepper().movieFile.name);
}

inline std::uint16_t Quarter(std::uint16_t mapValue) {
    return static_cast<std::uint16_t>(mapValue << 2);
}

void ShowPlanets() {
    std::memcpy(Stepper().shownPlanets, Stepper().planets, sizeof Stepper().planets);
}

void RedrawTurnSlider() {
    Panel().turnSlider.value = Stepper().targetTurn;
    DrawControl(&Panel().turnSlider, false);
}

void PausePlay() {
    if (Panel().paused == 0) ActivateControl(Panel().pauseToggle, 0, 0);
}

void Rewind() {
    for (int i = 1; i <= OBJECT_COUNT; ++i) {
        Stepper().planets[i].state = 0;
        Stepper().ships[i].ownerEngines = 0;
        Stepper().ships[i].status = 1;
        Stepper().minefields[i].ownerWeb = 0;
    }
    std::string name = Stepper().movieFile.name;
    DosClose(Stepper().movieFile);
    DosOpen(Stepper().movieFile, name, DosAccess::READ_ONLY);
    DosSeek(Stepper().movieFile, MOVIE_PROLOGUE_SIZE);
    Stepper().turnsRead = 0;
    Stepper().motionReady = false;
}

void RefreshMotion() {
    std::memcpy(Stepper().moveFrom, Stepper().moveTo, sizeof Stepper().moveTo);
    for (int i = 1; i <= OBJECT_COUNT; ++i) {
        Stepper().moveTo[i].x = Stepper().ships[i].x;
        Stepper().moveTo[i].y = Stepper().ships[i].y;
    }
}

void EndOfTurn() {
    ++Stepper().turnsRead;
    if (Stepper().turnsRead > 1) Stepper().motionReady = true;
    if (Stepper().motionReady && (static_cast<std::uint16_t>(Stepper().targetTurn - Stepper().turnsRead) < 2 ||
                                  Stepper().targetTurn >= TURN_COUNT)) {
        RefreshMotion();
    }
}

// Whether the signed 16-bit move old - new lies outside -980..980: shifted
// by 980 the inside is 0..1960, and everything else wraps above it.
inline bool FarMove(std::uint16_t oldValue, std::uint16_t newValue) {
    return static_cast<std::uint16_t>(oldValue - newValue + FAR_MOVE_LIMIT) > 2 * FAR_MOVE_LIMIT;
}

// The stepper's sink for the movie decoder: every record into the tables,
// positions in quarter units, and the counting of turns up to the target.
struct StepperSink {
    // The run's stepper, held for the whole decoding: read anew after every
    // byte stored, the run in use would cost each record a load.
    TurnStepperState& stepper;

    void Planet(unsigned number, std::uint8_t state) { stepper.planets[number].state = state; }

    // The new position, the far-move mark, and for a ship that appeared,
    // vanished or changed hands (hull or owner recorded) the end of its
    // motion, so that it stands at its new place from the first step. The
    // position is kept in locals: reading it back right after its two
    // halves were stored would stall the processor on every record.
    [[gnu::always_inline]] void Ship(unsigned number, unsigned mask, const ShipSlot& fields) {
        MapShip& ship = stepper.ships[number];
        ApplyShipChange(ship, mask & ~(SHIP_X | SHIP_Y), fields);
        std::uint16_t x = mask & SHIP_X ? Quarter(fields.x) : ship.x;
        std::uint16_t y = mask & SHIP_Y ? Quarter(fields.y) : ship.y;
        if (mask & (SHIP_X | SHIP_Y)) {
            bool far = FarMove(ship.x, x) || FarMove(ship.y, y);
            ship.status = static_cast<std::uint8_t>((ship.status & ~SHIP_FAR_MOVE) | (far ? SHIP_FAR_MOVE : 0));
            ship.x = x;
            ship.y = y;
        }
        if (mask & (SHIP_HULL | SHIP_OWNER_ENGINES)) {
            stepper.moveTo[number].x = x;
            stepper.moveTo[number].y = y;
        }
    }

    void Minefield(unsigned number, const MinefieldSlot& field) {
        stepper.minefields[number] = {Quarter(field.x), Quarter(field.y), field.radius, field.ownerWeb};
    }
    void MinefieldResize(unsigned number, std::uint16_t radius) { Stepper().minefields[number].radius = radius; }

    bool EndOfTurn() {
        ::EndOfTurn();
        return Stepper().turnsRead != Stepper().targetTurn;
    }
};

// The decoder reads straight out of the file's read-ahead: the replay of a
// long movie goes through millions of records, and a call per byte would be
// most of its cost. The file's position is brought up to date before the
// next read-ahead and when decoding ends.
void SyncMoviePosition(MovieDecoder& d) {
    DosSkip(Stepper().movieFile, static_cast<std::size_t>(d.next - d.pieceStart));
    d.pieceStart = d.next;
    d.pieceOffset = Stepper().movieFile.position;
}

bool NextMoviePiece(MovieDecoder& d) {
    SyncMoviePosition(d);
    const std::uint8_t* bytes = nullptr;
    std::size_t count = DosBuffered(Stepper().movieFile, bytes);
    d.pieceStart = d.next = bytes;
    d.end = bytes + count;
    return count > 0;
}

// Reads on until turnsRead reaches targetTurn or the file ends; a movie
// that ends inside a section is a read error.
void ReadToTarget() {
    MovieDecoder decoder;
    StartMovieDecoderAt(decoder, Stepper().movieFile.position, MOVIE_PLAYER_RULES, NextMoviePiece, nullptr);
    StepperSink sink{Stepper()};
    MovieDecodeResult result = DecodeMovie(decoder, sink);
    SyncMoviePosition(decoder);
    if (result == MOVIE_DECODE_DAMAGED) MovieReadFailed();
    if (result == MOVIE_DECODE_ENDED) {
        Stepper().targetTurn = Stepper().turnsRead;
        Stepper().motionStep = Stepper().motionSteps;
        PausePlay();
    }
}

}  // namespace

std::uint16_t ReadMovieByte() {
    std::uint8_t byte;
    if (!DosReadByte(Stepper().movieFile, byte)) MovieReadFailed();
    return byte;
}

std::uint16_t ReadMovieWord() {
    std::uint16_t low = ReadMovieByte();
    std::uint16_t high = ReadMovieByte();
    return static_cast<std::uint16_t>(low | (high << 8));
}

void StepTo(std::uint16_t turn) {
    auto ahead = static_cast<std::uint16_t>(turn - Stepper().turnsRead);
    bool near = turn >= Stepper().turnsRead && ahead <= 1;

    // One more step of the motion under way; nothing is read.
    if (Stepper().motionReady && ahead == 1 && Stepper().motionStep < Stepper().motionSteps) {
        ++Stepper().motionStep;
        if (Stepper().motionStep == Stepper().motionSteps) ShowPlanets();
        return;
    }

    // The reader already stands at the end of this turn: arrive without
    // reading, with the motion finished and its planets shown.
    if (turn != TURN_FIRST && turn == Stepper().turnsRead) {
        Stepper().targetTurn = turn;
        Stepper().motionStep = Stepper().motionSteps;
        ShowPlanets();
        RedrawTurnSlider();
        return;
    }

    Stepper().motionStep = 0;
    if (turn == TURN_FIRST) Stepper().turnsRead = 2;
    Stepper().targetTurn = turn == TURN_FIRST ? 1 : turn;
    if (Stepper().targetTurn < Stepper().turnsRead) Rewind();
    ReadToTarget();
    if (turn == TURN_FIRST) PausePlay();
    if (!near) ShowPlanets();
    RedrawTurnSlider();
}

void StepToMotionEnd(std::uint16_t turn) {
    // The motion under way runs out first, as its last step shows it: the
    // ships stand where they arrive, which is where the records that move
    // them along one axis only start from; and a turn one ahead of the
    // reader is then read, not taken for the motion's next step.
    if (Stepper().motionReady) InterpolateShips(Stepper().motionSteps);
    Stepper().motionStep = Stepper().motionSteps;
    StepTo(turn);
    // A turn read as the next one leaves the planets of the turn before
    // shown, and a jump starts the motion at its first step.
    Stepper().motionStep = Stepper().motionSteps;
    ShowPlanets();
}

void InterpolateShips(std::uint16_t step) {
    if (step > Stepper().motionSteps) step = Stepper().motionSteps;
    const std::int32_t steps = Stepper().motionSteps;
    for (int i = 1; i <= OBJECT_COUNT; ++i) {
        std::int32_t fromX = Stepper().moveFrom[i].x;
        std::int32_t fromY = Stepper().moveFrom[i].y;
        std::int32_t dx = (static_cast<std::int32_t>(Stepper().moveTo[i].x) - fromX) * step / steps;
        std::int32_t dy = (static_cast<std::int32_t>(Stepper().moveTo[i].y) - fromY) * step / steps;
        Stepper().ships[i].x = static_cast<std::uint16_t>(fromX + dx);
        Stepper().ships[i].y = static_cast<std::uint16_t>(fromY + dy);
    }
}
