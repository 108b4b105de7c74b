// InstalledData.h: where an installed program's data lies, from the executable's own place,
// so an unpacked package works wherever it was put (a prefix, a scratch root, /usr).
#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

// The folder `relative` (e.g. "../share/nonogram/assets") beside the running executable's
// folder, when it exists.
inline std::optional<std::filesystem::path> installedData(const std::filesystem::path& relative) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    const std::filesystem::path folder = (exe.parent_path() / relative).lexically_normal();
    if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
    return folder;
}
