/*
 * Replays the system calls of a traced program on a model of a folder, keeping apart what running
 * programs see and what would survive a crash. LoadFolder builds the starting state, and ApplyCall
 * then takes the calls in trace order, since descriptors, offsets and names depend on the calls
 * before. Writes change an inode's data at once, but its durable bytes follow at a flush; name
 * changes go into the live names and wait in a pending list until a folder flush or commit moves
 * them to the durable names. The crash model decides how far a flush reaches: to the flushed file
 * or folder itself, or to the pending name changes of the whole file system.
 */
#include "crash_file_system.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace {

namespace stdfs = std::filesystem;

std::string ReadWhole(const stdfs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A path made of components, "." and ".." resolved; nullopt above the top.
std::optional<std::string> Normalize(const std::string& base, const std::string& path) {
    std::vector<std::string> parts;
    auto add = [&parts](const std::string& text) {
        size_t start = 0;
        // With <= the loop also takes the last part, which has no slash after it, and still ends:
        // for "a/b" start goes 0, 2, 4. An empty text or a trailing slash yields one empty part,
        // which is skipped.
        while (start <= text.size()) {
            size_t slash = text.find('/', start);
            if (slash == std::string::npos) slash = text.size();
            std::string part = text.substr(start, slash - start);
            start = slash + 1;
            if (part.empty() || part == ".") continue;
            if (part == "..") {
                if (parts.empty()) return false;
                parts.pop_back();
            } else {
                parts.push_back(part);
            }
        }
        return true;
    };
    if (!add(base) || !add(path)) return std::nullopt;
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : "/") + part;
    return out;
}

// The top folder is inode 0 and has no entry in the names, so it is answered first, with the empty
// path. An inode with several links gives the first name met, and one whose names are all gone
// gives nullopt.
std::optional<std::string> PathOfInode(const CrashFileSystem& fs, int inode) {
    if (inode == 0) return std::string();
    for (const auto& [path, number] : fs.names) {
        if (number == inode) return path;
    }
    return std::nullopt;
}

// The folder path of a call's (dirfd, path) pair; nullopt for a path
// outside the folder or through a descriptor the model does not know.
std::optional<std::string> Resolve(const CrashFileSystem& fs, long long dirfd, const std::string& path) {
    if (!path.empty() && path[0] == '/') {
        if (path == fs.root) return std::string();
        // The slash belongs to the prefix, so a sibling that merely begins like the root stays
        // outside: with root "/r", "/r/x" becomes "x" but "/rest" gives nullopt.
        if (!path.starts_with(fs.root + "/")) return std::nullopt;
        return Normalize("", path.substr(fs.root.size() + 1));
    }
    std::string base;
    // ResolveArgs passes -100 for calls without a folder argument. The base then stays empty, so a
    // relative path counts from the top folder.
    if (dirfd != -100) {
        auto found = fs.descriptors.find(dirfd);
        if (found == fs.descriptors.end()) return std::nullopt;
        auto folder = PathOfInode(fs, found->second->inode);
        if (!folder) return std::nullopt;
        base = *folder;
    }
    return Normalize(base, path);
}

// A pathArg beyond the arguments gives nullopt, which the operations below ignore. dirArg is not
// checked here, so the caller must have tested the argument count first.
std::optional<std::string> ResolveArgs(const CrashFileSystem& fs, const TraceCall& call, size_t dirArg,
                                       size_t pathArg) {
    if (pathArg >= call.args.size()) return std::nullopt;
    long long dirfd = dirArg == std::string::npos ? -100 : TraceNumber(call.args[dirArg]);
    return Resolve(fs, dirfd, TraceString(call.args[pathArg]));
}

OpenFile* Descriptor(CrashFileSystem& fs, const std::string& arg) {
    auto found = fs.descriptors.find(TraceNumber(arg));
    return found == fs.descriptors.end() ? nullptr : found->second.get();
}

