// Random.cpp: PCG32 (O'Neill) and the range helpers, defined bit for bit.
#include "platform/Random.h"

namespace platform {

// Turns 32-bit draws into ranged numbers and supplies those draws with PCG32. The helpers draw
// through the virtual next(), one step per call, except that an empty integer range draws nothing.
int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Scales rather than taking a remainder: for range(3, 13) a draw of 0x80000000 gives 2^31 * 10
    // >> 32 = 5, so 8.
    return static_cast<int>(minInclusive + static_cast<int64_t>((static_cast<uint64_t>(next()) * span) >> 32));
}

// Keeps 24 bits, which a float holds exactly.
float Random::value() { return static_cast<float>(next() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

void Pcg32::seed(uint64_t s) {
    state_ = 0;
    next();
    state_ += s;
    next();
}

uint32_t Pcg32::next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + kInc;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns the left shift into 0, not 32, when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

}  // namespace platform
