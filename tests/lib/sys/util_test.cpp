/*
 * Checks the small system helpers by exact results: bounded formatting, drive letters, byte order,
 * hot key dispatch, byte translation and the filtered row call. The hot key handlers, the
 * translation table pointer and the two row hooks are global, so the tests that set them clear or
 * restore them at their end. Hot key handlers leave what they were given in shared variables,
 * which the test reads straight after the dispatch.
 */
#include "lib/sys/util.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

TEST(StrPrintf, FormatsAndNeverPassesTheBuffer) {
    char buf[16];
    EXPECT_EQ(strprintf(buf, "%s\\%s%02d.SAV", "C:", "SEAS", 3), 13);
    EXPECT_STREQ(buf, "C:\\SEAS03.SAV");

    // Longer text is cut at the size; the bytes after the buffer stay untouched.
    char area[12];
    std::memset(area, '#', sizeof area);
    // The size counts the terminating zero, so 8 leaves seven characters of "12345-abcdef". The
    // result is the length stored, 7, not the 12 of the full text.
    EXPECT_EQ(strprintf(area, 8, "%d-%s", 12345, "abcdef"), 7);
    EXPECT_STREQ(area, "12345-a");
    for (int i = 8; i < 12; ++i)
        EXPECT_EQ(area[i], '#');
    char small[4];
    EXPECT_EQ(strprintf(small, "%s", "too long"), 3);
    EXPECT_STREQ(small, "too");
    EXPECT_EQ(strprintf(area, 0, "x"), 0);
    // The '1' is left from "12345-a" above, so even a lone terminating zero would show here.
    EXPECT_EQ(area[0], '1') << "size 0 writes nothing";
}

TEST(PathDrive, LettersAndColon) {
    // Drives count from 0 in either letter case, and the colon must be the second character: "cd:"
    // and "\\c:" fail on its place, "1:" on the digit.
    const std::pair<const char *, int32_t> cases[] = {
        {"c:\\game", 2}, {"C:", 2}, {"a:x", 0}, {"Z:\\", 25}, {"cd:", -1},
        {"1:", -1},      {"", -1},  {"c", -1},  {"\\c:", -1},
    };
    for (auto [path, want] : cases)
        EXPECT_EQ(pathdrive(path), want) << path;
    EXPECT_EQ(pathdrive(nullptr), -1);
    EXPECT_EQ(iscdromdrive(3), 0);
}

TEST(ByteOrder, ExactWidthsAndTheStatedStores) {
    uint8_t out[8];
    std::memset(out, 0xEE, sizeof out);
    // The three low bytes go out lowest first and 0x12 is dropped. The result points just past the
    // last byte stored.
    EXPECT_EQ(putle(out + 1, 0x12345678, 3), out + 4);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 5),
              (std::vector<uint8_t>{0xEE, 0x78, 0x56, 0x34, 0xEE}));
    std::memset(out, 0xEE, sizeof out);
    // Two bytes big-endian are the low half, 0x5678, not the leading 0x1234.
    putbe(out + 1, 0x12345678, 2);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0xEE, 0x56, 0x78, 0xEE}));

    // Reads touch only their own bytes: a field at the very end of a heap block is read cleanly
    // (the sanitizer would catch a four-byte load), and so is one at its very start.
    for (int n = 1; n <= 4; ++n) {
        std::vector<uint8_t> block = {0x11, 0x22, 0x33, 0x44};
        // A heap block of exactly n bytes: for n = 3 it holds 22 33 44, which reads as 0x223344
        // big-endian and 0x443322 little-endian.
        std::vector<uint8_t> exact(block.end() - n, block.end());
        const uint32_t be = getbe(exact.data(), n), le = getle(exact.data(), n);
        uint32_t wantbe = 0, wantle = 0;
        for (int i = 0; i < n; ++i) {
            wantbe = (wantbe << 8) | exact[i];
            wantle |= uint32_t(exact[i]) << (8 * i);
        }
        EXPECT_EQ(be, wantbe) << n;
        EXPECT_EQ(le, wantle) << n;
        std::vector<uint8_t> back(n);
        putbe(back.data(), be, n);
        EXPECT_EQ(back, exact);
        putle(back.data(), le, n);
        EXPECT_EQ(back, exact);
    }
}

namespace {

// handlera records the key and handlerb its negative, so one list tells which of them ran.
std::vector<int32_t> calls;
void handlera(int32_t key) {
    calls.push_back(key);
}
void handlerb(int32_t key) {
    calls.push_back(-key);
}
// Reads a key while handling one: the nested dispatch must not call a handler again.
int32_t nestedresult = -1;
void reader(int32_t key) {
    nestedresult = dispatchhotkey(key);
}

} // namespace

