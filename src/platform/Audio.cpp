// Audio.cpp: the recording back end.
#include "platform/Audio.h"

namespace platform {
namespace {
// Keeps a record of sounds instead of playing them: effects are logged by the file name cut out
// here, so "Sound/ui_click.mp3" becomes "ui_click.mp3", while music keeps its full path.
std::string fileName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

void RecordingAudio::PlayEffect(const std::string& path, float) { effects.push_back(fileName(path)); }

int RecordingAudio::PrepareEffect(const std::string& path) {
    prepared_.push_back(path);
    // Handles are positions in prepared_, so the first is 0.
    return static_cast<int>(prepared_.size()) - 1;
}

void RecordingAudio::PlayPrepared(int handle, float volume) {
    if (handle >= 0 && handle < static_cast<int>(prepared_.size())) PlayEffect(prepared_[handle], volume);
}

void RecordingAudio::PlayMusic(const std::string& path, bool) {
    music = path;
    musicPlaying_ = true;
    musicPaused_ = false;
}

}  // namespace platform
