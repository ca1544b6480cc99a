/*
 * Plays a movie through the player on the headless backend and reads GIF and WebP files back, both
 * into red, green, blue bytes that tests can compare. PlayForward copies the screen's colour
 * indices and the palette after each pass; LastPassOf picks one of those passes and PassPicture
 * looks its indices up in its own palette. Play works on the player's shared state, so the keys,
 * movie name and step count are set before StartPlayer.
 */
#include "zattool_fixture.h"

#include <webp/demux.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "control_panel.h"
#include "headless_backend.h"
#include "map_view.h"
#include "pc_scan_codes.h"
#include "player_start.h"
#include "player_state.h"
#include "screen.h"
#include "screen_picture.h"
#include "test_support.h"
#include "turn_stepper.h"
#include "vga_default_palette.h"

namespace {
// A quote inside the text closes the quoting, adds an escaped quote and opens it again: it's
// becomes 'it'\''s', one word to the shell.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::vector<std::uint8_t> ShownColours() {
    std::vector<std::uint8_t> colours;
    for (int i = 0; i < 256 * 3; ++i) colours.push_back(VgaComponentTo8Bits(HeadlessPalette()[i]));
    return colours;
}
}  // namespace

std::vector<PlayerPass> ZattoolTest::PlayForward(const std::string& movie, unsigned framesPerSecond,
                                                 const ViewChoice& view, std::uint16_t steps) {
    HeadlessSetIdleLimit(std::numeric_limits<std::uint32_t>::max());
    HeadlessKey(0, 13);   // the revision screen
    HeadlessKey(0, 'S');  // play
    SetMovieName(movie);
    Panel().stepsSlider.value = steps;
    Stepper().motionSteps = steps;
    std::vector<PlayerPass> passes;
    RunResult run = RunCapturingExit([&] {
        StartPlayer();
        StartMainLoop();
        if (view.given) {
            View().ViewX = view.x;
            View().ViewY = view.y;
            View().ViewScale = view.scale;
        }
        bool started = false;
        for (bool last = false; !last;) {
            PlayerPass pass;
            // Read before the pass runs, since the pass may move the stepper on.
            pass.turn = Stepper().targetTurn;
            pass.step = Stepper().motionStep;
            // A paused panel means the end only once play has started; before that it is the wait
            // for play, and such a pass is not shown.
            last = started && Panel().paused != 0;
            pass.shown = Panel().paused == 0 || last;
            if (last) HeadlessKey(HeadlessNowMs() + 1, 27);
            // The call stands first so that the final pass still runs when last is already true.
            last = RunPlayerPass() || last;
            started = started || Panel().paused == 0;
            // A display of fewer frames a second: its next frame.
            const std::uint64_t frameUs = 1000000 / framesPerSecond;
            if (framesPerSecond < 70) {
                // Rounds the clock up to a multiple of the frame time, then the wait up to whole
                // milliseconds. At 50 frames a second, 14286 us goes to 20000: a wait of 5714 us,
                // so 6 ms.
                const std::uint64_t nextUs = (HeadlessNowUs() + frameUs - 1) / frameUs * frameUs;
                HeadlessAdvance(static_cast<std::uint32_t>((nextUs - HeadlessNowUs() + 999) / 1000));
            }
            pass.indices.assign(HeadlessScreen(), HeadlessScreen() + SCREEN_BYTES);
            pass.colours = ShownColours();
            passes.push_back(pass);
        }
        StopPlayer();
    });
    EXPECT_EQ(run.exitCode, -1) << run.output;
    return passes;
}

// The result points into passes and lasts only as long as that vector is unchanged; null when no
// shown pass matches.
const PlayerPass* ZattoolTest::LastPassOf(const std::vector<PlayerPass>& passes, int turn, int step) {
    const PlayerPass* found = nullptr;
    for (const PlayerPass& pass : passes) {
        if (pass.shown && pass.turn == turn && (step < 0 || pass.step == step)) found = &pass;
    }
    return found;
}

RgbPicture ZattoolTest::PassPicture(const PlayerPass& pass, int scale) {
    const int width = scale == 0 ? 320 : 320 * scale;
    const int height = scale == 0 ? 200 : 240 * scale;
    RgbPicture picture;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Takes the nearest source pixel. When enlarged, 200 rows fill 240 for each unit of
            // scale, so at scale 1 rows 0 to 5 read source rows 0, 0, 1, 2, 3, 4.
            const std::uint8_t index = pass.indices[(y * 200 / height) * 320 + x * 320 / width];
            picture.insert(picture.end(), pass.colours.begin() + 3 * index, pass.colours.begin() + 3 * index + 3);
        }
    }
    return picture;
}

bool ReadGifFrames(const std::string& path, int width, int height, std::vector<RgbPicture>& frames,
                   std::vector<int>& delays) {
    const std::string raw = path + ".rgb";
    const std::string timing = path + ".delays";
    // A GIF frame may hold only the part that changed; -coalesce makes each one whole, so the raw
    // file divides evenly into frames.
    const std::string command = "convert " + Quoted(path) + " -coalesce rgb:" + Quoted(raw) +
                                " && identify -format '%T\\n' " + Quoted(path) + " > " + Quoted(timing);
    if (std::system(command.c_str()) != 0) return false;
    const std::string bytes = ReadWholeFile(raw);
    const std::size_t frameBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    frames.clear();
    for (std::size_t at = 0; at + frameBytes <= bytes.size(); at += frameBytes) {
        frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + frameBytes));
    }
    std::istringstream lines(ReadWholeFile(timing));
    delays.clear();
    for (int delay; lines >> delay;) delays.push_back(delay);
    // The loop leaves out a partial frame at the end; the byte count catches it here, as it does
    // many wrong sizes.
    return !frames.empty() && frames.size() == delays.size() && bytes.size() == frames.size() * frameBytes;
}

bool ReadWebpFrames(const std::string& path, int& width, int& height, std::vector<RgbPicture>& frames,
                    std::vector<int>& endsMs) {
    const std::string bytes = ReadWholeFile(path);
    // Points into bytes without copying, so bytes must outlive the decoder.
    WebPData data = {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return false;
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (decoder == nullptr) return false;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    width = static_cast<int>(info.canvas_width);
    height = static_cast<int>(info.canvas_height);
    frames.clear();
    endsMs.clear();
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        std::uint8_t* rgba = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &rgba, &timestamp)) break;
        RgbPicture frame;
        // The decoder owns rgba and reuses it for the next frame, so the colours are copied now,
        // without the alpha byte.
        for (int i = 0; i < width * height; ++i) frame.insert(frame.end(), rgba + 4 * i, rgba + 4 * i + 3);
        frames.push_back(frame);
        endsMs.push_back(timestamp);
    }
    WebPAnimDecoderDelete(decoder);
    return !frames.empty();
}