// Every pending name operation made durable: a journal commit.
void CommitAll(CrashFileSystem& fs) {
    for (const NameOperation& operation : fs.pending) ApplyNameOperation(operation, fs.durableNames);
    fs.pending.clear();
    for (ModelInode& inode : fs.inodes) inode.newSinceCommit = false;
}

// A rename belongs to both its folders, so flushing either one makes the whole rename durable. The
// other kinds keep their name in the "to" field and belong to that folder alone.
bool Touches(const NameOperation& operation, const std::string& folder) {
    if (ParentOf(operation.to) == folder) return true;
    return operation.kind == NameOperation::RENAME && ParentOf(operation.from) == folder;
}

void FlushFolder(CrashFileSystem& fs, const std::string& folder) {
    if (fs.model == CrashModel::EXT4_ORDERED) {
        CommitAll(fs);
        return;
    }
    // Under the POSIX model a folder flush covers that folder's own operations. The rest stay
    // pending in their old order for a later flush.
    std::vector<NameOperation> still;
    for (const NameOperation& operation : fs.pending) {
        if (Touches(operation, folder)) {
            ApplyNameOperation(operation, fs.durableNames);
        } else {
            still.push_back(operation);
        }
    }
    fs.pending = std::move(still);
}

void FlushFile(CrashFileSystem& fs, int number, bool dataOnly) {
    ModelInode& inode = fs.inodes[number];
    if (inode.directory) {
        auto path = PathOfInode(fs, number);
        if (path) FlushFolder(fs, *path);
        return;
    }
    // Worked out before the durable bytes are replaced, as the sizes would be equal afterwards.
    // Overwriting 10 bytes of a 10-byte committed file and calling fdatasync commits no names,
    // while fsync does; growing it to 12 bytes commits with both.
    bool commits = dataOnly ? inode.data.size() != inode.durable.size() || inode.newSinceCommit
                            : inode.changedSinceFlush || inode.newSinceCommit;
    inode.durable = inode.data;
    inode.changedSinceFlush = false;
    if (fs.model == CrashModel::EXT4_ORDERED && commits) CommitAll(fs);
}

// The live names change at once, as running programs see them. The same operation is queued so
// that the durable names can catch up later or, after a crash, not at all.
void AddOperation(CrashFileSystem& fs, NameOperation operation) {
    ApplyNameOperation(operation, fs.names);
    fs.pending.push_back(std::move(operation));
}

// Returns the index in the inode list. Inodes are only appended, so the numbers held by names,
// descriptors and pending operations stay valid; a reference into the list may not survive the
// append.
int NewInode(CrashFileSystem& fs, bool directory) {
    ModelInode inode;
    inode.directory = directory;
    inode.touched = true;
    inode.newSinceCommit = true;
    fs.inodes.push_back(inode);
    return static_cast<int>(fs.inodes.size()) - 1;
}

void WriteAt(CrashFileSystem& fs, int number, long long offset, const std::string& bytes) {
    ModelInode& inode = fs.inodes[number];
    // A write beyond the end fills the gap with zeros: 2 bytes at offset 10 of a 3-byte file make
    // it 12 bytes long, with bytes 3 to 9 zero. The durable bytes stay as they were until a flush.
    if (inode.data.size() < static_cast<size_t>(offset) + bytes.size()) inode.data.resize(offset + bytes.size(), '\0');
    std::copy(bytes.begin(), bytes.end(), inode.data.begin() + offset);
    inode.touched = true;
    inode.changedSinceFlush = true;
}

void Resize(CrashFileSystem& fs, int number, long long size) {
    ModelInode& inode = fs.inodes[number];
    inode.data.resize(static_cast<size_t>(size), '\0');
    inode.touched = true;
    inode.changedSinceFlush = true;
}

