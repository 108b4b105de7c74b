// WatchDog.h: the per-installation check against the maker's watch endpoint. Until an answer
// arrives the bad state holds (isDog true), so an installation that cannot reach the endpoint
// runs without ads. One request per run; later checks only run their completion.
#pragma once

#include <functional>
#include <string>

#include "sdk/core/Singleton.h"

namespace VelmorSDK {

class WatchDog : public Singleton<WatchDog> {
public:
    bool isInit() const { return isInit_; }
    bool isDog() const { return isDog_; }
    bool isTeu() const { return isTeu_; }

    // An empty address uses the default endpoint (the "watchEndpoint" setting). The
    // completion runs once the answer is in (at once when it already is); never when the
    // check gets no usable answer.
    void CheckDog(const std::string& address, std::function<void()> completion);
    void ForceSetNoDog() { isDog_ = false; }

    // The endpoint used for an empty address.
    std::string DefaultEndpoint() const;

    // Reads an answer: true, with the flags set, only for a JSON object whose "is_hit" and
    // "is_teu" are both integers; false (flags untouched, reason in `why`) for anything else.
    static bool ReadAnswer(const std::string& text, bool& isDog, bool& isTeu, std::string* why = nullptr);

private:
    void OnAnswer(const std::string& text, const std::function<void()>& completion);

    bool isInit_ = false;
    bool isDog_ = true;
    bool isTeu_ = false;
};

}  // namespace VelmorSDK
