/*
 * Draws phrase numbers at random from weighted record lists, taking random words from the stream
 * that gPickStream points at. PBYP_PickPhrase has two paths: without a history it turns one draw
 * straight into a value, and with one it first subtracts the weight of recent values, then walks
 * what is left. PBYP_Uniform feeds the first path a ready-made list. Seeding writes only the
 * built-in words, so a stream set by PBYP_SetPickStream is untouched.
 */
#include "game/ingame/phrasepick.h"

#include "lib/sys/fixmath.h"

namespace {

bool inhistory(const PhraseHistory &h, int32_t L, int32_t value) {
    for (int32_t i = 1; i <= L; ++i)
        if (h.slot[i] == value) return true;
    return false;
}

uint32_t gPickWords[6] = {1, 2, 3, 4, 5, 6};
uint32_t *gPickStream = gPickWords;

uint32_t draw() {
    return randomnext(gPickStream);
}

constexpr PhraseChoice kUniform[10] = {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1},
                                       {0, 5, 1}, {0, 6, 1}, {0, 7, 1}, {0, 8, 1}, {0, 9, 1}};

} // namespace

void PBYP_SeedPicks(const uint32_t (&seeds)[6]) {
    for (int i = 0; i < 6; ++i)
        gPickWords[i] = seeds[i];
}

uint32_t *PBYP_SetPickStream(uint32_t *words) {
    uint32_t *was = gPickStream;
    // Null goes back to the built-in words.
    gPickStream = words ? words : gPickWords;
    return was;
}

void PBYP_ClearHistory(PhraseHistory *history, int32_t L) {
    if (!history) return;
    if (L > kPhraseHistoryMax) L = kPhraseHistoryMax;
    history->slot[0] = 0;
    for (int32_t i = 1; i <= L; ++i)
        history->slot[i] = -1;
}

int16_t PBYP_PickPhrase(const PhraseChoice *choices, PhraseHistory *history, int32_t total,
                        int32_t L) {
    if (total <= 0) return choices[0].first;
    if (L > kPhraseHistoryMax) L = kPhraseHistoryMax;
    if (!history || L <= 0) {
        uint32_t r = draw() % uint32_t(total);
        for (const PhraseChoice *c = choices;; ++c) {
            // With {2,2,70} and {4,6,10}, r = 95 passes the first span of 70, and 25 / 10 = 2
            // gives 6. A zero weight has span 0, so the division is never reached.
            const uint32_t span = uint32_t((c->last - c->first + 1) * c->weight);
            if (r < span) return int16_t(c->first + int32_t(r) / c->weight);
            r -= span;
        }
    }
    PhraseHistory &h = *history;
    // The weight left once the values in the history are set aside.
    int32_t remaining = total, n = 0, seen = 0;
    // The list carries no length: records are read until their weights add up to total.
    while (seen < total) {
        const PhraseChoice &c = choices[n++];
        seen += (c.last - c.first + 1) * c.weight;
        for (int32_t i = 1; i <= L; ++i)
            if (h.slot[i] >= c.first && h.slot[i] <= c.last) remaining -= c.weight;
    }
    if (remaining <= 0) {
        // Everything was said lately: the history starts again.
        for (int32_t i = 1; i <= L; ++i)
            h.slot[i] = -1;
        h.slot[1] = choices[0].first;
        // The next write goes to the second slot, or back to the first when L is 1.
        h.slot[0] = int16_t(1 % L);
        return choices[0].first;
    }
    int32_t r = int32_t(draw() % uint32_t(remaining));
    for (int32_t k = 0; k < n; ++k) {
        const PhraseChoice &c = choices[k];
        if (c.weight <= 0) continue;
        for (int32_t v = c.first; v <= c.last; ++v) {
            if (inhistory(h, L, v)) continue;
            r -= c.weight;
            if (r < 0) {
                int32_t p = h.slot[0];
                if (p < 0 || p >= L) p = 0;
                h.slot[p + 1] = int16_t(v);
                h.slot[0] = int16_t((p + 1) % L);
                return int16_t(v);
            }
        }
    }
    return choices[0].first; // not reached while the list and its total agree
}

int32_t PBYP_Uniform(int32_t n) {
    if (n < 1) return 0;
    if (n > 9) n = 9;
    return PBYP_PickPhrase(&kUniform[n], nullptr, n + 1, 0);
}
