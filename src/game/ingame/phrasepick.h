// Weighted phrase choice: choice lists of (first, last, weight) records and the histories
// that keep a phrase from coming back too soon.
//
// Histories last for the whole run of the program. Main thread only; the draws come from the
// library's generator, never the game's.
#pragma once

#include <cstdint>

// Values first..last, each of weight weight (0: never drawn).
struct PhraseChoice {
    int16_t first, last, weight;
};
static_assert(sizeof(PhraseChoice) == 6);

constexpr int32_t kPhraseHistoryMax = 20;
// A write position p (0..L-1) and L slots of values drawn lately (-1 empty); slot 0 is p.
struct PhraseHistory {
    int16_t slot[kPhraseHistoryMax + 1];
};

// The total weight of a list of n records.
constexpr int32_t PhraseTotal(const PhraseChoice *choices, int32_t n) {
    int32_t t = 0;
    for (int32_t i = 0; i < n; ++i)
        t += (choices[i].last - choices[i].first + 1) * choices[i].weight;
    return t;
}

// Draws a value from a list of total weight total; with a history of length L (1..20) a value
// in it is passed over and the value drawn is stored in it. When every value is in the history
// the history starts again from the first value of the list, and no number is drawn.
int16_t PBYP_PickPhrase(const PhraseChoice *choices, PhraseHistory *history, int32_t total,
                        int32_t L);
// Empties a history of length L; null is ignored.
void PBYP_ClearHistory(PhraseHistory *history, int32_t L);

// A uniform draw 0..n (n = 1..9), as the builders use it.
int32_t PBYP_Uniform(int32_t n);
