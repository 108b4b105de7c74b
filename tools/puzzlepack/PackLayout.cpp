// PackLayout.cpp: the catalogue's line rules, mirrored so the checker reads lines as the game does.
#include "PackLayout.h"

#include <cstdio>

namespace pack {

bool isGoodName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    if (name.front() == ' ' || name.back() == ' ') return false;
    char previous = 'x';
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(name[i]);
        // Latin letters with accents (U+00C0 to U+00FF) are two UTF-8 bytes, 0xC3 then 0x80-0xBF;
        // the game's font has them.
        if (ch == 0xC3 && i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) {
            previous = name[++i];
            continue;
        }
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == ' ' ||
                        ch == '-' || ch == '.' || ch == '\'';
        // ".." would make the game's resource loader refuse the path.
        if (!ok || (ch == ' ' && previous == ' ') || (ch == '.' && previous == '.')) return false;
        previous = static_cast<char>(ch);
    }
    return true;
}

std::string lineFor(int index, const std::string& name, bool twin) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%03d_", index);
    return prefix + name + (twin ? kTwinSuffix : kSolutionSuffix);
}

std::optional<std::string> displayName(const std::string& line) {
    const size_t a = line.find('_');
    if (a == std::string::npos) return std::nullopt;
    const size_t b = line.find('#');
    if (b != std::string::npos) {
        if (b < a) return std::nullopt;
        return line.substr(a + 1, b - a - 1);
    }
    if (line.size() < a + 6) return std::nullopt;
    return line.substr(a + 1, line.size() - (a + 6));
}

std::string resourceStem(const std::string& line) {
    const size_t dot = line.rfind('.');
    return dot == std::string::npos ? std::string() : line.substr(0, dot);
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            if (start < text.size()) lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace pack
