// The yardstick for a whole zat run: a program that does the file work a
// run cannot do without, and nothing else. It reads the four host files and
// the state file whole, writes the run journal into the lock file and syncs
// it, appends a turn of the given size to the movie and syncs it, writes the
// state file under a temporary name, syncs it, renames it into place, syncs
// the folder and writes the journal again. No names are matched, nothing is
// compared or checked: what zat spends beyond this is its own.
//
//   zat-io-yardstick WORK_FOLDER MOVIE_NAME TURN_BYTES
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<char> ReadWhole(const std::string& path) {
    std::vector<char> bytes;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    char block[65536];
    for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) bytes.insert(bytes.end(), block, block + got);
    close(fd);
    return bytes;
}

void Check(bool fine, const char* what) {
    if (fine) return;
    std::perror(what);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: zat-io-yardstick WORK_FOLDER MOVIE_NAME TURN_BYTES\n");
        return 2;
    }
    const std::string work = argv[1];
    const std::string movie = argv[2];
    for (const char* name : {"/XYPLAN.HST", "/BDATA.HST", "/Ship.hst", "/Mines.hst"}) ReadWhole(work + name);
    std::vector<char> state = ReadWhole(movie + ".TMP");

    std::vector<char> turn(std::strtoul(argv[3], nullptr, 10), 0);
    const char journal[32] = {};
    const int lock = open((movie + ".LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    Check(lock >= 0, "open lock");
    Check(pwrite(lock, journal, sizeof journal, 0) == sizeof journal, "write journal");
    Check(fsync(lock) == 0, "sync journal");
    int fd = open((movie + ".ZAT").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    Check(fd >= 0, "open movie");
    Check(write(fd, turn.data(), turn.size()) == static_cast<ssize_t>(turn.size()), "append");
    Check(fsync(fd) == 0, "sync movie");
    close(fd);

    const std::string temporary = movie + ".TM~";
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Check(fd >= 0, "create state");
    Check(write(fd, state.data(), state.size()) == static_cast<ssize_t>(state.size()), "write state");
    Check(fsync(fd) == 0, "sync state");
    close(fd);
    Check(rename(temporary.c_str(), (movie + ".TMP").c_str()) == 0, "rename state");
    fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Check(fd >= 0 && fsync(fd) == 0, "sync folder");
    close(fd);
    Check(pwrite(lock, journal, sizeof journal, 0) == sizeof journal, "write journal");
    close(lock);
    return 0;
}
