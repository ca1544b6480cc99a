// What a window manager sends when the user closes a window, for the window
// tests (no window manager runs under Xvfb).
#pragma once

// Sends WM_DELETE_WINDOW to the X11 window; false when there is no display.
bool SendCloseRequest(unsigned long window);
