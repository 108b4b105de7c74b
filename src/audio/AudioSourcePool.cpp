// AudioSourcePool.cpp: the two effect paths.
#include "audio/AudioSourcePool.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "audio/DataSetting.h"
#include "platform/Host.h"
#include "platform/Resources.h"

namespace {
// Turns an effect's file name into sound by one of two paths, which Awake fixes through
// cachedAudios. Prepared sources are cached by full path; otherwise LoadAndPlay loads the clip and
// takes a player from IdlePlayer. Without a DataSetting, effects count as off.
bool effectsOn() {
    DataSetting* settings = DataSetting::Instance();
    return settings && settings->GetGameSound();
}
}  // namespace

void AudioSourcePool::Awake() {
    defaultPath = "Sound/";
    mAudioSourceList.clear();
    auto* host = services().find<platform::Host>();
    if (host && host->platform() == platform::PlatformKind::Android) {
        audioManager = LowLatencyAudioManager::Instance();
        cache_.clear();
        cachedAudios = &cache_;
    }
}

void AudioSourcePool::PlaySound(const std::string& fileName) {
    if (!effectsOn()) return;
    std::string filePath = defaultPath + fileName;
    if (!lowLatencyPath()) {
        (void)StartCoroutine(LoadAndPlay(filePath, fileName));
        return;
    }
    if (!audioManager || !cachedAudios) return;
    auto it = cachedAudios->find(filePath);
    if (it != cachedAudios->end()) {
        // A source that could not be prepared stays cached, so later requests get false here and
        // leave played_ unchanged.
        if (it->second->Play()) played_.push_back(fileName);
        return;
    }
    // The first request only prepares and caches the source; the retry 0.1 s later finds it there,
    // after checking the switch again.
    LowLatencyAudioSource* source = audioManager->CreateSource(filePath, gameObject());
    (*cachedAudios)[filePath] = source;
    (void)StartCoroutine(DoWaitFor(0.1, [this, fileName] { PlaySound(fileName); }));
}

// Takes cb by value because the coroutine outlives the caller's temporary during the wait.
engine::Routine AudioSourcePool::DoWaitFor(double time, std::function<void()> cb) {
    co_await engine::WaitSeconds{time};
    if (cb) cb();
}

engine::Routine AudioSourcePool::LoadAndPlay(std::string filePath, std::string fileName) {
    auto* resources = services().find<platform::Resources>();
    auto clip = resources ? AudioClip::Load(*resources, filePath) : std::nullopt;
    if (!clip) co_return;  // a missing or unreadable effect plays nothing
    AudioSource* player = IdlePlayer();
    player->PlayOneShot(*clip, 1.0f);
    played_.push_back(fileName);
}

AudioSource* AudioSourcePool::IdlePlayer() {
    // The pool is only touched from the game thread; the lock keeps the pick-or-add atomic
    // should that ever change.
    std::lock_guard<std::mutex> guard(listLock_);
    // A player stays busy until its clip's time runs out, so three overlapping effects grow the
    // list to three.
    for (AudioSource* source : mAudioSourceList)
        if (!source->isPlaying()) return source;
    AudioSource* added = gameObject()->AddComponent<AudioSource>();
    mAudioSourceList.push_back(added);
    return added;
}
