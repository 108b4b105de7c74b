// LevelCatalogue.cpp: the level lists, picture pairs and names. The log and error texts keep
// the registry's name: players' reports and the tests know them by it.
#include "game/LevelCatalogue.h"

#include "platform/Log.h"
#include "platform/Resources.h"

using platform::Log;

// Reads three level lists and turns a level index into a picture pair or a display name.
// bindResources and then loadLists have to run before the other calls, which index the loaded
// lines. In the 10 and 15 lists, line s names the black picture and line s plus the list's offset
// its coloured twin, both looked up under path, which must already be set. Failures are logged and
// show as a false result, or as an imageName left unchanged or emptied.
void LevelCatalogue::loadLists() {
    lineArray10 = loadList("level10");
    Log::info(std::to_string(lineArray10.size()) + "___________10");
    lineArray15 = loadList("level15");
    Log::info(std::to_string(lineArray15.size()) + "_____________15");
    lineArray5 = loadList("level5");
}

// The loop runs one step past the last character to add the final line. Text ending in a line feed
// therefore yields an empty last line, and empty text yields one empty line.
std::vector<std::string> LevelCatalogue::SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return lines;
}

std::vector<std::string> LevelCatalogue::loadList(const char* name) {
    auto text = resources_ ? resources_->LoadText(name) : std::nullopt;
    if (!text) {
        Log::error(std::string("UIManage: level list '") + name + "' is missing");
        return {};
    }
    return SplitLines(*text);
}

bool LevelCatalogue::getTexture10(int s) { return loadPair(lineArray10, "level10", kOffset10, 10, s); }
bool LevelCatalogue::getTexture15(int s) { return loadPair(lineArray15, "level15", kOffset15, 15, s); }

bool LevelCatalogue::loadPair(const std::vector<std::string>& lines, const char* list, int offset, int n, int s) {
    textureBlack.reset();
    textureOri.reset();
    use.clear();
    const int count = static_cast<int>(lines.size());
    if (s < 0 || s >= count || s + offset >= count) {
        Log::error(std::string("UIManage: ") + list + " has no line " +
                   std::to_string(s < 0 || s >= count ? s : s + offset) + " for puzzle " + std::to_string(s));
        return false;
    }
    const std::string& line = lines[s];
    Log::info(line);
    // q counts from the end up to and including the last "."; the whole line without one.
    size_t dot = line.rfind('.');
    // For "12_cat#a.png" the dot is at 8 of 12 characters, so q is 4 and the path ends in
    // "12_cat#a". The twin is cut by the same q, so its ending must be as long as that of the
    // first line. Without a dot nothing of the line is left.
    size_t q = dot == std::string::npos ? line.size() : line.size() - dot;
    const std::string& twin = lines[s + offset];
    bool ok = true;
    use = path + "/" + line.substr(0, line.size() - q);
    textureBlack = loadPicture(use, std::string(list) + " line " + std::to_string(s), n, ok);
    use.clear();
    use = path + "/" + twin.substr(0, twin.size() >= q ? twin.size() - q : 0);
    textureOri = loadPicture(use, std::string(list) + " line " + std::to_string(s + offset), n, ok);
    return ok;
}

// Clears ok on failure but never sets it, so one flag covers both pictures of a pair. A picture of
// the wrong size is still returned; callers have to go by the flag.
std::optional<platform::Image> LevelCatalogue::loadPicture(const std::string& resourcePath, const std::string& what, int n,
                                                     bool& ok) {
    std::optional<platform::Image> image = resources_ ? resources_->LoadImage(resourcePath) : std::nullopt;
    if (!image) {
        Log::error("UIManage: picture '" + resourcePath + "' of " + what + " is missing or not a picture");
        ok = false;
    } else if (image->width != n || image->height != n) {
        Log::error("UIManage: picture '" + resourcePath + "' of " + what + " is " + std::to_string(image->width) +
                   " by " + std::to_string(image->height) + " pixels, not " + std::to_string(n) + " by " +
                   std::to_string(n));
        ok = false;
    }
    return image;
}

std::string LevelCatalogue::NameOfLine(const std::string& line) {
    const long len = static_cast<long>(line.size());
    size_t us = line.find('_');
    size_t hash = line.find('#');
    const long a = us == std::string::npos ? -1 : static_cast<long>(us);
    long start = a + 1;
    // In "12_cat#a.png", a is 2 and the hash is at 6, giving length 3 and "cat". Without a hash
    // the last five characters are dropped, which fits ".png" plus the carriage return that
    // SplitLines keeps.
    long length = hash != std::string::npos ? static_cast<long>(hash) - a - 1 : len - (a + 6);
    // Lines that do not have the list's layout would cut outside the text.
    if (length < 0 || start + length > len) return {};
    return line.substr(static_cast<size_t>(start), static_cast<size_t>(length));
}

// An index outside the list keeps the old imageName, while a line without a usable name empties
// it.
void LevelCatalogue::setName(const std::vector<std::string>& lines, const char* list, int s) {
    if (s < 0 || s >= static_cast<int>(lines.size())) {
        Log::error(std::string("UIManage: ") + list + " has no line " + std::to_string(s) + " to name");
        return;
    }
    std::string name = NameOfLine(lines[s]);
    if (name.empty())
        Log::error(std::string("UIManage: ") + list + " line " + std::to_string(s) + " has no name in it");
    imageName = name;
}

void LevelCatalogue::getName10(int s) { setName(lineArray10, "level10", s); }
void LevelCatalogue::getName15(int s) { setName(lineArray15, "level15", s); }

void LevelCatalogue::getName5(int s) {
    if (s < 0 || s >= static_cast<int>(lineArray5.size())) {
        Log::error("UIManage: level5 has no line " + std::to_string(s) + " to name");
        return;
    }
    // The whole line is the name here, so nothing is cut from it.
    imageName = lineArray5[s];
}
