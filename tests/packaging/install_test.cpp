// What a Linux user installs: `cmake --install` into a fresh prefix must give
// the four programs, the user guide, a manual page for each program that man
// renders without complaint, every package's copyright file and changelog,
// and a desktop entry with the movie's MIME type that hands zatplay the file.
// Every manual page in the source passes groff's and mandoc's checks. The
// installed zattool publishes the page installed beside it, and no program
// names a folder of the build it came from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell.h"
#include "test_support.h"
#include "zatplay_page_files.h"

namespace fs = std::filesystem;

namespace {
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

    for (const char* package : {"zat", "zatplay"}) {
        for (const char* file : {"copyright", "changelog.Debian.gz"}) {
            EXPECT_TRUE(fs::exists(prefix / "share" / "doc" / package / file)) << package << ": " << file;
        }
    }
    // Each program's completion for bash, under the program's name.
    for (const char* program : {"zat", "zattool", "zatplay"}) {
        EXPECT_TRUE(fs::exists(prefix / "share" / "bash-completion" / "completions" / program)) << program;
    }

    for (const char* page : {"zat", "zatplay", "zattool", "zat-samplegame"}) {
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

// publish without --page-dir takes the page from share/zat/web under the
// prefix it is installed in: the installed page when the build was given
// one, else a stand-in put there as zat-web would put the page.
TEST_F(InstallTest, AnInstalledZattoolPublishesThePageUnderItsPrefix) {
    const fs::path page = prefix / "share" / "zat" / "web";
    if (std::string(ZAT_WEB_PAGE_DIR).empty()) {
        fs::create_directories(page);
        for (const char* file : ZATPLAY_PAGE_FILES) WriteWholeFile(page / file, std::string("stand-in ") + file);
    }
    const fs::path bin = prefix / "bin";
    Command publish = Shell("cd " + Quoted(scratch.path()) + " && " + Quoted(bin / "zat-samplegame") +
                            " --seed 1 --turn 1 host && " + Quoted(bin / "zat") + " /Whost game1 >/dev/null && " +
                            Quoted(bin / "zattool") + " publish site game1.ZAT");
    ASSERT_EQ(publish.exitCode, 0) << publish.output;
    // Each file under its name, or under the name with a hash of its bytes
    // that the site gives the files its index.html and zatplay-page.js load
    // (their own bytes then name the others so).
    const fs::path site = scratch.path() / "site" / "zatplay";
    for (const std::string file : ZATPLAY_PAGE_FILES) {
        SCOPED_TRACE(file);
        const std::string stem = file.substr(0, file.rfind('.')) + ".", extension = file.substr(file.rfind('.'));
        std::vector<fs::path> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(site)) {
            const std::string name = entry.path().filename().string();
            if (name == file || (name.starts_with(stem) && name.ends_with(extension) &&
                                 name.size() == stem.size() + 16 + extension.size())) {
                found.push_back(entry.path());
            }
        }
        ASSERT_EQ(found.size(), 1u);
        if (file != "index.html" && file != "zatplay-page.js") {
            EXPECT_EQ(ReadWholeFile(found[0]), ReadWholeFile(page / file));
        }
    }
}

// A folder compiled into a program (the build's, the source's, the page's
// the build was given) would name on every host a place that any local
// user may make. The programs are looked at as the packages ship them,
// stripped; a sanitizer build names its sources for its reports.
TEST(BuildPathsTest, NoProgramNamesAFolderOfItsBuild) {
    if (!ZAT_PACKAGED_BUILD) GTEST_SKIP() << "this build is not the one that is packaged";
    ScratchFolder scratch;
    std::vector<std::string> folders = {ZAT_BUILD_DIR, ZAT_SOURCE_DIR};
    if (!std::string(ZAT_WEB_PAGE_DIR).empty()) folders.push_back(ZAT_WEB_PAGE_DIR);
    for (const char* program : {"recorder/zat", "player/zatplay", "zattool/zattool", "tools/zat-samplegame"}) {
        const fs::path stripped = scratch.path() / "stripped";
        Command strip = Shell("strip -o " + Quoted(stripped) + " " + Quoted(fs::path(ZAT_BUILD_DIR) / program));
        ASSERT_EQ(strip.exitCode, 0) << strip.output;
        const std::string text = Shell("strings -n 6 " + Quoted(stripped)).output;
        for (const std::string& folder : folders) {
            EXPECT_EQ(text.find(folder), std::string::npos) << program << " names " << folder;
        }
    }
}

// Every page of the source, the installed ones and any other: groff with all
// its warnings, and mandoc's checker from warnings up (its style hints, such
// as source lines longer than 80 bytes, are left to taste).
TEST(ManualPagesTest, EveryPagePassesGroffAndMandoc) {
    ASSERT_TRUE(Available("groff") && Available("mandoc")) << "tools/install-deps.sh installs groff and mandoc";
    int pages = 0;
    for (const fs::directory_entry& file : fs::directory_iterator(fs::path(ZAT_SOURCE_DIR) / "packaging")) {
        if (file.path().extension() != ".1") continue;
        ++pages;
        Command groff = Shell("groff -man -ww -z " + Quoted(file.path()));
        EXPECT_EQ(groff.exitCode, 0) << file.path();
        EXPECT_EQ(groff.output, "") << file.path();
        Command mandoc = Shell("mandoc -Tlint -Wwarning " + Quoted(file.path()));
        EXPECT_EQ(mandoc.exitCode, 0) << file.path();
        EXPECT_EQ(mandoc.output, "") << file.path();
    }
    EXPECT_GE(pages, 4) << "the pages of zat, zatplay, zattool and zat-samplegame";
}
}  // namespace
