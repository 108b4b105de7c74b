// Looks.cpp: the journal of changed looks.
#include "engine/Looks.h"

#include "engine/GameObject.h"

namespace engine {

// Keeps one list per thread of objects whose look changed. note stamps an object with the current
// take number so it is listed once per take, and take swaps two vectors so the handed list stays
// intact meanwhile.
LookJournal& LookJournal::here() {
    thread_local LookJournal journal;
    return journal;
}

void LookJournal::note(GameObject* object) {
    if (everything_ || (object && object->lookNotedIn_ == take_)) return;
    if (!object || noted_.size() >= kMostNoted) {
        everything_ = true;
        noted_.clear();
        return;
    }
    object->lookNotedIn_ = take_;
    noted_.push_back(object);
}

void LookJournal::noteEverything() {
    everything_ = true;
    noted_.clear();
}

LookJournal::Taken LookJournal::take() {
    handed_.swap(noted_);
    noted_.clear();
    Taken t{++take_, everything_, &handed_};
    everything_ = false;
    return t;
}

}  // namespace engine
