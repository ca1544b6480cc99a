/*
 * Compares the headless screen with a stored golden picture, index by index, so two colours that
 * look alike still count as different. Golden files are grey PGM images whose grey values are the
 * palette indices; a colour PPM is written beside the test output for a person to look at. With
 * ZAT_UPDATE_GOLDEN set, the current screen replaces the golden file instead of being compared
 * with it. The screen is read as it stands, so a test must bring the player to the wanted picture
 * first.
 */
#include "screen_image.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "headless_backend.h"
#include "vga_default_palette.h"

namespace {
std::string GoldenPath(const std::string& name) {
    return std::string(ZAT_PLAYER_GOLDEN_DIR) + "/" + name + ".pgm";
}
std::string OutputPath(const std::string& name, const std::string& suffix) {
    return std::string(ZAT_PLAYER_TEST_OUTPUT_DIR) + "/" + name + suffix;
}
}  // namespace

std::string HeadlessScreenIndices() {
    // The length is given because index 0 is an ordinary pixel and would otherwise end the string.
    return std::string(reinterpret_cast<const char*>(HeadlessScreen()), IMAGE_WIDTH * IMAGE_HEIGHT);
}

bool ReadIndexImage(const std::string& path, std::string& indices) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    if (!(in >> magic >> width >> height >> maxValue) || magic != "P5" || width != IMAGE_WIDTH ||
        height != IMAGE_HEIGHT || maxValue != 255) {
        return false;
    }
    // Exactly one character is taken: skipping all white space would also swallow leading pixels
    // whose index is 10 or 32.
    in.get();  // the one white-space character before the pixels
    indices.assign(IMAGE_WIDTH * IMAGE_HEIGHT, '\0');
    // A file with too few pixels returns false, with indices already at full size.
    return static_cast<bool>(in.read(indices.data(), static_cast<std::streamsize>(indices.size())));
}

void WriteIndexImage(const std::string& path, const std::string& indices) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P5\n" << IMAGE_WIDTH << " " << IMAGE_HEIGHT << "\n255\n";
    out.write(indices.data(), static_cast<std::streamsize>(indices.size()));
}

void WriteColourImage(const std::string& path, const std::string& indices, const std::uint8_t* palette) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P6\n" << IMAGE_WIDTH << " " << IMAGE_HEIGHT << "\n255\n";
    for (char index : indices) {
        // char may be signed: without the cast, index 200 could become -56 and point before the
        // palette.
        const std::uint8_t* entry = palette + 3 * static_cast<std::uint8_t>(index);
        for (int c = 0; c < 3; ++c) out.put(static_cast<char>(VgaComponentTo8Bits(entry[c])));
    }
}

testing::AssertionResult ScreenMatchesGolden(const std::string& name) {
    std::string actual = HeadlessScreenIndices();
    // Written before the comparison, so the picture is there after a pass, a mismatch or a missing
    // golden file.
    WriteColourImage(OutputPath(name, ".ppm"), actual, HeadlessPalette());
    // Being set is enough; even an empty value rewrites the golden file.
    if (std::getenv("ZAT_UPDATE_GOLDEN") != nullptr) {
        WriteIndexImage(GoldenPath(name), actual);
        return testing::AssertionSuccess() << "golden image " << name << " written";
    }
    std::string golden;
    if (!ReadIndexImage(GoldenPath(name), golden)) {
        return testing::AssertionFailure() << "no golden image " << GoldenPath(name);
    }
    int differences = 0;
    int firstX = -1, firstY = -1;
    for (int i = 0; i < IMAGE_WIDTH * IMAGE_HEIGHT; ++i) {
        if (actual[i] == golden[i]) continue;
        // The count is tested before it goes up, so only the first difference sets the position.
        // At a width of 320, pixel 1000 is (40, 3).
        if (differences++ == 0) {
            firstX = i % IMAGE_WIDTH;
            firstY = i / IMAGE_WIDTH;
        }
    }
    if (differences == 0) return testing::AssertionSuccess();
    // The indices are saved only on a mismatch, in the golden file's own format.
    WriteIndexImage(OutputPath(name, ".actual.pgm"), actual);
    std::ostringstream where;
    where << differences << " pixels differ from " << GoldenPath(name) << ", the first at (" << firstX << ", " << firstY
          << "): " << int(static_cast<std::uint8_t>(actual[firstY * IMAGE_WIDTH + firstX])) << " instead of "
          << int(static_cast<std::uint8_t>(golden[firstY * IMAGE_WIDTH + firstX])) << "; the picture is "
          << OutputPath(name, ".ppm");
    return testing::AssertionFailure() << where.str();
}
