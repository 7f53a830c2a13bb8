/*
 * Checks how the text of install.dat becomes the program's folder paths and speech mode, and how a
 * bad installation is refused. The parsing tests hand text straight to the parser and look at
 * gInstallPaths, the global that the PATH_ builders read from. The file tests write a real
 * install.dat into a temporary folder, make that the current directory and check the reader's
 * result: 1 accepted, 0 no file, -1 a needed key missing, -2 an unknown speech value, -3 an absent
 * folder. The current directory belongs to the whole process, so these tests put the old one back
 * before deleting their folder.
 */
#include "game/flow/paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// The result lands in gInstallPaths, and each parse replaces what the one before it left there. No
// file is read and no folder is looked for, so made-up paths will do.
void parse(const std::string &text) {
    PATH_ParseInstallText(text.data(), uint32_t(text.size()));
}

// A text with every key, each path ending in its key's own index, so a value stored under the
// wrong key shows up as a wrong number. The entries of kInstallKeys carry their colon already.
std::string fullinstall(const char *eol) {
    std::string text;
    for (int i = 0; i < INSTALLPATHCOUNT; ++i)
        text += std::string(kInstallKeys[i]) + " /games/vb98/dir" + std::to_string(i) + eol;
    text += std::string("ENABLESPEECH: HD") + eol;
    return text;
}

} // namespace

TEST(InstallPaths, EveryKeyWithCrlfOrLf) {
    // With CRLF the carriage return must not stay on the value: "/games/vb98/dir3\r" would fail
    // the comparison below.
    for (const char *eol : {"\n", "\r\n"}) {
        parse(fullinstall(eol));
        for (int i = 0; i < INSTALLPATHCOUNT; ++i)
            EXPECT_EQ(std::string(gInstallPaths.path[i]), "/games/vb98/dir" + std::to_string(i))
                << kInstallKeys[i] << (eol[0] == '\r' ? " CRLF" : " LF");
        EXPECT_EQ(gInstallPaths.speech, SPEECH_HD);
    }
}

TEST(InstallPaths, ValuesKeepInnerBlanksAndBlankLinesAreHarmless) {
    // Blanks and tabs between the colon and the value are dropped, while the single and double
    // blanks inside it are kept.
    parse("\n\nDATAPATH:   /my games/data  dir\n\nSAVEPATH:\t/saves\n");
    EXPECT_STREQ(gInstallPaths.path[PATH_DATA], "/my games/data  dir");
    EXPECT_STREQ(gInstallPaths.path[PATH_SAVE], "/saves");
}

TEST(InstallPaths, MissingKeyOrEmptyValueGivesEmptyPath) {
    // The value of DATAPATH ends at its own newline. A parser that skipped newlines as blanks
    // would take "SAVEPATH: /saves" for the data path.
    parse("DATAPATH:\nSAVEPATH: /saves\n");
    EXPECT_STREQ(gInstallPaths.path[PATH_DATA], "") << "an empty value never takes the next line";
    EXPECT_STREQ(gInstallPaths.path[PATH_FRONTEND], "");
    EXPECT_STREQ(gInstallPaths.path[PATH_SAVE], "/saves");
}

TEST(InstallPaths, LongValuesAreCutTo143) {
    // One character more than a path keeps, so the cut happens at the nearest length that needs
    // it.
    std::string value(144, 'x');
    parse("TEAMPATH: " + value + "\n");
    EXPECT_EQ(std::strlen(gInstallPaths.path[PATH_TEAM]), 143u);
}

TEST(InstallPaths, TwoKilobytesWithoutNewlineStaysBounded) {
    std::string text = "MUSICPATH: " + std::string(4000, 'm');
    parse(text);
    EXPECT_EQ(std::strlen(gInstallPaths.path[PATH_MUSIC]), 143u);
    // Only the first 2,048 bytes count: a key beyond them is not seen.
    parse(std::string(2048, ' ') + "SFXPATH: /sfx\n");
    EXPECT_STREQ(gInstallPaths.path[PATH_SFX], "");
}

