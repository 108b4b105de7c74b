// Resources.h: read-only packaged resources (text, pictures, layouts) by path.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace platform {

// Paths are relative to the assets folder and may omit the extension ("level10",
// "Prefabs/UIDailyItem", "levels/10X10/cat#u1f431"); the first existing file among the
// path itself and the path with a known extension is used.
class Resources {
public:
    virtual ~Resources() = default;
    virtual std::optional<std::string> LoadText(const std::string& path) const = 0;
    virtual std::optional<std::vector<uint8_t>> LoadBytes(const std::string& path) const = 0;
    // nullopt for a missing file or one that is not a picture.
    virtual std::optional<Image> LoadImage(const std::string& path) const;
    // The same picture as 8-bit RGBA rows, top row first (what textures are made from).
    std::optional<Rgba8Image> LoadRgba8(const std::string& path) const;
    // Real file behind a path, when there is one (fonts, sounds for native players).
    virtual std::optional<std::filesystem::path> Locate(const std::string& path) const = 0;
};

class FileResources : public Resources {
public:
    explicit FileResources(std::filesystem::path root) : root_(std::move(root)) {}
    std::optional<std::string> LoadText(const std::string& path) const override;
    std::optional<std::vector<uint8_t>> LoadBytes(const std::string& path) const override;
    std::optional<std::filesystem::path> Locate(const std::string& path) const override;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// Reads a whole file; nullopt when it cannot be read.
std::optional<std::vector<uint8_t>> readFileBytes(const std::filesystem::path& path);

// Text files from outside (layouts, level lists, settings, scripts) are small; a larger one
// is damage or an attack, and is refused before it is read into memory.
constexpr size_t kMaxTextFileBytes = 4u << 20;
// Reads at most maxBytes of a file into out; false with the reason when it cannot be read or
// is larger than that.
bool readTextCapped(const std::filesystem::path& path, size_t maxBytes, std::string& out, std::string& error);

}  // namespace platform
