/*
 * Exercises the capture ring: events go in through captureevent, come back by index through
 * capturerecord, become text in formatcapture and leave through dumpcapture. None of these calls
 * names a ring, so its state is shared between tests; each test that records starts with
 * initcapture, and the fixture's teardown discards what is left. Several checks read a record at
 * fixed byte offsets, so a change to its layout has to be matched here.
 */
#include "lib/net/capture.h"

#include "lib/sys/file.h"
#include "netfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Capture : public NetFixture {
protected:
    void TearDown() override {
        // Frees the ring through a dump nobody reads.
        const std::string path =
            (std::filesystem::temp_directory_path() / "capture-discard").string();
        int32_t h = 0;
        if (capturecount() && openhandlew(path.c_str(), &h, nullptr, nullptr)) {
            dumpcapture(h);
            closehandle(h);
        }
        std::filesystem::remove(path);
        closefilehandles();
        NetFixture::TearDown();
    }
    std::vector<uint8_t> record(int32_t i) {
        std::vector<uint8_t> r(CAPTURERECORD);
        EXPECT_EQ(capturerecord(i, r.data()), 1);
        return r;
    }
};

} // namespace

TEST_F(Capture, NothingIsRecordedBeforeTheRingExists) {
    const uint32_t v = 1;
    EXPECT_EQ(captureevent("sent", &v, nullptr, 0, 0, 0), 0);
    EXPECT_EQ(capturecount(), 0);
}

TEST_F(Capture, RecordLayout) {
    ASSERT_EQ(initcapture(8, 0), 1);
    // Reads back as 78 56 34 12, because the record stores the value low byte first.
    const uint32_t value = 0x12345678;
    const uint8_t data[3] = {0xAA, 0xBB, 0xCC};
    ASSERT_EQ(captureevent("rsnd", &value, data, 3, 1, 5), 1);
    const std::vector<uint8_t> r = record(0);
    // time (the timer is off: 0), value, kept, channel, flags, data, text and its zero.
    const std::vector<uint8_t> head = {
        0,    0,    0,    0,   0x78, 0x56, 0x34, 0x12, 3, 5, 8 | 4 | 2 | 1,
        0xAA, 0xBB, 0xCC, 'r', 's',  'n',  'd',  0};
    EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.begin() + long(head.size())), head);
    char line[200];
    formatcapture(r.data(), line, sizeof line);
    // The value appears twice, as hex and as characters from the high byte down: 0x12 is not
    // printable and becomes a dot, then 0x34 is 4, 0x56 is V and 0x78 is x.
    EXPECT_STREQ(line, "00000000 ATTN 05: 12345678 .4Vx rsnd aa bb cc");
    // No value, no data.
    ASSERT_EQ(captureevent("deny", nullptr, nullptr, 0, 0, 1), 1);
    formatcapture(record(1).data(), line, sizeof line);
    // A missing value keeps its columns: a space, 8 digits, a space, 4 characters and a space make
    // the 15.
    EXPECT_EQ(std::string(line), "00000000      01:" + std::string(15, ' ') + "deny");
}

TEST_F(Capture, LongTextIsCutBeforeTheData) {
    ASSERT_EQ(initcapture(4, 0), 1);
    // Text and data share 52 bytes and the text is served first: 50 characters leave 2 for data,
    // while 53 are cut to 52 and leave none. A negative data length counts as no data.
    struct Case {
        int textlength, datalength, keptdata, kepttext;
    } cases[] = {
        {4, 10, 10, 4},  {50, 10, 2, 50}, {52, 10, 0, 52}, {53, 10, 0, 52},
        {60, 10, 0, 52}, {0, 60, 52, 0},  {10, -5, 0, 10},
    };
    const std::vector<uint8_t> data(64, 0x5A);
    for (const Case &c : cases) {
        const std::string text(size_t(c.textlength), 't');
        ASSERT_EQ(captureevent(text.c_str(), nullptr, data.data(), c.datalength, 0, 0), 1);
        // The ring holds 4, so from the fourth case on the newest record is at index 3.
        const std::vector<uint8_t> r = record(capturecount() - 1);
        EXPECT_EQ(r[8], c.keptdata) << c.textlength << "+" << c.datalength;
        const std::string kept(reinterpret_cast<const char *>(r.data() + 11 + r[8]));
        EXPECT_EQ(int(kept.size()), c.kepttext) << c.textlength << "+" << c.datalength;
        EXPECT_LE(11 + r[8] + kept.size() + 1, size_t(CAPTURERECORD));
    }
}

TEST_F(Capture, RingKeepsTheNewestAndDumpsOldestFirst) {
    ASSERT_EQ(initcapture(4, 0), 1);
    for (uint32_t i = 0; i < 6; ++i)
        captureevent(("e" + std::to_string(i)).c_str(), &i, nullptr, 0, 0, 0);
    EXPECT_EQ(capturecount(), 4);
    // Byte 4 is the low byte of the value, here the loop counter; events 0 and 1 are gone, so
    // index 0 holds 2.
    EXPECT_EQ(record(0)[4], 2) << "the two oldest were overwritten";
    EXPECT_EQ(record(3)[4], 5);

    const std::string path = (std::filesystem::temp_directory_path() / "capture-dump.txt").string();
    int32_t h = 0;
    ASSERT_EQ(openhandlew(path.c_str(), &h, nullptr, nullptr), 1);
    EXPECT_EQ(dumpcapture(h), 4);
    closehandle(h);
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    std::filesystem::remove(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(all, l);)
        lines.push_back(l);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("e2"), std::string::npos) << lines[0];
    EXPECT_NE(lines[3].find("e5"), std::string::npos) << lines[3];
    EXPECT_EQ(captureevent("after", nullptr, nullptr, 0, 0, 0), 0) << "the dump frees the ring";
}
