// LayersTest.cpp: the include lines of src/ against the layers of the design. Each file
// belongs to a layer by its folder; an include may only reach its own layer or one below:
//
//   app -> screens -> game -> sdk -> engine -> platform      (game and screens also -> logic)
//   game: game/, audio/, services/ (audio and services below game/, which the cycle check holds)
//   back end (backends/sdl, sqlite, curl, crypto, sandbox, ...) -> engine, platform
//   logic (game/LineSolver, game/BoardRules): the standard library only
//
// Over the folders of src/ (back ends one each) the include graph has no cycle: a failure
// prints the cycle with one include line for each of its edges.
//
// and the outside libraries' headers (SDL, SQLite, libcurl, OpenSSL, httplib) only in the back
// end that binds them. platform/ holds the interfaces and plain implementations only: a folder
// under it other than sim/ is a back end in the wrong place. A failure names the file and line
// of every edge that breaks this.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The only folder platform/ may hold: the simulated clock the tests and headless runs share.
const std::set<std::string> kPlatformFolders = {"sim"};

// The layer of a path relative to src/ ("game/GameControl.h" -> "game").
std::string layerOf(const std::string& rel) {
    auto slash = rel.find('/');
    std::string top = slash == std::string::npos ? "" : rel.substr(0, slash);
    if (top == "app") return "app";
    if (top == "screens") return "screens";
    if (top == "game" || top == "audio" || top == "services") {
        std::string stem = fs::path(rel).stem().string();
        if (top == "game" && (stem == "LineSolver" || stem == "BoardRules")) return "logic";
        return "game";
    }
    if (top == "sdk") return "sdk";
    if (top == "engine") return "engine";
    if (top == "platform") return "platform";
    if (top == "backends") {
        auto next = rel.find('/', slash + 1);
        return next == std::string::npos ? "" : "backend:" + rel.substr(slash + 1, next - slash - 1);
    }
    return "";
}

