// Byte order helpers for every file and wire format: exact-width reads and writes, and a
// bounded reader that refuses to step past its buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

// ---- unchecked exact-width access (the caller has checked the bounds) ----------------------

inline uint16_t getle16(const uint8_t *p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t getle24(const uint8_t *p) {
    return uint32_t(p[0] | (p[1] << 8) | (p[2] << 16));
}
inline uint32_t getle32(const uint8_t *p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint16_t getbe16(const uint8_t *p) {
    return uint16_t((p[0] << 8) | p[1]);
}
inline uint32_t getbe24(const uint8_t *p) {
    return uint32_t((p[0] << 16) | (p[1] << 8) | p[2]);
}
inline uint32_t getbe32(const uint8_t *p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline void putle16(uint8_t *p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void putle24(uint8_t *p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
}
inline void putle32(uint8_t *p, uint32_t v) {
    putle16(p, uint16_t(v));
    putle16(p + 2, uint16_t(v >> 16));
}
inline void putbe16(uint8_t *p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
inline void putbe24(uint8_t *p, uint32_t v) {
    p[0] = uint8_t(v >> 16);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v);
}
inline void putbe32(uint8_t *p, uint32_t v) {
    putbe16(p, uint16_t(v >> 16));
    putbe16(p + 2, uint16_t(v));
}

// ---- bounded reader --------------------------------------------------------------------------

// Reads fields in order from a byte run. A read past the end yields 0, reads nothing and clears
// ok for good, so a loader can read a whole header and check once.
class ByteReader {
public:
    ByteReader(const void *data, size_t size)
        : data_(static_cast<const uint8_t *>(data)), size_(data ? size : 0) {}
    explicit ByteReader(std::span<const uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }
    size_t size() const { return size_; }
    size_t remaining() const { return size_ - pos_; }

    // Moves to an absolute offset; past the end fails.
    bool seek(size_t offset) { return offset <= size_ ? (pos_ = offset, true) : fail(); }
    bool skip(size_t count) { return count <= remaining() ? (pos_ += count, true) : fail(); }

    uint8_t u8() { return take(1) ? data_[pos_++] : 0; }
    uint16_t u16le() { return take(2) ? advance(getle16(data_ + pos_), 2) : 0; }
    uint32_t u24le() { return take(3) ? advance(getle24(data_ + pos_), 3) : 0; }
    uint32_t u32le() { return take(4) ? advance(getle32(data_ + pos_), 4) : 0; }
    uint16_t u16be() { return take(2) ? advance(getbe16(data_ + pos_), 2) : 0; }
    uint32_t u24be() { return take(3) ? advance(getbe24(data_ + pos_), 3) : 0; }
    uint32_t u32be() { return take(4) ? advance(getbe32(data_ + pos_), 4) : 0; }

    // Copies count bytes out; on failure the destination is zero-filled.
    bool bytes(void *out, size_t count) {
        if (!take(count)) {
            if (out && count) std::memset(out, 0, count);
            return false;
        }
        if (count) std::memcpy(out, data_ + pos_, count);
        pos_ += count;
        return true;
    }

    // The unread bytes, without consuming them.
    std::span<const uint8_t> rest() const { return {data_ + pos_, remaining()}; }

private:
    bool take(size_t count) { return ok_ && count <= remaining() ? true : fail(); }
    bool fail() {
        ok_ = false;
        return false;
    }
    template <typename T> T advance(T value, size_t count) {
        pos_ += count;
        return value;
    }

    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// ---- growing writer --------------------------------------------------------------------------

// Appends fields to a byte vector (the data-set builder and message encoders use it).
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t> &out) : out_(out) {}

    size_t size() const { return out_.size(); }
    void u8(uint8_t v) { out_.push_back(v); }
    void u16le(uint16_t v) { putle16(grow(2), v); }
    void u24le(uint32_t v) { putle24(grow(3), v); }
    void u32le(uint32_t v) { putle32(grow(4), v); }
    void u16be(uint16_t v) { putbe16(grow(2), v); }
    void u24be(uint32_t v) { putbe24(grow(3), v); }
    void u32be(uint32_t v) { putbe32(grow(4), v); }
    void bytes(const void *data, size_t count) {
        if (count) std::memcpy(grow(count), data, count);
    }
    void fill(uint8_t value, size_t count) { out_.insert(out_.end(), count, value); }
    // Overwrites an earlier field (offsets and sizes written once they are known).
    void patchle32(size_t offset, uint32_t v) { putle32(out_.data() + offset, v); }
    void patchbe32(size_t offset, uint32_t v) { putbe32(out_.data() + offset, v); }

private:
    uint8_t *grow(size_t count) {
        out_.resize(out_.size() + count);
        return out_.data() + out_.size() - count;
    }
    std::vector<uint8_t> &out_;
};
