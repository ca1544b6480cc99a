// The Debian packages that CPack builds (the PackagingBuildsTheDebs test puts
// them into ZAT_DEBS_DIR): zat for a headless host, without SDL; zatplay, the
// window player; zat-web, the web player's page, when the build was given
// it. Each holds its own files and no other's, says what it depends on, and
// lintian finds nothing to report in any of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

bool WebPageGiven() {
    return std::string(ZAT_WEB_PAGE_DIR) != "";
}

// The package's .deb in ZAT_DEBS_DIR, empty when there is none.
fs::path PackageFile(const std::string& package) {
    for (const fs::directory_entry& file : fs::directory_iterator(ZAT_DEBS_DIR)) {
        std::string name = file.path().filename().string();
        if (file.path().extension() == ".deb" && name.rfind(package + "_", 0) == 0) return file.path();
    }
    return {};
}

std::string Field(const fs::path& deb, const std::string& field) {
    std::string value = Shell("dpkg-deb -f " + Quoted(deb) + " " + field).output;
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

// The paths of the package's files (not its folders), as "/usr/bin/zat".
std::set<std::string> Files(const fs::path& deb) {
    std::set<std::string> files;
    std::istringstream listing(Shell("dpkg-deb --fsys-tarfile " + Quoted(deb) + " | tar -t --no-recursion").output);
    std::string line;
    while (std::getline(listing, line)) {
        if (line.empty() || line.back() == '/') continue;
        files.insert(line.substr(line.find('/')));
    }
    return files;
}

struct Expected {
    const char* package;
    const char* section;
    const char* architecture;        // "any": the machine's
    std::vector<std::string> files;  // besides its copyright file and changelog
};

// zattool's JSON Schemas, each of doc/json/ in the zat package.
std::vector<std::string> Schemas() {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(fs::path(ZAT_SOURCE_DIR) / "doc" / "json")) {
        files.push_back("/usr/share/doc/zat/json/" + entry.path().filename().string());
    }
    return files;
}

std::vector<std::string> Joined(std::vector<std::string> files, const std::vector<std::string>& more) {
    files.insert(files.end(), more.begin(), more.end());
    return files;
}

const std::vector<Expected>& ExpectedPackages() {
    static const std::vector<Expected> packages = {
        {"zat", "utils", "any",
         Joined({"/usr/bin/zat", "/usr/bin/zattool", "/usr/bin/zat-samplegame", "/usr/share/doc/zat/ZAT210.DOC",
                 "/usr/share/man/man1/zat.1.gz", "/usr/share/man/man1/zattool.1.gz",
                 "/usr/share/man/man1/zat-samplegame.1.gz"},
                Schemas())},
        {"zatplay",
         "x11",
         "any",
         {"/usr/bin/zatplay", "/usr/share/man/man1/zatplay.1.gz", "/usr/share/applications/zatplay.desktop",
          "/usr/share/icons/hicolor/scalable/apps/zatplay.svg", "/usr/share/mime/packages/zat-movie.xml"}},
        {"zat-web",
         "web",
         "all",
         {"/usr/share/zat/web/index.html", "/usr/share/zat/web/zatplay.js", "/usr/share/zat/web/zatplay-page.js",
          "/usr/share/zat/web/zatplay-story.js", "/usr/share/zat/web/zatplay.css", "/usr/share/zat/web/favicon.svg"}},
    };
    return packages;
}

class PackageTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Available("dpkg-deb")) << "tools/install-deps.sh installs dpkg-dev";
        ASSERT_TRUE(fs::is_directory(ZAT_DEBS_DIR)) << "the PackagingBuildsTheDebs test builds them";
    }
};

TEST_F(PackageTest, EachPackageHoldsItsOwnFilesAndNoOthers) {
    std::map<std::string, std::string> owner;  // file -> the package that holds it
    for (const Expected& expected : ExpectedPackages()) {
        fs::path deb = PackageFile(expected.package);
        if (std::string(expected.package) == "zat-web" && !WebPageGiven()) {
            EXPECT_TRUE(deb.empty()) << "no web page was given, yet there is " << deb;
            continue;
        }
        ASSERT_FALSE(deb.empty()) << expected.package;
        std::set<std::string> files = Files(deb);
        std::string doc = std::string("/usr/share/doc/") + expected.package + "/";
        std::vector<std::string> wanted = expected.files;
        wanted.push_back(doc + "copyright");
        wanted.push_back(doc + "changelog.Debian.gz");
        for (const std::string& file : wanted) EXPECT_TRUE(files.count(file)) << expected.package << ": " << file;
        for (const std::string& file : files) {
            auto [held, first] = owner.emplace(file, expected.package);
            EXPECT_TRUE(first) << file << " is in " << held->second << " and in " << expected.package;
        }
    }
    // The one SDL program is the window player.
    EXPECT_EQ(owner["/usr/bin/zatplay"], "zatplay");
    EXPECT_EQ(owner["/usr/bin/zattool"], "zat");
}

