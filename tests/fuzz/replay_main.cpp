// zat-fuzz-replay <target> <file>...: runs each file through the fuzz
// target's function once, as libFuzzer would, without libFuzzer. ctest runs
// it on every input kept in tests/fuzz/crashers/; by hand it reproduces a
// crash that libFuzzer reported, in any build.
//
//   zat-fuzz-replay --list     the targets, one a line: its name, and the
//                              number of commands its input's first byte
//                              picks from (0: it has no such byte), for
//                              tools/run-fuzz.sh
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_targets.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (std::size_t i = 0; i < FUZZ_TARGET_COUNT; ++i) {
            const FuzzTarget& each = FUZZ_TARGETS[i];
            std::printf("%s %zu\n", each.name, each.picks != nullptr ? each.picks() : 0);
        }
        return 0;
    }
    FuzzTargetFunction target = argc >= 2 ? FindFuzzTarget(argv[1]) : nullptr;
    if (target == nullptr) {
        std::fprintf(stderr, "usage: zat-fuzz-replay <target> <file>...\ntargets:");
        for (std::size_t i = 0; i < FUZZ_TARGET_COUNT; ++i) std::fprintf(stderr, " %s", FUZZ_TARGETS[i].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "zat-fuzz-replay: cannot read %s\n", argv[i]);
            return 2;
        }
        std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::printf("%s: %zu bytes\n", argv[i], bytes.size());
        std::fflush(stdout);
        target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    return 0;
}
