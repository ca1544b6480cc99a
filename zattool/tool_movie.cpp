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
