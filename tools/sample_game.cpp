/*
 * Plays a made-up space game from a seed and turns its state into host files and into the packed
 * slots expected of a recording. StartSampleGame places planets, homeworlds and first ships;
 * AdvanceSampleGame then moves ships, planets and minefields on by one turn. Random choices draw
 * from the one generator state held in the game, so the same seed and turn give the same game, and
 * an added, removed or reordered draw changes what follows it. Slots are numbered from 1, and an
 * owner of 0 marks a free slot.
 */
#include "sample_game.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Random planets get co-ordinates from 1000 to 2999 on both axes.
constexpr int MAP_LOW = 1000;
constexpr int MAP_SPAN = 2000;

// The eleven races: adjective (the 12-character label), then how the
// long and short names are formed from it.
const char* const RACE_ADJECTIVES[SAMPLE_RACE_COUNT] = {
    "Aurelian", "Boreal", "Cygnan", "Draconid", "Eridani", "Fornacian",
    "Gruvian",  "Hydran", "Ixion",  "Jovari",   "Kestral",
};
// Paired by index with RACE_ADJECTIVES, so the two tables must keep the same order.
const char* const RACE_TITLES[SAMPLE_RACE_COUNT] = {
    "Empire",   "Union",   "Concord",    "Dominion", "League",    "Republic",
    "Hegemony", "Compact", "Collective", "Assembly", "Syndicate",
};

// Races whose ships lay web minefields half of the time.
bool LaysWebs(int race) {
    // Race numbers start at 1, while the name tables start at 0: 7 is Gruvian and 9 is Ixion.
    return race == 7 || race == 9;
}

// splitmix64: small, fast and the same on every machine.
std::uint64_t NextRandom(SampleGame& game) {
    // Only this running sum is kept between calls; the mixing below works on a copy.
    game.random += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = game.random;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// A number 0..n-1.
int Random(SampleGame& game, int n) {
    // n must be positive, as zero would divide by zero. The remainder is taken unsigned, so the
    // result is never negative.
    return static_cast<int>(NextRandom(game) % static_cast<std::uint64_t>(n));
}

// True with a chance of percent in 100.
bool Chance(SampleGame& game, int percent) {
    // Uses up one draw whatever the percentage, so even a chance of 0 or 100 moves the generator
    // on.
    return Random(game, 100) < percent;
}

// Fixed-width field: short text is padded with spaces, long text is cut, and no terminating zero
// is written.
void PutText(std::uint8_t* field, std::size_t width, const std::string& text) {
    std::memset(field, ' ', width);
    std::memcpy(field, text.data(), std::min(width, text.size()));
}

// Three tables lie in one block: eleven long names of 30 bytes fill 0 to 329, then the short names
// of 20 bytes start at 330, and the labels have their own offset. Race index 2 has its long name
// at 60 and its short name at 370.
void NameRaces(SampleGame& game) {
    for (int r = 0; r < SAMPLE_RACE_COUNT; ++r) {
        std::string adjective = RACE_ADJECTIVES[r];
        PutText(game.raceNames + r * 30, 30, "The " + adjective + " " + RACE_TITLES[r]);
        PutText(game.raceNames + 330 + r * 20, 20, "The " + adjective + "s");
        PutText(game.raceNames + RACE_LABELS_OFFSET + r * RACE_LABEL_SIZE, RACE_LABEL_SIZE, adjective);
    }
}

int LowestFreeShip(const SampleGame& game) {
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        // A number freed this turn is passed over until the next one, because BuildShip runs after
        // the losses and would otherwise overwrite the lost ship's record in the same turn.
        if (game.ships[n].owner == 0 && game.ships[n].freedOnTurn != game.turn) return n;
    }
    return 0;
}

int LowestFreeMinefield(const SampleGame& game) {
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        if (game.minefields[n].owner == 0) return n;
    }
    return 0;
}

