// SdlAudio.cpp: SDL2_mixer calls behind the Audio interface.
#include "backends/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace platform {

// The mixer functions this back end calls, resolved when the device opens: the game does not
// load SDL2_mixer (and its codec libraries) before it makes a sound.
struct SdlAudio::MixApi {
    int (*Init)(int);
    void (*Quit)();
    int (*OpenAudio)(int, Uint16, int, int);
    void (*CloseAudio)();
    int (*AllocateChannels)(int);
    Mix_Chunk* (*LoadWAV_RW)(SDL_RWops*, int);
    void (*FreeChunk)(Mix_Chunk*);
    int (*VolumeChunk)(Mix_Chunk*, int);
    int (*PlayChannelTimed)(int, Mix_Chunk*, int, int);
    int (*HaltChannel)(int);
    Mix_Music* (*LoadMUS)(const char*);
    void (*FreeMusic)(Mix_Music*);
    int (*PlayMusic)(Mix_Music*, int);
    int (*HaltMusic)();
    void (*PauseMusic)();
    void (*ResumeMusic)();
    int (*PlayingMusic)();
    int (*PausedMusic)();
    int (*Playing)(int);
    int (*VolumeMusic)(int);
    void (*ChannelFinished)(void (*)(int));
    void (*HookMusicFinished)(void (*)());
};

struct SdlAudio::Chunk {
    const MixApi* mix = nullptr;
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) mix->FreeChunk(chunk);
    }
};

