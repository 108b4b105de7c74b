// DataFolderLock.cpp: flock on the data folder's own descriptor.
#include "platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    // Close-on-exec: a helper the game starts (a URL opener, a scheduler) must not keep the
    // folder locked after the game has gone.
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    int rc;
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    held_ = rc == 0;
    takenByAnother_ = rc != 0 && errno == EWOULDBLOCK;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor drops the lock
}

}  // namespace platform
