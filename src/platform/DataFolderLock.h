// DataFolderLock.h: one running instance of the game owns a data folder at a time. The lock is
// an advisory lock (flock) on the folder itself, so it needs no file of its own and works in a
// folder that cannot be written; the system drops it when the process ends, however it ends.
//   platform::DataFolderLock lock(dataDir);
//   if (!lock.held()) ...  // another instance has the folder: read it, write nothing
#pragma once

#include <filesystem>

namespace platform {

class DataFolderLock {
public:
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // False when another process holds the folder (or it could not be opened to lock it).
    bool held() const { return held_; }
    // Whether the folder is held by another process, as opposed to not lockable at all.
    bool takenByAnother() const { return takenByAnother_; }

private:
    int fd_ = -1;
    bool held_ = false;
    bool takenByAnother_ = false;
};

}  // namespace platform