// The nearest of a few planets picked at random: ships prefer short trips.
// Now and then a ship sets out for a planet of another race instead.
int PickTarget(SampleGame& game, const SampleShip& ship) {
    bool attack = Chance(game, 20);
    int best = 0;
    long bestDistance = 0;
    // An attack gets more tries because unsuitable planets use up a try without giving a
    // candidate.
    for (int i = 0; i < (attack ? 40 : 12); ++i) {
        int p = 1 + Random(game, OBJECT_COUNT);
        if (attack && (game.planets[p].owner == 0 || game.planets[p].owner == ship.owner)) continue;
        long dx = game.planets[p].x - ship.x;
        long dy = game.planets[p].y - ship.y;
        // The squared distance is enough for comparing and needs no root; on a tie the earlier
        // pick stays.
        long distance = dx * dx + dy * dy;
        if (best == 0 || distance < bestDistance) {
            best = p;
            bestDistance = distance;
        }
    }
    // Reached without a candidate only when all attack picks were rejected; the ship then goes to
    // a random planet, so the result is always a valid planet number.
    return best != 0 ? best : 1 + Random(game, OBJECT_COUNT);
}

void BuildShip(SampleGame& game, int race, int planet) {
    int n = LowestFreeShip(game);
    // With no free number the ship is silently not built.
    if (n == 0) return;
    SampleShip& s = game.ships[n];
    s.owner = static_cast<std::uint16_t>(race);
    s.hull = static_cast<std::uint16_t>(1 + Random(game, 105));
    s.engine = static_cast<std::uint16_t>(1 + Random(game, 9));
    s.beamType = static_cast<std::uint16_t>(Random(game, 11));
    // Type 0 means no beams, so the count must be 0 too; no draw is made for it in that case. The
    // torpedo tubes follow the same rule.
    s.beamCount = s.beamType == 0 ? 0 : static_cast<std::uint16_t>(1 + Random(game, 10));
    s.torpedoType = static_cast<std::uint16_t>(Random(game, 11));
    s.tubeCount = s.torpedoType == 0 ? 0 : static_cast<std::uint16_t>(1 + Random(game, 10));
    s.x = game.planets[planet].x;
    s.y = game.planets[planet].y;
    s.damage = 0;
    // Up to two below the engine number but at least 1: engine 9 gives warp 7 to 9, engine 1
    // always gives 1.
    s.warp = static_cast<std::uint16_t>(std::max<int>(1, s.engine - Random(game, 3)));
    // Comes last because PickTarget reads the owner and position set above.
    s.targetPlanet = static_cast<std::uint16_t>(PickTarget(game, s));
}

void MoveShip(SampleShip& s, const SamplePlanet& target) {
    long dx = target.x - s.x;
    long dy = target.y - s.y;
    long step = static_cast<long>(s.warp) * s.warp;
    long distance2 = dx * dx + dy * dy;
    // Within one step the ship lands exactly on the planet; AdvanceShips recognises arrival by
    // equal co-ordinates, so a near miss would not count.
    if (distance2 <= step * step) {
        s.x = target.x;
        s.y = target.y;
        return;
    }
    // Integer steps along the line, at most warp squared in each direction.
    long adx = dx < 0 ? -dx : dx;
    long ady = dy < 0 ? -dy : dy;
    // Cannot be zero here, since a ship already at its target has returned above. The longer axis
    // moves the full step and the other in proportion: warp 9 with dx 300 and dy -100 moves 81 and
    // -27.
    long longer = std::max(adx, ady);
    s.x = static_cast<std::uint16_t>(s.x + dx * step / longer);
    s.y = static_cast<std::uint16_t>(s.y + dy * step / longer);
}

