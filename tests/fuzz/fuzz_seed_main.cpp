// zat-fuzz-seed <output> <options> <file>...: packs the files of a recorder
// run into one input of the recorder's fuzz target (recorder_fuzz_input.h).
// <options> is the options byte as a number; the seven files follow in the
// order of RECORDER_FUZZ_FILES, "-" for a file that is not there.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "recorder_fuzz_input.h"

int main(int argc, char** argv) {
    if (argc != 3 + static_cast<int>(RECORDER_FUZZ_FILE_COUNT)) {
        std::fprintf(stderr,
                     "usage: zat-fuzz-seed <output> <options> <file or ->  (%zu files:", RECORDER_FUZZ_FILE_COUNT);
        for (const char* name : RECORDER_FUZZ_FILES) std::fprintf(stderr, " %s", name);
        std::fprintf(stderr, ")\n");
        return 2;
    }
    RecorderFuzzInput input;
    input.options = static_cast<std::uint8_t>(std::strtoul(argv[2], nullptr, 0));
    for (std::size_t i = 0; i < RECORDER_FUZZ_FILE_COUNT; ++i) {
        std::string path = argv[3 + i];
        if (path == "-") continue;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "zat-fuzz-seed: cannot read %s\n", path.c_str());
            return 1;
        }
        input.files[i] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string bytes = JoinRecorderFuzzInput(input);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "zat-fuzz-seed: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
