// LayersTest.cpp: the include lines of src/ against the layers of the design. Each file
// belongs to a layer by its folder; an include may only reach its own layer or one below:
//
//   app -> game -> sdk -> engine -> platform        (game also -> logic)
//   back end (platform/sdl, sqlite, curl, crypto, sandbox) -> engine, platform
//   logic (game/LineSolver, game/BoardRules): the standard library only
//
// and the outside libraries' headers (SDL, SQLite, libcurl, OpenSSL, httplib) only in the back
// end that binds them. A failure names the file and line of every edge that breaks this.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::set<std::string> kBackEnds = {"sdl", "sqlite", "curl", "crypto", "sandbox"};

// The layer of a path relative to src/ ("game/GameControl.h" -> "game").
std::string layerOf(const std::string& rel) {
    auto slash = rel.find('/');
    std::string top = slash == std::string::npos ? "" : rel.substr(0, slash);
    if (top == "app") return "app";
    if (top == "game" || top == "screens" || top == "audio" || top == "services") {
        std::string stem = fs::path(rel).stem().string();
        if (top == "game" && (stem == "LineSolver" || stem == "BoardRules")) return "logic";
        return "game";
    }
    if (top == "sdk") return "sdk";
    if (top == "engine") return "engine";
    if (top == "backends") {
        auto next = rel.find('/', slash + 1);
        return next == std::string::npos ? "" : "backend:" + rel.substr(slash + 1, next - slash - 1);
    }
    if (top == "platform") {
        auto next = rel.find('/', slash + 1);
        if (next != std::string::npos && kBackEnds.count(rel.substr(slash + 1, next - slash - 1)))
            return "backend:" + rel.substr(slash + 1, next - slash - 1);
        return "platform";
    }
    return "";
}

bool allowed(const std::string& from, const std::string& to) {
    if (from == to) return true;
    static const std::map<std::string, std::set<std::string>> below = {
        {"app", {"game", "logic", "sdk", "engine", "platform", "backend:*"}},
        {"game", {"logic", "sdk", "engine", "platform"}},
        {"sdk", {"engine", "platform"}},
        {"engine", {"platform"}},
        {"platform", {}},
        {"logic", {}},
        {"backend:*", {"engine", "platform"}},
    };
    std::string key = from.rfind("backend:", 0) == 0 ? "backend:*" : from;
    auto it = below.find(key);
    if (it == below.end()) return false;
    if (it->second.count(to)) return true;
    return to.rfind("backend:", 0) == 0 && it->second.count("backend:*");
}

// Which back end alone may include an outside library's header; "" for any other header.
std::string ownerOfSystemHeader(const std::string& header) {
    if (header.rfind("SDL", 0) == 0) return "backend:sdl";
    if (header.rfind("sqlite3", 0) == 0) return "backend:sqlite";
    if (header.rfind("curl/", 0) == 0) return "backend:curl";
    if (header.rfind("openssl/", 0) == 0) return "backend:crypto";
    if (header.rfind("httplib", 0) == 0) return "(none)";
    if (header.rfind("emscripten", 0) == 0) return "backend:web";
    return "";
}

// "engine/Bad.h:3: engine includes game/GameControl.h (layer game)" for each broken edge.
std::vector<std::string> violations(const fs::path& srcRoot) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> out;
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(srcRoot))
        if (e.is_regular_file() && (e.path().extension() == ".h" || e.path().extension() == ".cpp"))
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string rel = fs::relative(file, srcRoot).generic_string();
        std::string from = layerOf(rel);
        std::ifstream in(file);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            std::string target = m[2];
            std::string where = rel + ":" + std::to_string(n) + ": ";
            if (m[1] == "<") {
                std::string owner = ownerOfSystemHeader(target);
                if (!owner.empty() && owner != from)
                    out.push_back(where + from + " includes <" + target + ">, which only " + owner + " may");
                continue;
            }
            // A quoted include names a path under src/, or a file beside the includer.
            std::string resolved =
                fs::exists(srcRoot / target) ? target
                : fs::exists(file.parent_path() / target)
                    ? fs::relative(file.parent_path() / target, srcRoot).lexically_normal().generic_string()
                    : target;
            std::string to = layerOf(resolved);
            if (to.empty()) {
                out.push_back(where + "includes \"" + target + "\", which is in no layer");
                continue;
            }
            if (!allowed(from, to)) out.push_back(where + from + " includes " + resolved + " (layer " + to + ")");
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += l + "\n";
    return s;
}

TEST(Layers, EveryIncludeOfTheSourceTreeGoesDownOrStaysInItsLayer) {
    auto found = violations(fs::path(NONOGRAM_SOURCE_DIR) / "src");
    EXPECT_TRUE(found.empty()) << joined(found);
}

// A throw-away tree with one includer and, where the case needs it, the included file.
class LayersFixture : public ::testing::Test {
protected:
    LayersFixture() : root(fs::temp_directory_path() / ("nonogram-layers-" + std::to_string(::getpid()))) {
        fs::remove_all(root);
    }
    ~LayersFixture() override { fs::remove_all(root); }
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    fs::path root;
};

TEST_F(LayersFixture, NamesTheFileAndLineOfAnEdgeThatGoesUpOrSideways) {
    struct Case {
        const char* file;
        const char* include;
        const char* expected;  // "" when the edge is allowed
    };
    const Case cases[] = {
        {"engine/Bad.h", "\"game/GameControl.h\"", "engine/Bad.h:3: engine includes game/GameControl.h (layer game)"},
        {"game/Bad.cpp", "\"app/Launcher.h\"", "game/Bad.cpp:3: game includes app/Launcher.h (layer app)"},
        {"platform/Bad.h", "\"engine/Math.h\"", "platform/Bad.h:3: platform includes engine/Math.h (layer engine)"},
        {"sdk/core/Bad.h", "\"screens/UIDialog.h\"", "sdk/core/Bad.h:3: sdk includes screens/UIDialog.h (layer game)"},
        {"platform/sdl/Bad.cpp", "\"platform/sqlite/Store.h\"",
         "platform/sdl/Bad.cpp:3: backend:sdl includes platform/sqlite/Store.h (layer backend:sqlite)"},
        {"game/BoardRules.cpp", "\"engine/Math.h\"",
         "game/BoardRules.cpp:3: logic includes engine/Math.h (layer engine)"},
        {"game/Bad.cpp", "<SDL.h>", "game/Bad.cpp:3: game includes <SDL.h>, which only backend:sdl may"},
        {"platform/curl/Bad.cpp", "<sqlite3.h>",
         "platform/curl/Bad.cpp:3: backend:curl includes <sqlite3.h>, which only backend:sqlite may"},
        {"app/Good.cpp", "\"platform/sqlite/Store.h\"", ""},
        {"game/Good.cpp", "\"game/BoardRules.h\"", ""},
        {"platform/sdl/Good.cpp", "\"engine/Math.h\"", ""},
        {"platform/sqlite/Good.cpp", "<sqlite3.h>", ""},
        {"screens/Good.cpp", "\"sdk/core/Messenger.h\"", ""},
    };
    for (const Case& c : cases) {
        fs::remove_all(root);
        write(c.file, std::string("// a file\n\n#include ") + c.include + "\n");
        std::string inc = c.include;
        if (inc[0] == '"') write(inc.substr(1, inc.size() - 2), "#pragma once\n");
        auto found = violations(root);
        std::vector<std::string> expected;
        if (*c.expected) expected.push_back(c.expected);
        EXPECT_EQ(found, expected) << c.file << " " << c.include;
    }
}

}  // namespace
