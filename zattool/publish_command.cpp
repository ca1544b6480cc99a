// zattool publish OUTDIR MOVIE...: the web site of a host's games, as a
// host's batch file runs it after every zat run. OUTDIR gets zatplay's page
// (zatplay/), each movie with its packed copy (game1.ZAT, game1.ZAT.gz), a
// poster of its last turn as zatplay shows it (game1.png), and index.html,
// the list of the games with links to the page on each movie.
//
// Every movie is checked before anything is written: a movie that cannot
// be read, or has no whole turn, stops the command with the site as it
// was. A damaged movie is published with its whole turns, which the page
// plays, so that the site goes on; standard error says so and the command
// ends with exit code 1 once the site is written.
//
// Each file goes through the tool's one output path, so it is replaced
// whole, by a rename over the old one, and a viewer never sees half of it.
// index.html comes last, so it names only files that are in place. A file
// that already holds what would be written is left alone, its time too: a
// run after the next turn rewrites only that game's files and the index.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "committed_turns.h"
#include "dos_file.h"
#include "game_page.h"
#include "gzip_member.h"
#include "partial_files.h"
#include "picture_command.h"
#include "player_recording.h"
#include "screen_picture.h"
#include "server_config.h"
#include "site_index.h"
#include "site_page.h"
#include "tool_error.h"
#include "tool_input.h"
#include "tool_movie.h"
#include "tool_options.h"
#include "tool_output.h"
#include "turn_stepper.h"
#include "zatplay_page_files.h"

