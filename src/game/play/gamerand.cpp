#include "game/play/gamerand.h"

#include <array>
#include <cstddef>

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
// Each carry is taken as "the result came out below the word added". That would differ from the
// true carry only for an incoming carry of 1 on a running sum of all ones, which never arises:
// a sum that carried is at most 2^32 - 2. Adding the carry to the running sum first and then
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

// Words 0 to 4 read as one 160-bit number B, word 0 highest, word 4 lowest. With the
// carries true, a draw's sums say B' = B + w5 + 2^32 (B' mod 2^128), so B' (1 - 2^32) = B + w5
// modulo 2^160, and B' = q (B + w5) with q = 1 + 2^32 + 2^64 + 2^96 + 2^128, the inverse of
// 1 - 2^32. n draws whose counter does not carry, word 5 going w, w + 1, ..., are then
// B_n = A_n B + S_n w + T_n, with A_0 = 1, S_0 = T_0 = 0 and
// A_{n+1} = q A_n, S_{n+1} = q (S_n + 1), T_{n+1} = q (T_n + n).
struct Wide {
    uint64_t lo, mid, hi; // bits 0..63, 64..127, 128..159 (hi's upper half kept clear)
};

using Double = unsigned __int128;

// x y modulo 2^160.
constexpr Wide Product(const Wide &x, const Wide &y) {
    const Double a = Double(x.lo) * y.lo;
    const Double b = Double(x.lo) * y.mid;
    const Double c = Double(x.mid) * y.lo;
    const uint64_t a1 = uint64_t(a >> 64);
    uint64_t mid = a1 + uint64_t(b);
    uint64_t hi = uint64_t(b >> 64) + uint64_t(c >> 64) + x.mid * y.mid + x.lo * y.hi +
                  x.hi * y.lo + (mid < a1 ? 1 : 0);
    mid += uint64_t(c);
    hi += mid < uint64_t(c) ? 1 : 0;
    return Wide{uint64_t(a), mid, hi & 0xFFFFFFFFu};
}

// x + y modulo 2^160.
constexpr Wide Sum(const Wide &x, const Wide &y) {
    const uint64_t lo = x.lo + y.lo;
    const Double mid = Double(x.mid) + y.mid + (lo < x.lo ? 1 : 0);
    return Wide{lo, uint64_t(mid), (x.hi + y.hi + uint64_t(mid >> 64)) & 0xFFFFFFFFu};
}

// A run of n draws: B_n = a B + s w + t.
struct Skip {
    Wide a, s, t;
};

// Runs of 2^k draws, k = 0..31, worked out when compiling: one draw, then each run twice. Run n
// then run m make B_{n+m} = A_m (A_n B + S_n w + T_n) + S_m (w + n) + T_m.
constexpr std::array<Skip, 32> kPowers = [] {
    std::array<Skip, 32> out{};
    const Wide q{1 | uint64_t(1) << 32, 1 | uint64_t(1) << 32, 1};
    out[0] = Skip{q, q, Wide{}};
    for (std::size_t k = 1; k < out.size(); ++k) {
        const Skip &p = out[k - 1];
        const Wide n{uint64_t(1) << (k - 1), 0, 0};
        out[k] = Skip{Product(p.a, p.a), Sum(Product(p.a, p.s), p.s),
                      Sum(Sum(Product(p.a, p.t), Product(p.s, n)), p.t)};
    }
    return out;
}();

// Runs of 0..511 draws, worked out when compiling, each from the one before and one draw: run
// n then one draw make B_{n+1} = q (A_n B + S_n w + T_n + w + n). A step's skipped draws (a
// dozen figures' jitter at most, 33 each) nearly always fit one; longer runs take the rest from
// kLongRun and kPowers.
constexpr int kShortRuns = 512;
constexpr std::array<Skip, kShortRuns> kShortRun = [] {
    std::array<Skip, kShortRuns> out{};
    out[0] = Skip{Wide{1, 0, 0}, Wide{}, Wide{}};
    const Wide q = kPowers[0].a;
    for (std::size_t n = 1; n < out.size(); ++n) {
        const Skip &p = out[n - 1];
        out[n] = Skip{Product(q, p.a), Product(q, Sum(p.s, Wide{1, 0, 0})),
                      Product(q, Sum(p.t, Wide{uint64_t(n - 1), 0, 0}))};
    }
    return out;
}();

// Runs of m x 512 draws, m = 0..127, worked out when compiling, each from the one before and a
// run of 512: with the short runs, any run below 65,536 draws is two reckonings.
constexpr int kLongRuns = 128;
static_assert(kShortRuns == 1 << 9 && kShortRuns * kLongRuns == 1 << 16);
constexpr std::array<Skip, kLongRuns> kLongRun = [] {
    std::array<Skip, kLongRuns> out{};
    out[0] = Skip{Wide{1, 0, 0}, Wide{}, Wide{}};
    const Skip &q = kPowers[9];
    for (std::size_t m = 1; m < out.size(); ++m) {
        const Skip &p = out[m - 1];
        const Wide n{uint64_t(m - 1) * kShortRuns, 0, 0};
        out[m] = Skip{Product(q.a, p.a), Sum(Product(q.a, p.s), q.s),
                      Sum(Sum(Product(q.a, p.t), Product(q.s, n)), q.t)};
    }
    return out;
}();

