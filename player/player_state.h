// All of the player's program-wide state at once.
#pragma once

// Puts every player variable back to its value at program start and closes
// the movie file when it is open, so that one process can run the player
// many times (the tests do).
void ResetPlayerState();
