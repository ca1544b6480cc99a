#include "turn_stepper.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>

#include "control_panel.h"
#include "controls.h"
#include "program_exit.h"

DosFile movieFile;

MapPlanet planets[TABLE_ENTRIES];
MapPlanet shownPlanets[TABLE_ENTRIES];
MapShip ships[TABLE_ENTRIES];
MapMinefield minefields[TABLE_ENTRIES];
MapPoint moveFrom[TABLE_ENTRIES];
MapPoint moveTo[TABLE_ENTRIES];

std::uint16_t turnsRead = 0;
std::uint16_t targetTurn = 0;
std::uint16_t motionStep = 0;
std::uint16_t motionSteps = DEFAULT_MOTION_STEPS;
bool motionReady = false;

namespace {

// Where the records of object numbers 501 to 511 go: the record words have
// room for them, the tables do not, so a damaged movie's records for them
// are read and dropped.
MapPlanet strayPlanet;
MapShip strayShip;
MapMinefield strayMinefield;
MapPoint strayPoint;

[[noreturn]] void MovieReadFailed() {
    RuntimeError(RUNTIME_READ_ERROR, "read " + movieFile.name);
}

// Reads the movie straight out of the file's read-ahead: the replay of a
// long movie goes through millions of records, and a call per byte would be
// most of its cost. The file's position is brought up to date before the
// file itself is asked (end test, next read-ahead) and when reading ends.
class MovieCursor {
public:
    MovieCursor() { Load(); }
    ~MovieCursor() { Store(); }
    MovieCursor(const MovieCursor&) = delete;
    MovieCursor& operator=(const MovieCursor&) = delete;

    bool AtEnd() {
        if (next_ != end_) return false;
        Store();
        return DosEof(movieFile);
    }
    std::uint8_t Byte() {
        if (next_ == end_) Refill();
        return *next_++;
    }
    std::uint16_t Word() {
        if (end_ - next_ >= 2) {
            std::uint16_t w = LoadWord(next_);
            next_ += 2;
            return w;
        }
        std::uint8_t low = Byte();
        std::uint8_t high = Byte();
        return static_cast<std::uint16_t>(low | (high << 8));
    }
    std::ptrdiff_t Available() const { return end_ - next_; }
    const std::uint8_t* Next() const { return next_; }
    const std::uint8_t* End() const { return end_; }
    void MoveTo(const std::uint8_t* next) { next_ = next; }
    void Store() {
        DosSkip(movieFile, static_cast<std::size_t>(next_ - start_));
        start_ = next_;
    }

private:
    void Load() {
        std::size_t count = DosBuffered(movieFile, start_);
        next_ = start_;
        end_ = start_ + count;
    }
    void Refill() {
        Store();
        Load();
        if (next_ == end_) MovieReadFailed();
    }

