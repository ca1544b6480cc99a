// The real window: zatplay's backend for the services of pc_services.h.
// Only sdl_backend.cpp includes SDL headers.
#pragma once

// Makes the SDL window backend the current one. The window opens when mode
// 13h is set, titled as given, and closes again in text mode. When no display
// can be had, MouseDriverReset reports no driver and the reason goes to
// standard error. Closing the window ends the program with exit code 0.
void UseSdlBackend(const char* windowTitle);
