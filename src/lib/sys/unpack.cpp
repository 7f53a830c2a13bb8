#include "lib/sys/unpack.h"

#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"

#include <algorithm>
#include <array>
#include <cstring>

static const char kModule[] = "lib/sys/unpack";

namespace {

enum class Code { none, lz, huff, pair, run };

Code codeof(uint8_t first) {
    switch (first & 0xFE) {
    case 0x10: return Code::lz;
    case 0x30:
    case 0x32:
    case 0x34: return Code::huff;
    case 0x46: return Code::pair;
    case 0x4A: return Code::run;
    default: return Code::none;
    }
}

bool marked(const uint8_t *in, size_t n) {
    return n >= 2 && (in[1] == PACKMARKER || in[1] == PACKMARKERALT);
}

// Offset of the size field: 5 when bit 0 of the code says a skipped field comes first.
size_t sizefield(const uint8_t *in) {
    return (in[0] & 1) ? 5 : 2;
}

// ---- LZ copy commands (0x10) -----------------------------------------------------------------

// Back copy of len bytes from dist bytes before out; the regions may overlap, in which case the
// copy repeats the last dist bytes as the byte-by-byte definition does.
inline void backcopy(uint8_t *out, size_t dist, size_t len) {
    const uint8_t *from = out - dist;
    if (dist >= len) {
        std::memcpy(out, from, len);
    } else if (dist == 1) {
        std::memset(out, *from, len);
    } else {
        // Copy whole periods: each memcpy reads bytes already written and never overlaps.
        while (len > dist) {
            std::memcpy(out, from, dist);
            out += dist;
            len -= dist;
        }
        std::memcpy(out, from, len);
    }
}

} // namespace

uint32_t unpacklz(const void *data, size_t n, void *destination, size_t destsize, int decode) {
    const uint8_t *in = static_cast<const uint8_t *>(data);
    if (!in || n < 2) return 0;
    size_t pos = sizefield(in);
    if (n < pos + 3) return 0;
    const uint32_t size = getbe24(in + pos);
    pos += 3;
    if (!decode) return size;
    if (size > destsize || (size && !destination)) return 0;
    uint8_t *out = static_cast<uint8_t *>(destination);
    size_t o = 0;
    for (;;) {
        if (pos >= n) return 0;
        const uint8_t b0 = in[pos];
        size_t lit, dist = 0, len = 0;
        bool end = false;
        if (b0 < 0x80) {
            if (n - pos < 2) return 0;
            const uint8_t b1 = in[pos + 1];
            lit = b0 & 3;
            dist = ((b0 & 0x60) << 3) + b1 + 1;
            len = ((b0 & 0x1C) >> 2) + 3;
            pos += 2;
        } else if (b0 < 0xC0) {
            if (n - pos < 3) return 0;
            const uint8_t b1 = in[pos + 1], b2 = in[pos + 2];
            lit = b1 >> 6;
            dist = ((b1 & 0x3F) << 8) + b2 + 1;
            len = (b0 & 0x3F) + 4;
            pos += 3;
        } else if (b0 < 0xE0) {
            if (n - pos < 4) return 0;
            const uint8_t b1 = in[pos + 1], b2 = in[pos + 2], b3 = in[pos + 3];
            lit = b0 & 3;
            dist = ((b0 & 0x10) << 12) + (b1 << 8) + b2 + 1;
            len = ((b0 & 0x0C) << 6) + b3 + 5;
            pos += 4;
        } else if (b0 < 0xFC) {
            lit = ((b0 & 0x1F) + 1) * 4;
            pos += 1;
        } else {
            lit = b0 & 3;
            pos += 1;
            end = true;
        }
        if (lit > n - pos || lit > size - o) return 0;
        // Short literal runs copy 16 bytes at once when both buffers have room for the excess
        // (the extra output bytes are overwritten by what follows).
        if (lit <= 16 && n - pos >= 16 && size - o >= 16)
            std::memcpy(out + o, in + pos, 16);
        else if (lit)
            std::memcpy(out + o, in + pos, lit);
        o += lit;
        pos += lit;
        if (end) break;
        if (len) {
            if (dist > o || len > size - o) return 0;
            if (dist >= 16 && size - o >= len + 16) {
                // Whole 16-byte chunks: each reads only bytes written before it.
                uint8_t *to = out + o;
                const uint8_t *from = to - dist;
                for (size_t k = 0; k < len; k += 16)
                    std::memcpy(to + k, from + k, 16);
            } else {
                backcopy(out + o, dist, len);
            }
            o += len;
        }
    }
    return o == size ? size : 0;
}