void LayMinefield(SampleGame& game, const SampleShip& ship) {
    int n = LowestFreeMinefield(game);
    if (n == 0) return;
    SampleMinefield& m = game.minefields[n];
    m.x = ship.x;
    m.y = ship.y;
    m.owner = ship.owner;
    // From 400 to 4999 units.
    m.units = 400 + Random(game, 4600);
    // The second draw is made only for web-laying races, as the && stops early for the others.
    m.kind = (LaysWebs(ship.owner) && Chance(game, 50)) ? 1 : 0;
}

void AdvanceShips(SampleGame& game) {
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        SampleShip& s = game.ships[n];
        if (s.owner == 0) continue;
        // Losses first: a ship destroyed this turn stays where it was.
        if (Chance(game, 2) || (s.damage >= 50 && Chance(game, 10))) {
            // Only the owner is cleared. Hull and position stay, so BuildSampleHostFiles still
            // writes the record, with owner 0, until the number is used again.
            s.owner = 0;
            s.freedOnTurn = game.turn;
            continue;
        }
        if (Chance(game, 2)) {
            // The ship changes hands, never to its present owner: for owner 3 the sum runs from 3
            // to 12, which gives races 4 to 11, 1 and 2.
            s.owner =
                static_cast<std::uint16_t>(1 + (s.owner + Random(game, SAMPLE_RACE_COUNT - 1)) % SAMPLE_RACE_COUNT);
        }
        if (Chance(game, 6)) {
            // Adds 5 to 44 and stops at 99, which also keeps the value within its byte.
            s.damage = static_cast<std::uint8_t>(std::min(99, s.damage + 5 + Random(game, 40)));
        }
        // A reference, so a planet taken below is at once seen as taken by ships with higher
        // numbers.
        SamplePlanet& target = game.planets[s.targetPlanet];
        bool arrived = s.x == target.x && s.y == target.y;
        if (!arrived) {
            // Laid before the move, so the field is centred where the ship starts this turn.
            if (s.tubeCount > 0 && Chance(game, 4)) LayMinefield(game, s);
            MoveShip(s, target);
            continue;
        }
        // At a planet: repair at an own starbase, settle, attack, or move on.
        if (target.owner == s.owner && target.starbase) s.damage = 0;
        if (target.owner == 0 && Chance(game, 60)) {
            target.owner = s.owner;
        } else if (target.owner != 0 && target.owner != s.owner && Chance(game, 35)) {
            target.owner = s.owner;
            // A conquered starbase is lost half of the time; otherwise it passes to the new owner
            // with the planet.
            if (target.starbase && Chance(game, 50)) target.starbase = false;
        }
        if (s.tubeCount > 0 && Chance(game, 30)) LayMinefield(game, s);
        // Chosen after settling or attacking, so the new ownership counts; the trip itself begins
        // next turn.
        s.targetPlanet = static_cast<std::uint16_t>(PickTarget(game, s));
        if (Chance(game, 10) && s.engine > 0) {
            s.warp = static_cast<std::uint16_t>(1 + Random(game, s.engine));
        }
    }
}

void AdvancePlanets(SampleGame& game) {
    for (int p = 1; p <= OBJECT_COUNT; ++p) {
        SamplePlanet& planet = game.planets[p];
        if (planet.owner == 0) continue;
        // At most one of these three events happens to a planet in a turn.
        if (!planet.starbase && Chance(game, 3)) {
            planet.starbase = true;
        } else if (planet.starbase && Chance(game, 1)) {
            planet.starbase = false;
        } else if (!planet.starbase && Chance(game, 1)) {
            // Reached only without a starbase, so an unowned planet never keeps one.
            planet.owner = 0;  // abandoned
        }
        // Tests the state after the events above, so a starbase gained this turn can build at
        // once. The new ship first moves next turn, since the ships have already had theirs.
        if (planet.owner != 0 && planet.starbase && Chance(game, 30)) BuildShip(game, planet.owner, p);
    }
}