void Open(CrashFileSystem& fs, const TraceCall& call, std::optional<std::string> path, const std::string& flags) {
    // No descriptor is recorded for a path outside the folder, so later calls that use its number
    // find nothing and leave the model alone.
    if (!path) return;
    auto found = fs.names.find(*path);
    int number;
    if (path->empty()) {
        number = 0;  // the top folder
    } else if (found != fs.names.end()) {
        number = found->second;
        // Truncating a file that is already empty is not counted as a change, so it does not by
        // itself make a later fsync commit.
        if (TraceHasFlag(flags, "O_TRUNC") && !fs.inodes[number].data.empty()) Resize(fs, number, 0);
    } else if (TraceHasFlag(flags, "O_CREAT") || call.name == "creat") {
        number = NewInode(fs, false);
        AddOperation(fs, {NameOperation::CREATE, "", *path, number, "create " + *path});
    } else {
        return;
    }
    // Each open gets its own OpenFile, and so its own offset, even when two descriptors name the
    // same inode.
    auto file = std::make_shared<OpenFile>();
    file->inode = number;
    file->append = TraceHasFlag(flags, "O_APPEND");
    file->synchronous = TraceHasFlag(flags, "O_SYNC") || TraceHasFlag(flags, "O_DSYNC");
    fs.descriptors[call.result] = file;
}

void Write(CrashFileSystem& fs, const TraceCall& call, const std::string& bytes, std::optional<long long> at) {
    OpenFile* file = Descriptor(fs, call.args[0]);
    if (!file || fs.inodes[file->inode].directory) return;
    // The result is the count really written: of 8 bytes passed with a result of 5, the first 5
    // are kept.
    std::string written = bytes.substr(0, static_cast<size_t>(call.result));
    long long offset =
        at ? *at : (file->append ? static_cast<long long>(fs.inodes[file->inode].data.size()) : file->offset);
    WriteAt(fs, file->inode, offset, written);
    // A positioned write leaves the descriptor's offset where it was; the others move it past the
    // bytes written, in append mode too.
    if (!at) file->offset = offset + static_cast<long long>(written.size());
    if (file->synchronous) FlushFile(fs, file->inode, true);
}

void Rename(CrashFileSystem& fs, std::optional<std::string> from, std::optional<std::string> to) {
    if (!from || !to) return;
    auto found = fs.names.find(*from);
    if (found == fs.names.end()) return;
    AddOperation(fs, {NameOperation::RENAME, *from, *to, found->second, "rename " + *from + " -> " + *to});
}

void Link(CrashFileSystem& fs, std::optional<std::string> from, std::optional<std::string> to) {
    if (!from || !to) return;
    auto found = fs.names.find(*from);
    if (found == fs.names.end()) return;
    AddOperation(fs, {NameOperation::LINK, *from, *to, found->second, "link " + *from + " -> " + *to});
}

// Only the name goes. The inode stays in the list, so descriptors still open on it keep working.
void Unlink(CrashFileSystem& fs, std::optional<std::string> path) {
    if (!path) return;
    auto found = fs.names.find(*path);
    if (found == fs.names.end()) return;
    AddOperation(fs, {NameOperation::UNLINK, "", *path, found->second, "unlink " + *path});
}

void MakeFolder(CrashFileSystem& fs, std::optional<std::string> path) {
    if (!path || fs.names.count(*path)) return;
    int number = NewInode(fs, true);
    AddOperation(fs, {NameOperation::CREATE, "", *path, number, "mkdir " + *path});
}

}  // namespace

const char* CrashModelName(CrashModel model) {
    return model == CrashModel::POSIX_MINIMUM ? "posix" : "ext4";
}

