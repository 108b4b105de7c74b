// AudioClip.h: a loaded sound file: its asset path and how long it plays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Resources;
}

struct AudioClip {
    std::string path;   // relative to the assets folder, e.g. "Sound/ui_click.mp3"
    double length = 0;  // seconds; 0 when the format is not known

    // Reads the file behind path; nothing when it does not exist.
    static std::optional<AudioClip> Load(const platform::Resources& resources, const std::string& path);
    // Playing time of MPEG audio (layers I to III, frame by frame) or RIFF WAVE bytes; 0 for
    // anything else.
    static double LengthOf(const std::vector<uint8_t>& bytes);
};