    const std::uint8_t* start_ = nullptr;  // the file's position
    const std::uint8_t* next_ = nullptr;
    const std::uint8_t* end_ = nullptr;
};

inline std::uint16_t Quarter(std::uint16_t mapValue) {
    return static_cast<std::uint16_t>(mapValue << 2);
}

template <typename Entry>
void ClearTable(Entry (&table)[TABLE_ENTRIES]) {
    std::fill(std::begin(table), std::end(table), Entry{});
}

void ShowPlanets() {
    std::memcpy(shownPlanets, planets, sizeof planets);
}

void RedrawTurnSlider() {
    turnSlider.value = targetTurn;
    DrawControl(&turnSlider, false);
}

void PausePlay() {
    if (paused == 0) ActivateControl(pauseToggle, 0, 0);
}

void Rewind() {
    for (int i = 1; i <= OBJECT_COUNT; ++i) {
        planets[i].state = 0;
        ships[i].ownerEngines = 0;
        ships[i].status = 1;
        minefields[i].ownerWeb = 0;
    }
    std::string name = movieFile.name;
    DosClose(movieFile);
    DosOpen(movieFile, name, DosAccess::READ_ONLY);
    DosSeek(movieFile, MOVIE_PROLOGUE_SIZE);
    turnsRead = 0;
    motionReady = false;
}

void RefreshMotion() {
    std::memcpy(moveFrom, moveTo, sizeof moveTo);
    for (int i = 1; i <= OBJECT_COUNT; ++i) {
        moveTo[i].x = ships[i].x;
        moveTo[i].y = ships[i].y;
    }
}

void EndOfTurn() {
    ++turnsRead;
    if (turnsRead > 1) motionReady = true;
    if (motionReady && (static_cast<std::uint16_t>(targetTurn - turnsRead) < 2 || targetTurn >= TURN_COUNT)) {
        RefreshMotion();
    }
}

// Whether the signed 16-bit move old - new lies outside -980..980: shifted
// by 980 the inside is 0..1960, and everything else wraps above it.
inline bool FarMove(std::uint16_t oldValue, std::uint16_t newValue) {
    return static_cast<std::uint16_t>(oldValue - newValue + FAR_MOVE_LIMIT) > 2 * FAR_MOVE_LIMIT;
}

struct BufferedBytes {
    const std::uint8_t* next;
    std::uint8_t Byte() { return *next++; }
    std::uint16_t Word() {
        std::uint16_t w = LoadWord(next);
        next += 2;
        return w;
    }
};

// The records, each read from a source of bytes: the cursor, which checks
// for the end of the read-ahead at every byte, or, while a whole record of
// the longest kind is buffered, a plain pointer that the compiler keeps in
// a register. Each returns false for the section's closing word.

template <typename Source>
[[gnu::always_inline]] inline bool ReadPlanetRecord(Source& in) {
    std::uint16_t w = in.Word();
    unsigned number = w & 0x1FF;
    MapPlanet& planet = number <= OBJECT_COUNT ? planets[number] : strayPlanet;
    planet.state = static_cast<std::uint16_t>(w >> 9);
    return w != 0;
}

// The end of a ship record: the new position, the far-move mark, and for a
// ship that appeared, vanished or changed hands (hull or owner recorded) the
// end of its motion, so that it stands at its new place from the first step.
// The position comes in locals: reading it back right after its two halves
// were stored would stall the processor on every record.
[[gnu::always_inline]] inline void PlaceShip(MapShip& ship, MapPoint& to, unsigned mask, std::uint16_t x,
                                             std::uint16_t y) {
    if (mask & (SHIP_X | SHIP_Y)) {
        bool far = FarMove(ship.x, x) || FarMove(ship.y, y);
        ship.status = static_cast<std::uint8_t>((ship.status & ~SHIP_FAR_MOVE) | (far ? SHIP_FAR_MOVE : 0));
        ship.x = x;
        ship.y = y;
    }
    if (mask & (SHIP_HULL | SHIP_OWNER_ENGINES)) {
        to.x = x;
        to.y = y;
    }
}

template <typename Source>
[[gnu::always_inline]] inline bool ReadShipRecord(Source& in) {
    std::uint16_t w = in.Word();
    if (w == 0) return false;
    unsigned number = w >> 7;
    unsigned mask = w & SHIP_MASK_ALL;
    bool inTable = number <= OBJECT_COUNT;
    MapShip& ship = inTable ? ships[number] : strayShip;
    MapPoint& to = inTable ? moveTo[number] : strayPoint;
    if constexpr (std::is_same_v<Source, BufferedBytes>) {
        // Every field at once, as every record of a largest turn has them:
        // one test instead of seven.
        if (mask == SHIP_MASK_ALL) {
            const std::uint8_t* p = in.next;
            in.next += 9;
            ship.hull = p[0];
            ship.ownerEngines = p[1];
            ship.beams = p[2];
            ship.tubes = p[3];
            ship.damage = p[4];
            PlaceShip(ship, to, mask, Quarter(LoadWord(p + 5)), Quarter(LoadWord(p + 7)));
            return true;
        }
    }
    if (mask & SHIP_HULL) ship.hull = in.Byte();
    if (mask & SHIP_OWNER_ENGINES) ship.ownerEngines = in.Byte();
    if (mask & SHIP_BEAMS) ship.beams = in.Byte();
    if (mask & SHIP_TUBES) ship.tubes = in.Byte();
    if (mask & SHIP_DAMAGE) ship.damage = in.Byte();
    std::uint16_t x = mask & SHIP_X ? Quarter(in.Word()) : ship.x;
    std::uint16_t y = mask & SHIP_Y ? Quarter(in.Word()) : ship.y;
    PlaceShip(ship, to, mask, x, y);
    return true;
}

template <typename Source>
[[gnu::always_inline]] inline bool ReadMinefieldRecord(Source& in) {
    std::uint16_t w = in.Word();
    if (w == 0) return false;
    unsigned number = w & 0x1FF;
    MapMinefield& field = number <= OBJECT_COUNT ? minefields[number] : strayMinefield;
    if (w & MINEFIELD_RESIZE) {
        field.radius = in.Word();
    } else {
        field.x = Quarter(in.Word());
        field.y = Quarter(in.Word());
        field.radius = in.Word();
        field.ownerWeb = in.Byte();
    }
    return true;
}

constexpr std::ptrdiff_t LONGEST_PLANET_RECORD = 2;
constexpr std::ptrdiff_t LONGEST_SHIP_RECORD = 11;
constexpr std::ptrdiff_t LONGEST_MINEFIELD_RECORD = 9;

template <std::ptrdiff_t LONGEST, bool (*READ_FAST)(BufferedBytes&), bool (*READ_CHECKED)(MovieCursor&)>
void ReadSection(MovieCursor& in) {
    for (;;) {
        BufferedBytes fast{in.Next()};
        const std::uint8_t* end = in.End();
        bool more = true;
        while (end - fast.next >= LONGEST && (more = READ_FAST(fast))) {
        }
        in.MoveTo(fast.next);
        if (!more || !READ_CHECKED(in)) return;
    }
}

void ReadPlanetSection(MovieCursor& in) {
    ReadSection<LONGEST_PLANET_RECORD, ReadPlanetRecord<BufferedBytes>, ReadPlanetRecord<MovieCursor>>(in);
}
void ReadShipSection(MovieCursor& in) {
    ReadSection<LONGEST_SHIP_RECORD, ReadShipRecord<BufferedBytes>, ReadShipRecord<MovieCursor>>(in);
}
void ReadMinefieldSection(MovieCursor& in) {
    ReadSection<LONGEST_MINEFIELD_RECORD, ReadMinefieldRecord<BufferedBytes>, ReadMinefieldRecord<MovieCursor>>(in);
}

// Reads sections until turnsRead reaches targetTurn or the file ends.
void ReadToTarget() {
    MovieCursor in;
    do {
        if (in.AtEnd()) {
            targetTurn = turnsRead;
            motionStep = motionSteps;
            PausePlay();
            return;
        }
        switch (in.Byte()) {
            case SECTION_END_OF_TURN: EndOfTurn(); break;
            case SECTION_PLANETS: ReadPlanetSection(in); break;
            case SECTION_SHIPS: ReadShipSection(in); break;
            case SECTION_MINEFIELDS: ReadMinefieldSection(in); break;
            default: break;  // unknown section types are skipped byte by byte
        }
    } while (turnsRead != targetTurn);
}

}  // namespace

