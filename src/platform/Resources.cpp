// Resources.cpp: resources from a folder on disk.
#include "platform/Resources.h"

#include <fstream>
#include <iterator>

#include "platform/Log.h"

namespace platform {

// Turns a resource path into bytes, text or a decoded picture. The picture loaders go through the
// virtual LoadBytes, so another source of resources gets them by supplying the bytes alone. For
// files on disk, Locate first settles which file a path means, then one of the two block readers
// fetches it; text has a size cap and bytes have none.
std::optional<Image> Resources::LoadImage(const std::string& path) const {
    auto bytes = LoadBytes(path);
    if (!bytes) return std::nullopt;
    return Image::decode(*bytes);
}

std::optional<Rgba8Image> Resources::LoadRgba8(const std::string& path) const {
    auto bytes = LoadBytes(path);
    if (!bytes) return std::nullopt;
    return Image::decodeRgba8(*bytes);
}

std::optional<std::vector<uint8_t>> readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // In blocks, not a byte at a time through stream iterators: the fonts alone are 1.5 MB,
    // read before the first picture.
    std::vector<uint8_t> data;
    std::error_code ec;
    // The size is only a hint for the reservation: when it cannot be had, or is 2 GiB or more, the
    // loop still reads to the end and the vector grows as needed.
    if (auto size = std::filesystem::file_size(path, ec); !ec && size < (size_t{1} << 31)) data.reserve(size);
    char buf[65536];
    while (in) {
        in.read(buf, sizeof buf);
        // The last read usually comes up short and fails the stream, yet its bytes count, so
        // gcount is appended before the loop tests the stream. A file of 70000 bytes arrives as
        // 65536 and then 4464.
        data.insert(data.end(), buf, buf + in.gcount());
    }
    // Reaching the end sets the eof and fail bits too, so only the bad bit tells a real read
    // error.
    if (in.bad()) return std::nullopt;
    return data;
}

bool readTextCapped(const std::filesystem::path& path, size_t maxBytes, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    out.clear();
    char buf[65536];
    while (in) {
        in.read(buf, sizeof buf);
        out.append(buf, static_cast<size_t>(in.gcount()));
        // Checked after each block, so an oversized file costs at most the cap plus one block of
        // memory. A file of exactly maxBytes passes.
        if (out.size() > maxBytes) {
            out.clear();
            error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
    }
    if (in.bad()) {
        error = "cannot read " + path.string();
        return false;
    }
    return true;
}

std::optional<std::filesystem::path> FileResources::Locate(const std::string& path) const {
    // A resource path never climbs out of the assets folder.
    if (path.empty() || path.find("..") != std::string::npos || path.front() == '/') return std::nullopt;
    // Order decides between files of the same name: the path as given wins, then .txt before
    // .json, and so on.
    static const char* kExtensions[] = {"", ".txt", ".json", ".png", ".csv", ".bytes", ".mp3", ".ogg", ".wav", ".ttf"};
    std::error_code ec;
    for (const char* ext : kExtensions) {
        std::filesystem::path p = root_ / (path + ext);
        // Folders do not count, so a folder "levels" does not hide "levels.json". With the error
        // code, a failed lookup moves on to the next extension instead of throwing.
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> FileResources::LoadBytes(const std::string& path) const {
    auto p = Locate(path);
    if (!p) return std::nullopt;
    return readFileBytes(*p);
}

std::optional<std::string> FileResources::LoadText(const std::string& path) const {
    auto p = Locate(path);
    if (!p) return std::nullopt;
    std::string text, error;
    if (!readTextCapped(*p, kMaxTextFileBytes, text, error)) {
        Log::error("resource " + path + ": " + error + "; not read");
        return std::nullopt;
    }
    return text;
}

}  // namespace platform
