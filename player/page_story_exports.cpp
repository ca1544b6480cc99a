// The story of the movie for the web page (page_story.h), by the name the
// link exports: the page hands over the movie's bytes when it has them,
// and again when the movie has grown, and reads the story where the
// numbers this returns point.
#include <cstdint>

#include "page_story.h"

namespace {

// What ZatStory's numbers are, in this order.
enum StoryHeaderEntry {
    HEADER_TURNS,
    HEADER_EVENT_COUNT,
    HEADER_EVENTS,       // STORY_EVENT_FIELDS 16-bit numbers an event
    HEADER_TURN_STARTS,  // turns + 1 32-bit numbers
    HEADER_KIND_COUNTS,  // turns x EVENT_KINDS 32-bit numbers
    HEADER_RESIZED,      // turns x OWNER_NIBBLES x 2 16-bit numbers
    HEADER_HOLDINGS,     // turns x RACE_COUNT x STORY_VALUES doubles
    HEADER_TEXTS,        // UTF-8 (plain ASCII) JSON
    HEADER_TEXTS_LENGTH,
    HEADER_EVENT_FIELDS,
    HEADER_VALUES,
    HEADER_ENTRIES
};

// The last story built: it stays until the next one replaces it.
PageStory story;
std::uint32_t header[HEADER_ENTRIES];

std::uint32_t Address(const void* p) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

extern "C" {

const std::uint32_t* ZatStory(const std::uint8_t* bytes, std::uint32_t size) {
    BuildPageStory(bytes, size, story);
    header[HEADER_TURNS] = story.turns;
    header[HEADER_EVENT_COUNT] = static_cast<std::uint32_t>(story.events.size() / STORY_EVENT_FIELDS);
    header[HEADER_EVENTS] = Address(story.events.data());
    header[HEADER_TURN_STARTS] = Address(story.turnStarts.data());
    header[HEADER_KIND_COUNTS] = Address(story.kindCounts.data());
    header[HEADER_RESIZED] = Address(story.resized.data());
    header[HEADER_HOLDINGS] = Address(story.holdings.data());
    header[HEADER_TEXTS] = Address(story.texts.data());
    header[HEADER_TEXTS_LENGTH] = static_cast<std::uint32_t>(story.texts.size());
    header[HEADER_EVENT_FIELDS] = STORY_EVENT_FIELDS;
    header[HEADER_VALUES] = STORY_VALUES;
    return header;
}
}
