// What a Linux user installs: `cmake --install` into a fresh prefix must give
// the four programs, the user guide, three manual pages that man renders
// without complaint, and a desktop entry with the movie's MIME type that
// hands zatplay the file; and CPack must build a Debian package of it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {
struct Command {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

Command Shell(const std::string& command) {
    Command run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

bool Available(const std::string& program) {
    return Shell("command -v " + program).exitCode == 0;
}

class InstallTest : public testing::Test {
protected:
    void SetUp() override {
        prefix = scratch.path() / "prefix";
        Command install =
            Shell(std::string(ZAT_CMAKE) + " --install " + Quoted(ZAT_BUILD_DIR) + " --prefix " + Quoted(prefix));
        ASSERT_EQ(install.exitCode, 0) << install.output;
    }

    ScratchFolder scratch;
    fs::path prefix;
};

TEST_F(InstallTest, InstallsTheProgramsTheGuideAndThePages) {
    for (const char* program : {"zat", "zatplay", "zattool", "zat-samplegame"}) {
        fs::path path = prefix / "bin" / program;
        ASSERT_TRUE(fs::exists(path)) << path;
        EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_exec, fs::perms::none) << path;
    }
    // The installed recorder runs on its own.
    Command usage = Shell(Quoted(prefix / "bin" / "zat") + " /?");
    EXPECT_EQ(usage.exitCode, 99);
    EXPECT_NE(usage.output.find("Usage:  ZAT"), std::string::npos) << usage.output;
    Command version = Shell(Quoted(prefix / "bin" / "zattool") + " --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "zattool 2.1\n");

    fs::path guide = prefix / "share" / "doc" / "zat" / "ZAT210.DOC";
    ASSERT_TRUE(fs::exists(guide));
    EXPECT_GT(fs::file_size(guide), 0u);

    for (const char* page : {"zat", "zatplay", "zattool"}) {
        fs::path path = prefix / "share" / "man" / "man1" / (std::string(page) + ".1.gz");
        ASSERT_TRUE(fs::exists(path)) << path;
        if (!Available("man")) continue;
        Command shown = Shell("MANWIDTH=80 man -l " + Quoted(path));
        EXPECT_EQ(shown.exitCode, 0) << shown.output;
        for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "FILES", "SEE ALSO"}) {
            EXPECT_NE(shown.output.find(std::string("\n") + section + "\n"), std::string::npos)
                << page << ": " << section;
        }
        // groff's own warnings (bad requests, lines it cannot set) go to standard error.
        Command warnings = Shell("MANWIDTH=80 man --warnings -l " + Quoted(path) + " 2>&1 >/dev/null");
        EXPECT_EQ(warnings.output, "") << page;
    }
}

TEST_F(InstallTest, ADoubleClickedMovieOpensInZatplay) {
    fs::path entry = prefix / "share" / "applications" / "zatplay.desktop";
    fs::path mime = prefix / "share" / "mime" / "packages" / "zat-movie.xml";
    ASSERT_TRUE(fs::exists(entry));
    ASSERT_TRUE(fs::exists(mime));
    std::string desktop = ReadWholeFile(entry);
    EXPECT_NE(desktop.find("\nExec=zatplay %f\n"), std::string::npos) << "zatplay takes the movie's file name";
    EXPECT_NE(desktop.find("\nMimeType=application/x-zat-movie;\n"), std::string::npos);
    EXPECT_NE(desktop.find("\nIcon=zatplay\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(prefix / "share" / "icons" / "hicolor" / "scalable" / "apps" / "zatplay.svg"));
    EXPECT_NE(ReadWholeFile(mime).find("<mime-type type=\"application/x-zat-movie\">"), std::string::npos);

    if (Available("desktop-file-validate")) {
        Command valid = Shell("desktop-file-validate " + Quoted(entry));
        EXPECT_EQ(valid.exitCode, 0) << valid.output;
        EXPECT_EQ(valid.output, "");
    }
    if (Available("update-mime-database")) {
        // The MIME database built from the installed tree: movies by their
        // name in either case (globs are matched without regard to case).
        Command update = Shell("update-mime-database " + Quoted(prefix / "share" / "mime"));
        ASSERT_EQ(update.exitCode, 0) << update.output;
        EXPECT_NE(ReadWholeFile(prefix / "share" / "mime" / "globs2").find("application/x-zat-movie:*.zat"),
                  std::string::npos);
    }
}

TEST(PackageTest, CpackBuildsADebianPackage) {
    if (!Available("dpkg-deb")) GTEST_SKIP() << "no dpkg-deb";
    ScratchFolder scratch;
    fs::path config = fs::path(ZAT_BUILD_DIR) / "CPackConfig.cmake";
    Command pack =
        Shell(std::string(ZAT_CPACK) + " -G DEB --config " + Quoted(config) + " -B " + Quoted(scratch.path()));
    ASSERT_EQ(pack.exitCode, 0) << pack.output;
    fs::path package;
    for (const fs::directory_entry& file : fs::directory_iterator(scratch.path())) {
        if (file.path().extension() == ".deb") package = file.path();
    }
    ASSERT_FALSE(package.empty()) << pack.output;
    EXPECT_EQ(Shell("dpkg-deb -f " + Quoted(package) + " Package").output, "zat\n");
    std::string contents = Shell("dpkg-deb -c " + Quoted(package)).output;
    for (const char* file :
         {"./usr/bin/zat\n", "./usr/bin/zatplay\n", "./usr/bin/zattool\n", "./usr/bin/zat-samplegame\n",
          "./usr/share/doc/zat/ZAT210.DOC\n", "./usr/share/man/man1/zat.1.gz\n", "./usr/share/man/man1/zatplay.1.gz\n",
          "./usr/share/man/man1/zattool.1.gz\n", "./usr/share/applications/zatplay.desktop\n",
          "./usr/share/icons/hicolor/scalable/apps/zatplay.svg\n", "./usr/share/mime/packages/zat-movie.xml\n"}) {
        EXPECT_NE(contents.find(file), std::string::npos) << file << contents;
    }
}
}  // namespace