// ---- Huffman with runs (0x30, 0x32, 0x34) ----------------------------------------------------

namespace {

// Most-significant-bit-first reader. Past the end it yields zero bits and counts them, so a
// decoder may look ahead freely and checks overrun() before trusting what it decoded.
class BitIn {
public:
    BitIn(const uint8_t *p, const uint8_t *end) : p_(p), end_(end) {}
    uint32_t peek(int count) { // 1..32
        fill();
        return uint32_t(buf_ >> (64 - count));
    }
    void skip(int count) {
        buf_ <<= count;
        have_ -= count;
    }
    uint32_t get(int count) {
        if (count == 0) return 0;
        uint32_t v = peek(count);
        skip(count);
        return v;
    }
    // True once a bit beyond the real data has been consumed.
    bool overrun() const { return padded_ * 8 > size_t(have_); }

private:
    void fill() {
        if (have_ > 56) return;
        if (end_ - p_ >= 8) {
            // Whole bytes from one big-endian word: as many as the window has room for.
            const int take = (64 - have_) / 8;
            const uint64_t word = (uint64_t(getbe32(p_)) << 32) | getbe32(p_ + 4);
            buf_ |= (word >> (64 - 8 * take)) << (64 - have_ - 8 * take);
            p_ += take;
            have_ += 8 * take;
            return;
        }
        while (have_ <= 56) {
            uint8_t b = 0;
            if (p_ < end_)
                b = *p_++;
            else
                padded_++;
            buf_ |= uint64_t(b) << (56 - have_);
            have_ += 8;
        }
    }
    const uint8_t *p_;
    const uint8_t *end_;
    uint64_t buf_ = 0;
    int have_ = 0;
    size_t padded_ = 0;
};

// The variable-length numbers of the Huffman head and runs: 1xx gives 4..7; otherwise z zeros
// and a one, then z + 2 bits b, give 2^(z+2) + b. -1 for more zeros than any real number holds.
int64_t readnumber(BitIn &bits) {
    if (bits.get(1)) return 4 + bits.get(2);
    int z = 1;
    while (bits.get(1) == 0) {
        if (++z > 28 || bits.overrun()) return -1;
    }
    const int width = z + 2;
    return (int64_t(1) << width) + bits.get(width);
}

constexpr int kMaxLength = 16;

} // namespace