// At this level an unknown value just gives SPEECH_OFF; it is PATH_ReadInstallDat that refuses it
// with -2. "HDD" shows that the whole value is compared, not its first two letters.
TEST(InstallPaths, SpeechModeIsCaseSensitive) {
    struct Case {
        const char *value;
        uint32_t mode;
    } cases[] = {{"CD", SPEECH_CD},
                 {"HD", SPEECH_HD},
                 {"hd", SPEECH_OFF},
                 {"HDD", SPEECH_OFF},
                 {"", SPEECH_OFF}};
    for (const Case &c : cases) {
        parse(std::string("ENABLESPEECH: ") + c.value + "\r\n");
        EXPECT_EQ(gInstallPaths.speech, c.mode) << c.value;
    }
}

// The separator is a backslash even after a path written with slashes. The numbers are the key
// indices that fullinstall put in: 5 for the front end, 3 for the data.
TEST(InstallPaths, BuildersJoinWithBackslash) {
    parse(fullinstall("\n"));
    EXPECT_STREQ(PATH_Frontend("title.fsh"), "/games/vb98/dir5\\title.fsh");
    EXPECT_STREQ(PATH_Data("zplayers.att"), "/games/vb98/dir3\\zplayers.att");
    EXPECT_STREQ(PATH_Support("load.big"), "/games/vb98/dir9\\load.big");
    EXPECT_STREQ(PATH_PbypRt("x"), "/games/vb98/dir12\\x");
}

