// A small seeded generator for the network simulators: the same seed gives the same faults on
// every machine and every build (the standard library's distributions promise no such thing).
#pragma once

#include <cstdint>

class simrandom {
public:
    explicit simrandom(uint64_t seed) : state_(seed) {}

    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (0 when n is 0).
    uint32_t below(uint32_t n) { return n ? uint32_t((next() >> 32) % n) : 0; }
    // True with the given chance (0..1).
    bool chance(double p) { return p > 0 && double(next() >> 11) * 0x1.0p-53 < p; }
    uint8_t byte() { return uint8_t(next() >> 56); }

private:
    uint64_t state_;
};
