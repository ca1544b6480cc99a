#include "signal_cleanup.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

// A node is never freed: the handler may walk the list at any moment. A
// node whose value let go of it is taken again by the next file.
struct SignalRemovalNode {
    std::atomic<bool> live{false};
    char* path = nullptr;  // written only while not live
    bool taken = false;    // a SignalRemoval holds it (the program's own thread only)
    SignalRemovalNode* next = nullptr;
};

namespace {

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<SignalRemovalNode*>::is_always_lock_free,
              "the signal handler reads the list without locks");

constexpr int CLEANED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

std::atomic<SignalRemovalNode*> firstNode{nullptr};

void RemoveLiveFilesAndEnd(int signal) {
    const int saved = errno;
    for (SignalRemovalNode* node = firstNode.load(); node != nullptr; node = node->next) {
        if (node->live.load()) unlink(node->path);
    }
    // Ended as the signal ends a program without a handler: the exit status
    // tells it. Held back until the handler returns, then delivered.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    raise(signal);
    errno = saved;
}

void InstallHandlersOnce() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int signal : CLEANED_SIGNALS) {
        struct sigaction now {};
        if (sigaction(signal, nullptr, &now) != 0) continue;
        if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL) continue;  // ignored, or someone's own
        struct sigaction ours {};
        ours.sa_handler = RemoveLiveFilesAndEnd;
        sigemptyset(&ours.sa_mask);
        for (int other : CLEANED_SIGNALS) sigaddset(&ours.sa_mask, other);  // one handler at a time
        ours.sa_flags = SA_RESTART;
        sigaction(signal, &ours, nullptr);
    }
}

SignalRemovalNode* FreeNode() {
    for (SignalRemovalNode* node = firstNode.load(); node != nullptr; node = node->next) {
        if (!node->taken) return node;
    }
    auto* node = new SignalRemovalNode;
    node->next = firstNode.load();
    firstNode.store(node);
    return node;
}

}  // namespace

SignalRemoval::~SignalRemoval() {
    DropSignalRemoval(*this);
}

void RemoveOnSignal(SignalRemoval& removal, const std::string& hostPath) {
    DropSignalRemoval(removal);
    InstallHandlersOnce();
    SignalRemovalNode* node = FreeNode();
    std::free(node->path);
    node->path = strdup(hostPath.c_str());
    if (node->path == nullptr) throw std::bad_alloc();
    node->taken = true;
    node->live.store(true);
    removal.node = node;
}

void DropSignalRemoval(SignalRemoval& removal) {
    if (removal.node == nullptr) return;
    removal.node->live.store(false);
    removal.node->taken = false;
    removal.node = nullptr;
}

SignalsHeldBack::SignalsHeldBack() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : CLEANED_SIGNALS) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, &before);
}

SignalsHeldBack::~SignalsHeldBack() {
    sigprocmask(SIG_SETMASK, &before, nullptr);
}
