// PlayScriptTest.cpp: scripts/play, as make play runs it: the maker's servers start on a free
// port the game is then pointed at, a server that cannot start stops the script with its
// error, and the game's data stays where the game would keep it.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeScript(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    fs::permissions(p, fs::perms::owner_all);
}

class PlayScript : public ::testing::Test {
protected:
    PlayScript()
        : dir(fs::temp_directory_path() /
              ("play-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(getpid()))) {
        fs::remove_all(dir);
        // The game stands in as a script that writes its arguments, one a line, and whether the
        // address it was given answers.
        writeScript(dir / "build/apps/nonogram/nonogram",
                    "#!/usr/bin/env bash\n"
                    "printf '%s\\n' \"$@\" > '" + (dir / "args.txt").string() + "'\n"
                    "while [ $# -gt 0 ]; do\n"
                    "  if [ \"$1\" = --host ]; then port=${2##*:}\n"
                    "    if (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; then echo reachable >> '" +
                        (dir / "args.txt").string() + "'; fi\n"
                    "  fi\n"
                    "  shift\n"
                    "done\n");
    }
    ~PlayScript() override { fs::remove_all(dir); }

    // Runs the script with the environment words given (env syntax); its exit code.
    int play(const std::string& env) {
        std::string cmd = "env -u NONOGRAM_SITE -u NONOGRAM_SITE_PORT -u NONOGRAM_DATA_DIR XDG_DATA_HOME='" +
                          (dir / "xdg").string() + "' " + env + " bash '" NONOGRAM_SOURCE_DIR "/scripts/play' '" +
                          (dir / "build").string() + "' --headless extra > '" + (dir / "out.txt").string() +
                          "' 2>&1";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::vector<std::string> args() {
        std::vector<std::string> out;
        std::istringstream in(readAll(dir / "args.txt"));
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    static std::string after(const std::vector<std::string>& words, const std::string& flag) {
        for (size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] == flag) return words[i + 1];
        return {};
    }

    fs::path dir;
};

TEST_F(PlayScript, TheServersTakeAFreePortTheGameIsPointedAtEvenWithTheDefaultPortTaken) {
    fs::create_directories(dir / "build/apps/backend");
    fs::create_symlink(NONOGRAM_BACKEND_EXE, dir / "build/apps/backend/nonogram-backend");
    // Hold the game's default port, as another program may (when nothing else already does).
    int holder = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(18080);
    const bool held = bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(holder, 1) == 0;

    ASSERT_EQ(play(""), 0) << readAll(dir / "out.txt");
    auto words = args();
    const std::string host = after(words, "--host");
    ASSERT_EQ(host.rfind("http://127.0.0.1:", 0), 0u) << readAll(dir / "out.txt");
    if (held) {
        EXPECT_NE(host, "http://127.0.0.1:18080");
    }
    EXPECT_NE(readAll(dir / "out.txt").find("play: the maker's servers at " + host), std::string::npos);
    EXPECT_EQ(words.back(), "reachable") << "the game was pointed at the server the script started";
    // The data folder is the game's own choice (XDG_DATA_HOME): the script names none.
    EXPECT_EQ(after(words, "--data-dir"), "");
    EXPECT_NE(std::find(words.begin(), words.end(), "extra"), words.end());
    close(holder);

    ASSERT_EQ(play("NONOGRAM_DATA_DIR='" + (dir / "data").string() + "'"), 0) << readAll(dir / "out.txt");
    EXPECT_EQ(after(args(), "--data-dir"), (dir / "data").string());
}

TEST_F(PlayScript, AServerThatCannotStartStopsTheScriptWithItsError) {
    writeScript(dir / "build/apps/backend/nonogram-backend",
                "#!/usr/bin/env bash\necho 'nonogram-backend: cannot bind 127.0.0.1: boom' >&2\nexit 3\n");
    EXPECT_NE(play(""), 0);
    const std::string out = readAll(dir / "out.txt");
    EXPECT_NE(out.find("cannot bind 127.0.0.1: boom"), std::string::npos) << out;
    EXPECT_NE(out.find("play: nonogram-backend did not start"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir / "args.txt")) << "the game did not start";
}

}  // namespace
