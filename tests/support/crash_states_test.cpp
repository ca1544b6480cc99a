// The crash-state explorer's model against small hand-written traces: what
// each crash model may leave after the calls, and the trace reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "crash_states.h"
#include "test_support.h"

namespace {

using Files = std::map<std::string, std::string>;

// The distinct states a power cut may leave after the calls (strace -xx
// lines, the pid first), run in a folder that held base.
std::set<Files> StatesAfter(CrashModel model, const Files& base, const std::string& trace) {
    ScratchFolder scratch;
    std::filesystem::create_directory("base");
    for (const auto& [path, bytes] : base) std::ofstream("base/" + path, std::ios::binary) << bytes;
    std::ofstream("trace") << trace;
    CrashFileSystem fs = LoadFolder("base", "/run", model);
    for (const TraceCall& call : ReadTrace("trace")) ApplyCall(fs, call);
    std::set<Files> states;
    ForEachCrashState(fs, [&](const CrashState& state) {
        Files files = state.files;
        for (const auto& [path, source] : state.copies) {
            std::ifstream in(source, std::ios::binary);
            files[path] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        states.insert(files);
    });
    return states;
}

std::string Hex(const std::string& bytes) {
    std::string out;
    char digits[5];
    for (unsigned char c : bytes) snprintf(digits, sizeof digits, "\\x%02x", c), out += digits;
    return out;
}

std::string Zeros(size_t count) {
    return std::string(count, '\0');
}

// An append of 4 bytes to a file of `size` bytes, not flushed.
std::string Append(size_t size) {
    return "1 openat(AT_FDCWD, \"" + Hex("m") + "\", O_RDWR) = 3\n1 pwrite64(3, \"" + Hex("abcd") + "\", 4, " +
           std::to_string(size) + ") = 4\n";
}

TEST(CrashStatesTest, AnUnflushedAppendIsLostKeptOrTornWhereTheModelAllowsIt) {
    struct Case {
        CrashModel model;
        size_t size;
        bool torn;
    } cases[] = {
        {CrashModel::POSIX_MINIMUM, 100, true},  {CrashModel::POSIX_MINIMUM, 4096, true},
        {CrashModel::EXT4_ORDERED, 100, true},    // within the last block's unused end
        {CrashModel::EXT4_ORDERED, 4094, false},  // into a new block
        {CrashModel::EXT4_ORDERED, 4096, false},  // the last block full: a new one
    };
    for (const Case& c : cases) {
        std::string old(c.size, 'o');
        std::set<Files> states = StatesAfter(c.model, {{"m", old}}, Append(c.size));
        std::set<Files> expected = {{{"m", old}}, {{"m", old + "abcd"}}};
        if (c.torn) expected.insert({{"m", old + Zeros(4)}});
        EXPECT_EQ(states, expected) << CrashModelName(c.model) << ", " << c.size << " bytes";
    }
}

TEST(CrashStatesTest, AFlushedFileKeepsItsBytes) {
    for (CrashModel model : {CrashModel::POSIX_MINIMUM, CrashModel::EXT4_ORDERED}) {
        std::set<Files> states = StatesAfter(model, {{"m", "old"}}, Append(3) + "1 fsync(3) = 0\n");
        EXPECT_EQ(states, (std::set<Files>{{{"m", "oldabcd"}}})) << CrashModelName(model);
    }
}

// A file written whole under a temporary name, synced, renamed over the
// old one; then, when `folderSync`, the folder synced.
std::string Replace(bool folderSync) {
    std::string trace = "1 openat(AT_FDCWD, \"" + Hex("t") + "\", O_RDWR|O_CREAT|O_EXCL, 0644) = 3\n" +
                        "1 write(3, \"" + Hex("new") + "\", 3) = 3\n1 fsync(3) = 0\n1 close(3) = 0\n" + "1 rename(\"" +
                        Hex("t") + "\", \"" + Hex("f") + "\") = 0\n";
    if (folderSync) trace += "1 openat(AT_FDCWD, \"" + Hex(".") + "\", O_RDONLY|O_DIRECTORY) = 3\n1 fsync(3) = 0\n";
    return trace;
}

TEST(CrashStatesTest, ARenameLastsOnlyOnceItsFolderIsFlushed) {
    Files old = {{"f", "old"}};
    EXPECT_EQ(StatesAfter(CrashModel::POSIX_MINIMUM, old, Replace(true)), (std::set<Files>{{{"f", "new"}}}));
    // The create and the rename each kept or lost: the file's data are durable.
    std::set<Files> posix = {{{"f", "old"}}, {{"f", "old"}, {"t", "new"}}, {{"f", "new"}}};
    EXPECT_EQ(StatesAfter(CrashModel::POSIX_MINIMUM, old, Replace(false)), posix);
    // ext4: the fsync of the new file commits the journal with its create.
    std::set<Files> ext4 = {{{"f", "old"}, {"t", "new"}}, {{"f", "new"}}};
    EXPECT_EQ(StatesAfter(CrashModel::EXT4_ORDERED, old, Replace(false)), ext4);
}

TEST(CrashStatesTest, TwoRenamesUnderOneFolderFlushAreKeptInOrderOnlyOnExt4) {
    std::string trace = "1 rename(\"" + Hex("a~") + "\", \"" + Hex("a") + "\") = 0\n1 rename(\"" + Hex("b~") +
                        "\", \"" + Hex("b") + "\") = 0\n";
    Files base = {{"a~", "1"}, {"b~", "2"}};
    Files secondOnly = {{"a~", "1"}, {"b", "2"}};
    EXPECT_TRUE(StatesAfter(CrashModel::POSIX_MINIMUM, base, trace).count(secondOnly));
    std::set<Files> ext4 = {base, {{"a", "1"}, {"b~", "2"}}, {{"a", "1"}, {"b", "2"}}};
    EXPECT_EQ(StatesAfter(CrashModel::EXT4_ORDERED, base, trace), ext4);
}

TEST(CrashStatesTest, TheTraceReaderJoinsCutCallsAndFollowsDescriptors) {
    // A call cut by another thread's, a writev, a dup'd descriptor that
    // shares the offset, a failed call, and an absolute path in the folder.
    std::string trace = "7 openat(AT_FDCWD, \"" + Hex("/run/m") + "\", O_WRONLY|O_CREAT|O_TRUNC, 0644) = 4\n" +
                        "7 write(4, \"" + Hex("ab") + "\", 2 <unfinished ...>\n8 futex(0x1, FUTEX_WAKE, 1) = 0\n" +
                        "7 <... write resumed>) = 2\n7 dup(4) = 5\n" + "7 writev(5, [{iov_base=\"" + Hex("cd") +
                        "\", iov_len=2}, {iov_base=\"" + Hex("ef") + "\", iov_len=2}], 2) = 4\n" + "7 write(5, \"" +
                        Hex("zz") + "\", 2) = -1 EIO (Input/output error)\n" + "7 fsync(4) = 0\n";
    std::set<Files> states = StatesAfter(CrashModel::EXT4_ORDERED, {}, trace);
    EXPECT_EQ(states, (std::set<Files>{{{"m", "abcdef"}}}));
}

}  // namespace
