#include "game/play/gamerand.h"

namespace {

uint32_t w[6];

// The six words, word 0 first, held where a run of draws keeps them in registers.
struct Words {
    uint32_t w0, w1, w2, w3, w4, w5;
};

Words Load() {
    return Words{w[0], w[1], w[2], w[3], w[4], w[5]};
}

void Store(const Words &s) {
    w[0] = s.w0, w[1] = s.w1, w[2] = s.w2, w[3] = s.w3, w[4] = s.w4, w[5] = s.w5;
}

// The sum chain of one draw: words 4 to 1 take the running sum with its carries, word 0 the
// last; the new word 0 is the draw.
//
// Each carry is taken as "the result came out below the word added". That differs from the
// true carry only for an incoming carry of 1 on a running sum of all ones; both machines of a
// network game must compute it the same way. Adding the carry to the running sum first and then
// the word gives the same result and, compared with the word, the same carry.
inline void Mix(Words &s) {
    uint32_t t = s.w4 + s.w5;
    uint32_t c = t < s.w4 ? 1 : 0;
    s.w4 = t;
    t = s.w3 + (t + c);
    c = t < s.w3 ? 1 : 0;
    s.w3 = t;
    t = s.w2 + (t + c);
    c = t < s.w2 ? 1 : 0;
    s.w2 = t;
    t = s.w1 + (t + c);
    c = t < s.w1 ? 1 : 0;
    s.w1 = t;
    s.w0 = s.w0 + t + c;
}

// One draw: the new word 0.
inline uint32_t Advance(Words &s) {
    Mix(s);
    // The counter: word 5 up, carrying into the words above it only on a wrap to 0.
    if (++s.w5 == 0 && ++s.w4 == 0 && ++s.w3 == 0 && ++s.w2 == 0 && ++s.w1 == 0) ++s.w0;
    return s.w0;
}

// A draw that starts with word 5 below all ones: the counter does not carry.
inline uint32_t AdvancePlain(Words &s) {
    Mix(s);
    ++s.w5;
    return s.w0;
}

} // namespace

uint32_t GAME_RandNext() {
    Words s = Load();
    const uint32_t v = Advance(s);
    Store(s);
    return v;
}

int32_t GAME_Rand() {
    return int32_t(GAME_RandNext() & 0x7FFF);
}

void GAME_RandFill(int32_t *out, int32_t count) {
    Words s = Load();
    int32_t i = 0;
    while (i < count) {
        // Word 5 wraps to 0 (and the counter carries on up) only on a draw that starts with it
        // all ones: the draws before that one need no carry through the counter.
        const uint32_t plain = ~s.w5;
        const int32_t end = i + (uint32_t(count - i) < plain ? count - i : int32_t(plain));
        // Four draws a turn: the words stay in their registers without moves between draws.
        for (; i + 4 <= end; i += 4) {
            out[i] = int32_t(AdvancePlain(s) & 0x7FFF);
            out[i + 1] = int32_t(AdvancePlain(s) & 0x7FFF);
            out[i + 2] = int32_t(AdvancePlain(s) & 0x7FFF);
            out[i + 3] = int32_t(AdvancePlain(s) & 0x7FFF);
        }
        for (; i < end; ++i)
            out[i] = int32_t(AdvancePlain(s) & 0x7FFF);
        if (i < count) out[i++] = int32_t(Advance(s) & 0x7FFF);
    }
    Store(s);
}

void GAME_SetRandState(const uint32_t words[6]) {
    for (int k = 0; k < 6; ++k)
        w[k] = words[k];
}

void GAME_GetRandState(uint32_t words[6]) {
    for (int k = 0; k < 6; ++k)
        words[k] = w[k];
}
