// LowLatencyAudioManager.cpp: prepared sources over platform::Audio.
#include "audio/LowLatencyAudioManager.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "platform/Audio.h"
#include "platform/Resources.h"

bool LowLatencyAudioSource::Play() {
    auto* audio = services().find<platform::Audio>();
    if (handle_ < 0 || !audio) return false;
    audio->PlayPrepared(handle_, 1.0f);
    return true;
}

LowLatencyAudioSource* LowLatencyAudioManager::CreateSource(const std::string& filePath, engine::GameObject* parent) {
    engine::GameObject* object = scene().CreateObject(filePath, parent ? parent : gameObject());
    auto* source = object->AddComponent<LowLatencyAudioSource>();
    source->filePath_ = filePath;
    // A file that is not in the package gets no prepared sound, so playing it plays nothing.
    auto* resources = services().find<platform::Resources>();
    if (resources && !resources->Locate(filePath)) return source;
    if (auto* audio = services().find<platform::Audio>()) source->handle_ = audio->PrepareEffect(filePath);
    return source;
}
