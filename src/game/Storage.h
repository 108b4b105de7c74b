// Storage.h: the tamper-evident store: values in the preference store under "key_" + type,
// each with the MD5 signature md5(iemi + value + iemi) under "key_" + type + "_s"; a value
// whose signature does not match reads as the default.
//
// The store is the platform::PreferenceStore of the current scene's services. The signing
// text is the setting "storeSigningText" (platform::Settings); every build that shares stored
// data ships the same value. Without it nothing can be signed or checked: Init logs an error,
// reads give their defaults and writes are dropped, so stored progress is never overwritten
// with a signature the next run with the setting would reject.
#pragma once

#include <string>

namespace platform {
class Settings;
}
namespace platform {
class PreferenceStore;
}

class Storage {
public:
    Storage() = delete;

    static inline const std::string TypeVersion = "version";
    static inline const std::string CurVersion = "1.0";
    static inline const std::string TypeInfos = "useInfo";
    // The signing text in use: the argument of Init followed by the fixed text; empty until
    // Init has run with a signing text.
    static std::string iemi;

    // The fixed 17-character text: the setting, or empty when the setting is absent.
    static std::string SigningText(const platform::Settings* settings);
    static std::string SigningText();  // from the current scene's settings service

    static void Init(const std::string& iemi);
    static std::string ReadConfig(const std::string& type, const std::string& defaultValue);
    static void WriteConfig(const std::string& type, const std::string& value);
    // 32 lower-case hexadecimal digits.
    static std::string md5(const std::string& input);
    static void SaveConfig();
    static void RemoveAllConfig();

    // Back to the state before Init (tests).
    static void ResetForTests();
};
