// PackageTest.cpp: the game as a distribution installs it: the install rules into a scratch
// prefix, the Debian package unpacked into a scratch root, and the desktop entry and metainfo
// as desktop tools read them. The installed program must find its own data, not the source
// tree's, so each run changes the installed settings and looks for the change.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"
#include "support/Shell.h"

namespace {

namespace fs = std::filesystem;

using shellrun::Shell;
using shellrun::sh;

bool haveTool(const std::string& name) { return sh("command -v " + name).status == 0; }

std::pair<int, int> pngSize(const fs::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {0, 0};
    std::pair<int, int> size{int(image.width), int(image.height)};
    png_image_free(&image);
    return size;
}

// What of the maker's SDK lies under an installed prefix: its headers, archives and package
// files belong to the install component "sdk" alone, never to a player's install.
std::vector<std::string> sdkFilesUnder(const fs::path& usr) {
    std::vector<std::string> out;
    if (!fs::exists(usr)) return out;
    for (const auto& e : fs::recursive_directory_iterator(usr)) {
        std::string rel = fs::relative(e.path(), usr).generic_string();
        if (rel.rfind("include/", 0) == 0 || e.path().extension() == ".a" || rel.find("/cmake/") != std::string::npos)
            out.push_back(rel);
    }
    return out;
}

class Installed : public gamerun::GameFolder {
protected:
    Installed() : GameFolder("nonogram-package-") {}

    // The installed game, run from a folder without assets: its version, and one headless
    // frame drawn at the window size of the installed settings (changed here to 270x480).
    void playsFromItsOwnData(const fs::path& usr) {
        const fs::path settings = usr / "share/nonogram/assets/settings.json";
        ASSERT_TRUE(fs::exists(settings)) << settings;
        auto json = nlohmann::json::parse(gamerun::readText(settings));
        json["window"] = "270x480";
        std::ofstream(settings) << json.dump(2);

        const std::string exe = (usr / "bin/nonogram").string();
        auto version = sh(exe + " --version");
        EXPECT_EQ(version.status, 0) << version.out;
        EXPECT_EQ(version.out, "nonogram " + json["version"].get<std::string>() + "\n");

        fs::create_directories(dir / "elsewhere");
        auto frame = sh("cd '" + (dir / "elsewhere").string() + "' && '" + exe + "' --headless --frames 1 --data-dir '" +
                        (dir / "data").string() + "' --screenshot '" + (dir / "shot.png").string() + "'");
        EXPECT_EQ(frame.status, 0) << frame.out;
        EXPECT_EQ(pngSize(dir / "shot.png"), std::make_pair(270, 480)) << "the installed settings were not read";
        EXPECT_TRUE(fs::exists(usr / "bin/nonogram-backend"));
        auto backend = sh((usr / "bin/nonogram-backend").string() + " --version");
        EXPECT_EQ(backend.status, 0) << backend.out;
    }
};

TEST_F(Installed, TheInstallRulesGiveAGameThatFindsItsDataAndADesktopEntryThatValidates) {
    const fs::path usr = dir / "prefix/usr";
    auto install = sh("cmake --install '" NONOGRAM_BINARY_DIR "' --prefix '" + usr.string() + "'");
    ASSERT_EQ(install.status, 0) << install.out;
    EXPECT_EQ(sdkFilesUnder(usr), std::vector<std::string>{});
    playsFromItsOwnData(usr);

    const fs::path desktop = usr / "share/applications/com.velmor.nonogram.desktop";
    const fs::path metainfo = usr / "share/metainfo/com.velmor.nonogram.metainfo.xml";
    for (const char* icon : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256", "512x512"})
        EXPECT_TRUE(fs::exists(usr / "share/icons/hicolor" / icon / "apps/com.velmor.nonogram.png")) << icon;
    EXPECT_TRUE(fs::exists(usr / "share/man/man6/nonogram.6"));
    EXPECT_TRUE(fs::exists(usr / "share/doc/nonogram/copyright"));
    // The entry starts the installed program as a desktop one: its quit prompt ends the game.
    EXPECT_NE(gamerun::readText(desktop).find("\nExec=nonogram --platform desktop\n"), std::string::npos);
    if (!haveTool("desktop-file-validate") || !haveTool("appstreamcli"))
        GTEST_SKIP() << "desktop-file-validate or appstreamcli not installed (scripts/install-deps installs them)";
    auto entry = sh("desktop-file-validate '" + desktop.string() + "'");
    EXPECT_EQ(entry.status, 0) << entry.out;
    EXPECT_EQ(entry.out, "") << "warnings count too";
    auto meta = sh("appstreamcli validate --no-net '" + metainfo.string() + "'");
    EXPECT_EQ(meta.status, 0) << meta.out;
}

TEST_F(Installed, TheDebianPackagesNameWhatTheGameOpensAtRunTimeAndPlayUnpacked) {
    if (!haveTool("cpack") || !haveTool("dpkg-deb") || !haveTool("dpkg-shlibdeps"))
        GTEST_SKIP() << "cpack, dpkg-deb or dpkg-shlibdeps not installed (scripts/install-deps installs them)";
    const fs::path out = dir / "package";
    auto pack = sh("cd '" NONOGRAM_BINARY_DIR "' && cpack -G DEB -B '" + out.string() + "'");
    ASSERT_EQ(pack.status, 0) << pack.out;
    std::map<std::string, fs::path> debs;  // package name -> file
    for (const auto& e : fs::directory_iterator(out))
        if (e.path().extension() == ".deb") debs[sh("dpkg-deb -f '" + e.path().string() + "' Package").out] = e.path();
    ASSERT_EQ(debs.count("nonogram\n"), 1u) << pack.out;
    ASSERT_EQ(debs.count("nonogram-data\n"), 1u) << pack.out;

    auto depends = sh("dpkg-deb -f '" + debs["nonogram\n"].string() + "' Depends");
    ASSERT_EQ(depends.status, 0) << depends.out;
    // Opened with dlopen, so only the hand-written list can name them; the rest comes from
    // what the programs link.
    for (const char* lib : {"nonogram-data (=", "libcurl4", "libsdl2-mixer-2.0-0", "libsdl2-2.0-0", "libsqlite3-0"})
        EXPECT_NE(depends.out.find(lib), std::string::npos) << lib << " missing from: " << depends.out;
    EXPECT_EQ(sh("dpkg-deb -f '" + debs["nonogram-data\n"].string() + "' Architecture").out, "all\n");

    const fs::path root = dir / "root";
    for (const auto& [name, deb] : debs) {
        auto unpack = sh("dpkg-deb -x '" + deb.string() + "' '" + root.string() + "'");
        ASSERT_EQ(unpack.status, 0) << unpack.out;
    }
    EXPECT_EQ(sdkFilesUnder(root / "usr"), std::vector<std::string>{});
    playsFromItsOwnData(root / "usr");
}

}  // namespace
