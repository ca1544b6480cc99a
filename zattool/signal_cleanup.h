// zattool's temporary files removed when a signal ends it, as git removes
// its lock files: Ctrl-C, SIGTERM, SIGHUP (and SIGPIPE, which ends zattool
// too) during an export or a publish leave no OUT.partial-... behind.
//
// A list of the temporary files that are there now, each as its host path,
// written out whole before it is marked live: the handler walks it with
// async-signal-safe calls only (an unlink per live path), then gives the
// signal back its default action and raises it again, so that whatever
// started zattool sees it ended by that signal. A signal that zattool was
// started with ignored (nohup, a host's batch) stays ignored, and a
// handler someone else set stays theirs: the handlers go only where the
// signal would have ended zattool anyway. They are installed with the
// first temporary file.
#pragma once

#include <signal.h>

#include <string>

struct SignalRemovalNode;

// One temporary file on the list, while the value lives or until Drop.
struct SignalRemoval {
    SignalRemovalNode* node = nullptr;

    SignalRemoval() = default;
    SignalRemoval(const SignalRemoval&) = delete;
    SignalRemoval& operator=(const SignalRemoval&) = delete;
    ~SignalRemoval();
};

// Puts the path on the list (it replaces any earlier one of this value).
void RemoveOnSignal(SignalRemoval& removal, const std::string& hostPath);
// Takes it off: in place under its own name, or removed already.
void DropSignalRemoval(SignalRemoval& removal);

// Holds those signals back for the scope, so that a file created in it is
// on the list before a signal can end the program; one that came meanwhile
// arrives at the scope's end.
struct SignalsHeldBack {
    sigset_t before;
    SignalsHeldBack();
    ~SignalsHeldBack();
    SignalsHeldBack(const SignalsHeldBack&) = delete;
    SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;
};
