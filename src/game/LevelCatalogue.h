// LevelCatalogue.h: the three level lists and what the board reads from them: a level index
// turned into the puzzle's picture pair and display name. The screen registry is the one that
// loads it at start-up (and so is one); the board reaches it through BoardScreens.
//
// Bad data (a missing list line, a picture that is missing, not a picture or not n by n
// pixels) logs an error naming the list line or file; getTexture10/15 then return false.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace platform {
class Resources;
}

class LevelCatalogue {
public:
    std::vector<std::string> lineArray5, lineArray10, lineArray15;
    std::string path;  // the folder of the current board size, set by the board's set-up
    std::optional<platform::Image> textureBlack;
    std::optional<platform::Image> textureOri;
    std::string imageName;
    std::string use;  // resource path of the last picture asked for

    static constexpr int kOffset10 = 435;  // first coloured twin in "level10"
    static constexpr int kOffset15 = 447;  // first coloured twin in "level15"

    // Where the lists and pictures are read from; nothing loads without it.
    void bindResources(const platform::Resources* resources) { resources_ = resources; }
    // The three lists, "level10" and "level15" with their line counts in the log.
    void loadLists();

    // Pair s into textureBlack / textureOri from `path`; false (with a logged error) when the
    // pair is not two n-by-n pictures.
    bool getTexture10(int s);
    bool getTexture15(int s);
    void getName10(int s);
    void getName15(int s);
    void getName5(int s);

    // The list split at line feeds only (a carriage return stays on its line).
    static std::vector<std::string> SplitLines(const std::string& text);
    // The display name in a "prefix_name#suffix.ext" line (see getName10).
    static std::string NameOfLine(const std::string& line);

private:
    const platform::Resources* resources_ = nullptr;
    bool loadPair(const std::vector<std::string>& lines, const char* list, int offset, int n, int s);
    std::optional<platform::Image> loadPicture(const std::string& resourcePath, const std::string& what, int n,
                                               bool& ok);
    void setName(const std::vector<std::string>& lines, const char* list, int s);
    std::vector<std::string> loadList(const char* name);
};
