// Random.h: the injected random source. The generator is our own (PCG32) so a seed gives
// the same numbers on every compiler and standard library.
#pragma once

#include <cstdint>

namespace platform {

class Random {
public:
    virtual ~Random() = default;
    virtual void seed(uint64_t s) = 0;
    virtual uint32_t next() = 0;

    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    float value();
};

class Pcg32 : public Random {
public:
    explicit Pcg32(uint64_t s = 0x853c49e6748fea9bULL) { seed(s); }
    void seed(uint64_t s) override;
    uint32_t next() override;

private:
    uint64_t state_ = 0;
    static constexpr uint64_t kInc = 1442695040888963407ULL;
};

}  // namespace platform