void AdvanceMinefields(SampleGame& game) {
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        SampleMinefield& m = game.minefields[n];
        if (m.owner == 0) continue;
        // One twentieth, rounded down: 1000 units become 950.
        m.units -= m.units / 20;  // mines decay
        if (Chance(game, 10)) m.units += 500 + Random(game, 1500);
        if (Chance(game, 8)) m.units -= 1000 + Random(game, 3000);  // swept
        // Sweeping can take the units below zero; clearing the whole record here keeps negative
        // counts out of the files and frees the number.
        if (m.units < 50) m = SampleMinefield{};
    }
}

void PutWord(std::uint8_t* p, int value) {
    StoreWord(p, static_cast<std::uint16_t>(value));
}

}  // namespace

void StartSampleGame(SampleGame& game, std::uint32_t seed) {
    game = SampleGame{};
    game.seed = seed;
    game.turn = 1;
    // The seed fills the low 32 bits under a fixed upper half, so each seed starts the generator
    // from a different state.
    game.random = 0x5A7A5A7AULL * 0x100000000ULL + seed;
    NameRaces(game);
    for (int p = 1; p <= OBJECT_COUNT; ++p) {
        game.planets[p].x = static_cast<std::uint16_t>(MAP_LOW + Random(game, MAP_SPAN));
        game.planets[p].y = static_cast<std::uint16_t>(MAP_LOW + Random(game, MAP_SPAN));
    }
    // Homeworlds with starbases, and three ships each to start with.
    for (int race = 1; race <= SAMPLE_RACE_COUNT; ++race) {
        // Draws again until it hits an unowned planet, so no two races share a homeworld.
        int home = 0;
        while (home == 0 || game.planets[home].owner != 0) home = 1 + Random(game, OBJECT_COUNT);
        game.planets[home].owner = static_cast<std::uint16_t>(race);
        game.planets[home].starbase = true;
        BuildShip(game, race, home);
        BuildShip(game, race, home);
        BuildShip(game, race, home);
    }
}

void AdvanceSampleGame(SampleGame& game) {
    // Must come first: the losses are stamped with the new turn, and LowestFreeShip compares
    // against it.
    ++game.turn;
    AdvanceShips(game);
    AdvancePlanets(game);
    // Runs after the ships, so a field laid this turn already decays or is swept in it.
    AdvanceMinefields(game);
}

// Replays from turn 1 each time, so the cost grows with the turn; a turn of 1 or less gives the
// starting position.
void SampleGameAtTurn(SampleGame& game, std::uint32_t seed, int turn) {
    StartSampleGame(game, seed);
    while (game.turn < turn) AdvanceSampleGame(game);
}

// Fills every planet, ship and minefield slot by formula, without a random draw. The phase shifts
// the values so that each ship and planet differs between phases 0 and 1; planet 6, for example,
// goes from owner 7 to owner 1.
void LargestTurnGame(SampleGame& game, int phase) {
    game = SampleGame{};
    game.turn = 1 + phase;
    NameRaces(game);
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        SamplePlanet& p = game.planets[n];
        p.x = static_cast<std::uint16_t>(MAP_LOW + (n * 37) % MAP_SPAN);
        p.y = static_cast<std::uint16_t>(MAP_LOW + (n * 91) % MAP_SPAN);
        p.owner = static_cast<std::uint16_t>(1 + (n + phase * 5) % SAMPLE_RACE_COUNT);
        p.starbase = phase == 1;

        SampleShip& s = game.ships[n];
        s.owner = static_cast<std::uint16_t>(1 + (n + phase) % SAMPLE_RACE_COUNT);
        s.hull = static_cast<std::uint16_t>(1 + (n + phase * 50) % 105);
        s.engine = static_cast<std::uint16_t>(1 + n % 9);
        s.beamType = static_cast<std::uint16_t>(1 + (n + phase) % 10);
        s.beamCount = 2;
        s.torpedoType = static_cast<std::uint16_t>(1 + (n + phase) % 10);
        s.tubeCount = 3;
        s.x = static_cast<std::uint16_t>(MAP_LOW + n + phase * 7);
        s.y = static_cast<std::uint16_t>(MAP_LOW + n + phase * 9);
        // Phase 0 gives 1 to 40 and phase 1 gives 51 to 90.
        s.damage = static_cast<std::uint8_t>(1 + phase * 50 + n % 40);
        s.warp = 9;

        SampleMinefield& m = game.minefields[n];
        m.x = static_cast<std::uint16_t>(MAP_LOW + n + phase * 3);
        m.y = static_cast<std::uint16_t>(MAP_LOW + 2 * n);
        m.owner = static_cast<std::uint16_t>(1 + n % SAMPLE_RACE_COUNT);
        m.units = 100 + n;
        m.kind = 0;
    }
}

