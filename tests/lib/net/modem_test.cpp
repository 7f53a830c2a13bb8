#include "lib/net/modem.h"

#include "lib/net/linecarrier.h"
#include "lib/net/packet.h"
#include "lib/sys/timer.h"
#include "netfixture.h"
#include "netsim/simmodem.h"
#include "platform/serial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

// ThreadSanitizer: ModemConnect.PlusesInsideDataDoNotEscape
// RealClock: ModemConnect

// ---- responses and dial strings -----------------------------------------------------------

TEST(ModemResponses, WholeLinesLongestTextFirst) {
    struct Case {
        const char *line;
        int32_t code;
        const char *row; // the row's text, null for none
    } cases[] = {
        {"OK", 0, "OK"},
        {"CONNECT", 1, "CONNECT"},
        {"CONNECT 14400/ARQ", 26, "CONNECT 14400/ARQ"},
        {"CONNECT 14400/ARQ/HST", 36, "CONNECT 14400/ARQ/HST"},
        {"CONNECT 14400", 25, "CONNECT 14400"},
        {"CONNECT 9600/ARQ", 17, "CONNECT 9600/ARQ"},
        {"CONNECT 28800", 107, "CONNECT 28800"},
        {"CONNECT 14400/ARQ/V42BIS", 26, "CONNECT 14400/ARQ"}, // longer than any row
        {"CONNECT 24000", 1, "CONNECT"},                       // not CONNECT 2400
        {"CONNECT 96000/ARQ", 1, "CONNECT"},
        {"CONNECT 2400", 10, "CONNECT 2400"},
        {"NO DIALTONE", 6, "NO DIALTONE"},
        {"NO DIAL TONE", 6, "NO DIAL TONE"},
        {"NO CARRIER", 3, "NO CARRIER"},
        {"BUSY", 7, "BUSY"},
        {"NO ANSWER", 8, "NO ANSWER"},
        {"RING", 2, "RING"},
        {"ERROR", 4, "ERROR"},
        {"ATDT5551234", -1, nullptr}, // an echo
        {"", -1, nullptr},
        {"OKAY", 0, "OK"}, // a row followed by text other than digits
        {"OK1", -1, nullptr},
    };
    modemnumericmode = false;
    for (const Case &c : cases) {
        const modemresponseentry *row = nullptr;
        EXPECT_EQ(modemclassify(c.line, &row), c.code) << '"' << c.line << '"';
        EXPECT_STREQ(row ? row->text : nullptr, c.row) << '"' << c.line << '"';
    }
    EXPECT_FALSE(modemnumericmode) << "texts never switch numeric mode on";
}

