// Host.cpp: platform kind names.
#include "platform/Host.h"

namespace platform {

// Maps platform kinds to their names and back; parsing compares the text with the same names, so
// the match is case-sensitive, and out is left alone when none fits.
const char* platformKindName(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Android: return "android";
        case PlatformKind::Desktop: return "desktop";
        case PlatformKind::Editor: return "editor";
    }
    return "android";
}

bool parsePlatformKind(const std::string& text, PlatformKind& out) {
    for (PlatformKind k : {PlatformKind::Android, PlatformKind::Desktop, PlatformKind::Editor}) {
        if (text == platformKindName(k)) {
            out = k;
            return true;
        }
    }
    return false;
}

}  // namespace platform
