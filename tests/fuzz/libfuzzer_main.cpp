// The entry that libFuzzer calls: one program per target, the target's
// function named by ZAT_FUZZ_TARGET when it is compiled.
#include <cstddef>
#include <cstdint>

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return ZAT_FUZZ_TARGET(data, size);
}
