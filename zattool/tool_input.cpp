#include "tool_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos_file.h"
#include "tool_error.h"

namespace {

[[noreturn]] void InputFailed(const std::string& name, int number) {
    throw ToolFailure(name, std::strerror(number != 0 ? number : EIO));
}

// Closes fd and fails with the error that came before.
[[noreturn]] void CloseAndFail(int fd, const std::string& name) {
    const int number = errno;
    close(fd);
    InputFailed(name, number);
}

}  // namespace

int OpenToolInput(const std::string& name, std::string& hostPath, const std::string& absentText) {
    if (!DosTryHostPath(name, hostPath)) InputFailed(name, errno);
    const int fd = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if ((errno == ENOENT || errno == ENOTDIR) && !absentText.empty()) throw ToolFailure(name, absentText);
        InputFailed(name, errno);
    }
    struct stat status;
    if (fstat(fd, &status) != 0) CloseAndFail(fd, name);
    if (!S_ISREG(status.st_mode)) {
        close(fd);
        throw ToolFailure(name, "not a regular file");
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) CloseAndFail(fd, name);
    return fd;
}
