// CsvUtil.cpp: line splitting, the header and the field scanner of the CSV dialect.
#include "sdk/config/CsvUtil.h"

namespace VelmorSDK {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Length of a quoted field starting at `pos` (outer quotes included), or 0 when none matches:
// a quote, one or more units (a non-quote character or a doubled quote), a quote. Units are
// taken greedily; at the end of the line the match falls back to before the last doubled
// quote, as a backtracking matcher would.
size_t quotedLength(std::string_view s, size_t pos) {
    if (pos >= s.size() || s[pos] != '"') return 0;
    size_t i = pos + 1;
    size_t lastPair = std::string_view::npos;
    while (i < s.size()) {
        if (s[i] != '"') {
            ++i;
        } else if (i + 1 < s.size() && s[i + 1] == '"') {
            lastPair = i;
            i += 2;
        } else {
            break;
        }
    }
    if (i < s.size()) return i > pos + 1 ? i + 1 - pos : 0;  // closing quote at i
    if (lastPair != std::string_view::npos && lastPair > pos + 1) return lastPair + 1 - pos;
    return 0;
}

}  // namespace

bool CsvUtil::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::vector<std::string_view> CsvUtil::SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0, i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(text.substr(start, i - start));
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string CsvUtil::RemoveSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!isSpace(c)) out += c;
    return out;
}

CsvUtil::Header CsvUtil::ParseHeader(std::string_view line) {
    Header header;
    std::vector<std::string> fields = EnumerateCsvLine(line);
    for (size_t col = 0; col < fields.size(); ++col) {
        std::string_view f = fields[col];
        while (!f.empty() && isSpace(f.front())) f.remove_prefix(1);
        while (!f.empty() && isSpace(f.back())) f.remove_suffix(1);
        if (!f.empty() && f.front() == '#') continue;
        std::string name = RemoveSpaces(f);
        bool replaced = false;
        for (auto& entry : header)
            if (entry.first == name) {
                entry.second = col;
                replaced = true;
            }
        if (!replaced) header.emplace_back(std::move(name), col);
    }
    return header;
}

std::vector<std::string> CsvUtil::EnumerateCsvLine(std::string_view line) {
    std::vector<std::string> fields;
    size_t pos = 0;
    while (pos < line.size()) {
        if (line[pos] == ',') {
            fields.emplace_back();
            ++pos;
            continue;
        }
        if (size_t q = quotedLength(line, pos)) {
            fields.emplace_back(line.substr(pos + 1, q - 2));
            pos += q;
        } else {
            size_t end = pos;
            while (end < line.size() && line[end] != ',' && line[end] != '\r' && line[end] != '\n') ++end;
            fields.emplace_back(line.substr(pos, end - pos));
            pos = end;
        }
        if (pos < line.size() && line[pos] == ',') ++pos;
    }
    return fields;
}

}  // namespace VelmorSDK
