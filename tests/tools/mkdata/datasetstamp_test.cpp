// The data set's stamp: a set is current only when its stamp names this builder and the same
// inputs, and a write that stopped midway leaves no stamp.
#include "mkdata/datasetstamp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <string>

namespace {

class DatasetStamp : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("stamp-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir / "data");
        reset();
    }
    // The builder and its inputs as they were first.
    void reset() {
        std::filesystem::remove_all(dir / "fonts");
        std::filesystem::create_directories(dir / "fonts");
        put("builder", "builder's code");
        put("fonts/a.ttf", "face a");
        put("fonts/b.ttf", "face b");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void put(const std::string &name, const std::string &text) {
        std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << text;
    }
    std::string stamp(const std::string &settings = "speech: v1") {
        return datasetstamp((dir / "builder").string(), folderfiles((dir / "fonts").string()),
                            settings);
    }
    std::string root() const { return (dir / "data").string(); }
    std::filesystem::path dir;
};

TEST_F(DatasetStamp, ASetIsCurrentOnlyForTheSameBuilderAndInputs) {
    const std::string first = stamp();
    std::string error;
    EXPECT_FALSE(datasetcurrent(root(), first)) << "a set never written";
    ASSERT_TRUE(writedatasetstamp(root(), first, error)) << error;
    EXPECT_TRUE(datasetcurrent(root(), first));
    EXPECT_TRUE(datasetcurrent(root(), stamp())) << "the same files give the same stamp";
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / (std::string(kDatasetStampName) + ".new")));

    // Each change of what makes the set: the builder rebuilt (one byte, the same length), an
    // input changed, added or gone, another synthesizer.
    struct Change {
        const char *what;
        std::function<void()> make;
        std::string settings = "speech: v1";
    };
    const Change changes[] = {
        {"the builder", [&] { put("builder", "builder's codf"); }},
        {"an input's bytes", [&] { put("fonts/a.ttf", "face A"); }},
        {"an input's length", [&] { put("fonts/b.ttf", "face bb"); }},
        {"an input added", [&] { put("fonts/c.ttf", "face c"); }},
        {"an input gone", [&] { std::filesystem::remove(dir / "fonts" / "a.ttf"); }},
        {"the settings", [] {}, "speech: v2"},
    };
    for (const Change &c : changes) {
        reset();
        ASSERT_TRUE(writedatasetstamp(root(), stamp(), error)) << error;
        c.make();
        EXPECT_FALSE(datasetcurrent(root(), stamp(c.settings))) << c.what;
    }
    // A builder file that cannot be read is stamped as missing, never as some builder.
    EXPECT_NE(datasetstamp((dir / "none").string(), {}, ""),
              datasetstamp((dir / "builder").string(), {}, ""));
}

// A write that began and stopped (a killed builder) leaves no stamp: cleared first, and only a
// whole stamp under its own name counts (a stamp cut short while written, or left under its
// temporary name, does not).
TEST_F(DatasetStamp, AWriteThatStoppedLeavesNoCurrentSet) {
    const std::string s = stamp();
    std::string error;
    ASSERT_TRUE(writedatasetstamp(root(), s, error)) << error;
    ASSERT_TRUE(cleardatasetstamp(root(), error)) << error;
    EXPECT_FALSE(datasetcurrent(root(), s));
    EXPECT_TRUE(cleardatasetstamp(root(), error)) << "no stamp to clear is no fault";

    std::ofstream(dir / "data" / (std::string(kDatasetStampName) + ".new")) << s;
    EXPECT_FALSE(datasetcurrent(root(), s));
    for (size_t cut : {size_t(0), size_t(1), s.size() / 2, s.size() - 1}) {
        std::ofstream(dir / "data" / kDatasetStampName, std::ios::trunc) << s.substr(0, cut);
        EXPECT_FALSE(datasetcurrent(root(), s)) << "cut at " << cut;
    }
    // A folder the stamp cannot be written into is a failure with a reason.
    EXPECT_FALSE(writedatasetstamp((dir / "nowhere" / "data").string(), s, error));
    EXPECT_NE(error, "");
}

} // namespace