namespace {
template <class F>
bool resolve(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// A sound that ends on the mixer's thread wakes an idle loop, whose next frame pauses the
// device if nothing else plays.
void wakeLoop() {
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}
void onChannelFinished(int) { wakeLoop(); }

// The device the mixer opened: the mixer does not tell, and it is the only one this process
// opens, so it is the one that plays.
SDL_AudioDeviceID mixerDevice() {
    for (SDL_AudioDeviceID id = 2; id < 32; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    return 0;
}
}  // namespace

// Each library name is opened once per process and kept; nullptr (with the reason) when it
// cannot be. Called on the opener thread.
const SdlAudio::MixApi* SdlAudio::loadMixer(const std::string& library, std::string& why) {
    static std::mutex mutex;
    static std::map<std::string, std::pair<std::unique_ptr<MixApi>, std::string>> loaded;
    std::lock_guard lock(mutex);
    if (auto it = loaded.find(library); it != loaded.end()) {
        why = it->second.second;
        return it->second.first.get();
    }
    std::unique_ptr<MixApi> api;
    if (void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        auto m = std::make_unique<MixApi>();
        const char* missing = nullptr;
        auto need = [&](const char* name, auto& fn) {
            if (!missing && !resolve(lib, name, fn)) missing = name;
        };
        need("Mix_Init", m->Init);
        need("Mix_Quit", m->Quit);
        need("Mix_OpenAudio", m->OpenAudio);
        need("Mix_CloseAudio", m->CloseAudio);
        need("Mix_AllocateChannels", m->AllocateChannels);
        need("Mix_LoadWAV_RW", m->LoadWAV_RW);
        need("Mix_FreeChunk", m->FreeChunk);
        need("Mix_VolumeChunk", m->VolumeChunk);
        need("Mix_PlayChannelTimed", m->PlayChannelTimed);
        need("Mix_HaltChannel", m->HaltChannel);
        need("Mix_LoadMUS", m->LoadMUS);
        need("Mix_FreeMusic", m->FreeMusic);
        need("Mix_PlayMusic", m->PlayMusic);
        need("Mix_HaltMusic", m->HaltMusic);
        need("Mix_PauseMusic", m->PauseMusic);
        need("Mix_ResumeMusic", m->ResumeMusic);
        need("Mix_PlayingMusic", m->PlayingMusic);
        need("Mix_PausedMusic", m->PausedMusic);
        need("Mix_Playing", m->Playing);
        need("Mix_VolumeMusic", m->VolumeMusic);
        need("Mix_ChannelFinished", m->ChannelFinished);
        need("Mix_HookMusicFinished", m->HookMusicFinished);
        if (missing) {
            why = std::string(missing) + " not found in " + library;
            dlclose(lib);
        } else {
            api = std::move(m);
        }
    } else {
        const char* e = dlerror();
        why = "cannot load " + library + ": " + (e ? e : "not found");
    }
    auto& slot = loaded[library];
    slot = {std::move(api), why};
    return slot.first.get();
}

SdlAudio::SdlAudio(const Resources& resources, std::string mixerLibrary)
    : resources_(resources), mixerLibrary_(std::move(mixerLibrary)) {}

void SdlAudio::Open() {
    if (opener_.joinable() || settled_) return;
    opener_ = std::thread([this] {
        // A failed open can stall for a tenth of a second in its teardown: here, not in a frame.
        // The device first: with none there is nothing to play, and the mixer's codec libraries
        // (some thirty files and megabytes of pages) are not worth loading.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            openError_ = SDL_GetError();
        } else if (!(mix_ = loadMixer(mixerLibrary_, openError_))) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);  // openError_ says why; no sound this run
        } else {
            mix_->Init(MIX_INIT_MP3);
            if (mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                openError_ = Mix_GetError();
                mix_->Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            } else {
                mix_->AllocateChannels(16);
                mix_->ChannelFinished(&onChannelFinished);
                mix_->HookMusicFinished(&wakeLoop);
                device_ = mixerDevice();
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

bool SdlAudio::musicPlaying() const { return open_ && mix_->PlayingMusic() != 0; }

bool SdlAudio::devicePaused() const {
    return open_ && held_ && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PAUSED;
}

void SdlAudio::pauseWhileQuiet() {
    if (!open_ || device_ == 0) return;
    const bool music = music_ && mix_->PlayingMusic() && !mix_->PausedMusic() && !musicMuted() &&
                       mixVolume(MusicVolume()) > 0;
    const bool quiet = !music && mix_->Playing(-1) == 0;
    if (quiet == held_) return;
    // A paused device's thread still wakes for every buffer to hand the driver silence; held
    // locked, it waits on the lock instead and costs nothing until a sound is asked for.
    if (quiet) {
        SDL_PauseAudioDevice(device_, 1);
        SDL_LockAudioDevice(device_);
    } else {
        SDL_UnlockAudioDevice(device_);
        SDL_PauseAudioDevice(device_, 0);
    }
    held_ = quiet;
}

void SdlAudio::Settle() {
    if (settled_) pauseWhileQuiet();
    if (settled_ || !openerDone_) return;
    opener_.join();
    settled_ = true;
    if (!opened_) {
        Log::warning("no sound device: " + openError_);
        return;
    }
    open_ = true;
    for (const std::string& path : prepared_) chunk(path);
    prepared_.clear();
    applyMusicVolume();
    if (!musicPath_.empty()) {
        bool paused = musicPaused_;
        startMusic();
        if (paused) mix_->PauseMusic();
    }
    pauseWhileQuiet();
}

SdlAudio::~SdlAudio() {
    if (opener_.joinable()) opener_.join();
    open_ = opened_;
    if (!open_) return;
    if (held_) SDL_UnlockAudioDevice(device_);  // closing waits for the device's thread
    held_ = false;
    mix_->HaltChannel(-1);
    mix_->HaltMusic();
    if (music_) mix_->FreeMusic(static_cast<Mix_Music*>(music_));
    chunks_.clear();
    mix_->CloseAudio();
    mix_->Quit();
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
        c->mix = mix_;
        c->chunk = mix_->LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
        if (!c->chunk && warned_.insert(path).second)
            Log::warning("sound file unreadable: " + path + ": " + Mix_GetError());
    }
    return (chunks_[path] = std::move(c)).get();
}

void SdlAudio::PlayEffect(const std::string& path, float volume) {
    RecordingAudio::PlayEffect(path, volume);
    Open();
    Settle();
    if (!open_) return;
    Chunk* c = chunk(path);
    if (!c->chunk) return;
    mix_->VolumeChunk(c->chunk, mixVolume(volume));
    mix_->PlayChannelTimed(-1, c->chunk, 0, -1);  // -1: the first free channel; none free drops it
    pauseWhileQuiet();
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
    mix_->HaltMusic();
    if (music_) mix_->FreeMusic(static_cast<Mix_Music*>(music_));
    music_ = nullptr;
    std::filesystem::path file;
    if (missing(path, file)) return;
    music_ = mix_->LoadMUS(file.c_str());
    if (!music_) {
        if (warned_.insert(path).second) Log::warning("music file unreadable: " + path + ": " + Mix_GetError());
        return;
    }
    applyMusicVolume();
    mix_->PlayMusic(static_cast<Mix_Music*>(music_), loop ? -1 : 1);
    pauseWhileQuiet();
}

void SdlAudio::StopMusic() {
    RecordingAudio::StopMusic();
    musicPath_.clear();
    if (open_) mix_->HaltMusic();
    pauseWhileQuiet();
}

void SdlAudio::PauseMusic(bool paused) {
    RecordingAudio::PauseMusic(paused);
    musicPaused_ = paused;
    if (!open_) return;
    if (paused)
        mix_->PauseMusic();
    else
        mix_->ResumeMusic();
    pauseWhileQuiet();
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
    if (!open_) return;
    mix_->VolumeMusic(musicMuted() ? 0 : mixVolume(MusicVolume()));
    pauseWhileQuiet();
}

}  // namespace platform
