#include "tool_error.h"

#include <filesystem>

#include "dos_file.h"

std::string FindMovie(const std::string& movie) {
    std::string path = DosHostPath(movie);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) throw ToolFailure(movie, "no such movie");
    return path;
}
