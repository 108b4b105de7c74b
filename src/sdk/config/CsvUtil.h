// CsvUtil.h: the remote-configuration CSV dialect.
//   - Lines end at LF, CR or CR LF; a field never spans lines.
//   - The first line is the header: fields trimmed, "#..." columns skipped (they still count),
//     other names stripped of all white space; a repeated name uses its later column.
//   - Each further line is one record; for each header name the field at its column is
//     assigned, as read, to the record's members of that name (ignoring case). A row too short
//     for a column logs "CsvUtil: error parsing line '<line>': not enough fields" (strict).
//     Records with nothing assigned are dropped.
//   - Fields: an empty field before a comma; a quoted field ("..." with "" kept doubled);
//     otherwise everything up to the next comma. A trailing comma adds no field.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "sdk/config/CsvMember.h"

namespace VelmorSDK {

class CsvUtil {
public:
    // Header names in header order with their zero-based columns.
    using Header = std::vector<std::pair<std::string, size_t>>;

    // The records of the text; nullopt when the text has no header line at all.
    template <class T>
    static std::optional<std::vector<T>> LoadObjects(std::string_view text, bool strict);

    static std::vector<std::string_view> SplitLines(std::string_view text);
    static Header ParseHeader(std::string_view line);
    static std::vector<std::string> EnumerateCsvLine(std::string_view line);
    static std::string RemoveSpaces(std::string_view text);
    static std::string ParseString(std::string_view text) { return std::string(text); }

    // Fills a record from one line; true when any member was assigned.
    template <class T>
    static bool ParseLineToObject(std::string_view line, const Header& header, bool strict, T& record);
    // Assigns the text to the first property and the first field named like `name`.
    template <class T>
    static bool SetField(T& record, const std::string& name, std::string_view text);

    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
};

template <class T>
std::optional<std::vector<T>> CsvUtil::LoadObjects(std::string_view text, bool strict) {
    std::vector<std::string_view> lines = SplitLines(text);
    if (lines.empty()) return std::nullopt;
    Header header = ParseHeader(lines.front());
    std::vector<T> out;
    out.reserve(lines.size() - 1);
    for (size_t i = 1; i < lines.size(); ++i) {
        T record{};
        if (ParseLineToObject(lines[i], header, strict, record)) out.push_back(std::move(record));
    }
    return out;
}

template <class T>
bool CsvUtil::ParseLineToObject(std::string_view line, const Header& header, bool strict, T& record) {
    std::vector<std::string> fields = EnumerateCsvLine(line);
    bool assigned = false;
    for (const auto& [name, column] : header) {
        if (column < fields.size()) {
            assigned = SetField(record, name, fields[column]) || assigned;
        } else if (strict) {
            platform::Log::warning("CsvUtil: error parsing line '" + std::string(line) + "': not enough fields");
        }
    }
    return assigned;
}

template <class T>
bool CsvUtil::SetField(T& record, const std::string& name, std::string_view text) {
    bool assigned = false;
    for (bool properties : {true, false}) {
        for (const auto& m : T::CsvMembers()) {
            if (m.isProperty != properties || !EqualsIgnoreCase(m.name, name)) continue;
            record.*(m.member) = ParseString(text);
            assigned = true;
            break;
        }
    }
    return assigned;
}

}  // namespace VelmorSDK