TEST(ModemResponses, NumbersOfOneToThreeDigits) {
    modemnumericmode = false;
    EXPECT_EQ(modemclassify("18", nullptr), -1) << "an unlisted number outside numeric mode";
    struct Case {
        const char *line;
        int32_t code;
    } cases[] = {
        {"0", 0}, {"26", 26},   {"107", 107}, {"18", 1},   {"999", 1},
        {"9", 9}, {"1000", -1}, {"0018", -1}, {"12a", -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(modemclassify(c.line, nullptr), c.code) << '"' << c.line << '"';
        if (c.code == 0) {
            EXPECT_TRUE(modemnumericmode) << "a listed number switches it on";
        }
    }
    modemnumericmode = false;
}

TEST(ModemDialStrings, OnlyDiallingCharactersAndNoMoreThan31) {
    struct Case {
        const char *prefix, *number;
        bool tone;
        const char *dial; // null: refused
    } cases[] = {
        {"9", "555-1234", true, "9,555-1234"},
        {"9", "555-1234", false, "555-1234"}, // pulse: the prefix is not used
        {"", "(01) 234 5678", true, "(01) 234 5678"},
        {nullptr, "*70W555#", true, "*70W555#"},
        {"9", "5551234;H", true, nullptr}, // a command separator
        {"9", "555\rATH", true, nullptr},  // a line end
        {"ATZ", "5551234", true, nullptr},
        {"12345678901234", "1234567890123456", true, "12345678901234,1234567890123456"},
        {"123456789012345", "1234567890123456", true, nullptr}, // 32 characters
        {"", "", true, ""},
    };
    for (const Case &c : cases) {
        char out[64] = "junk";
        const bool made = makedialstring(out, sizeof out, c.prefix, c.number, c.tone);
        EXPECT_EQ(made, c.dial != nullptr) << c.number;
        EXPECT_STREQ(out, c.dial ? c.dial : "") << c.number;
    }
    char small[8];
    EXPECT_FALSE(makedialstring(small, sizeof small, "", "123456789", true)) << "the buffer";
}

// ---- connecting through simulated modems --------------------------------------------------

namespace {

// The caller's modem on port 0 (the modem carrier), the called modem on port 1, where a
// serial-cable connection listens for the packets once the modems have connected.
class ModemConnect : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        inittimer(100);
        packetlayer_timeout = 400;
    }
    void TearDown() override {
        exchange.stop();
        closenetconnections();
        for (int32_t p = 0; p < 2; ++p) {
            while (serialisopen(p))
                serialclose(p);
            plat::setserialdevicepath(p, "");
        }
        modemabortpoll = nullptr;
        deinittimer();
        winstoptimer();
        NetFixture::TearDown();
    }
    void modems(simmodemsettings caller, simmodemsettings called) {
        std::string path;
        caller.number = "4441111";
        ASSERT_EQ(exchange.add(caller, path), 0);
        plat::setserialdevicepath(0, path);
        called.number = "5551234";
        called.autoanswer = true;
        ASSERT_EQ(exchange.add(called, path), 1);
        plat::setserialdevicepath(1, path);
        exchange.start();
    }
    // Opens the listener on port 1, then the caller's modem connection on port 0.
    int32_t call(const char *number, std::vector<const char *> init = {"AT&F"}) {
        listener.port = 1;
        listener.speed = SERIAL_19200;
        listener.databits = 3;
        listener.onreceive = [](netconnection *c, const uint8_t *data, int32_t n) {
            static_cast<ModemConnect *>(c->callerdata)
                ->heard.append(reinterpret_cast<const char *>(data), size_t(n));
            return 1;
        };
        listener.callerdata = this;
        listener.ackdelay = 6;
        listener.resenddelay = 10;
        EXPECT_EQ(pktbeginopen(&listener, &serialcablecarrier, 128, 4), 1);
        caller.port = 0;
        caller.speed = SERIAL_9600;
        caller.databits = 3;
        caller.tone = tone;
        caller.number = number;
        caller.dialcommand = "ATD";
        for (size_t i = 0; i < init.size() && i < 3; ++i)
            caller.init[i] = init[i];
        const auto before = std::chrono::steady_clock::now();
        const int32_t opened = openmodemconnection(&caller, 128, 4);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        return opened;
    }
    bool listening() {
        for (int i = 0; i < 300 && pktopenstate(&listener) == 0; ++i)
            waitticks(1);
        return pktopenstate(&listener) == 1 && pktendopen(&listener, true) == 1;
    }
    void faileddial(const char *number, const char *response);
    std::vector<std::string> said(int32_t modem) { return exchange.commands(modem); }
    bool saidcommand(int32_t modem, const std::string &command) {
        const auto all = said(modem);
        return std::find(all.begin(), all.end(), command) != all.end();
    }

    simexchange exchange;
    int32_t tone = 1;
    netconnection caller{}, listener{};
    std::string heard;
    double seconds = 0;
};

// Escape, a second after the modem was told to answer.
simexchange *glistening = nullptr;
int gabortcalls = 0;
int32_t abortsoon(netconnection *) {
    const auto all = glistening->commands(0);
    if (std::find(all.begin(), all.end(), "S0=1") == all.end()) return 0;
    return ++gabortcalls > 100 ? 1 : 0;
}

} // namespace

