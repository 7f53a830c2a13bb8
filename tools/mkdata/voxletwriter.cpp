#include "mkdata/voxletwriter.h"

#include <cstdlib>

namespace {

struct Bits {
    std::vector<uint8_t> out;
    int32_t used = 8;
    void put(uint32_t value, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            if (used == 8) out.push_back(0), used = 0;
            out.back() |= uint8_t(((value >> i) & 1) << used);
            ++used;
        }
    }
    void ones(int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            put(1, 1);
    }
};

// The variable-length code of one value in a context; answers the next context.
int32_t putvlc(Bits &b, int32_t v, int32_t context) {
    const int32_t m = std::abs(v);
    const uint32_t s = v > 0 ? 1 : 0;
    if (context == 0) {
        if (m == 0)
            b.put(0, 1), b.put(0, 1);
        else if (m == 1)
            v < 0 ? (b.put(0, 1), b.put(1, 1)) : (b.put(1, 1), b.put(0, 1));
        else if (m <= 6)
            b.ones(m), b.put(0, 1), b.put(s, 1);
        else
            b.ones(7), b.put(0, 1), b.ones(m - 7), b.put(0, 1), b.put(s, 1);
    } else {
        if (m == 0)
            b.put(0, 1), b.put(0, 1);
        else if (m == 1)
            b.put(0, 1), b.put(1, 1), b.put(s, 1);
        else if (m <= 6)
            b.ones(m - 1), b.put(0, 1), b.put(s, 1);
        else
            b.ones(6), b.put(0, 1), b.ones(m - 7), b.put(0, 1), b.put(s, 1);
    }
    return m <= 1 ? 0 : 1;
}

} // namespace

std::vector<uint8_t> packvoxlet(const VoxHeader &h, const std::vector<VoxFrame> &frames) {
    Bits b;
    b.put(h.grid ? 1 : 0, 1);
    b.put(uint32_t(h.f), 4);
    b.put(uint32_t(h.a), 4);
    b.put(uint32_t(h.r), 6);
    for (const VoxFrame &f : frames) {
        for (int i = 0; i < 12; ++i)
            b.put(uint32_t(f.codes[i]), i < 4 ? 6 : 5);
        const bool vlc = f.codes[0] < 32 - h.f;
        for (const VoxSubframe &s : f.sub) {
            b.put(uint32_t(s.lag), 8);
            b.put(uint32_t(s.gain), 4);
            b.put(uint32_t(s.amp), 6);
            if (h.grid) b.put(uint32_t(s.p), 1), b.put(uint32_t(s.z), 1);
            const size_t count = h.grid ? 54 : 108;
            int32_t context = 0;
            for (size_t i = 0; i < count; ++i) {
                const int32_t v = i < s.pulses.size() ? s.pulses[i] : 0;
                if (vlc)
                    context = putvlc(b, v, context);
                else if (v == 0)
                    b.put(0, 1);
                else
                    b.put(1, 1), b.put(v > 0 ? 1 : 0, 1);
            }
        }
    }
    return b.out;
}