uint32_t unpackhuff(const void *data, size_t n, void *destination, size_t destsize, int decode) {
    const uint8_t *in = static_cast<const uint8_t *>(data);
    if (!in || n < 5) return 0;
    BitIn bits(in + 2, in + n);
    if (in[0] & 1) bits.get(24);
    const uint32_t size = bits.get(24);
    if (bits.overrun()) return 0;
    if (!decode) return size;
    if (size > destsize || (size && !destination)) return 0;
    const int escape = int(bits.get(8));

    // Code lengths: canonical codes, one count per length until the code space is full.
    std::array<int32_t, kMaxLength + 1> base{};
    std::array<uint32_t, kMaxLength + 1> limit{};
    std::array<int32_t, kMaxLength + 1> counts{};
    int32_t code = 0, total = 0;
    int longest = 0;
    for (int length = 1; length <= kMaxLength; length++) {
        code *= 2;
        base[length] = code - total;
        const int64_t number = readnumber(bits);
        if (number < 4 || number - 4 > 256 || bits.overrun()) return 0;
        const int32_t count = int32_t(number - 4);
        counts[length] = count;
        code += count;
        total += count;
        if (total > 256) return 0;
        const uint32_t reach = uint32_t(code) << (kMaxLength - length);
        if (reach > 0x10000) return 0; // more codes than the length allows
        limit[length] = count ? reach : 0;
        if (count && reach == 0x10000) {
            longest = length;
            break;
        }
    }
    if (!longest) return 0; // no complete code within 16 bits
    limit[longest] = UINT32_MAX;

    // Symbols in code order, each a step over the byte values not yet used.
    std::array<uint8_t, 256> symbols{};
    std::array<bool, 256> used{};
    int cursor = 255;
    for (int i = 0; i < total; i++) {
        const int64_t number = readnumber(bits);
        if (number < 4 || bits.overrun()) return 0;
        const int unused = 256 - i;
        int step = int((number - 4) % unused) + 1;
        while (step) {
            cursor = (cursor + 1) & 255;
            if (!used[cursor]) step--;
        }
        used[cursor] = true;
        symbols[i] = uint8_t(cursor);
    }

    // Fast table over the next 11 bits for codes of up to 11 bits that are not the escape;
    // length 0 sends the decoder down the slow path.
    constexpr int kFast = 11;
    std::array<uint8_t, 1 << kFast> fastsym{};
    std::array<uint8_t, 1 << kFast> fastlen{};
    {
        int position = 0;
        for (int length = 1; length <= longest && length <= kFast; length++) {
            const int32_t first = base[length] + position; // the first code of this length
            for (int32_t j = 0; j < counts[length]; j++) {
                const uint8_t sym = symbols[position + j];
                if (sym == escape) continue;
                const int32_t c = first + j;
                for (int v = c << (kFast - length); v < (c + 1) << (kFast - length); v++) {
                    fastsym[v] = sym;
                    fastlen[v] = uint8_t(length);
                }
            }
            position += counts[length];
        }
    }

    uint8_t *out = static_cast<uint8_t *>(destination);
    size_t o = 0;
    for (;;) {
        if (bits.overrun()) return 0;
        const uint32_t head = bits.peek(kFast);
        int sym;
        if (fastlen[head]) {
            bits.skip(fastlen[head]);
            sym = fastsym[head];
        } else {
            const uint32_t v = bits.peek(16);
            int length = 1;
            while (length < longest && v >= limit[length])
                length++;
            const int32_t p = int32_t(v >> (kMaxLength - length)) - base[length];
            if (p < 0 || p >= total) return 0;
            bits.skip(length);
            sym = symbols[p];
        }
        if (sym != escape) {
            if (o >= size) return 0;
            out[o++] = uint8_t(sym);
            continue;
        }
        const int64_t number = readnumber(bits);
        if (number < 4) return 0;
        const int64_t run = number - 4;
        if (run == 0) {
            if (bits.get(1)) break;
            if (o >= size) return 0;
            out[o++] = uint8_t(bits.get(8));
        } else {
            if (o == 0 || uint64_t(run) > size - o) return 0;
            std::memset(out + o, out[o - 1], size_t(run));
            o += size_t(run);
        }
    }
    if (bits.overrun() || o != size) return 0;

    // 0x32 and 0x34 (with marker 0xFB) stored differences: restore them.
    const uint8_t kind = in[0] & 0xFE;
    if (in[1] == PACKMARKER && kind == 0x32) {
        uint8_t sum = 0;
        for (size_t i = 0; i < o; i++)
            out[i] = sum = uint8_t(sum + out[i]);
    } else if (in[1] == PACKMARKER && kind == 0x34) {
        uint8_t sum = 0, sum2 = 0;
        for (size_t i = 0; i < o; i++) {
            sum = uint8_t(sum + out[i]);
            out[i] = sum2 = uint8_t(sum2 + sum);
        }
    }
    return size;
}

// ---- byte pairs (0x46) -----------------------------------------------------------------------