TEST_F(ModemConnect, DialsAndConnects) {
    modems({}, {});
    ASSERT_EQ(call("5551234"), 1) << modemlastresponse();
    EXPECT_STREQ(modemlastresponse(), "CONNECT 14400/ARQ");
    // Attention, the initialisation string and its follow-up, the hang-up, the dial.
    const std::vector<std::string> expected = {"E1", "", "&F", "E1Q0X4", "H0", "DT5551234"};
    EXPECT_EQ(said(0), expected);
    EXPECT_TRUE(exchange.online(0));
    ASSERT_TRUE(listening());
    EXPECT_EQ(writenetconnection(&caller, "over the phone", 14), 1);
    for (int i = 0; i < 200 && heard.size() < 14; ++i)
        waitticks(1);
    EXPECT_EQ(heard, "over the phone");
}

TEST_F(ModemConnect, InitialisationFallsBackToTheNextString) {
    simmodemsettings fussy;
    fussy.refuse = {"&F1", "&F2"};
    modems(fussy, {});
    ASSERT_EQ(call("5551234", {"AT&F1", "AT&F2", "AT&F3"}), 1);
    const std::vector<std::string> expected = {"E1",  "",       "&F1", "&F2",
                                               "&F3", "E1Q0X4", "H0",  "DT5551234"};
    EXPECT_EQ(said(0), expected);
}

TEST_F(ModemConnect, NoStringAcceptedResetsAndGivesUp) {
    simmodemsettings fussy;
    fussy.refuse = {"&F1", "&F2", "&F3"};
    modems(fussy, {});
    EXPECT_EQ(call("5551234", {"AT&F1", "AT&F2", "AT&F3"}), 0);
    EXPECT_FALSE(saidcommand(0, "DT5551234"));
    EXPECT_TRUE(saidcommand(0, "ZS7=60S11=55"));
    EXPECT_FALSE(serialisopen(0));
}

TEST_F(ModemConnect, AttentionIsTriedTwice) {
    simmodemsettings slow;
    slow.deaflines = 2; // "ATE1" and "AT" of the first attempt go unheard
    modems(slow, {});
    ASSERT_EQ(call("5551234"), 1) << modemlastresponse();
    EXPECT_EQ(said(0).front(), "E1");
}

// A dial that fails: the modem is reset, the port closed, nobody is left in a call.
void ModemConnect::faileddial(const char *number, const char *response) {
    EXPECT_EQ(call(number), 0);
    EXPECT_STREQ(modemlastresponse(), response);
    // The reset follows the dial (its own answer, and so the initialisation after it, may come
    // later than the reset waits for on a loaded machine: the reset is what the dial's end owes).
    const auto all = said(0);
    const auto dial = std::find_if(all.rbegin(), all.rend(),
                                   [](const std::string &c) { return c.rfind('D', 0) == 0; });
    ASSERT_NE(dial, all.rend()) << "no dial";
    EXPECT_NE(std::find(all.rbegin(), dial, "ZS7=60S11=55"), dial) << "reset after the failed dial";
    EXPECT_FALSE(serialisopen(0));
    EXPECT_FALSE(exchange.incall(1));
}

TEST_F(ModemConnect, BusyEndsTheDial) {
    simmodemsettings called;
    called.busy = true;
    modems({}, called);
    faileddial("5551234", "BUSY");
}

TEST_F(ModemConnect, NoDialToneEndsTheDial) {
    simmodemsettings dead;
    dead.nodialtone = true;
    modems(dead, {});
    faileddial("5551234", "NO DIALTONE");
}

TEST_F(ModemConnect, NoAnswerEndsTheDial) {
    modems({}, {});
    faileddial("5559999", "NO ANSWER");
}

TEST_F(ModemConnect, NumbersThatAreNotDialledAreRefused) {
    modems({}, {});
    EXPECT_EQ(call("5551234;H0"), 0);
    for (const std::string &c : said(0))
        EXPECT_EQ(c.find('D'), std::string::npos) << "dialled: " << c;
}

TEST_F(ModemConnect, EscapeEndsTheWaitForACall) {
    modems({}, {});
    caller.abortpoll = abortsoon;
    glistening = &exchange;
    gabortcalls = 0;
    EXPECT_EQ(call(""), 0); // answer mode: waits for a call that never comes
    EXPECT_TRUE(saidcommand(0, "S0=1"));
    EXPECT_TRUE(saidcommand(0, "ZS7=60S11=55"));
    EXPECT_LT(seconds, 20) << "ended by the abort, not the time-out";
}

