// The turns of a movie that count: those of runs of zat that completed. The
// recorder's files beside the movie, its state file <name>.TMP (the seal)
// and its lock file <name>.LCK (the run journal), tell where they end
// (committed_length.h); bytes past there that the journal accounts for are
// an unfinished run's (a run killed or cut off by a power cut, or one that
// is appending right now) and are no turns of the movie, whatever they hold.
// Every command reads only the counted bytes; check, info, salvage, publish,
// restore-state, frame and export say what lies past them.
// Where nothing accounts for bytes past the seal (no journal, a lock file of
// an older recorder), the whole movie counts, as read: they may be turns
// that an older state file does not know of.
#pragma once

#include <cstdint>
#include <string>

#include "committed_length.h"
#include "tool_movie.h"

// Finds the movie's counted length beside it (a file movie only; a stream
// has nothing beside it) and sets movie.size to it; movie.unfinishedBytes
// are those left out. A ToolFailure when a file beside it is there but
// cannot be read.
void CountCommittedBytes(ToolMovie& movie);

// "253 bytes of an unfinished run after turn 4"; empty when there are none.
std::string UnfinishedBytesReport(const ToolMovie& movie, std::uint32_t wholeTurns);
// The same on standard error, as a note: "zattool: game1.ZAT: 253 bytes of
// an unfinished run after turn 4, left out".
void NoteUnfinishedBytes(const ToolMovie& movie, std::uint32_t wholeTurns);

// The committed length found for the movie, with what it was found from
// (restore-state seals a state file with it).
CommittedLength FindMovieCommittedLength(ToolMovie& movie);