void BuildSampleHostFiles(const SampleGame& game, SampleHostFiles& files) {
    // Records and bytes not written below must read as zero, also when the caller passes a used
    // set.
    std::memset(&files, 0, sizeof files);
    std::memcpy(files.raceNames, game.raceNames, HOST_RACE_SIZE);

    int shipCount = 0;
    int baseCount = 0;
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        const SamplePlanet& p = game.planets[n];
        // Record n always sits at place n - 1, so absent objects leave zeroed gaps instead of
        // moving later ones up.
        std::uint8_t* xy = files.xyplan + (n - 1) * HOST_XYPLAN_RECORD;
        PutWord(xy, p.x);
        PutWord(xy + 2, p.y);
        PutWord(xy + 4, p.owner);

        // Skips the count word at the front, which the ship file has as well; the planet and mine
        // files start directly with record 1.
        std::uint8_t* base = files.bases + 2 + (n - 1) * HOST_BASE_RECORD;
        if (p.starbase) {
            ++baseCount;
            PutWord(base, n);                                                 // planet number
            base[2] = static_cast<std::uint8_t>(p.owner == 0 ? 1 : p.owner);  // base owner
            PutWord(base + 4, 2 + n % 5);                                     // defence posts
            PutWord(base + 6, 1 + n % 3);                                     // tech levels
        }

        const SampleShip& s = game.ships[n];
        std::uint8_t* ship = files.ships + 2 + (n - 1) * HOST_SHIP_RECORD;
        if (s.owner != 0) ++shipCount;
        // A lost ship still has its hull, so it is written but not counted.
        if (s.owner != 0 || s.hull != 0) {
            PutWord(ship, n);
            PutWord(ship + 2, s.owner);
            PutWord(ship + 11, s.warp);
            PutWord(ship + 13, s.x);
            PutWord(ship + 15, s.y);
            PutWord(ship + 17, s.engine);
            ship[19] = static_cast<std::uint8_t>(s.hull);
            PutWord(ship + 21, s.beamType);
            PutWord(ship + 23, s.beamCount);
            PutWord(ship + 27, s.torpedoType);
            PutWord(ship + 31, s.tubeCount);
            ship[39] = s.damage;
            PutWord(ship + 41, 10 + s.hull % 200);  // crew
        }

        const SampleMinefield& m = game.minefields[n];
        std::uint8_t* mine = files.mines + (n - 1) * HOST_MINES_RECORD;
        PutWord(mine, m.x);
        PutWord(mine + 2, m.y);
        PutWord(mine + 4, m.owner);
        std::uint32_t units = static_cast<std::uint32_t>(m.units);
        // Low byte first: 4999 units, hexadecimal 1387, are stored as 87, 13, 0, 0.
        for (int i = 0; i < 4; ++i) mine[6 + i] = static_cast<std::uint8_t>(units >> (8 * i));
        PutWord(mine + 10, m.kind);
    }
    // The counts are known only after the loop, so they go into the space left at the front.
    PutWord(files.ships, shipCount);
    PutWord(files.bases, baseCount);
}

