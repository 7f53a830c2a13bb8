/*
 * Packs a block of bytes in one of four ways: LZ copies, Huffman codes with runs, byte pairs or
 * plain runs. packdata picks the packer from the code, then unpacks the result and compares it
 * with the source before reporting success. The packers return a fresh vector and keep no state
 * between calls, and calling one directly skips both the size limit and that comparison. packlz
 * and packrun turn input into commands in a single pass, while packhuff must first read all the
 * data into tokens and frequencies, because its code table goes out ahead of the coded tokens.
 */
#include "mkdata/packwriter.h"

#include "lib/sys/bytes.h"
#include "lib/sys/pack.h"
#include "lib/sys/unpack.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <queue>

namespace {

// Five bytes: code, marker, then the unpacked size in 24 bits, high byte first. Higher bits of
// size are dropped, so the caller has to keep it below 16,777,216.
void head(std::vector<uint8_t> &out, uint8_t code, size_t size) {
    out.push_back(code);
    out.push_back(PACKMARKER);
    out.push_back(uint8_t(size >> 16));
    out.push_back(uint8_t(size >> 8));
    out.push_back(uint8_t(size));
}

// ---- LZ --------------------------------------------------------------------------------------

constexpr size_t kLzWindow = 131072;
// The longest form stores the length less 5 in ten bits, so 1023 + 5 is the limit.
constexpr size_t kLzMaxLen = 1028;
constexpr int kLzChain = 24;

// Literal runs of multiples of four (at most 112 at a time); 0..3 bytes stay for the next command.
void lzliterals(std::vector<uint8_t> &out, const uint8_t *p, size_t &count) {
    while (count >= 4) {
        // Takes multiples of four up to 112, giving command bytes 0xE0..0xFB. With 230 bytes the
        // takes are 112, 112 and 4, and count comes back as 2. The caller's pointer does not move,
        // so it finds the leftover bytes by counting back from the end of the run.
        const size_t take = std::min<size_t>(112, count & ~size_t(3));
        out.push_back(uint8_t(0xE0 + take / 4 - 1));
        out.insert(out.end(), p, p + take);
        p += take;
        count -= take;
    }
}

// The command form for a match, or 0 when none can carry it.
int lzform(size_t dist, size_t len) {
    // The shortest form is tried first. Short matches far away get 0, for example length 3 at
    // distance 2000, as no form holds them.
    if (len >= 3 && len <= 10 && dist <= 1024) return 2;
    if (len >= 4 && len <= 67 && dist <= 16384) return 3;
    if (len >= 5 && len <= kLzMaxLen && dist <= kLzWindow) return 4;
    return 0;
}

} // namespace