uint32_t unpackpair(const void *data, size_t n, void *destination, size_t destsize) {
    const uint8_t *in = static_cast<const uint8_t *>(data);
    if (!in || n < 2) return 0;
    size_t pos = sizefield(in);
    if (n < pos + 5) return 0;
    const uint32_t size = getbe24(in + pos);
    pos += 3;
    if (size > destsize || (size && !destination)) return 0;
    const uint8_t escape = in[pos++];
    const size_t pairs = in[pos++];
    if (n - pos < pairs * 3) return 0;

    enum : uint8_t { literal, esc, pair };
    std::array<uint8_t, 256> kind{};
    std::array<uint8_t, 256> left{};
    std::array<uint8_t, 256> right{};
    kind[escape] = esc;
    for (size_t i = 0; i < pairs; i++, pos += 3) {
        const uint8_t c = in[pos];
        kind[c] = pair;
        left[c] = in[pos + 1];
        right[c] = in[pos + 2];
    }
    if (kind[escape] != esc)
        return 0; // the escape was redefined as a pair: nothing could end the data

    // A pair may not contain itself at any depth: every expansion then ends within 256 levels.
    // Walking the table also spells out every pair whose expansion is short, once per block.
    constexpr size_t kShort = 32;
    std::array<uint32_t, 256> xlen{}; // expansion lengths (capped), for pair codes
    std::array<std::array<uint8_t, kShort>, 256> xbuf;
    auto length = [&](uint8_t b) { return kind[b] == pair ? xlen[b] : 1u; };
    auto spell = [&](uint8_t b, uint8_t *to) {
        if (kind[b] == pair)
            std::memcpy(to, xbuf[b].data(), xlen[b]);
        else
            *to = b;
    };
    {
        std::array<uint8_t, 256> state{}; // 0 new, 1 on the path, 2 done
        std::array<uint16_t, 512> stack{};
        for (int start = 0; start < 256; start++) {
            if (kind[start] != pair || state[start]) continue;
            // Iterative depth-first walk; an entry's low bit says its children were pushed.
            int top = 0;
            stack[top++] = uint16_t(start << 1);
            while (top) {
                const uint16_t e = stack[top - 1];
                const int c = e >> 1;
                if (e & 1) {
                    state[c] = 2;
                    top--;
                    const uint32_t l = length(left[c]), r = length(right[c]);
                    xlen[c] = std::min<uint32_t>(l + r, 1u << 24);
                    if (xlen[c] <= kShort) {
                        spell(left[c], xbuf[c].data());
                        spell(right[c], xbuf[c].data() + l);
                    }
                    continue;
                }
                stack[top - 1] = uint16_t(e | 1);
                state[c] = 1;
                for (int child : {left[c], right[c]}) {
                    if (kind[child] != pair || state[child] == 2) continue;
                    if (state[child] == 1) return 0; // cycle
                    if (top >= int(stack.size())) return 0;
                    stack[top++] = uint16_t(child << 1);
                }
            }
        }
    }

    uint8_t *out = static_cast<uint8_t *>(destination);
    size_t o = 0;
    std::array<uint8_t, 260> pending{};
    for (;;) {
        if (pos >= n) return 0; // no end mark
        const uint8_t c = in[pos++];
        if (kind[c] == literal) {
            if (o >= size) return 0;
            out[o++] = c;
        } else if (kind[c] == esc) {
            if (pos >= n) return 0;
            const uint8_t b = in[pos++];
            if (b == 0) break;
            if (o >= size) return 0;
            out[o++] = b;
        } else if (xlen[c] <= kShort) {
            if (xlen[c] > size - o) return 0;
            std::memcpy(out + o, xbuf[c].data(), xlen[c]);
            o += xlen[c];
        } else {
            int top = 0;
            pending[top++] = c;
            while (top) {
                const uint8_t x = pending[--top];
                if (kind[x] == pair) {
                    if (top + 2 > int(pending.size())) return 0;
                    pending[top++] = right[x];
                    pending[top++] = left[x];
                } else {
                    if (o >= size) return 0;
                    out[o++] = x;
                }
            }
        }
    }
    return o == size ? size : 0;
}