// "a/b/c" gives "a/b", and a name without a slash gives the empty path, which is how the top
// folder is written throughout.
std::string ParentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void ApplyNameOperation(const NameOperation& operation, ModelNames& names) {
    // A name is removed only while it stands for the operation's own inode. The durable names may
    // have had other operations applied than the live ones, so the same path can mean another file
    // there, which must stay.
    auto removeIfItNames = [&names, &operation](const std::string& path) {
        auto found = names.find(path);
        if (found != names.end() && found->second == operation.inode) names.erase(found);
    };
    switch (operation.kind) {
        case NameOperation::CREATE:
        case NameOperation::LINK: names[operation.to] = operation.inode; break;
        case NameOperation::UNLINK: removeIfItNames(operation.to); break;
        case NameOperation::RENAME:
            // The old name goes before the new one is set, so a rename of a path to itself keeps
            // the name. Setting the new name also replaces whatever file it stood for.
            removeIfItNames(operation.from);
            names[operation.to] = operation.inode;
            break;
    }
}

// The bytes are read from folder, while root is the absolute path under which the traced calls
// name that same folder.
CrashFileSystem LoadFolder(const std::string& folder, const std::string& root, CrashModel model) {
    CrashFileSystem fs;
    fs.model = model;
    fs.root = root;
    ModelInode top;
    top.directory = true;
    // The top folder must be added first: inode 0 stands for it in PathOfInode and Open.
    fs.inodes.push_back(top);
    std::vector<stdfs::path> entries;
    for (const auto& entry : stdfs::recursive_directory_iterator(folder)) entries.push_back(entry.path());
    // Directory iteration has no fixed order; sorting gives the same inode numbers for the same
    // set of paths.
    std::sort(entries.begin(), entries.end());
    for (const stdfs::path& entry : entries) {
        ModelInode inode;
        inode.directory = stdfs::is_directory(entry);
        if (!inode.directory) inode.data = inode.durable = ReadWhole(entry);
        inode.basePath = entry.string();
        fs.inodes.push_back(inode);
        fs.names[stdfs::relative(entry, folder).string()] = static_cast<int>(fs.inodes.size()) - 1;
    }
    // What is loaded counts as already on disk: both name tables agree, nothing is pending, and
    // each file's durable bytes equal its data.
    fs.durableNames = fs.names;
    return fs;
}

// Calls that merely move offsets or manage descriptors, such as lseek, close and dup, are not
// listed, yet ApplyCall needs them too. sync_file_range is listed, but ApplyCall makes nothing
// durable for it.
bool IsFileCall(const TraceCall& call) {
    static const std::set<std::string> kCalls = {
        "open",     "openat", "creat",     "write",           "pwrite64", "writev",  "pwritev", "pwritev2", "ftruncate",
        "truncate", "fsync",  "fdatasync", "sync_file_range", "sync",     "syncfs",  "rename",  "renameat", "renameat2",
        "link",     "linkat", "unlink",    "unlinkat",        "mkdir",    "mkdirat", "rmdir"};
    return kCalls.count(call.name) > 0;
}