namespace {

// zatplay's page, as tools/build-web.sh builds it and zat-web installs it.
const auto& PAGE_FILES = ZATPLAY_PAGE_FILES;
// Where the zat-web package puts the page.
constexpr char INSTALLED_PAGE[] = "/usr/share/zat/web";
// Where an install puts the page, under the prefix whose bin/ holds zattool.
constexpr char PAGE_UNDER_PREFIX[] = "/share/zat/web";

struct PublishRequest {
    std::string outdir;
    std::vector<std::string> movies;
    std::string pageDir;
    std::vector<std::string> serverConfigs;
    std::string siteUrl;
};

// A movie as the check found it, open, to be published.
struct CheckedMovie {
    ToolMovie movie;
    ToolDecoding decoding;
    PublishedGame game;
};

// What a run did with the site's files.
struct SiteCount {
    int written = 0;
    int unchanged = 0;
    int removed = 0;
};

[[noreturn]] void SystemFailed(const std::string& name, int number) {
    throw ToolFailure(name, std::strerror(number != 0 ? number : EIO));
}

bool IsRegularFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::vector<std::string> MissingPageFiles(const std::string& folder) {
    std::vector<std::string> missing;
    for (const char* file : PAGE_FILES) {
        if (!IsRegularFile(folder + "/" + file)) missing.push_back(file);
    }
    return missing;
}

std::vector<std::string> PageFileNames() {
    return std::vector<std::string>(std::begin(PAGE_FILES), std::end(PAGE_FILES));
}

// The page beside this program: <prefix>/share/zat/web for a program in
// <prefix>/bin (the package's /usr/share/zat/web, or an install's under its
// prefix), and the build tree's page, which the build links at the same
// place beside its zattool. Found from the program's own file: a folder
// compiled into the program, such as the one it was built in, would let
// anyone who can make that folder on a host choose the page of every game.
std::string PageBesideProgram() {
    std::string program(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", program.data(), program.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= program.size()) return {};
    program.resize(static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    if (slash == std::string::npos) return {};
    const std::string bin = program.substr(0, slash);
    const std::size_t parent = bin.rfind('/');
    if (parent == std::string::npos) return {};
    // The parent by name: /proc/self/exe has no links left in it to follow.
    return bin.substr(0, parent) + PAGE_UNDER_PREFIX;
}

// --page-dir, else the page beside the program, else the installed one:
// the first that holds every file of the page.
std::string FindPageFolder(const std::string& given) {
    if (!given.empty()) {
        const std::vector<std::string> missing = MissingPageFiles(given);
        if (!missing.empty()) throw ToolFailure(given, "holds no zatplay page: no " + NamesInWords(missing, " nor "));
        return given;
    }
    std::vector<std::string> places;
    const std::string beside = PageBesideProgram();
    if (!beside.empty()) places.push_back(beside);
    if (beside != INSTALLED_PAGE) places.push_back(INSTALLED_PAGE);
    for (const std::string& place : places) {
        if (MissingPageFiles(place).empty()) return place;
    }
    throw ToolFailure("publish", "no zatplay page to publish: " + NamesInWords(places, " nor ") + " holds " +
                                     NamesInWords(PageFileNames(), " and ") +
                                     "; install zat-web, or name the page's folder with --page-dir");
}

std::vector<std::uint8_t> ReadPlainFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) SystemFailed(path, errno);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) SystemFailed(path, errno);
    return bytes;
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The site's names come from the movie's: <name>.ZAT in any case, so that
// its packed copy and poster never meet the site's own files.
bool HasMovieExtension(const std::string& file) {
    return file.size() > 4 && LowerCase(file.substr(file.size() - 4)) == ".zat" && file.find('\\') == std::string::npos;
}

std::int64_t ModificationTime(const ToolMovie& movie) {
    struct stat status;
    if (fstat(fileno(movie.file.get()), &status) != 0) SystemFailed(movie.name, errno);
    return status.st_mtim.tv_sec;
}

ToolMovie OpenMovieToPublish(const std::string& name) {
    InputRules rules;
    rules.absentText = "no such movie";
    return OpenToolMovie(name, rules);
}

// A game's names are looked up many times over (the movie, its state and
// lock files, the site's copies, their temporaries, the poster), each time
// in folders that hold every game: without a memory each look-up of a name
// that is not there lists the folder again, and the run's time grows with
// the square of the games. So the look-ups answer from one listing of each
// folder, which the DOS layer keeps true for the names this run makes and
// removes itself. A movie's folder, where the recorder may make names
// meanwhile, is listed afresh for each game; the site's, where only the
// run writes, is listed once (listed again for every game, its hundreds
// of names would scatter the heap between the players' heaps: 10.5 MB at
// the peak for 500 games against 8.2).
struct FoldersRemembered {
    FoldersRemembered() { DosRememberFolders(true); }
    ~FoldersRemembered() { DosRememberFolders(false); }
    FoldersRemembered(const FoldersRemembered&) = delete;
    FoldersRemembered& operator=(const FoldersRemembered&) = delete;
    void ForgetAll() { DosRememberFolders(true); }
    void ForgetMovieFolder(const CheckedMovie& checked) { DosForgetFolderOf(checked.movie.hostPath); }
};

// A movie is open only while it is checked and while its files are
// written: a host's hundreds of games would otherwise hold as many files
// (and their buffers) open through the whole run, up to the process's
// limit of open files.
CheckedMovie CheckMovie(const std::string& name) {
    const std::string why = "publish needs the movie's own file, whose name and time the site shows";
    if (name == TOOL_STANDARD_STREAM) throw ToolFailure(name, why, TOOL_USAGE);
    CheckedMovie checked{OpenMovieToPublish(name), {}, {}};
    if (IsStreamCopy(checked.movie.hostPath)) throw ToolFailure(name, why + ", not a pipe");
    const std::string file = BaseName(checked.movie.hostPath);
    if (!HasMovieExtension(file)) {
        throw ToolFailure(name, "publish takes movies named NAME.ZAT (any case), of which it names the site's files",
                          TOOL_USAGE);
    }
    TurnsOnlySink sink;
    checked.decoding = DecodeToolMovie(checked.movie, sink);
    NoteUnfinishedBytes(checked.movie, checked.decoding.wholeTurns);
    if (checked.decoding.wholeTurns == 0) {
        throw ToolFailure(name, checked.decoding.Whole() ? std::string("the movie holds no turns")
                                                         : DamageReport(checked.decoding) + "; nothing to publish");
    }
    PublishedGame& game = checked.game;
    game.movieFile = file;
    game.title = file.substr(0, file.size() - 4);
    game.posterFile = game.title + ".png";
    game.turns = checked.decoding.wholeTurns;
    game.recorded = ModificationTime(checked.movie);
    for (int race = 1; race <= RACE_COUNT; ++race) game.races.push_back(MovieRaceLabel(checked.movie, race));
    checked.movie.file.reset();
    return checked;
}

// Two movies whose site names are one (whatever their case, as the DOS
// file layer finds names) would write the same files.
void RefuseTwins(const std::vector<CheckedMovie>& movies) {
    std::map<std::string, const CheckedMovie*> seen;
    for (const CheckedMovie& each : movies) {
        auto [at, added] = seen.emplace(LowerCase(each.game.movieFile), &each);
        if (!added) {
            throw ToolFailure(each.movie.name,
                              "would be published as " + each.game.movieFile + ", as " + at->second->movie.name +
                                  " is; give each game once",
                              TOOL_USAGE);
        }
    }
}

// OUTDIR and its page folder, made when they are not there (their parent
// flushed, so that they last).
void MakeFolder(const std::string& folder) {
    struct stat status;
    if (stat(folder.c_str(), &status) == 0) {
        if (!S_ISDIR(status.st_mode)) throw ToolFailure(folder, "not a folder");
        return;
    }
    if (errno != ENOENT) SystemFailed(folder, errno);
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) SystemFailed(folder, errno);
    errno = 0;
    if (!DosTrySyncFolderOf(folder)) SystemFailed(folder, errno);
}