// ---- run and nibble commands (0x4A) ----------------------------------------------------------

uint32_t unpackrun(const void *data, size_t n, void *destination, size_t destsize) {
    const uint8_t *in = static_cast<const uint8_t *>(data);
    if (!in || n < 4) return 0;
    size_t pos;
    uint32_t size;
    if (in[0] == 0x4B && in[1] == 0x31) {
        size = getbe16(in + 2);
        pos = 4;
    } else {
        if (n < 5) return 0;
        size = getbe24(in + 2);
        pos = 5;
    }
    if (size > destsize || (size && !destination)) return 0;
    uint8_t *out = static_cast<uint8_t *>(destination);
    size_t o = 0;
    uint8_t fill = 0;
    while (o < size) {
        if (pos >= n) return 0;
        const uint8_t c = in[pos++];
        const size_t count = c & 0x3F;
        if (count > size - o) return 0;
        switch (c >> 6) {
        case 0:
            if (count > n - pos) return 0;
            std::memcpy(out + o, in + pos, count);
            pos += count;
            break;
        case 1:
            if (pos >= n) return 0;
            fill = in[pos++];
            std::memset(out + o, fill, count);
            break;
        case 2: std::memset(out + o, fill, count); break;
        default: {
            // Nibble pairs sharing the high nibble of a leading byte h.
            if (pos >= n) return 0;
            const uint8_t h = in[pos++];
            if (count == 0) break;
            const uint8_t high = h & 0xF0;
            out[o] = h;
            const size_t more = count - 1;
            if ((more + 1) / 2 > n - pos) return 0;
            for (size_t i = 0; i < more; i++) {
                const uint8_t b = in[pos + i / 2];
                out[o + 1 + i] = uint8_t(((i & 1) ? (b & 0x0F) : (b >> 4)) | high);
            }
            pos += (more + 1) / 2;
            break;
        }
        }
        o += count;
    }
    return size;
}

// ---- dispatch --------------------------------------------------------------------------------

int32_t unknownpackcode(const void *data, size_t n) {
    const uint8_t *in = static_cast<const uint8_t *>(data);
    return in && n >= 2 && in[1] == PACKMARKER && in[0] >= 16 && in[0] <= 127 &&
           codeof(in[0]) == Code::none;
}

uint32_t unpacksize(const void *data, size_t n) {
    const uint8_t *in = static_cast<const uint8_t *>(data);
    if (!in || !marked(in, n)) return 0;
    const Code code = codeof(in[0]);
    if (code == Code::none) {
        if (unknownpackcode(in, n))
            FATAL(kModule, "unpacksize - INVALID PACK CODE (%x)\n", getbe16(in));
        return 0;
    }
    const size_t at = code == Code::run ? 2 : sizefield(in);
    if (n < at + 3) return 0;
    return getbe24(in + at);
}

uint32_t unpack(const void *data, size_t n, void *destination, size_t destsize, int report) {
    const uint8_t *in = static_cast<const uint8_t *>(data);
    if (!in || !marked(in, n)) return 0;
    const Code code = codeof(in[0]);
    uint32_t result = 0;
    switch (code) {
    case Code::none:
        if (report) FATAL(kModule, "unpack - INVALID PACK CODE (%x)\n", getbe16(in));
        return 0;
    case Code::lz: result = unpacklz(in, n, destination, destsize, 1); break;
    case Code::huff: result = unpackhuff(in, n, destination, destsize, 1); break;
    case Code::pair: result = unpackpair(in, n, destination, destsize); break;
    case Code::run: result = unpackrun(in, n, destination, destsize); break;
    }
    if (!result && report && unpacksize(in, n) != 0)
        FATAL(kModule, "unpack - CORRUPT PACKED DATA (%x), %u BYTES INTO %zu\n", getbe16(in),
              unsigned(unpacksize(in, n)), destsize);
    return result;
}
