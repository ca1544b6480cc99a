#include "tool_error.h"

#include <unistd.h>

#include "tool_input.h"

std::string FindMovie(const std::string& movie) {
    std::string path;
    close(OpenToolInput(movie, path, "no such movie"));
    return path;
}