bool WriteSampleHostFiles(const SampleGame& game, const std::string& folder) {
    // The host files are large: on the heap, one set per call.
    const auto built = std::make_unique<SampleHostFiles>();
    SampleHostFiles& files = *built;
    BuildSampleHostFiles(game, files);
    std::error_code ignored;
    // The error is not looked at here: if the folder is missing, opening the first file fails and
    // the function returns false.
    std::filesystem::create_directories(folder, ignored);
    struct Output {
        const char* name;
        const std::uint8_t* bytes;
        std::size_t size;
    };
    const Output outputs[] = {
        {SAMPLE_XYPLAN_FILE, files.xyplan, HOST_XYPLAN_SIZE}, {SAMPLE_RACE_FILE, files.raceNames, HOST_RACE_SIZE},
        {SAMPLE_SHIP_FILE, files.ships, HOST_SHIP_SIZE},      {SAMPLE_BASE_FILE, files.bases, HOST_BASE_SIZE},
        {SAMPLE_MINES_FILE, files.mines, HOST_MINES_SIZE},
    };
    for (const Output& o : outputs) {
        std::ofstream out(std::filesystem::path(folder) / o.name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(o.bytes), static_cast<std::streamsize>(o.size));
        if (!out) return false;
    }
    return true;
}

namespace {
// Integer square root, the whole part, 0 below 1: how the host's mine units
// translate into a radius.
std::uint16_t WholeRoot(std::int32_t units) {
    if (units < 1) return 0;
    // 64 bits wide, so the square in the loop cannot overflow near the largest 32-bit count. For
    // 4999 units the loop stops at 70, as 71 squared is 5041.
    std::int64_t r = 0;
    while ((r + 1) * (r + 1) <= units) ++r;
    return static_cast<std::uint16_t>(r);
}
}  // namespace

// Packs the state straight from the game, not from the host files, so it can be compared with a
// recording made from them.
void ExpectedRecordedState(const SampleGame& game, SampleRecordedState& state) {
    state = SampleRecordedState{};
    std::memcpy(state.raceNames, game.raceNames, HOST_RACE_SIZE);
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        const SamplePlanet& p = game.planets[n];
        state.mapX[n] = p.x;
        state.mapY[n] = p.y;
        state.planets[n].state = static_cast<std::uint8_t>(p.owner + (p.starbase ? PLANET_STARBASE : 0));

        const SampleShip& s = game.ships[n];
        ShipSlot& slot = state.ships[n];
        slot.hull = static_cast<std::uint8_t>(s.hull);
        // Engine in the high four bits, owner in the low four: engine 9 of race 11 gives 155. A
        // lost ship keeps its engine bits with owner 0.
        slot.ownerEngines = static_cast<std::uint8_t>(s.engine * 16 + (s.owner & 0x0F));
        slot.beams = static_cast<std::uint8_t>(s.beamCount * 16 + (s.beamType & 0x0F));
        slot.tubes = static_cast<std::uint8_t>(s.tubeCount * 16 + (s.torpedoType & 0x0F));
        slot.x = s.x;
        slot.y = s.y;
        slot.damage = s.damage;

        const SampleMinefield& m = game.minefields[n];
        MinefieldSlot& field = state.minefields[n];
        field.x = m.x;
        field.y = m.y;
        field.radius = WholeRoot(m.units);
        // The kind sits above the owner: a web field of race 7 gives 23, an ordinary one 7.
        field.ownerWeb = static_cast<std::uint8_t>(m.kind * 16 + m.owner);
    }
}

std::string SampleRaceLabel(int race) {
    // race must be from 1 to SAMPLE_RACE_COUNT; nothing here checks it.
    const char* label = RACE_ADJECTIVES[race - 1];
    std::string text(label);
    // Pads with spaces to the label width, matching what NameRaces stores.
    text.resize(RACE_LABEL_SIZE, ' ');
    return text;
}
