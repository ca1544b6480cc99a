// For the export benchmarks: the frames that `zattool export` records from
// zatplay's play, from turn FROM (default 1) to the end, written as raw
// 24-bit RGB (320 x 200, one frame after the other) for ffmpeg to encode
// the same frames.
//
//   zattool-raw-frames MOVIE FPS OUT.rgb [FROM]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "player_recording.h"
#include "vga_default_palette.h"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: zattool-raw-frames MOVIE FPS OUT.rgb [FROM]\n");
        return 2;
    }
    RecordingSetup setup;
    setup.moviePath = argv[1];
    setup.framesPerSecond = static_cast<unsigned>(std::atoi(argv[2]));
    const int from = argc == 5 ? std::atoi(argv[4]) : 1;
    std::string error;
    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr || !StartRecording(setup, error) || !SkipToTurn(static_cast<std::uint16_t>(from), error)) {
        std::fprintf(stderr, "zattool-raw-frames: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    static ScreenPicture picture;
    static unsigned char rgb[SCREEN_BYTES * 3];
    PlayedPass pass;
    long frames = 0;
    while (RecordPass(pass, error)) {
        if ((!pass.playing && !pass.final) || pass.turn < from) continue;
        RecordedPicture(picture);
        for (int i = 0; i < SCREEN_BYTES; ++i) {
            for (int c = 0; c < 3; ++c)
                rgb[3 * i + c] = VgaComponentTo8Bits(picture.palette[3 * picture.pixels[i] + c]);
        }
        std::fwrite(rgb, 1, sizeof rgb, out);
        ++frames;
    }
    StopRecording();
    std::fclose(out);
    std::fprintf(stderr, "%ld frames\n", frames);
    return error.empty() ? 0 : 1;
}