// Whether the file at name holds exactly these bytes (a regular file; any
// other kind the output path refuses).
bool HoldsAlready(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::string path;
    if (!DosTryHostPath(name, path)) return false;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    if (static_cast<std::uint64_t>(status.st_size) != bytes.size()) return false;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> there(bytes.size());
    if (!in.read(there.data(), static_cast<std::streamsize>(there.size()))) return false;
    return std::memcmp(there.data(), bytes.data(), bytes.size()) == 0;
}

// The run's files have their leftover temporaries removed at its start
// (SweepLeftovers).
void PublishFile(const std::string& name, const std::vector<std::uint8_t>& bytes, SiteCount& count) {
    if (HoldsAlready(name, bytes)) {
        ++count.unchanged;
        return;
    }
    OutputRules rules;
    rules.leftoversRemoved = true;
    WriteToolFile(name, rules, bytes.data(), bytes.size());
    ++count.written;
}

void PublishText(const std::string& name, const std::string& text, SiteCount& count) {
    PublishFile(name, std::vector<std::uint8_t>(text.begin(), text.end()), count);
}

// The movie's whole turns, as they were checked: a movie only grows at its
// end, so the bytes up to there are those the check read.
std::vector<std::uint8_t> WholeTurnBytes(CheckedMovie& checked) {
    std::FILE* file = checked.movie.file.get();
    std::vector<std::uint8_t> bytes(checked.decoding.wholeEnd);
    if (std::fseek(file, 0, SEEK_SET) != 0) SystemFailed(checked.movie.name, errno);
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        if (std::ferror(file)) SystemFailed(checked.movie.name, errno);
        throw ToolFailure(checked.movie.name, "shorter than when it was checked; it must only grow");
    }
    return bytes;
}

// The picture that zatplay shows once it has played the movie to its
// end, as a PNG of the screen's own 320 x 200; the number its map's turn
// counter shows in mapTurn.
std::vector<std::uint8_t> PosterPng(const std::string& siteMovie, std::uint32_t& mapTurn) {
    ToolMovie movie = OpenToolMovie(siteMovie);
    const auto pictureHeld = std::make_unique<ScreenPicture>();  // 65 kB: kept off the stack, and each call's own
    ScreenPicture& picture = *pictureHeld;
    StepsShown steps;
    std::string error;
    bool found = false;
    {
        RecordingSession session;
        StartMovieRecording(session, PictureOptions(), movie, DEFAULT_MOTION_STEPS, PLAYER_FRAMES_PER_SECOND);
        found = PlayToTurnPicture(RecordedMovieTurns(), ANY_STEP, picture, steps, error);
    }
    if (!error.empty()) throw ToolFailure(movie.name, PlayerStopped(movie, error));
    if (!found) throw ToolFailure(movie.name, "play shows no picture of its last turn");
    std::vector<std::uint8_t> png;
    if (!EncodePicturePng(picture, 0, png, error)) throw ToolFailure(siteMovie, error);
    mapTurn = steps.mapTurn;
    return png;
}

