// InitScript.h: the game's one-time data start-up: diagnostic log off, single touch, 60 frames
// per second, the signed store, the player record.
#pragma once

class InitScript {
public:
    InitScript() = delete;

    static inline int version = 2;  // format version of the player record
    static inline bool alreadyInited = false;

    // Runs once per process; later calls return at once. Reads input and screen from the
    // current scene's services (either may be absent in tests).
    static void InitAll();
    // What the scene's start-up runs before anything reads the record: InitAll, the resume
    // flag cleared, the level tracks filled on a first run.
    static void StartGameData();
    // Hands the analytics gateway the player record's LastLevel as its level text (InitAll
    // does this).
    static void HandLevelToAnalytics();

    static void ResetForTests() { alreadyInited = false; }
};