std::vector<uint8_t> packlz(std::span<const uint8_t> data) {
    const uint8_t *in = data.data();
    const size_t n = data.size();
    std::vector<uint8_t> out;
    out.reserve(n + n / 8 + 16);
    head(out, 0x10, n);
    constexpr int kHashBits = 16;
    // Hash chains: headof has the newest position for each hash and prev links a position to the
    // one before it with the same hash; -1 ends a chain.
    std::vector<int32_t> headof(size_t(1) << kHashBits, -1);
    std::vector<int32_t> prev(n, -1);
    auto hash = [&](size_t i) {
        const uint32_t v = in[i] | (in[i + 1] << 8) | (in[i + 2] << 16);
        return (v * 2654435761u) >> (32 - kHashBits);
    };
    auto insert = [&](size_t i) {
        // The hash reads three bytes, so the last two positions are never entered.
        if (i + 2 < n) {
            const uint32_t h = hash(i);
            prev[i] = headof[h];
            headof[h] = int32_t(i);
        }
    };
    size_t litstart = 0, i = 0;
    while (i < n) {
        size_t bestlen = 0, bestdist = 0;
        if (i + 2 < n) {
            int32_t cand = headof[hash(i)];
            const size_t maxlen = std::min(kLzMaxLen, n - i);
            // Positions fall along the chain and distances grow, so the first one outside the
            // window ends the search. The chain limit bounds the time spent on repetitive data.
            // Hash collisions do no harm, since the length is counted from the bytes themselves.
            for (int chain = 0; cand >= 0 && chain < kLzChain; chain++, cand = prev[cand]) {
                const size_t dist = i - size_t(cand);
                if (dist > kLzWindow) break;
                size_t len = 0;
                // The match may run past i into the bytes it is about to produce: a distance of 1
                // repeats the last byte, provided the copy goes forward byte by byte.
                while (len < maxlen && in[cand + len] == in[i + len])
                    len++;
                if (len > bestlen && lzform(dist, len)) {
                    bestlen = len;
                    bestdist = dist;
                    if (len == maxlen) break;
                }
            }
        }
        if (!bestlen) {
            insert(i);
            i++;
            continue;
        }
        size_t lit = i - litstart;
        lzliterals(out, in + litstart, lit);
        // lit is now 0..3. These bytes follow the command, whose two spare bits carry their count.
        const uint8_t *tail = in + i - lit;
        // The distance is stored less one, so 1024 fits ten bits.
        const size_t d = bestdist - 1;
        switch (lzform(bestdist, bestlen)) {
        case 2:
            // Top bit clear, two high distance bits, three length bits, two literal bits. Distance
            // 300, length 5 and 2 literals give d = 299, so the bytes are 0x2A, 0x2B.
            out.push_back(uint8_t(((d >> 8) << 5) | ((bestlen - 3) << 2) | lit));
            out.push_back(uint8_t(d));
            break;
        case 3:
            out.push_back(uint8_t(0x80 | (bestlen - 4)));
            out.push_back(uint8_t((lit << 6) | (d >> 8)));
            out.push_back(uint8_t(d));
            break;
        default:
            out.push_back(uint8_t(0xC0 | ((d >> 16) << 4) | (((bestlen - 5) >> 8) << 2) | lit));
            out.push_back(uint8_t(d >> 8));
            out.push_back(uint8_t(d));
            out.push_back(uint8_t(bestlen - 5));
            break;
        }
        out.insert(out.end(), tail, tail + lit);
        // Positions inside the match are entered too, so later matches can start there.
        for (size_t k = 0; k < bestlen; k++)
            insert(i + k);
        i += bestlen;
        litstart = i;
    }
    size_t lit = n - litstart;
    lzliterals(out, in + litstart, lit);
    // The end command, 0xFC..0xFF, carries the last 0..3 literals. It lies above the longest
    // literal command, 0xFB, and is written even for empty input.
    out.push_back(uint8_t(0xFC | lit));
    out.insert(out.end(), in + n - lit, in + n);
    return out;
}

// ---- Huffman with runs -----------------------------------------------------------------------

namespace {

class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t> &out) : out_(out) {}
    // Writes the low count bits of value, highest first; a count of 0 writes nothing.
    void put(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; i--) {
            acc_ = uint8_t((acc_ << 1) | ((value >> i) & 1));
            if (++bits_ == 8) {
                out_.push_back(acc_);
                acc_ = 0;
                bits_ = 0;
            }
        }
    }
    // 4..7 as 1xx; larger as zeros, a one and the bits below the leading one.
    void number(uint32_t value) {
        // The value must be at least 4, so callers add an offset to smaller ones. 4 becomes 100, 7
        // becomes 111, 8 becomes 01000 and 20 becomes 0010100.
        if (value < 8) {
            put(4 | (value - 4), 3);
            return;
        }
        int width = 3;
        while ((value >> (width + 1)) != 0)
            width++;
        put(0, width - 2);
        put(1, 1);
        put(value - (1u << width), width);
    }
    void flush() {
        while (bits_)
            put(0, 1);
    }

private:
    std::vector<uint8_t> &out_;
    uint8_t acc_ = 0;
    int bits_ = 0;
};

// Huffman code lengths of at most 16 bits for the symbols with a nonzero frequency; when the
// tree grows too deep the frequencies are flattened and it is built again.
std::array<int, 256> codelengths(std::array<uint64_t, 256> freq) {
    for (;;) {
        // A leaf has its byte value in symbol; an inner node has -1 there and the indices of its
        // two children. Indices stay valid while the vector grows.
        struct Node {
            uint64_t weight;
            int left, right, symbol;
        };
        std::vector<Node> nodes;
        using Item = std::pair<uint64_t, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
        for (int s = 0; s < 256; s++)
            if (freq[s]) {
                nodes.push_back({freq[s], -1, -1, s});
                queue.push({freq[s], int(nodes.size()) - 1});
            }
        while (queue.size() > 1) {
            auto [wa, a] = queue.top();
            queue.pop();
            auto [wb, b] = queue.top();
            queue.pop();
            nodes.push_back({wa + wb, a, b, -1});
            queue.push({wa + wb, int(nodes.size()) - 1});
        }
        std::array<int, 256> lengths{};
        int deepest = 0;
        // The depth of a leaf is its code length. A lone symbol would sit at the root with length
        // 0, which reads as unused, so the caller must supply at least two.
        std::vector<std::pair<int, int>> stack{{int(nodes.size()) - 1, 0}};
        while (!stack.empty()) {
            auto [node, depth] = stack.back();
            stack.pop_back();
            if (nodes[node].symbol >= 0) {
                lengths[nodes[node].symbol] = depth;
                deepest = std::max(deepest, depth);
            } else {
                stack.push_back({nodes[node].left, depth + 1});
                stack.push_back({nodes[node].right, depth + 1});
            }
        }
        if (deepest <= 16) return lengths;
        // Halving with rounding up keeps used symbols above zero. Repeated, it evens the weights
        // out until the tree is shallow enough, so the loop ends.
        for (auto &f : freq)
            if (f) f = (f + 1) / 2;
    }
}

} // namespace