void PublishGame(const std::string& outdir, CheckedMovie& checked, const SiteAddress& site, SiteCount& count) {
    PublishedGame& game = checked.game;
    const std::string movieCopy = outdir + "/" + game.movieFile;
    checked.movie.file = OpenMovieToPublish(checked.movie.name).file;
    const std::vector<std::uint8_t> bytes = WholeTurnBytes(checked);
    checked.movie.file.reset();
    PublishFile(movieCopy, bytes, count);
    const std::vector<std::uint8_t> packed = GzipMember(bytes.data(), bytes.size(), game.movieFile, game.recorded);
    PublishFile(movieCopy + ".gz", packed, count);
    const std::vector<std::uint8_t> poster = PosterPng(movieCopy, game.posterMapTurn);
    PublishFile(outdir + "/" + game.posterFile, poster, count);
    game.movieBytes = bytes.size();
    game.packedBytes = packed.size();
    game.posterHash = ContentHash({reinterpret_cast<const char*>(poster.data()), poster.size()});
    PublishText(outdir + "/" + GameDescriptionFile(game), GameDescriptionJson(game), count);
    PublishText(outdir + "/" + GameFile(game), GamePageHtml(game, site), count);
}

// The page's files under the names the site gives them (site_page.h).
// Those of the page before stay: a browser that still holds its older
// index.html loads what that names (RemoveOutdatedPageFiles).
std::vector<PageFile> SitePageFiles(const std::string& page) {
    std::vector<PageFile> files;
    for (const char* file : PAGE_FILES) files.push_back({file, ReadPlainFile(page + "/" + file)});
    return PageUnderHashedNames(files);
}

// The regular files in a folder of the site, with their times.
std::vector<FolderFile> RegularFilesIn(const std::string& folder) {
    std::string path;
    if (!DosTryHostPath(folder, path)) SystemFailed(folder, errno);
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(path.c_str()), closedir);
    if (listing == nullptr) SystemFailed(folder, errno);
    std::vector<FolderFile> files;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(listing.get());
        if (entry == nullptr) break;
        struct stat status;
        if (fstatat(dirfd(listing.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue;  // removed meanwhile
            SystemFailed(folder + "/" + entry->d_name, errno);
        }
        if (!S_ISREG(status.st_mode)) continue;
        files.push_back(
            {entry->d_name, static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec});
    }
    if (errno != 0) SystemFailed(folder, errno);
    return files;
}

// The files of the pages before the previous one, once the index names
// the current (site_page.h's rule), through the DOS layer that keeps the
// run's listings true.
void RemoveOutdatedPageFiles(const std::string& pageCopy, const std::vector<PageFile>& pageFiles, SiteCount& count) {
    for (const std::string& name : OutdatedPageFiles(PageFileNames(), pageFiles, RegularFilesIn(pageCopy))) {
        errno = 0;
        if (!DosTryRemove(pageCopy + "/" + name)) SystemFailed(pageCopy + "/" + name, errno);
        ++count.removed;
    }
}

SiteAddress SiteAddressOf(const std::string& url) {
    if (url.empty()) return {};
    if (!url.starts_with("https://") && !url.starts_with("http://")) {
        throw ToolFailure(url, "--site-url takes the site's whole address, such as https://example.org/games/",
                          TOOL_USAGE);
    }
    return {url.ends_with('/') ? url : url + "/"};
}

std::string AbsoluteFolder(const std::string& folder) {
    char* real = realpath(folder.c_str(), nullptr);
    if (real == nullptr) SystemFailed(folder, errno);
    std::string path(real);
    std::free(real);
    return path;
}

// The site's files that the run writes.
std::vector<std::string> SiteFiles(const std::string& outdir, const std::vector<PageFile>& page,
                                   const std::vector<CheckedMovie>& movies,
                                   const std::vector<ServerConfigFile>& configs) {
    std::vector<std::string> files;
    for (const PageFile& file : page) files.push_back(outdir + "/" + SITE_PAGE_FOLDER + "/" + file.name);
    for (const CheckedMovie& checked : movies) {
        const std::string movieCopy = outdir + "/" + checked.game.movieFile;
        files.insert(files.end(),
                     {movieCopy, movieCopy + ".gz", outdir + "/" + checked.game.posterFile,
                      outdir + "/" + GameDescriptionFile(checked.game), outdir + "/" + GameFile(checked.game)});
    }
    for (const ServerConfigFile& config : configs) files.push_back(outdir + "/" + config.file);
    files.push_back(outdir + "/404.html");
    files.push_back(outdir + "/index.html");
    return files;
}

// Earlier runs' temporary files of the site's files, removed at once rather
// than before each file is written, which would list the site's folder
// once a file: as many times as it holds games.
void SweepLeftovers(const std::vector<std::string>& files) {
    std::vector<std::string> targets;
    for (const std::string& file : files) {
        std::string target;
        if (!DosTryHostPath(file, target)) SystemFailed(file, errno);
        targets.push_back(target);
    }
    RemoveLeftoverPartials(targets);
}

