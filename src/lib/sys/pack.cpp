#include "lib/sys/pack.h"

#include "lib/sys/bytes.h"
#include "lib/sys/unpack.h"

#include <algorithm>
#include <array>
#include <vector>

const char BTREEPACKERNAME[] = "BTree";
const char BTREEPACKERVERSION[] = "1.01";
bool btreecontrolsafe = false;

namespace {

constexpr int kBestPairs = 48;
constexpr uint16_t kEscaped = 0x100; // a work symbol that is written as a literal, never paired

// Most-significant-bit-first writer over a bounded buffer; every field here is whole bytes,
// and the final flush pads the last byte with zero bits.
class BitOut {
public:
    BitOut(uint8_t *out, size_t capacity) : out_(out), capacity_(capacity) {}
    void put(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; i--) {
            acc_ = uint8_t((acc_ << 1) | ((value >> i) & 1));
            if (++bits_ == 8) {
                byte(acc_);
                acc_ = 0;
                bits_ = 0;
            }
        }
    }
    void flush() { put(0, 7 - ((bits_ + 7) % 8)); }
    bool ok() const { return ok_; }
    size_t size() const { return pos_; }

private:
    void byte(uint8_t b) {
        if (pos_ < capacity_)
            out_[pos_++] = b;
        else
            ok_ = false;
    }
    uint8_t *out_;
    size_t capacity_;
    size_t pos_ = 0;
    uint8_t acc_ = 0;
    int bits_ = 0;
    bool ok_ = true;
};

struct Definition {
    uint8_t code, left, right;
};

} // namespace

size_t btreepackbound(size_t length) {
    return 2 * length + 8 + 2 + 3 * 255 + 2 + 1;
}

size_t btreepack(const void *source, size_t length, void *destination, size_t capacity,
                 size_t totalsize) {
    const uint8_t *in = static_cast<const uint8_t *>(source);
    if (length > PACKMAXSIZE || totalsize > PACKMAXSIZE || (length && !in) || !destination)
        return 0;

    // 1. Byte counts; the rarest value becomes the escape, rare values are the code candidates.
    std::array<uint32_t, 256> occurs{};
    for (size_t i = 0; i < length; i++)
        occurs[in[i]]++;
    std::array<uint32_t, 256> weight = occurs;
    if (btreecontrolsafe)
        for (int v = 0; v < 32; v++)
            weight[v] = std::max<uint32_t>(weight[v], 32000);
    std::array<int, 256> order{};
    for (int v = 0; v < 256; v++)
        order[v] = v;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return weight[a] < weight[b]; });
    // Value 0 is never the escape nor a code: the escape followed by 0 is the end mark, so a
    // literal 0 must be writable as itself.
    int escape = -1;
    for (int v : order)
        if (v != 0) {
            escape = v;
            break;
        }
    std::vector<int> freecodes; // candidates, rarest first
    std::array<bool, 256> rare{};
    for (int v : order) {
        if (v == 0 || v == escape || weight[v] > 3) continue;
        freecodes.push_back(v);
        rare[v] = true;
    }

    // Work buffer of symbols: a byte value, or a rare byte or the escape marked kEscaped.
    std::vector<uint16_t> work(length);
    for (size_t i = 0; i < length; i++)
        work[i] = uint16_t(in[i] | ((rare[in[i]] || in[i] == escape) ? kEscaped : 0));
    std::vector<uint16_t> next;
    next.reserve(length);

    std::vector<uint32_t> counts(65536);
    std::vector<uint16_t> chosen(65536); // pair -> code + 1 within a pass
    std::vector<Definition> definitions;
    std::array<bool, 256> iscode{};
    size_t freeindex = 0;

    // 2-3. Passes while codes remain and a pass replaced something.
    while (freeindex < freecodes.size() && work.size() >= 2) {
        std::fill(counts.begin(), counts.end(), 0);
        for (size_t i = 0; i + 1 < work.size(); i++) {
            const uint16_t a = work[i], b = work[i + 1];
            if ((a | b) & kEscaped) continue;
            counts[(a << 8) | b]++;
        }
        // The best pairs, larger counts first (ties by pair value, for a stable output).
        std::array<std::pair<uint32_t, uint16_t>, kBestPairs> best{};
        int nbest = 0;
        for (uint32_t p = 0; p < 65536; p++) {
            const uint32_t c = counts[p];
            if (c < 2) continue;
            if (nbest == kBestPairs && c <= best[nbest - 1].first) continue;
            int at = nbest < kBestPairs ? nbest++ : nbest - 1;
            while (at > 0 && best[at - 1].first < c) {
                best[at] = best[at - 1];
                at--;
            }
            best[at] = {c, uint16_t(p)};
        }
        std::array<bool, 256> newcode{};
        std::vector<uint16_t> assigned;
        for (int k = 0; k < nbest && freeindex < freecodes.size(); k++) {
            const uint16_t p = best[k].second;
            const int l = p >> 8, r = p & 255;
            if (newcode[l] || newcode[r]) continue;
            const int code = freecodes[freeindex];
            // A definition costs three bytes, and each literal occurrence of the code value
            // then needs an escape byte.
            const int64_t saving = int64_t(best[k].first) - 3 - int64_t(occurs[code]);
            if (saving <= 0) break;
            freeindex++;
            newcode[code] = true;
            iscode[code] = true;
            chosen[p] = uint16_t(code + 1);
            assigned.push_back(p);
            definitions.push_back({uint8_t(code), uint8_t(l), uint8_t(r)});
        }
        if (assigned.empty()) break;
        // Replace left to right; a replaced pair's bytes are not reused.
        next.clear();
        size_t replaced = 0;
        for (size_t i = 0; i < work.size();) {
            if (i + 1 < work.size()) {
                const uint16_t a = work[i], b = work[i + 1];
                if (!((a | b) & kEscaped)) {
                    const uint16_t c = chosen[(a << 8) | b];
                    if (c) {
                        next.push_back(uint16_t(c - 1));
                        i += 2;
                        replaced++;
                        continue;
                    }
                }
            }
            next.push_back(work[i++]);
        }
        for (uint16_t p : assigned)
            chosen[p] = 0;
        work.swap(next);
        if (!replaced) break;
    }

    // 4. Head, escape, definitions, data, end mark.
    BitOut out(static_cast<uint8_t *>(destination), capacity);
    if (totalsize != length) {
        out.put(0x47FB, 16);
        out.put(uint32_t(totalsize), 24);
    } else {
        out.put(0x46FB, 16);
    }
    out.put(uint32_t(length), 24);
    out.put(uint32_t(escape), 8);
    out.put(uint32_t(definitions.size()), 8);
    for (const Definition &d : definitions) {
        out.put(d.code, 8);
        out.put(d.left, 8);
        out.put(d.right, 8);
    }
    for (uint16_t s : work) {
        const uint8_t v = uint8_t(s);
        if ((s & kEscaped) && (iscode[v] || v == escape)) out.put(uint32_t(escape), 8);
        out.put(v, 8);
    }
    out.put(uint32_t(escape), 8);
    out.put(0, 8);
    out.flush();
    return out.ok() ? out.size() : 0;
}
