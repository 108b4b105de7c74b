// SdlAudio.cpp: SDL2_mixer calls behind the Audio interface.
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace platform {

struct SdlAudio::Chunk {
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

namespace {
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

SdlAudio::SdlAudio(const Resources& resources) : resources_(resources) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("no sound device: ") + SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::warning(std::string("no sound device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(16);
    open_ = true;
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(static_cast<Mix_Music*>(music_));
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::missing(const std::string& path, std::filesystem::path& file) {
    auto found = resources_.Locate(path);
    if (found) {
        file = *found;
        return false;
    }
    if (warned_.insert(path).second) Log::warning("sound file not found: " + path);
    return true;
}

SdlAudio::Chunk* SdlAudio::chunk(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second.get();
    std::filesystem::path file;
    auto c = std::make_unique<Chunk>();
    if (open_ && !missing(path, file)) {
        c->chunk = Mix_LoadWAV(file.c_str());
        if (!c->chunk && warned_.insert(path).second) Log::warning("sound file unreadable: " + path + ": " + Mix_GetError());
    }
    return (chunks_[path] = std::move(c)).get();
}

void SdlAudio::PlayEffect(const std::string& path, float volume) {
    RecordingAudio::PlayEffect(path, volume);
    if (!open_) return;
    Chunk* c = chunk(path);
    if (!c->chunk) return;
    Mix_VolumeChunk(c->chunk, mixVolume(volume));
    Mix_PlayChannel(-1, c->chunk, 0);  // -1: the first free channel; none free drops it
}

int SdlAudio::PrepareEffect(const std::string& path) {
    if (open_) chunk(path);  // loaded now, so the first play does not wait on the disk
    return RecordingAudio::PrepareEffect(path);
}

void SdlAudio::PlayMusic(const std::string& path, bool loop) {
    RecordingAudio::PlayMusic(path, loop);
    if (!open_) return;
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(static_cast<Mix_Music*>(music_));
    music_ = nullptr;
    std::filesystem::path file;
    if (missing(path, file)) return;
    music_ = Mix_LoadMUS(file.c_str());
    if (!music_) {
        if (warned_.insert(path).second) Log::warning("music file unreadable: " + path + ": " + Mix_GetError());
        return;
    }
    applyMusicVolume();
    Mix_PlayMusic(static_cast<Mix_Music*>(music_), loop ? -1 : 1);
}

void SdlAudio::StopMusic() {
    RecordingAudio::StopMusic();
    if (open_) Mix_HaltMusic();
}

void SdlAudio::PauseMusic(bool paused) {
    RecordingAudio::PauseMusic(paused);
    if (!open_) return;
    if (paused) Mix_PauseMusic();
    else Mix_ResumeMusic();
}

void SdlAudio::SetMusicVolume(float volume) {
    RecordingAudio::SetMusicVolume(volume);
    applyMusicVolume();
}

void SdlAudio::SetMusicMute(bool mute) {
    RecordingAudio::SetMusicMute(mute);
    applyMusicVolume();
}

void SdlAudio::applyMusicVolume() {
    if (open_) Mix_VolumeMusic(musicMuted() ? 0 : mixVolume(MusicVolume()));
}

}  // namespace platform