std::uint16_t ReadMovieByte() {
    std::uint8_t byte;
    if (!DosReadByte(movieFile, byte)) MovieReadFailed();
    return byte;
}

std::uint16_t ReadMovieWord() {
    std::uint16_t low = ReadMovieByte();
    std::uint16_t high = ReadMovieByte();
    return static_cast<std::uint16_t>(low | (high << 8));
}

void StepTo(std::uint16_t turn) {
    auto ahead = static_cast<std::uint16_t>(turn - turnsRead);
    bool near = turn >= turnsRead && ahead <= 1;

    // One more step of the motion under way; nothing is read.
    if (motionReady && ahead == 1 && motionStep < motionSteps) {
        ++motionStep;
        if (motionStep == motionSteps) ShowPlanets();
        return;
    }

    // The reader already stands at the end of this turn: arrive without
    // reading, with the motion finished and its planets shown.
    if (turn != TURN_FIRST && turn == turnsRead) {
        targetTurn = turn;
        motionStep = motionSteps;
        ShowPlanets();
        RedrawTurnSlider();
        return;
    }

    motionStep = 0;
    if (turn == TURN_FIRST) turnsRead = 2;
    targetTurn = turn == TURN_FIRST ? 1 : turn;
    if (targetTurn < turnsRead) Rewind();
    ReadToTarget();
    if (turn == TURN_FIRST) PausePlay();
    if (!near) ShowPlanets();
    RedrawTurnSlider();
}

void InterpolateShips(std::uint16_t step) {
    if (step > motionSteps) step = motionSteps;
    const std::int32_t steps = motionSteps;
    for (int i = 1; i <= OBJECT_COUNT; ++i) {
        std::int32_t fromX = moveFrom[i].x;
        std::int32_t fromY = moveFrom[i].y;
        std::int32_t dx = (static_cast<std::int32_t>(moveTo[i].x) - fromX) * step / steps;
        std::int32_t dy = (static_cast<std::int32_t>(moveTo[i].y) - fromY) * step / steps;
        ships[i].x = static_cast<std::uint16_t>(fromX + dx);
        ships[i].y = static_cast<std::uint16_t>(fromY + dy);
    }
}

void ResetTurnStepper() {
    ClearTable(planets);
    ClearTable(shownPlanets);
    ClearTable(ships);
    ClearTable(minefields);
    ClearTable(moveFrom);
    ClearTable(moveTo);
    turnsRead = 0;
    targetTurn = 0;
    motionStep = 0;
    motionSteps = DEFAULT_MOTION_STEPS;
    motionReady = false;
}