void RunPublish(const PublishRequest& request) {
    const SiteAddress site = SiteAddressOf(request.siteUrl);
    const std::string page = FindPageFolder(request.pageDir);
    std::vector<CheckedMovie> movies;
    bool damaged = false;
    FoldersRemembered folders;
    for (const std::string& name : request.movies) {
        folders.ForgetAll();
        movies.push_back(CheckMovie(name));
        const ToolDecoding& decoding = movies.back().decoding;
        if (decoding.Whole()) continue;
        damaged = true;
        std::cerr << "zattool: " << name << ": " << DamageReport(decoding) << "; publishing "
                  << (decoding.wholeTurns == 1 ? "that turn" : "those turns") << std::endl;
    }
    RefuseTwins(movies);

    const std::string& outdir = request.outdir;
    MakeFolder(outdir);
    const std::string pageCopy = outdir + "/" + SITE_PAGE_FOLDER;
    MakeFolder(pageCopy);
    const std::vector<PageFile> pageFiles = SitePageFiles(page);
    std::vector<ServerConfigFile> configs;
    for (const std::string& kind : request.serverConfigs) {
        configs.push_back(ServerConfig(ServerKindNamed(kind), site, AbsoluteFolder(outdir)));
    }
    folders.ForgetAll();
    SweepLeftovers(SiteFiles(outdir, pageFiles, movies, configs));
    SiteCount count;
    for (const PageFile& file : pageFiles) PublishFile(pageCopy + "/" + file.name, file.bytes, count);
    std::vector<PublishedGame> games;
    for (CheckedMovie& checked : movies) {
        folders.ForgetMovieFolder(checked);
        PublishGame(outdir, checked, site, count);
        games.push_back(checked.game);
    }
    PublishText(outdir + "/404.html", NotFoundHtml(site), count);
    for (const ServerConfigFile& config : configs) PublishText(outdir + "/" + config.file, config.text, count);
    PublishText(outdir + "/index.html", SiteIndexHtml(games, site), count);
    RemoveOutdatedPageFiles(pageCopy, pageFiles, count);
    std::cout << outdir << ": " << games.size() << (games.size() == 1 ? " game, " : " games, ") << count.written
              << (count.written == 1 ? " file" : " files") << " written, " << count.unchanged << " unchanged";
    if (count.removed > 0) std::cout << ", " << count.removed << " of older pages removed";
    std::cout << "\n";
    if (damaged) throw ToolFailure::Reported(TOOL_FAILED);
}

}  // namespace

void AddPublishCommand(CLI::App& app) {
    auto request = std::make_shared<PublishRequest>();
    CLI::App* command = app.add_subcommand(
        "publish",
        "Writes the web site of the games into OUTDIR: zatplay's page, each movie with its .gz, a poster of its "
        "last turn, its description (.json) and its page (.html), index.html listing the games and 404.html; files "
        "that hold what they would get are left alone "
        "(exit code 1 when a movie is damaged: its whole turns are published)");
    command
        ->add_option("--page-dir", request->pageDir,
                     "The folder of zatplay's page to publish (default: share/zat/web beside the folder of "
                     "zattool, /usr/share/zat/web of zat-web for /usr/bin/zattool; else /usr/share/zat/web)")
        ->type_name("DIR");
    command
        ->add_option("--server-config", request->serverConfigs,
                     "Also writes the settings a web server needs for the site (cache headers, types, the 404 "
                     "page): nginx (zat-site.nginx.conf to include), apache (.htaccess), caddy "
                     "(zat-site.Caddyfile to import); several may be given")
        ->type_name("SERVER")
        ->check(CLI::IsMember(ServerKindNames()))
        ->delimiter(',');
    command
        ->add_option("--site-url", request->siteUrl,
                     "The site's address, e.g. https://example.org/games/: the whole addresses that chats "
                     "show of a link (og:url, og:image) and the site's folder on its server")
        ->type_name("URL");
    command->add_option("OUTDIR", request->outdir, "The site's folder (made when it is not there)")->required();
    command->add_option("MOVIE", request->movies, "The movie files, e.g. game1.ZAT (any case)")->required();
    command->callback([request] { RunPublish(*request); });
}