// B after a run p with word 5 at w at its start: a B + s w + t modulo 2^160, as Sum and Product
// would make it, in one pass. The low limb's two partial sums cannot overflow 128 bits; the
// middle limb's sum may, but only by bits above 2^160.
inline Wide Apply(const Skip &p, const Wide &b, uint32_t w) {
    const Double lo1 = Double(p.a.lo) * b.lo + p.t.lo;
    const Double lo2 = Double(p.s.lo) * w + uint64_t(lo1);
    const Double mid = (lo1 >> 64) + (lo2 >> 64) + Double(p.a.lo) * b.mid + Double(p.a.mid) * b.lo +
                       Double(p.s.mid) * w + p.t.mid;
    const uint64_t hi =
        uint64_t(mid >> 64) + p.a.mid * b.mid + p.a.lo * b.hi + p.a.hi * b.lo + p.s.hi * w + p.t.hi;
    return Wide{uint64_t(lo2), uint64_t(mid), hi & 0xFFFFFFFFu};
}

// Draws skipped and not yet taken into the words: they are taken before the words are next
// read, so a step's many skipped runs cost one reckoning.
uint64_t gPending = 0;

// Words 0 to 4 as B, and back.
Wide Limbs(const Words &s) {
    return Wide{uint64_t(s.w3) << 32 | s.w4, uint64_t(s.w1) << 32 | s.w2, s.w0};
}

void SetLimbs(Words &s, const Wide &b) {
    s.w4 = uint32_t(b.lo), s.w3 = uint32_t(b.lo >> 32);
    s.w2 = uint32_t(b.mid), s.w1 = uint32_t(b.mid >> 32);
    s.w0 = uint32_t(b.hi);
}

// n draws whose counter does not carry (word 5 stays below all ones until the last has begun).
void Jump(Words &s, uint64_t n) {
    Wide b = Limbs(s);
    if (const uint64_t low = n % kShortRuns) {
        b = Apply(kShortRun[low], b, s.w5);
        s.w5 += uint32_t(low);
    }
    n /= kShortRuns;
    if (const uint64_t m = n % kLongRuns) {
        b = Apply(kLongRun[m], b, s.w5);
        s.w5 += uint32_t(m * kShortRuns);
    }
    n /= kLongRuns;
    for (std::size_t k = 16; n; ++k, n >>= 1) {
        if (!(n & 1)) continue;
        b = Apply(kPowers[k], b, s.w5);
        s.w5 += uint32_t(1) << k;
    }
    SetLimbs(s, b);
}

// The words as the skipped draws leave them.
[[gnu::noinline]] void SettlePending() {
    uint64_t n = gPending;
    gPending = 0;
    Words s = Load();
    // Nearly every run fits the short table and ends before word 5's wrap: the one reckoning
    // the loop below would make, without its other cases.
    if (n < kShortRuns && n <= uint64_t(~s.w5)) {
        SetLimbs(s, Apply(kShortRun[n], Limbs(s), s.w5));
        s.w5 += uint32_t(n);
        Store(s);
        return;
    }
    while (n > 0) {
        // Word 5 carries into the words above on the draw that starts with it all ones.
        const uint64_t plain = ~s.w5;
        const uint64_t run = n < plain ? n : plain;
        Jump(s, run);
        n -= run;
        if (n > 0) {
            Advance(s);
            --n;
        }
    }
    Store(s);
}

// Most reads find nothing skipped: that test stays in the caller.
inline void Settle() {
    if (gPending) SettlePending();
}

} // namespace

uint32_t GAME_RandNext() {
    Settle();
    Words s = Load();
    const uint32_t v = Advance(s);
    Store(s);
    return v;
}

int32_t GAME_Rand() {
    return int32_t(GAME_RandNext() & 0x7FFF);
}

void GAME_RandFill(int32_t *out, int32_t count) {
    Settle();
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

int32_t GAME_RandFirstClear(int32_t count, uint32_t mask) {
    Settle();
    Words s = Load();
    int32_t i = 0;
    if (count > 0 && uint32_t(count) <= ~s.w5) {
        // No draw of the run starts with word 5 all ones (the last starts with w5 + count - 1):
        // none carries through the counter.
        for (; i < count; ++i)
            if ((AdvancePlain(s) & mask) == 0) break;
    } else {
        for (; i < count; ++i)
            if ((Advance(s) & mask) == 0) break;
    }
    Store(s);
    return i;
}

void GAME_SetRandState(const uint32_t words[6]) {
    gPending = 0;
    for (int k = 0; k < 6; ++k)
        w[k] = words[k];
}

void GAME_GetRandState(uint32_t words[6]) {
    Settle();
    for (int k = 0; k < 6; ++k)
        words[k] = w[k];
}

void GAME_RandSkip(int32_t count) {
    if (count > 0) gPending += uint64_t(count);
}
