// The fields of a ShipChange record in the order they follow its word: which
// mask bit names which field of a ship, and how many bytes it takes. This
// table is the one place that says it; the decoder reads a record by it, the
// recorder writes one by it, and every reader that applies or shows a
// record walks it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "movie_format.h"

enum class ShipFieldName : std::uint8_t { HULL, OWNER_ENGINES, BEAMS, TUBES, DAMAGE, X, Y };

struct ShipField {
    ShipFieldName name;
    std::uint8_t bit;   // in the record word's mask
    std::uint8_t size;  // bytes in the record: a byte, or a little-endian word
};

constexpr ShipField SHIP_FIELDS[] = {
    {ShipFieldName::HULL, SHIP_HULL, 1},     {ShipFieldName::OWNER_ENGINES, SHIP_OWNER_ENGINES, 1},
    {ShipFieldName::BEAMS, SHIP_BEAMS, 1},   {ShipFieldName::TUBES, SHIP_TUBES, 1},
    {ShipFieldName::DAMAGE, SHIP_DAMAGE, 1}, {ShipFieldName::X, SHIP_X, 2},
    {ShipFieldName::Y, SHIP_Y, 2},
};
constexpr std::size_t SHIP_FIELD_COUNT = std::size(SHIP_FIELDS);

// The mask's bits go up with the fields' order, and the fields together are
// a whole slot.
constexpr bool ShipFieldsInMaskOrder() {
    unsigned all = 0;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < SHIP_FIELD_COUNT; ++i) {
        if (SHIP_FIELDS[i].bit != 1u << i || static_cast<std::size_t>(SHIP_FIELDS[i].name) != i) return false;
        all |= SHIP_FIELDS[i].bit;
        bytes += SHIP_FIELDS[i].size;
    }
    return all == SHIP_MASK_ALL && bytes == SHIP_SLOT_SIZE;
}
static_assert(ShipFieldsInMaskOrder());

// The field of a ship's record by its name: of a ShipSlot, or of any record
// that names its fields as a ShipSlot does (the player's map ship).
template <ShipFieldName NAME, typename Ship>
constexpr auto& ShipFieldOf(Ship& ship) {
    if constexpr (NAME == ShipFieldName::HULL) {
        return ship.hull;
    } else if constexpr (NAME == ShipFieldName::OWNER_ENGINES) {
        return ship.ownerEngines;
    } else if constexpr (NAME == ShipFieldName::BEAMS) {
        return ship.beams;
    } else if constexpr (NAME == ShipFieldName::TUBES) {
        return ship.tubes;
    } else if constexpr (NAME == ShipFieldName::DAMAGE) {
        return ship.damage;
    } else if constexpr (NAME == ShipFieldName::X) {
        return ship.x;
    } else {
        static_assert(NAME == ShipFieldName::Y);
        return ship.y;
    }
}

// One field of the table as a type, so that code walking the table is
// compiled for each field as if it were written out: the decoder's inner
// loop stays as fast as a chain of tests.
template <std::size_t INDEX>
struct ShipFieldAt {
    static constexpr ShipField field = SHIP_FIELDS[INDEX];
    template <typename Ship>
    static constexpr auto& Of(Ship& ship) {
        return ShipFieldOf<field.name>(ship);
    }
};

// Calls visit(ShipFieldAt<i>{}) for each field, in mask order.
template <typename Visit>
[[gnu::always_inline]] inline void ForEachShipField(Visit&& visit) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (visit(ShipFieldAt<I>{}), ...);
    }
    (std::make_index_sequence<SHIP_FIELD_COUNT>{});
}

// A field's value in a slot, by its name.
inline unsigned ShipFieldValue(const ShipSlot& ship, ShipFieldName name) {
    unsigned value = 0;
    ForEachShipField([&](auto f) {
        if (decltype(f)::field.name == name) value = decltype(f)::Of(ship);
    });
    return value;
}

// The bytes of a ShipChange record with the given mask: its word and its
// fields.
constexpr std::size_t ShipChangeSize(unsigned mask) {
    std::size_t size = RECORD_WORD_SIZE;
    for (const ShipField& field : SHIP_FIELDS) {
        if (mask & field.bit) size += field.size;
    }
    return size;
}
static_assert(ShipChangeSize(SHIP_MASK_ALL) == SHIP_CHANGE_LONGEST);

// Reads the fields that the mask names from a record's bytes after its word
// into fields; returns where the record ends. Written as a recursion over
// the table's fields rather than over a lambda, so that the decoder's inner
// loop is inlined whole, as fast as the tests written out one by one.
template <std::size_t I = 0>
[[gnu::always_inline]] inline const std::uint8_t* LoadShipChangeFields(const std::uint8_t* p, unsigned mask,
                                                                       ShipSlot& fields) {
    if constexpr (I == SHIP_FIELD_COUNT) {
        return p;
    } else {
        using F = ShipFieldAt<I>;
        if (mask & F::field.bit) {
            if constexpr (F::field.size == 1) {
                F::Of(fields) = *p;
            } else {
                F::Of(fields) = LoadWord(p);
            }
            p += F::field.size;
        }
        return LoadShipChangeFields<I + 1>(p, mask, fields);
    }
}

// A ShipChange record's fields (those its mask names) over a ship's record:
// a ShipSlot, or any record that names its fields as a ShipSlot does.
template <std::size_t I = 0, typename Ship>
[[gnu::always_inline]] inline void ApplyShipChange(Ship& ship, unsigned mask, const ShipSlot& fields) {
    if constexpr (I < SHIP_FIELD_COUNT) {
        using F = ShipFieldAt<I>;
        if (mask & F::field.bit) F::Of(ship) = F::Of(fields);
        ApplyShipChange<I + 1>(ship, mask, fields);
    }
}