TEST(HotKeys, HandlerTakesTheKeyAndTheReaderSeesNothing) {
    calls.clear();
    ASSERT_EQ(sethotkey('p', handlera), 1);
    // Registered by character alone, yet found with a scan code in the high byte; the handler
    // still gets the whole key. A result of 0 means the key was taken.
    EXPECT_EQ(dispatchhotkey(0x1970 /* scan 0x19, 'p' */), 0);
    EXPECT_EQ(calls, (std::vector<int32_t>{0x1970}));
    EXPECT_EQ(dispatchhotkey('q'), 'q') << "keys without a handler pass through";

    // Keys without a character go by scan code; scan codes above 132 share one entry.
    ASSERT_EQ(sethotkey(0x3B00, handlerb), 1); // F1
    EXPECT_EQ(dispatchhotkey(0x3B00), 0);
    EXPECT_EQ(calls.back(), -0x3B00);
    // 0x8C is 140 and 0x90 is 144, both above 132, so the handler set for one answers the other.
    ASSERT_EQ(sethotkey(0x8C00, handlera), 1);
    EXPECT_EQ(dispatchhotkey(0x9000), 0);
    EXPECT_EQ(calls.back(), 0x9000);

    clearhotkey('p');
    EXPECT_EQ(dispatchhotkey('p'), 'p');
    clearhotkey(0x3B00);
    clearhotkey(0x8C00);

    ASSERT_EQ(sethotkey('r', reader), 1);
    EXPECT_EQ(dispatchhotkey('r'), 0);
    EXPECT_EQ(nestedresult, 'r') << "no re-entry from inside a handler";
    clearhotkey('r');
}

// Each instantiation is a function of its own with its own address, which is what makes the
// handlers distinct.
template <int I> void numbered(int32_t) {}
template <int... I> void fill(std::integer_sequence<int, I...>, std::vector<HotKeyHandler> &out) {
    (out.push_back(&numbered<I>), ...);
}

TEST(HotKeys, SixtyFourDistinctHandlersAndSlotsComeBack) {
    std::vector<HotKeyHandler> handlers;
    fill(std::make_integer_sequence<int, 65>(), handlers);
    // Handler i sits on key i + 1, so key 7 below belongs to handler 6.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(sethotkey(i + 1, handlers[i]), 1) << i;
    EXPECT_EQ(sethotkey(100, handlers[64]), 0) << "a 65th handler";
    EXPECT_EQ(sethotkey(100, handlers[3]), 1) << "a known handler on another key";
    clearhotkey(7); // handler 6 loses its only key: its slot frees
    EXPECT_EQ(sethotkey(101, handlers[64]), 1);
    // Also clears codes that hold nothing, such as 7 and 65 to 99.
    for (int code = 1; code <= 101; ++code)
        clearhotkey(code);
}

TEST(Xlat, RemapsEveryByte) {
    // No byte equals 255 minus itself, so a byte left untranslated cannot pass unnoticed.
    std::array<uint8_t, 256> table;
    for (int i = 0; i < 256; ++i)
        table[i] = uint8_t(255 - i);
    std::vector<uint8_t> buf(1003);
    for (size_t i = 0; i < buf.size(); ++i)
        buf[i] = uint8_t(i * 13);
    const std::vector<uint8_t> before = buf;
    xlatbuf(buf.data(), 0);
    EXPECT_EQ(buf, before);
    const uint8_t *saved = xlattable;
    xlatbuf(buf.data(), buf.size());
    EXPECT_EQ(buf, before) << "identity until the graphics library sets a table";
    xlattable = table.data();
    // Leaves out one byte at each end, which must stay as they were; the odd start and the length
    // of 1001 fit no word boundary.
    xlatbuf(buf.data() + 1, buf.size() - 2);
    xlattable = saved;
    EXPECT_EQ(buf.front(), before.front());
    EXPECT_EQ(buf.back(), before.back());
    for (size_t i = 1; i + 1 < buf.size(); ++i)
        ASSERT_EQ(buf[i], 255 - before[i]);
}

namespace {

// Filter: 8-bit pixels to 32-bit words. Row routine: copies count words.
int32_t widen(const uint8_t *source, uint8_t *work, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // Repeats the pixel in all four bytes, 0x7F giving 0x7F7F7F7F, so the check does not
        // depend on byte order.
        const uint32_t word = source[i] * 0x01010101u;
        std::memcpy(work + 4 * i, &word, 4);
    }
    return 0;
}
int32_t copywords(const uint8_t *work, uint8_t *destination, int32_t count) {
    std::memcpy(destination, work, size_t(count) * 4);
    // widen returns 0, so getting count back from stackhookcall shows that the row routine's
    // result is the one passed on.
    return count;
}

} // namespace

// Rows wider than the 5,120-byte stack area (1,280 32-bit pixels) still convert whole.
TEST(StackHookCall, FilterThenRowRoutineAtAnyWidth) {
    rowfilter = widen;
    rowroutine = copywords;
    for (int32_t count : {1, 1280, 1281, 4000}) {
        // The four spare bytes show a write past the row.
        std::vector<uint8_t> src(static_cast<size_t>(count)),
            dst(static_cast<size_t>(count) * 4 + 4, 0xEE);
        for (int32_t i = 0; i < count; ++i)
            src[size_t(i)] = uint8_t(i);
        ASSERT_EQ(stackhookcall(src.data(), dst.data(), count), count);
        for (int32_t i = 0; i < count; ++i)
            ASSERT_EQ(dst[size_t(i) * 4 + 3], uint8_t(i)) << count;
        EXPECT_EQ(dst[size_t(count) * 4], 0xEE);
    }
    rowfilter = nullptr;
    rowroutine = nullptr;
}
