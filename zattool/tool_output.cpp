#include "tool_output.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "dos_file.h"
#include "tool_movie.h"

void WriteToolFile(const std::string& name, const std::function<void(std::ostream&)>& write) {
    namespace fs = std::filesystem;
    fs::path target(DosHostPath(name));
    fs::path partial = target;
    partial += ".partial";
    std::error_code ignored;
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        if (!file) ToolFail(name, std::string("cannot write: ") + std::strerror(errno));
        try {
            write(file);
        } catch (...) {
            file.close();
            fs::remove(partial, ignored);
            throw;
        }
        file.close();
        if (!file) {
            fs::remove(partial, ignored);
            ToolFail(name, "cannot write: the file would be incomplete");
        }
    }
    std::error_code error;
    fs::rename(partial, target, error);
    if (error) {
        fs::remove(partial, ignored);
        ToolFail(name, "cannot write: " + error.message());
    }
}
