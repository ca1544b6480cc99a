#include "tool_input.h"

#include <cerrno>
#include <cstring>

#include "dos_file.h"
#include "tool_error.h"

namespace {

[[noreturn]] void InputFailed(const std::string& name, int number) {
    throw ToolFailure(name, std::strerror(number != 0 ? number : EIO));
}

}  // namespace

int OpenToolInput(const std::string& name, std::string& hostPath, const std::string& absentText) {
    if (!DosTryHostPath(name, hostPath)) InputFailed(name, errno);
    const int fd = DosOpenRegularHostPath(hostPath, DosAccess::READ_ONLY);
    if (fd == DOS_NOT_REGULAR) throw ToolFailure(name, "not a regular file");
    if (fd < 0) {
        if ((errno == ENOENT || errno == ENOTDIR) && !absentText.empty()) throw ToolFailure(name, absentText);
        InputFailed(name, errno);
    }
    return fd;
}