// A reader kept from running (a loaded machine) until its window has passed still reads the
// answer that came within it: here the whole answer waits before the first look, and the window
// is already over.
TEST_F(ModemConnect, AReaderLateForItsWindowStillReadsWhatCame) {
    modems({}, {});
    ASSERT_NE(serialopen(0), 0);
    ASSERT_NE(serialwrite(0, 3, "AT\r"), 0);
    const std::string answer = "AT\r\r\nOK\r\n";
    for (int i = 0; i < 300 && serialincount(0) < int32_t(answer.size()); ++i)
        waitticks(1);
    ASSERT_EQ(serialincount(0), int32_t(answer.size()));
    EXPECT_EQ(modemresponse(0, 0), MODEM_OK);
    serialclose(0);
}

TEST_F(ModemConnect, TheFarEndHangingUpEndsTheLinkWithoutACarrierWire) {
    modems({}, {});
    // The tick the link was reported down (the hang-up that follows runs inside the waits).
    static std::atomic<uint32_t> gdroppedat;
    gdroppedat = 0;
    caller.ondisconnect = [](netconnection *) {
        gdroppedat = timerticks();
        return 0;
    };
    ASSERT_EQ(call("5551234"), 1);
    ASSERT_TRUE(listening());
    ASSERT_EQ(writenetconnection(&caller, "hello", 5), 1);
    for (int i = 0; i < 200 && heard.size() < 5; ++i)
        waitticks(1);
    ASSERT_EQ(heard, "hello");
    // The far modem hangs up: ours says "NO CARRIER" and goes back to echoing what we send,
    // our own packets, which must not keep the link alive until the time-out (400 ticks here).
    const uint32_t start = timerticks();
    exchange.unplug(1);
    while (!gdroppedat && ticksince(start) < 600)
        waitticks(1);
    ASSERT_NE(gdroppedat.load(), 0u) << "the link was never reported down";
    EXPECT_LT(gdroppedat - start, 100u) << "the modem's words end the link, not the time-out";
}

TEST(ModemNoCarrier, TheWordsAreFoundAcrossReadsAndOnlyWhole) {
    struct Case {
        const char *stream;
        bool ended;
    } cases[] = {
        {"\r\nNO CARRIER\r\n", true},
        {"xxNNO CARRIER", true}, // a false start just before
        {"NO CARRIE", false},    // cut short
        {"NO CARRIER", true},
        {"NO CARRIEr", false}, // the modem says it in capitals
        {"NO  CARRIER", false},
        {"NO CARNO CARRIER", true}, // restarted at the second N
        {"\x7e\x04NO CARR\x7eIER", false},
    };
    for (const Case &c : cases) {
        int32_t matched = 0;
        bool ended = false;
        for (const char *p = c.stream; *p; ++p) // one byte a read, as a slow line delivers them
            ended |= (matched = modemnocarrierstep(matched, uint8_t(*p))) == MODEM_NOCARRIERLENGTH;
        EXPECT_EQ(ended, c.ended) << c.stream;
    }
}

TEST_F(ModemConnect, CloseHangsUpOnTheMainThread) {
    modems({}, {});
    ASSERT_EQ(call("5551234"), 1);
    ASSERT_TRUE(listening());
    EXPECT_EQ(closenetconnection(&caller), 1);
    EXPECT_EQ(modemhangupmask(), 1u);
    EXPECT_TRUE(exchange.incall(0)) << "the hang-up waits for the system tasks";
    for (int i = 0; i < 1500 && modemhangupmask(); ++i)
        waitticks(1);
    EXPECT_EQ(modemhangupmask(), 0u);
    EXPECT_FALSE(exchange.incall(0));
    EXPECT_FALSE(exchange.incall(1));
    EXPECT_EQ(exchange.escapes(0), 1);
    const auto all = said(0);
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(all.end() - 4, all.end()),
              (std::vector<std::string>{"", "H0", "ZS7=60S11=55", "E1Q0X4"}));
}

