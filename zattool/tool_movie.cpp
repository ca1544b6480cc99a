#include "tool_movie.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "dos_file.h"
#include "movie_format.h"
#include "tool_app.h"

void ToolMessage(std::string_view file, std::string_view what) {
    std::cerr << "zattool: " << file << ": " << what << "\n";
}

void ToolFail(std::string_view file, std::string_view what) {
    ToolMessage(file, what);
    ToolExit(TOOL_FAILED);
}

void ToolExit(int exitCode) {
    std::cout.flush();
    throw CLI::RuntimeError(exitCode);
}

CLI::Option* AddMovieArgument(CLI::App& command, std::string& movieName) {
    return command.add_option("MOVIE", movieName, "The movie file, e.g. game1.ZAT (any case)")->required();
}

ToolMovie ReadToolMovie(const std::string& name) {
    ToolMovie movie;
    movie.name = name;
    movie.hostPath = DosHostPath(name);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(movie.hostPath.c_str(), "rb"), std::fclose);
    if (!file) ToolFail(name, std::strerror(errno));
    std::uint8_t chunk[65536];
    std::size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        movie.bytes.insert(movie.bytes.end(), chunk, chunk + count);
    }
    if (std::ferror(file.get())) ToolFail(name, std::strerror(errno));
    if (movie.bytes.size() < MOVIE_PROLOGUE_SIZE) {
        ToolFail(name, "not a movie: " + std::to_string(movie.bytes.size()) + " bytes, shorter than the " +
                           std::to_string(MOVIE_PROLOGUE_SIZE) + " of a movie's prologue");
    }
    return movie;
}

std::string DamageReport(const ToolDecoding& decoding) {
    return "damaged at byte " + std::to_string(decoding.damage.offset) + ": " +
           MovieDamageText(decoding.damage.kind) + ", after " + std::to_string(decoding.wholeTurns) +
           (decoding.wholeTurns == 1 ? " whole turn" : " whole turns");
}

void FailWhenDamaged(const ToolMovie& movie, const ToolDecoding& decoding) {
    if (!decoding.Whole()) ToolFail(movie.name, DamageReport(decoding));
}

namespace {

std::string PlainText(const std::uint8_t* bytes, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size && bytes[i] != 0; ++i) {
        text.push_back(bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '?');
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

std::string MovieRevision(const ToolMovie& movie) {
    return PlainText(movie.bytes.data(), MOVIE_HEADER_SIZE);
}

std::string MovieRaceLabel(const ToolMovie& movie, int race) {
    return PlainText(movie.bytes.data() + RACE_NAME_ARRAY_OFFSET + RACE_LABELS_OFFSET + (race - 1) * RACE_LABEL_SIZE,
                     RACE_LABEL_SIZE);
}