bool allowed(const std::string& from, const std::string& to) {
    if (from == to) return true;
    static const std::map<std::string, std::set<std::string>> below = {
        {"app", {"screens", "game", "logic", "sdk", "engine", "platform", "backend:*"}},
        {"screens", {"game", "logic", "sdk", "engine", "platform"}},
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
    if (header.rfind("emscripten", 0) == 0) return "backend:web";
    if (header.rfind("httplib", 0) == 0) return "(none)";
    return "";
}

// A quoted include names a path under src/, or a file beside the includer.
std::string resolveInclude(const fs::path& srcRoot, const fs::path& file, const std::string& target) {
    if (fs::exists(srcRoot / target)) return target;
    if (fs::exists(file.parent_path() / target))
        return fs::relative(file.parent_path() / target, srcRoot).lexically_normal().generic_string();
    return target;
}

std::vector<fs::path> sourceFiles(const fs::path& srcRoot) {
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(srcRoot))
        if (e.is_regular_file() && (e.path().extension() == ".h" || e.path().extension() == ".cpp"))
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// "engine/Bad.h:3: engine includes game/GameControl.h (layer game)" for each broken edge.
std::vector<std::string> violations(const fs::path& srcRoot) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> out;
    for (const fs::path& file : sourceFiles(srcRoot)) {
        std::string rel = fs::relative(file, srcRoot).generic_string();
        std::string from = layerOf(rel);
        if (from == "platform") {
            auto slash = rel.find('/', std::string("platform/").size());
            if (slash != std::string::npos) {
                std::string folder = rel.substr(9, slash - 9);
                if (!kPlatformFolders.count(folder))
                    out.push_back(rel + ": platform/" + folder + "/ is a back end under platform/; back ends live in backends/");
            }
        }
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
            std::string resolved = resolveInclude(srcRoot, file, target);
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

// The folder of a path relative to src/ in the cycle check: its top folder, or
// "backends/NAME" for a back end; "" for a file at the top.
std::string folderOf(const std::string& rel) {
    auto slash = rel.find('/');
    if (slash == std::string::npos) return "";
    std::string top = rel.substr(0, slash);
    if (top != "backends") return top;
    auto next = rel.find('/', slash + 1);
    return next == std::string::npos ? "" : rel.substr(0, next);
}

// The first include cycle between folders, as "game -> screens -> game" and then one include
// line for each edge ("  game/A.cpp:3 includes screens/B.h"); "" when there is none.
std::string folderCycle(const fs::path& srcRoot) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::map<std::string, std::map<std::string, std::string>> edges;  // from -> to -> first include line
    for (const fs::path& file : sourceFiles(srcRoot)) {
        std::string rel = fs::relative(file, srcRoot).generic_string();
        std::string from = folderOf(rel);
        std::ifstream in(file);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            std::string resolved = resolveInclude(srcRoot, file, m[1]);
            std::string to = folderOf(resolved);
            if (from.empty() || to.empty() || to == from) continue;
            edges[from].emplace(to, rel + ":" + std::to_string(n) + " includes " + resolved);
        }
    }
    // Depth first, in name order so the same tree always reports the same cycle.
    std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path;
    std::string found;
    std::function<bool(const std::string&)> visit = [&](const std::string& at) {
        state[at] = 1;
        path.push_back(at);
        for (auto& [to, where] : edges[at]) {
            if (state[to] == 1) {
                auto start = std::find(path.begin(), path.end(), to);
                std::vector<std::string> cycle(start, path.end());
                cycle.push_back(to);
                for (size_t i = 0; i < cycle.size(); ++i) found += (i ? " -> " : "") + cycle[i];
                for (size_t i = 0; i + 1 < cycle.size(); ++i) found += "\n  " + edges[cycle[i]][cycle[i + 1]];
                return true;
            }
            if (state[to] == 0 && visit(to)) return true;
        }
        path.pop_back();
        state[at] = 2;
        return false;
    };
    std::vector<std::string> folders;
    for (auto& [from, tos] : edges) folders.push_back(from);
    for (const std::string& f : folders)
        if (state[f] == 0 && visit(f)) break;
    return found;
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

TEST(Layers, TheFoldersOfTheSourceTreeIncludeEachOtherWithoutACycle) {
    EXPECT_EQ(folderCycle(fs::path(NONOGRAM_SOURCE_DIR) / "src"), "");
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
        {"sdk/core/Bad.h", "\"screens/UIDialog.h\"", "sdk/core/Bad.h:3: sdk includes screens/UIDialog.h (layer screens)"},
        {"backends/sdl/Bad.cpp", "\"backends/sqlite/Store.h\"",
         "backends/sdl/Bad.cpp:3: backend:sdl includes backends/sqlite/Store.h (layer backend:sqlite)"},
        {"platform/sdl/Bad.cpp", "\"platform/Log.h\"",
         "platform/sdl/Bad.cpp: platform/sdl/ is a back end under platform/; back ends live in backends/"},
        {"platform/sim/Good.h", "\"platform/Log.h\"", ""},
        {"game/BoardRules.cpp", "\"engine/Math.h\"",
         "game/BoardRules.cpp:3: logic includes engine/Math.h (layer engine)"},
        {"game/Bad.cpp", "<SDL.h>", "game/Bad.cpp:3: game includes <SDL.h>, which only backend:sdl may"},
        {"backends/curl/Bad.cpp", "<sqlite3.h>",
         "backends/curl/Bad.cpp:3: backend:curl includes <sqlite3.h>, which only backend:sqlite may"},
        {"app/Good.cpp", "\"backends/sqlite/Store.h\"", ""},
        {"game/Good.cpp", "\"game/BoardRules.h\"", ""},
        {"backends/sdl/Good.cpp", "\"engine/Math.h\"", ""},
        {"backends/sqlite/Good.cpp", "<sqlite3.h>", ""},
        {"backends/web/Good.cpp", "\"platform/Http.h\"", ""},
        {"screens/Good.cpp", "\"sdk/core/Messenger.h\"", ""},
        {"game/Bad.cpp", "\"screens/UIGame.h\"", "game/Bad.cpp:3: game includes screens/UIGame.h (layer screens)"},
        {"audio/Bad.cpp", "\"screens/UIManage.h\"", "audio/Bad.cpp:3: game includes screens/UIManage.h (layer screens)"},
        {"services/Bad.h", "\"screens/ads/AdInit.h\"",
         "services/Bad.h:3: game includes screens/ads/AdInit.h (layer screens)"},
        {"sdk/ads/Bad.cpp", "\"screens/UIManage.h\"", "sdk/ads/Bad.cpp:3: sdk includes screens/UIManage.h (layer screens)"},
        {"screens/ads/Bad.cpp", "\"app/Launcher.h\"", "screens/ads/Bad.cpp:3: screens includes app/Launcher.h (layer app)"},
        {"screens/Good.cpp", "\"game/GameControl.h\"", ""},
        {"screens/ads/Good.cpp", "\"services/GAEvent.h\"", ""},
        {"screens/Good.cpp", "\"game/LineSolver.h\"", ""},
        {"app/Good.cpp", "\"screens/ScreenComponents.h\"", ""},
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

TEST_F(LayersFixture, AFolderCycleIsPrintedWithTheIncludeOfEachEdge) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> files;  // file, the file it includes ("" none)
        const char* expected;
    };
    const Case cases[] = {
        {{{"game/A.cpp", "screens/B.h"}, {"screens/B.h", "game/A.h"}, {"game/A.h", ""}},
         "game -> screens -> game\n  game/A.cpp:1 includes screens/B.h\n  screens/B.h:1 includes game/A.h"},
        {{{"audio/A.cpp", "game/B.h"}, {"game/B.h", "services/C.h"}, {"services/C.h", "audio/D.h"}, {"audio/D.h", ""}},
         "audio -> game -> services -> audio\n  audio/A.cpp:1 includes game/B.h\n  game/B.h:1 includes services/C.h\n"
         "  services/C.h:1 includes audio/D.h"},
        // Down a chain, and the folders of a back end and of a folder's own subfolder: no cycle.
        {{{"screens/A.cpp", "game/B.h"}, {"game/B.h", "engine/C.h"}, {"engine/C.h", ""}}, ""},
        {{{"backends/sdl/A.cpp", "backends/sqlite/B.h"}, {"backends/sqlite/B.h", "platform/C.h"}, {"platform/C.h", ""}},
         ""},
        {{{"screens/A.cpp", "screens/ads/B.h"}, {"screens/ads/B.h", "screens/A.h"}, {"screens/A.h", ""}}, ""},
    };
    for (const Case& c : cases) {
        fs::remove_all(root);
        for (auto& [file, included] : c.files)
            write(file, *included ? std::string("#include \"") + included + "\"\n" : "#pragma once\n");
        EXPECT_EQ(folderCycle(root), c.expected) << c.files.front().first;
    }
}

}  // namespace