std::vector<uint8_t> packhuff(std::span<const uint8_t> data, uint8_t code) {
    const size_t n = data.size();
    std::vector<uint8_t> source(data.begin(), data.end());
    if (code == 0x32 || code == 0x34) {
        // Code 0x32 stores differences between neighbours, 0x34 differences of those. Going from
        // the end keeps source[i - 1] unchanged until it has been used: 10, 12, 15 becomes 10, 2,
        // 3, then 10, 248, 1. The first byte stays as it is.
        for (int pass = 0; pass < (code == 0x34 ? 2 : 1); pass++)
            for (size_t i = n; i-- > 1;)
                source[i] = uint8_t(source[i] - source[i - 1]);
    }

    // Tokens: a byte, or a repeat of the last byte (a run).
    struct Token {
        uint8_t byte;
        uint32_t run; // 0: the byte itself
    };
    std::vector<Token> tokens;
    std::array<uint64_t, 256> freq{};
    for (size_t i = 0; i < n;) {
        const uint8_t b = source[i];
        tokens.push_back({b, 0});
        freq[b]++;
        size_t r = 0;
        while (i + 1 + r < n && source[i + 1 + r] == b)
            r++;
        // r counts the repeats after the first byte, so five equal bytes become the byte and a run
        // of 4. Fewer than three repeats are left as separate bytes.
        if (r >= 3) {
            tokens.push_back({b, uint32_t(r)});
            i += 1 + r;
        } else {
            i++;
        }
    }
    // The escape: the rarest byte value; its own occurrences are written after it.
    int escape = 0;
    for (int v = 1; v < 256; v++)
        if (freq[v] < freq[escape]) escape = v;
    uint64_t escapes = 1; // the end mark
    for (const Token &t : tokens)
        if (t.run || t.byte == escape) escapes++;
    // The escape's own frequency is replaced, since its code now stands for runs, for its literal
    // occurrences and for the end mark.
    freq[escape] = escapes;
    // A complete code needs two symbols.
    int symbols = 0;
    for (uint64_t f : freq)
        symbols += f != 0;
    // Only empty input gets here: any data leaves some byte value besides the escape with a
    // nonzero frequency. The added symbol is never used by a token.
    if (symbols < 2) freq[escape == 0 ? 1 : 0] = 1;

    const std::array<int, 256> lengths = codelengths(freq);
    std::vector<int> order; // code order: by length, then by value
    for (int s = 0; s < 256; s++)
        if (lengths[s]) order.push_back(s);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return lengths[a] < lengths[b]; });
    const int longest = lengths[order.back()];
    std::array<uint32_t, 256> codes{};
    std::array<int, 17> count{};
    {
        // Codes count upwards within a length and are shifted left when the length grows: lengths
        // 1, 2, 2 give 0, 10, 11. The lengths and the symbol order are therefore enough to rebuild
        // them.
        uint32_t c = 0;
        int length = lengths[order[0]];
        for (int s : order) {
            c <<= (lengths[s] - length);
            length = lengths[s];
            codes[s] = c++;
            count[length]++;
        }
    }

    std::vector<uint8_t> out;
    out.reserve(n / 2 + 64);
    out.push_back(code);
    out.push_back(PACKMARKER);
    BitWriter bits(out);
    bits.put(uint32_t(n), 24);
    bits.put(uint32_t(escape), 8);
    // The offset of 4 lets a length with no codes be written. The code is complete, so the counts
    // themselves show where the list ends.
    for (int length = 1; length <= longest; length++)
        bits.number(uint32_t(count[length] + 4));
    std::array<bool, 256> used{};
    // Each symbol is written as its distance from the previous one, counting only values not yet
    // listed and wrapping after 255. Starting at 255 makes value 0 one step away. For 65 then 66
    // the steps are 66 and 1, written as 69 and 4.
    int cursor = 255;
    for (int s : order) {
        uint32_t step = 0;
        do {
            cursor = (cursor + 1) & 255;
            if (!used[cursor]) step++;
        } while (cursor != s);
        used[s] = true;
        bits.number(step + 3);
    }
    auto symbol = [&](int s) { bits.put(codes[s], lengths[s]); };
    for (const Token &t : tokens) {
        if (t.run) {
            symbol(escape);
            // Runs are at least 3, so this number is at least 7 and cannot be mistaken for the 4
            // that introduces a literal escape byte or the end mark.
            bits.number(t.run + 4);
        } else if (t.byte == escape) {
            symbol(escape);
            bits.number(4);
            bits.put(0, 1);
            bits.put(t.byte, 8);
        } else {
            symbol(t.byte);
        }
    }
    symbol(escape);
    bits.number(4);
    // After the escape and a 4, a 1 bit ends the data, where a 0 bit announces a literal byte.
    bits.put(1, 1);
    bits.flush();
    return out;
}

