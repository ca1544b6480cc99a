// A fault hook for a test's own lambda, set on the file layer for the
// scope's life: the lambda sees each operation and name, and returns true
// to fail it (with errno, EIO unless it sets another).
#pragma once

#include <functional>
#include <string_view>

#include "dos_file.h"

using FaultLambda = std::function<bool(std::string_view operation, std::string_view name)>;

inline FaultLambda activeFault;

inline bool CallActiveFault(std::string_view operation, std::string_view name) {
    return activeFault(operation, name);
}

struct FaultScope {
    explicit FaultScope(FaultLambda fault) {
        activeFault = std::move(fault);
        SetDosFaultHook(CallActiveFault);
    }
    ~FaultScope() {
        SetDosFaultHook(nullptr);
        activeFault = nullptr;
    }
    FaultScope(const FaultScope&) = delete;
    FaultScope& operator=(const FaultScope&) = delete;
};
