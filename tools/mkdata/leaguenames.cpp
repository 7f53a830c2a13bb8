/*
 * Builds each name from random syllables, two for the first name and two or three for the surname,
 * and redraws until enough have passed the filters. One generator feeds all the picks in turn, so
 * a rejected draw still shifts the names after it, and a shorter list is the start of a longer one
 * from the same seed. Changing a table's size or order changes the names a seed gives.
 */
#include "mkdata/leaguenames.h"

#include <set>

namespace {

// A small fixed generator of the tool's own (xorshift), kept apart from the program's.
struct Rng {
    // Must never be zero: the shifts and xors would then return zero for ever.
    uint32_t s;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    int below(int n) { return int(next() % uint32_t(n)); }
};

const char *const kFirstStart[] = {"Al", "Bra", "Cal", "Da",  "Ed",  "Fer", "Gar", "Hal",
                                   "Jo", "Ke",  "La",  "Mar", "Ne",  "Or",  "Pe",  "Qui",
                                   "Ro", "Sa",  "Te",  "Ul",  "Vi",  "Wes", "Ya",  "Zan",
                                   "Bo", "Cor", "Dex", "Fen", "Gil", "Jas", "Lu",  "Mo"};
const char *const kFirstEnd[] = {"an",   "ton", "vin",  "rick", "ley", "by",  "dell", "mon",
                                 "nard", "ric", "ford", "lan",  "rey", "win", "ny",   "ro"};
const char *const kLastStart[] = {
    "Ash",    "Bel",  "Brack", "Cald", "Dun",  "Elm",  "Fair",  "Gram", "Hollo", "Ing",   "Jess",
    "Kettle", "Lark", "Merri", "Nor",  "Oak",  "Pell", "Quarr", "Rook", "Stan",  "Thorn", "Umber",
    "Vance",  "Wick", "Yar",   "Zell", "Bram", "Cobb", "Dray",  "Fen",  "Garr",  "Hask"};
// Three of the ten entries are empty, so about three draws in ten join start and end directly, as
// in "Ashford".
const char *const kLastMid[] = {"", "", "", "en", "er", "a", "i", "o", "le", "ing"};
const char *const kLastEnd[] = {"wood", "field", "ley",   "ston", "ford",  "by",    "well",
                                "ham",  "dale",  "croft", "man",  "worth", "ridge", "ett",
                                "son",  "mere",  "hurst", "ock",  "ard",   "ine"};

template <typename T, int N> const char *Pick(Rng &r, T (&table)[N]) {
    return table[r.below(N)];
}

} // namespace

std::vector<std::string> MakePlayerNames(int count, uint32_t seed) {
    // Seed 0 is replaced by 1, so both give the same list.
    Rng r{seed ? seed : 1u};
    std::set<std::string> used;
    std::vector<std::string> names;
    // Ends only at count names, so count must stay within what the tables can form; zero or less
    // gives an empty list.
    while (int(names.size()) < count) {
        std::string first = std::string(Pick(r, kFirstStart)) + Pick(r, kFirstEnd);
        std::string last = std::string(Pick(r, kLastStart)) + Pick(r, kLastMid) + Pick(r, kLastEnd);
        std::string name = first + " " + last;
        bool awkward = false; // a letter doubled where two syllables meet, or tripled
        for (size_t i = 2; i < name.size(); i++)
            awkward |= name[i] == name[i - 1] && name[i] == name[i - 2];
        // A pair counts from the third letter on with at least two letters after it: "Pellham" is
        // rejected, "Caldell" passes.
        for (const std::string &part : {first, last})
            for (const char *joint : {"ee", "ll", "kk", "rr", "nn", "aa", "ii", "oo"})
                awkward |= part.find(joint, 2) != std::string::npos &&
                           part.find(joint, 2) + 3 < part.size();
        if (awkward || name.size() > 31 || !used.insert(name).second) continue;
        names.push_back(name);
    }
    return names;
}