void ApplyCall(CrashFileSystem& fs, const TraceCall& call) {
    // A failed call changed nothing, and its result is no usable descriptor or byte count.
    if (call.result < 0) return;
    const std::string& name = call.name;
    const auto& args = call.args;
    constexpr size_t kNone = std::string::npos;
    if (name == "open" && args.size() >= 2) {
        Open(fs, call, ResolveArgs(fs, call, kNone, 0), args[1]);
    } else if (name == "creat" && !args.empty()) {
        Open(fs, call, ResolveArgs(fs, call, kNone, 0), "O_CREAT|O_TRUNC");
    } else if (name == "openat" && args.size() >= 3) {
        Open(fs, call, ResolveArgs(fs, call, 0, 1), args[2]);
    } else if ((name == "write" || name == "writev") && args.size() >= 2) {
        Write(fs, call, name == "write" ? TraceString(args[1]) : TraceIovecBytes(args[1]), std::nullopt);
    } else if ((name == "pwrite64" || name == "pwritev" || name == "pwritev2") && args.size() >= 4) {
        long long at = TraceNumber(args[3]);  // pwritev2 at -1: the descriptor's offset
        std::string bytes = name == "pwrite64" ? TraceString(args[1]) : TraceIovecBytes(args[1]);
        Write(fs, call, bytes, at < 0 ? std::nullopt : std::optional<long long>(at));
    } else if ((name == "read" || name == "readv") && !args.empty()) {
        // Reads change no bytes, but they move the offset at which the next plain write lands.
        if (OpenFile* file = Descriptor(fs, args[0])) file->offset += call.result;
    } else if (name == "lseek" && !args.empty()) {
        if (OpenFile* file = Descriptor(fs, args[0])) file->offset = call.result;
    } else if (name == "ftruncate" && args.size() >= 2) {
        if (OpenFile* file = Descriptor(fs, args[0])) Resize(fs, file->inode, TraceNumber(args[1]));
    } else if (name == "truncate" && args.size() >= 2) {
        auto path = ResolveArgs(fs, call, kNone, 0);
        if (path && fs.names.count(*path)) Resize(fs, fs.names[*path], TraceNumber(args[1]));
    } else if ((name == "fsync" || name == "fdatasync") && !args.empty()) {
        if (OpenFile* file = Descriptor(fs, args[0])) FlushFile(fs, file->inode, name == "fdatasync");
    } else if (name == "sync" || name == "syncfs") {
        // Each inode's data becomes durable along with the names, under both crash models.
        for (ModelInode& inode : fs.inodes) inode.durable = inode.data, inode.changedSinceFlush = false;
        CommitAll(fs);
    } else if (name == "rename" && args.size() >= 2) {
        Rename(fs, ResolveArgs(fs, call, kNone, 0), ResolveArgs(fs, call, kNone, 1));
    } else if ((name == "renameat" || name == "renameat2") && args.size() >= 4) {
        Rename(fs, ResolveArgs(fs, call, 0, 1), ResolveArgs(fs, call, 2, 3));
    } else if (name == "link" && args.size() >= 2) {
        Link(fs, ResolveArgs(fs, call, kNone, 0), ResolveArgs(fs, call, kNone, 1));
    } else if (name == "linkat" && args.size() >= 4) {
        Link(fs, ResolveArgs(fs, call, 0, 1), ResolveArgs(fs, call, 2, 3));
    } else if (name == "unlink" || name == "rmdir") {
        Unlink(fs, ResolveArgs(fs, call, kNone, 0));
    } else if (name == "unlinkat" && args.size() >= 2) {
        Unlink(fs, ResolveArgs(fs, call, 0, 1));
    } else if (name == "mkdir") {
        MakeFolder(fs, ResolveArgs(fs, call, kNone, 0));
    } else if (name == "mkdirat" && args.size() >= 2) {
        MakeFolder(fs, ResolveArgs(fs, call, 0, 1));
    } else if (name == "close" && !args.empty()) {
        fs.descriptors.erase(TraceNumber(args[0]));
    } else if (name == "dup" && !args.empty()) {
        auto found = fs.descriptors.find(TraceNumber(args[0]));
        // The copy shares the OpenFile, so an offset moved through one descriptor is seen through
        // the other, and closing one leaves the other open.
        if (found != fs.descriptors.end()) fs.descriptors[call.result] = found->second;
    } else if ((name == "dup2" || name == "dup3") && args.size() >= 2) {
        auto found = fs.descriptors.find(TraceNumber(args[0]));
        if (found != fs.descriptors.end()) {
            fs.descriptors[call.result] = found->second;
        } else {
            // The source lies outside the model, but the call still closed whatever the target
            // number stood for. Keeping the old entry would send later writes to the wrong file.
            fs.descriptors.erase(call.result);
        }
    } else if (name == "fcntl" && args.size() >= 2 && args[1].starts_with("F_DUPFD")) {
        auto found = fs.descriptors.find(TraceNumber(args[0]));
        if (found != fs.descriptors.end()) fs.descriptors[call.result] = found->second;
    }
}