// ---- byte pairs ------------------------------------------------------------------------------

std::vector<uint8_t> packpair(std::span<const uint8_t> data) {
    std::vector<uint8_t> out(btreepackbound(data.size()));
    // The buffer starts at the bound for this size and is then cut to the length btreepack
    // returns.
    out.resize(btreepack(data.data(), data.size(), out.data(), out.size(), data.size()));
    return out;
}

// ---- runs ------------------------------------------------------------------------------------

std::vector<uint8_t> packrun(std::span<const uint8_t> data) {
    const uint8_t *in = data.data();
    const size_t n = data.size();
    std::vector<uint8_t> out;
    out.reserve(n + n / 32 + 16);
    head(out, 0x4A, n);
    // The fill value starts at 0, so a first run of zeros already takes the one-byte form.
    int lastfill = 0;
    size_t litstart = 0;
    auto flush = [&](size_t end) {
        while (litstart < end) {
            const size_t take = std::min<size_t>(63, end - litstart);
            out.push_back(uint8_t(take));
            out.insert(out.end(), in + litstart, in + litstart + take);
            litstart += take;
        }
    };
    size_t i = 0;
    while (i < n) {
        size_t r = 1;
        // Counts have six bits, hence the limit of 63. A run of 100 becomes 63 and 37, the second
        // without repeating its value.
        while (i + r < n && in[i + r] == in[i] && r < 63)
            r++;
        if (r < 3) {
            i += r;
            continue;
        }
        // Waiting literals must go out before the fill to keep the output in order.
        flush(i);
        if (in[i] == lastfill) {
            out.push_back(uint8_t(0x80 | r));
        } else {
            out.push_back(uint8_t(0x40 | r));
            out.push_back(in[i]);
            lastfill = in[i];
        }
        i += r;
        litstart = i;
    }
    flush(n);
    return out;
}

// ---- checked packing -------------------------------------------------------------------------

bool packdata(uint8_t code, std::span<const uint8_t> data, std::vector<uint8_t> &packed,
              std::string &error) {
    if (data.size() > PACKMAXSIZE) {
        error = "data too long to pack (" + std::to_string(data.size()) + " bytes)";
        return false;
    }
    switch (code) {
    case 0x10: packed = packlz(data); break;
    case 0x30:
    case 0x32:
    case 0x34: packed = packhuff(data, code); break;
    case 0x46: packed = packpair(data); break;
    case 0x4A: packed = packrun(data); break;
    default: error = "unknown pack code"; return false;
    }
    // The extra byte keeps the buffer non-empty when data is empty.
    std::vector<uint8_t> check(data.size() + 1);
    const uint32_t size = unpacksize(packed.data(), packed.size());
    if (size != data.size() ||
        unpackq(packed.data(), packed.size(), check.data(), check.size()) != size ||
        !std::equal(data.begin(), data.end(), check.begin())) {
        // On this failure packed still holds the rejected output, so callers must go by the return
        // value.
        error = "packed data does not unpack to its source";
        return false;
    }
    return true;
}