TEST_F(ModemConnect, PlusesInsideDataDoNotEscape) {
    modems({}, {});
    ASSERT_EQ(call("5551234"), 1);
    ASSERT_TRUE(listening());
    std::string sent;
    for (int i = 0; i < 40; ++i) {
        const char *text = i % 2 ? "+++" : "+++ATH0\r";
        while (!writenetconnection(&caller, text, int32_t(std::strlen(text))))
            waitticks(1);
        sent += text;
        waitticks(i % 7 == 0 ? 120 : 3); // some after more than the guard time
    }
    for (int i = 0; i < 500 && heard.size() < sent.size(); ++i)
        waitticks(1);
    EXPECT_EQ(heard, sent);
    EXPECT_EQ(exchange.escapes(0), 0);
    EXPECT_TRUE(exchange.online(0));
}

TEST_F(ModemConnect, TwoHangUpsAreQueuedAndTheTaskWaitsForAFreeSurface) {
    modems({}, {});
    netconnection lines[2] = {};
    for (int32_t p = 0; p < 2; ++p) {
        ASSERT_EQ(serialopen(p), 1);
        lines[p].port = p;
        lines[p].connected = 1;
        modemcarrier.disconnect(&lines[p]);
    }
    EXPECT_EQ(modemhangupmask(), 3u);
    surfacelockedquery = [] { return true; };
    EXPECT_EQ(modemhanguptask(0, 0), 0);
    EXPECT_EQ(modemhangupmask(), 3u) << "nothing while the surface is locked";
    surfacelockedquery = nullptr;
    for (int i = 0; i < 3000 && modemhangupmask(); ++i)
        waitticks(1);
    EXPECT_EQ(modemhangupmask(), 0u);
    for (int32_t m = 0; m < 2; ++m) {
        const auto all = said(m);
        ASSERT_GE(all.size(), 3u) << m;
        EXPECT_EQ(all[all.size() - 3], "H0") << m;
        EXPECT_EQ(all[all.size() - 2], "ZS7=60S11=55") << m;
    }
}

// The plain dial, the answer by hand and the bare dial, on two modems of which the called one
// does not answer by itself.
TEST_F(ModemConnect, PlainDialAnswerByHandAndBareDial) {
    std::string path;
    simmodemsettings calling, called;
    calling.number = "4441111";
    ASSERT_EQ(exchange.add(calling, path), 0);
    plat::setserialdevicepath(0, path);
    called.number = "5551234";
    ASSERT_EQ(exchange.add(called, path), 1);
    plat::setserialdevicepath(1, path);
    exchange.start();
    for (int32_t p = 0; p < 2; ++p) {
        ASSERT_EQ(serialopen(p), 1);
        serialset(p, SERIAL_9600, 0, 0, 3);
    }

    // A number with a command tacked on never reaches the modem.
    EXPECT_EQ(modemdialplain(0, "5551234;H0"), 0);
    EXPECT_TRUE(said(0).empty());
    // "ATD" alone rings nobody: the modem's answer to it comes back.
    EXPECT_EQ(modemdialtone(0), MODEM_NOANSWER);
    EXPECT_EQ(said(0), (std::vector<std::string>{"H0", "D"}));

    // Dialled without a tone or pulse letter; the called modem rings until answered by hand.
    ASSERT_EQ(modemdialplain(0, "5551234"), 1);
    EXPECT_EQ(said(0), (std::vector<std::string>{"H0", "D", "H0", "D5551234"}));
    EXPECT_EQ(modemresponse(1, 300), MODEM_RING);
    EXPECT_FALSE(exchange.incall(1));
    ASSERT_EQ(modemanswernow(1), 1);
    int32_t called1 = 0, calling0 = 0;
    for (int i = 0; i < 40 && (called1 <= 0 || calling0 <= 0); ++i) {
        if (called1 <= 0) called1 = modemwaitconnect(1);
        if (calling0 <= 0) calling0 = modemwaitconnect(0);
    }
    EXPECT_EQ(called1, 26) << "CONNECT 14400/ARQ";
    EXPECT_EQ(calling0, 26) << "CONNECT 14400/ARQ";
    EXPECT_TRUE(exchange.incall(0));
    EXPECT_TRUE(exchange.incall(1));
    EXPECT_EQ(said(1), (std::vector<std::string>{"A"}));
}