TEST_F(PackageTest, ControlFieldsNameTheVersionSectionAndMaintainer) {
    std::string changelog =
        Shell("dpkg-parsechangelog -S Version -l " + Quoted(fs::path(ZAT_SOURCE_DIR) / "packaging" / "changelog"))
            .output;
    EXPECT_EQ(changelog, std::string(ZAT_DEBIAN_VERSION) + "\n") << "the changelog's newest entry is the version";
    for (const Expected& expected : ExpectedPackages()) {
        fs::path deb = PackageFile(expected.package);
        if (deb.empty() && !WebPageGiven()) continue;
        ASSERT_FALSE(deb.empty()) << expected.package;
        EXPECT_EQ(Field(deb, "Package"), expected.package);
        EXPECT_EQ(Field(deb, "Version"), ZAT_DEBIAN_VERSION) << expected.package;
        EXPECT_EQ(Field(deb, "Section"), expected.section) << expected.package;
        std::string architecture = expected.architecture;
        if (architecture == "any") architecture = Shell("dpkg --print-architecture").output;
        if (!architecture.empty() && architecture.back() == '\n') architecture.pop_back();
        EXPECT_EQ(Field(deb, "Architecture"), architecture) << expected.package;
        std::string maintainer = Field(deb, "Maintainer");
        EXPECT_NE(maintainer.find(" <"), std::string::npos) << maintainer << ": a name and an address";
        EXPECT_EQ(maintainer.find("localhost"), std::string::npos) << maintainer;
        // Every line of the long description fits an 80-column terminal.
        std::istringstream description(Field(deb, "Description"));
        std::string line;
        while (std::getline(description, line)) EXPECT_LE(line.size(), 80u) << expected.package << ": " << line;
    }
}

TEST_F(PackageTest, OnlyTheWindowPlayerPullsInSdl) {
    fs::path zat = PackageFile("zat");
    fs::path zatplay = PackageFile("zatplay");
    ASSERT_FALSE(zat.empty());
    ASSERT_FALSE(zatplay.empty());
    std::string zatDepends = Field(zat, "Depends");
    EXPECT_NE(zatDepends.find("libc6"), std::string::npos) << zatDepends;
    EXPECT_EQ(zatDepends.find("sdl"), std::string::npos) << zatDepends;
    EXPECT_EQ(zatDepends.find("zatplay"), std::string::npos) << zatDepends;
    std::string playDepends = Field(zatplay, "Depends");
    EXPECT_NE(playDepends.find("libsdl2-2.0-0"), std::string::npos) << playDepends;
    // The player's help screen sends the user to the guide, which zat holds.
    EXPECT_NE(playDepends.find("zat (= " ZAT_DEBIAN_VERSION ")"), std::string::npos) << playDepends;
    if (WebPageGiven()) {
        fs::path web = PackageFile("zat-web");
        ASSERT_FALSE(web.empty());
        EXPECT_EQ(Field(web, "Depends"), "") << "the page is static files";
    }

    // The packaged programs still run once stripped.
    ScratchFolder root;
    ASSERT_EQ(Shell("dpkg-deb -x " + Quoted(zat) + " " + Quoted(root.path())).exitCode, 0);
    Command version = Shell(Quoted(root.path() / "usr" / "bin" / "zattool") + " --version");
    EXPECT_EQ(version.exitCode, 0) << version.output;
    Command usage = Shell(Quoted(root.path() / "usr" / "bin" / "zat") + " /?");
    EXPECT_EQ(usage.exitCode, 99) << usage.output;
}

// lintian, as Debian checks its own packages: no error and no warning
// (informational tags are not shown). The sanitizer and fuzz builds are not
// hardened the way a package is, so it runs on the build that is packaged.
TEST_F(PackageTest, LintianReportsNothing) {
    if (!ZAT_PACKAGED_BUILD) GTEST_SKIP() << "this build is not the one that is packaged (no hardening)";
    ASSERT_TRUE(Available("lintian")) << "tools/install-deps.sh installs lintian";
    std::string debs;
    for (const fs::directory_entry& file : fs::directory_iterator(ZAT_DEBS_DIR)) {
        if (file.path().extension() == ".deb") debs += " " + Quoted(file.path());
    }
    ASSERT_FALSE(debs.empty());
    Command lintian = Shell("lintian --fail-on error,warning" + debs);
    EXPECT_EQ(lintian.exitCode, 0) << lintian.output;
    // As root (CI), lintian says so first; that is all it may say.
    std::string root = "running with root privileges is not recommended!\n";
    if (lintian.output.rfind(root, 0) == 0) lintian.output.erase(0, root.size());
    EXPECT_EQ(lintian.output, "");
}

}  // namespace
