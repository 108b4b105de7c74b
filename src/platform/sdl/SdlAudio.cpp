// SdlAudio.cpp: SDL2_mixer calls behind the Audio interface.
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace platform {

// Plays effects and one music stream through SDL_mixer, opening the device on a background thread
// so that the caller does not wait for it. The play calls run Open, which starts that thread, and
// then Settle, which joins it once openerDone_ is set and turns its result into open_, the flag
// that gates playback. Until then wishes are only kept: prepared_ holds effect paths, and
// musicPath_, musicLoop_ and musicPaused_ describe the music, for Settle to act on. RecordingAudio
// is told of each request, device or not.
struct SdlAudio::Chunk {
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

namespace {
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

SdlAudio::SdlAudio(const Resources& resources) : resources_(resources) {}

void SdlAudio::Open() {
    // The thread stays joinable until Settle joins it and sets settled_, so the device is tried
    // once, even when that try fails.
    if (opener_.joinable() || settled_) return;
    opener_ = std::thread([this] {
        // A failed open can stall for a tenth of a second in its teardown: here, not in a frame.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            // Copied here because SDL keeps its error text per thread; Settle, on another thread,
            // could not read it.
            openError_ = SDL_GetError();
        } else {
            Mix_Init(MIX_INIT_MP3);
            if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                openError_ = Mix_GetError();
                Mix_Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            } else {
                Mix_AllocateChannels(16);
                opened_ = true;
            }
        }
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;  // an idle loop runs a frame and settles
        SDL_PushEvent(&wake);
        SDL_TLSCleanup();  // SDL's per-thread state (its error text) goes with the thread
        openerDone_ = true;
    });
}

bool SdlAudio::musicPlaying() const { return open_ && Mix_PlayingMusic() != 0; }

void SdlAudio::Settle() {
    if (settled_ || !openerDone_) return;
    opener_.join();
    settled_ = true;
    if (!opened_) {
        Log::warning("no sound device: " + openError_);
        return;
    }
    open_ = true;
    // Needs open_ set first: with it false, chunk() would cache an empty entry and the effect
    // would stay silent.
    for (const std::string& path : prepared_) chunk(path);
    prepared_.clear();
    applyMusicVolume();
    if (!musicPath_.empty()) {
        // startMusic begins a running stream, so a pause requested before the device was ready is
        // applied again afterwards.
        bool paused = musicPaused_;
        startMusic();
        if (paused) Mix_PauseMusic();
    }
}

SdlAudio::~SdlAudio() {
    // Destroying a joinable std::thread ends the program, so wait for the opener, then take over
    // its result in case Settle did not get to it.
    if (opener_.joinable()) opener_.join();
    open_ = opened_;
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(static_cast<Mix_Music*>(music_));
    // Emptied by hand while the mixer is open; left to member destruction, the chunks would be
    // freed after Mix_CloseAudio.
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

// Does not return null. A failed load is cached as a Chunk with a null pointer, so a bad path is
// tried once and callers must test c->chunk.
SdlAudio::Chunk* SdlAudio::chunk(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second.get();
    std::filesystem::path file;
    auto c = std::make_unique<Chunk>();
    if (open_ && !missing(path, file)) {
        c->chunk = Mix_LoadWAV(file.c_str());
        if (!c->chunk && warned_.insert(path).second)
            Log::warning("sound file unreadable: " + path + ": " + Mix_GetError());
    }
    return (chunks_[path] = std::move(c)).get();
}

void SdlAudio::PlayEffect(const std::string& path, float volume) {
    RecordingAudio::PlayEffect(path, volume);
    Open();
    Settle();
    // An effect asked for before the device is ready is recorded but not queued, as it would sound
    // too late.
    if (!open_) return;
    Chunk* c = chunk(path);
    if (!c->chunk) return;
    Mix_VolumeChunk(c->chunk, mixVolume(volume));
    Mix_PlayChannel(-1, c->chunk, 0);  // -1: the first free channel; none free drops it
}

int SdlAudio::PrepareEffect(const std::string& path) {
    // Loaded now, so the first play does not wait on the disk (or as soon as the device is open).
    if (open_)
        chunk(path);
    else
        prepared_.push_back(path);
    return RecordingAudio::PrepareEffect(path);
}

void SdlAudio::PlayMusic(const std::string& path, bool loop) {
    RecordingAudio::PlayMusic(path, loop);
    musicPath_ = path;
    musicLoop_ = loop;
    musicPaused_ = false;
    Open();
    Settle();
    if (open_) startMusic();
}

void SdlAudio::startMusic() {
    std::string path = musicPath_;
    bool loop = musicLoop_;
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(static_cast<Mix_Music*>(music_));
    // Cleared at once, so the early returns below leave no freed pointer for the next call or the
    // destructor.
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
    // Without this, Settle would start music that was stopped while the device was still opening.
    musicPath_.clear();
    if (open_) Mix_HaltMusic();
}

void SdlAudio::PauseMusic(bool paused) {
    RecordingAudio::PauseMusic(paused);
    musicPaused_ = paused;
    if (!open_) return;
    if (paused)
        Mix_PauseMusic();
    else
        Mix_ResumeMusic();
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
    // Muting sets only the mixer's volume to 0; MusicVolume() is read again on unmuting.
    if (open_) Mix_VolumeMusic(musicMuted() ? 0 : mixVolume(MusicVolume()));
}

}  // namespace platform
