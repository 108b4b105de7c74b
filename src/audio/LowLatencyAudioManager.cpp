// LowLatencyAudioManager.cpp: prepared sources over platform::Audio.
#include "audio/LowLatencyAudioManager.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "platform/Audio.h"

void LowLatencyAudioSource::Play() {
    if (handle_ < 0) return;
    if (auto* audio = services().find<platform::Audio>()) audio->PlayPrepared(handle_, 1.0f);
}

LowLatencyAudioSource* LowLatencyAudioManager::CreateSource(const std::string& filePath, engine::GameObject* parent) {
    engine::GameObject* object = scene().CreateObject(filePath, parent ? parent : gameObject());
    auto* source = object->AddComponent<LowLatencyAudioSource>();
    source->filePath_ = filePath;
    if (auto* audio = services().find<platform::Audio>()) source->handle_ = audio->PrepareEffect(filePath);
    return source;
}