TEST(InstallPaths, ReadsTheFileInTheCurrentDirectory) {
    namespace fs = std::filesystem;
    // PATH_ReadInstallDat opens the file in the current directory, so the test has to move there
    // and remember where it was.
    fs::path old = fs::current_path();
    fs::path dir =
        fs::temp_directory_path() / ("installdat_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    fs::current_path(dir);
    EXPECT_EQ(PATH_ReadInstallDat(), 0) << "no install.dat yet";
    std::FILE *f = std::fopen("install.dat", "wb");
    std::string text = fullinstall("\r\n");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    // Read whole, then refused: its folders are not on this machine.
    EXPECT_EQ(PATH_ReadInstallDat(), -3);
    EXPECT_STREQ(gInstallPaths.path[PATH_FLYIN], "/games/vb98/dir15");
    // The absent folder reported is the first needed one in key order; the three keys before
    // PATH_DATA are passed over although their folders are missing too.
    EXPECT_EQ(PATH_AbsentFolder(), PATH_DATA);
    // Made below the current directory, where install.dat lies, so that the value "x" in the
    // needed text names a folder that exists.
    fs::create_directories("x");
    // A file that lacks a key the program needs is no installation, nor is one of something
    // else; the source, target and program paths are not needed.
    std::string needed;
    // Starting at PATH_DATA leaves out the source, target and program keys, and the file must
    // still be accepted.
    for (int i = PATH_DATA; i < INSTALLPATHCOUNT; ++i)
        needed += std::string(kInstallKeys[i]) + " x\n";
    needed += "ENABLESPEECH: OFF\n";
    std::string noMusic = fullinstall("\n");
    // Taking out five letters turns "MUSICPATH:" into "PATH:", so the line stays but its key is
    // gone. The folders of this text are absent as well, yet -1 is expected: keys are checked
    // before folders.
    noMusic.erase(noMusic.find("MUSICPATH:"), 5);
    // The fixed seed gives the same bytes on each run, and the range 1 to 255 keeps zero bytes out
    // of the text.
    std::mt19937 rng(5);
    std::string random(4000, 0);
    for (char &c : random)
        c = char(rng() % 255 + 1);
    const struct {
        std::string text;
        int32_t result;
    } files[] = {{"", -1},
                 {"\r\n\n  \n", -1},
                 {random, -1},
                 {"datapath: /lower\n", -1},
                 {"ENABLESPEECH: OFF\n", -1},
                 {"x DATAPATH:\n", -1},
                 {noMusic, -1},
                 {needed, 1}};
    for (const auto &file : files) {
        f = std::fopen("install.dat", "wb");
        std::fwrite(file.text.data(), 1, file.text.size(), f);
        std::fclose(f);
        EXPECT_EQ(PATH_ReadInstallDat(), file.result) << file.text.substr(0, 40);
    }
    fs::current_path(old);
    fs::remove_all(dir);
}

// Each folder the program reads from must be there, counted from install.dat's folder: the
// first that is not (a file is no folder), or a key with an empty value, is named with its key;
// the save folder, which the program makes, and the paths nothing reads are not asked for, and
// an empty data or save path is install.dat's own folder.
TEST(InstallPaths, AFolderThatIsNotThereIsRefusedAndNamed) {
    namespace fs = std::filesystem;
    const fs::path old = fs::current_path();
    const fs::path dir =
        fs::temp_directory_path() / ("installdat_" + std::to_string(std::random_device{}()));
    // Created as "Art" and asked for as "art" in a case below: a folder is found whatever the case
    // of its letters.
    fs::create_directories(dir / "Art");
    fs::current_path(dir);
    std::ofstream(dir / "afile") << "x";
    const struct {
        const char *what;
        int key;
        const char *value;
        int32_t result;
        // The key index of the folder found absent, or -1 when the file is accepted.
        int32_t absent;
        std::string named;
    } cases[] = {
        {"every folder here", PATH_FRONTEND, ".", 1, -1, ""},
        {"a folder below, other case", PATH_FRONTEND, "art", 1, -1, ""},
        {"a missing folder below", PATH_FRONTEND, "frontend", -3, PATH_FRONTEND,
         (dir / "frontend").string()},
        {"a missing absolute folder", PATH_FLYIN, "/no/such/flyin", -3, PATH_FLYIN,
         "/no/such/flyin"},
        {"a file in place of a folder", PATH_MUSIC, "afile", -3, PATH_MUSIC,
         (dir / "afile").string()},
        {"a missing folder of the last key", PATH_FLYIN, "movies", -3, PATH_FLYIN,
         (dir / "movies").string()},
        {"a missing save folder", PATH_SAVE, "saves", 1, -1, ""},
        {"no front-end folder", PATH_FRONTEND, "", -3, PATH_FRONTEND, ""},
        {"no data folder: install.dat's own", PATH_DATA, "", 1, -1, ""},
        {"no fly-in folder", PATH_FLYIN, "", -3, PATH_FLYIN, ""},
        {"no save folder: install.dat's own", PATH_SAVE, "", 1, -1, ""},
        {"no source folder", PATH_SOURCE, "", 1, -1, ""},
        {"a missing source folder", PATH_SOURCE, "/no/cd", 1, -1, ""},
    };
    for (const auto &c : cases) {
        std::string text;
        // Just the key under test gets the case's value. The others get ".", the folder of
        // install.dat, which exists, so the result depends on that one key.
        for (int i = 0; i < INSTALLPATHCOUNT; ++i)
            text += std::string(kInstallKeys[i]) + " " + (i == c.key ? c.value : ".") + "\r\n";
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before it is read on the next line.
        std::ofstream(dir / "install.dat", std::ios::binary) << text << "ENABLESPEECH: OFF\r\n";
        EXPECT_EQ(PATH_ReadInstallDat(), c.result) << c.what;
        EXPECT_EQ(PATH_AbsentFolder(), c.absent) << c.what;
        EXPECT_EQ(std::string(PATH_AbsentFolderName()), c.named) << c.what;
    }
    fs::current_path(old);
    fs::remove_all(dir);
}

// The speech key takes "CD", "HD" or "OFF"; a file cut inside its value, or any other value, is
// refused rather than read as no speech.
TEST(InstallPaths, AnUnknownSpeechValueIsRefused) {
    namespace fs = std::filesystem;
    const fs::path old = fs::current_path();
    const fs::path dir =
        fs::temp_directory_path() / ("installdat_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    fs::current_path(dir);
    // With all paths present and their folder there, the speech line alone decides the result.
    std::string paths;
    for (int i = 0; i < INSTALLPATHCOUNT; ++i)
        paths += std::string(kInstallKeys[i]) + " .\r\n";
    const struct {
        const char *tail;
        int32_t result;
        uint32_t speech;
        // The value as PATH_SpeechValue gives it back, also when refused. It runs to the end of
        // the line, inner blanks included, and is cut to seven characters: "HARDDISK" comes back
        // as "HARDDIS".
        const char *value;
    } cases[] = {
        {"ENABLESPEECH: HD\r\n", 1, SPEECH_HD, "HD"},
        {"ENABLESPEECH: CD", 1, SPEECH_CD, "CD"},
        {"ENABLESPEECH: OFF\n", 1, SPEECH_OFF, "OFF"},
        {"ENABLESPEECH: H", -2, SPEECH_OFF, "H"},
        {"ENABLESPEECH:", -2, SPEECH_OFF, ""},
        {"ENABLESPEECH: hd\n", -2, SPEECH_OFF, "hd"},
        {"ENABLESPEECH: HD OFF\n", -2, SPEECH_OFF, "HD OFF"},
        {"ENABLESPEECH: HARDDISK\n", -2, SPEECH_OFF, "HARDDIS"},
    };
    for (const auto &c : cases) {
        std::FILE *f = std::fopen("install.dat", "wb");
        ASSERT_NE(f, nullptr);
        const std::string text = paths + c.tail;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        EXPECT_EQ(PATH_ReadInstallDat(), c.result) << c.tail;
        EXPECT_EQ(gInstallPaths.speech, c.speech) << c.tail;
        EXPECT_STREQ(PATH_SpeechValue(), c.value) << c.tail;
    }
    fs::current_path(old);
    fs::remove_all(dir);
}

// Each key the program needs and lacks is named; the source, target and program paths never.
TEST(InstallPaths, TheMissingKeysAreTheNeededOnesTheTextLacks) {
    parse(fullinstall("\n"));
    EXPECT_EQ(PATH_MissingKeys(), 0u);
    const uint32_t needed = PATH_NeededKeys();
    // The loop runs one past the paths because the speech key has the entry and the bit after the
    // last path. Bits 0 to 2, the source, target and program paths, must be clear.
    for (int i = 0; i <= INSTALLPATHCOUNT; ++i)
        EXPECT_EQ((needed >> i) & 1u, i >= PATH_DATA ? 1u : 0u) << kInstallKeys[i];
    parse("");
    EXPECT_EQ(PATH_MissingKeys(), needed);
    parse("DATAPATH: .\nSAVEPATH: save\nSOURCEPATH: /cd\nENABLESPEECH: HD\n");
    // Bit 16 is the speech key's. SOURCEPATH was given too but takes nothing off the mask, as its
    // bit is not among the needed ones.
    EXPECT_EQ(PATH_MissingKeys(), needed & ~(1u << PATH_DATA | 1u << PATH_SAVE | 1u << 16));
}

// "." (and an empty data or save path) means the folder that holds install.dat, wherever the
// program goes afterwards, and never the root of the file system; a relative path lies below that
// folder, an absolute one stays where it is.
TEST(InstallPaths, PathsCountFromTheFolderOfInstallDat) {
    namespace fs = std::filesystem;
    const fs::path old = fs::current_path();
    const fs::path dir =
        fs::temp_directory_path() / ("installdat_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir / "elsewhere");
    fs::create_directories(dir / "x");
    fs::current_path(dir);
    // An absolute folder that is there.
    const std::string absolute = fs::canonical(dir / "elsewhere").string();
    std::string text;
    for (int i = 0; i <= INSTALLPATHCOUNT; ++i) {
        const char *value = i == PATH_DATA || i == PATH_SAVE ? ""
                            : i == PATH_SUPPORT              ? "."
                            : i == PATH_FRONTEND             ? absolute.c_str()
                            : i == INSTALLPATHCOUNT          ? "OFF"
                                                             : "x";
        // Odd keys end in CRLF and even ones in LF, so one file mixes both line endings.
        text += std::string(kInstallKeys[i]) + " " + value + (i % 2 ? "\r\n" : "\n");
    }
    std::FILE *f = std::fopen("install.dat", "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    ASSERT_EQ(PATH_ReadInstallDat(), 1);
    // Moving away after the read is the point of the test: a path worked out from the current
    // directory would now begin in "elsewhere".
    fs::current_path(dir / "elsewhere");
    const std::string folder = fs::canonical(dir).string();
    EXPECT_EQ(std::string(PATH_Data("zplayers.att")), folder + "\\zplayers.att");
    EXPECT_EQ(std::string(PATH_Support("load.big")), folder + "\\load.big");
    EXPECT_EQ(std::string(PATH_SaveFolder()), folder) << "an empty save path";
    // The relative value "x" is joined to the folder with a backslash, like the file name after
    // it.
    EXPECT_EQ(std::string(PATH_Team("a.fsh")), folder + "\\x\\a.fsh");
    EXPECT_EQ(std::string(PATH_Frontend("title.fsh")), absolute + "\\title.fsh")
        << "an absolute path stays";
    EXPECT_EQ(std::string(PATH_Folder(PATH_SAVE)), folder);
    fs::current_path(old);
    fs::remove_all(dir);
    // The install folder is state of the whole process that the read above has set, so it is
    // cleared for the tests that follow.
    PATH_SetInstallFolder("");
}
