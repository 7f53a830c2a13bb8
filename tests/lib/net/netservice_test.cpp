/*
 * Runs the service registry and the connection lists against fakes, with no real network
 * underneath. In the first half, two fake services write a line to a shared log for each call, so
 * a test can compare which calls got through, in what order and with what arguments. In the second
 * half, a fake transport counts its calls and moves connections between the active and closed
 * lists itself. Both fixtures build on NetFixture and reset their shared log or counters in SetUp,
 * because these are globals that outlive a test.
 */
#include "lib/net/netservice.h"

#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "netfixture.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---- fake services: each call is logged ---------------------------------------------------

std::vector<std::string> glog;

// Option 99 is the refusal: it returns 0, and other options return 250, which initnetservice is
// expected to hand back unchanged. Reading the name through the record means the descriptor must
// be filled in before init is called.
int32_t initok(netservice *record, const uint8_t *, const uint8_t *, int32_t option, const char *,
               const char *) {
    glog.push_back(std::string("init ") + record->descriptor->name + " " + std::to_string(option));
    return option == 99 ? 0 : 250;
}
// The fakes answer with distinct numbers (7 here, 3 for games, 5 for end), so a test can tell a
// forwarded result from the 0 or 1 given for a record that is not open.
int32_t killlogged(netservice *record) {
    glog.push_back(std::string("kill ") + record->descriptor->name);
    return 7;
}
int32_t gameslogged(netservice *, netgamefunc, int32_t ticks, const char *password) {
    glog.push_back("games " + std::to_string(ticks) + " " + password);
    return 3;
}
int32_t endlogged(netservice *) {
    glog.push_back("end");
    return 5;
}
// A null connection is the size query, answered with 4321. For a real one, the record must already
// be stored in c->service by the time the transport is asked to open.
int32_t openconnlogged(netservice *record, netconnection *c, int32_t size, int32_t window) {
    glog.push_back("openconn " + std::to_string(size) + " " + std::to_string(window));
    EXPECT_TRUE(!c || c->service == record);
    return c ? 1 : 4321;
}
// Skips bytes 0 to 3 and compares bytes 4 to 11. The result is 1 for equal, the reverse of
// memcmp's 0.
int32_t comparenodes(const uint8_t *a, const uint8_t *b) {
    return std::memcmp(a + 4, b + 4, 8) == 0 ? 1 : 0;
}

const netdgramtransport kfaketransport = [] {
    netdgramtransport t{};
    t.compare = comparenodes;
    return t;
}();
// Value-initialised, so each slot not assigned here is null. The set-game slot stays empty on
// purpose: a later test expects 0 from it.
const netservicetable kfirsttable = [] {
    netservicetable t{};
    t.init = initok;
    t.kill = killlogged;
    t.getnetgames = gameslogged;
    t.endnetgame = endlogged;
    t.opennetconnection = openconnlogged;
    return t;
}();
const netservicetable ksecondtable = [] {
    netservicetable t{};
    t.init = initok;
    t.kill = killlogged;
    return t;
}();
const netdescriptor kfirst = {"first", {1}, &kfaketransport};
const netdescriptor ksecond = {"second", {2}, &kfaketransport};

// Returning 0 ends the listing, so with "first" registered first, "second" is never offered.
int32_t offerlogged(const uint8_t *id, const char *name, int32_t maxpacket, int32_t players) {
    glog.push_back(std::string("offer ") + name + " " + std::to_string(id[0]) + " " +
                   std::to_string(maxpacket) + " " + std::to_string(players));
    return name[0] == 's' ? 1 : 0; // refuses the first service
}
int32_t offerall(const uint8_t *, const char *name, int32_t, int32_t) {
    glog.push_back(std::string("offer ") + name);
    return 1;
}

class NetServices : public NetFixture {
protected:
    // The registration order matters: the listing tests expect "first" before "second". Clearing
    // beforehand leaves just these two in the registry.
    void SetUp() override {
        NetFixture::SetUp();
        clearnetservices();
        glog.clear();
        ASSERT_EQ(registernetservice(&kfirsttable, &kfirst), 1);
        ASSERT_EQ(registernetservice(&ksecondtable, &ksecond), 1);
    }
    // Runs before the base class compares lock counts, so an open service is killed first. A
    // record that is already closed is fine here: killnetservice just answers 0.
    void TearDown() override {
        killnetservice(&record);
        clearnetservices();
        NetFixture::TearDown();
    }
    netservice record{};
};

} // namespace

TEST_F(NetServices, ListingStopsWhenTheCallbackSaysSo) {
    EXPECT_EQ(getnetservices(offerlogged, 0, 0, 2), 0);
    EXPECT_EQ(glog, (std::vector<std::string>{"offer first 1 250 0"}));
    glog.clear();
    EXPECT_EQ(getnetservices(offerall, 0, 0, 2), 1);
    EXPECT_EQ(glog, (std::vector<std::string>{"offer first", "offer second"}));
    glog.clear();
    EXPECT_EQ(getnetservices(offerall, 0, 0, 33), 1) << "more than 32 players: nothing offered";
    EXPECT_TRUE(glog.empty());
    clearnetservices();
    EXPECT_EQ(getnetservices(offerall, 0, 0, 2), 1) << "no service registered";
}

TEST_F(NetServices, RegistrationIsKeptOnceAndBounded) {
    EXPECT_EQ(registernetservice(&kfirsttable, &kfirst), 1);
    EXPECT_EQ(getnetservices(offerall, 0, 0, 2), 1);
    EXPECT_EQ(glog.size(), 2u) << "the same table twice is one registration";
    // Each element has its own address, so each counts as a new table although all are empty and
    // share one descriptor. SetUp already holds two places, so NETSERVICES - 2 of these are taken.
    // Being static, they still exist when TearDown clears the registry.
    static netservicetable more[NETSERVICES];
    int32_t taken = 0;
    for (netservicetable &t : more)
        taken += registernetservice(&t, &kfirst);
    EXPECT_EQ(taken, NETSERVICES - 2);
}

TEST_F(NetServices, OpenTriesServicesByIdAndReopens) {
    const uint8_t second[NETIDSIZE] = {2};
    const uint8_t none[NETIDSIZE] = {9};
    EXPECT_EQ(initnetservice(&record, nullptr, nullptr, none, 1, "a", "b"), 0);
    EXPECT_TRUE(glog.empty()) << "a service without enumerate is tried only by its id";
    EXPECT_EQ(initnetservice(&record, nullptr, nullptr, second, 1, "a", "b"), 250);
    EXPECT_EQ(record.descriptor, &ksecond);
    EXPECT_TRUE(netserviceopen(&record));
    // Open again: the open record is killed first.
    EXPECT_EQ(initnetservice(&record, nullptr, nullptr, second, 2, "a", "b"), 250);
    EXPECT_EQ(glog, (std::vector<std::string>{"init second 1", "kill second", "init second 2"}));
    // A failing init leaves the record closed.
    glog.clear();
    // The record is still open from option 2, so this also covers a failed reopen: the old service
    // must not remain in the record.
    EXPECT_EQ(initnetservice(&record, nullptr, nullptr, second, 99, "a", "b"), 0);
    EXPECT_FALSE(netserviceopen(&record));
    EXPECT_EQ(record.table, nullptr);
    EXPECT_EQ(killnetservice(&record), 0);
}

TEST_F(NetServices, CallsPassThroughTheOpenRecordsTable) {
    netservice never{};
    EXPECT_EQ(endnetgame(&never), 1) << "never opened";
    EXPECT_EQ(getnetgames(&never, nullptr, 25, "pw"), 0);
    const uint8_t first[NETIDSIZE] = {1};
    ASSERT_EQ(initnetservice(&record, nullptr, nullptr, first, 0, "a", "b"), 250);
    // Drops the init line so the comparison below holds only the forwarded calls.
    glog.clear();
    EXPECT_EQ(getnetgames(&record, nullptr, 25, "pw"), 3);
    EXPECT_EQ(endnetgame(&record), 5);
    EXPECT_EQ(setnetgame(&record, nullptr, "pw"), 0) << "an empty slot answers 0";
    netconnection c{};
    // Starts at 1 so that the reset to 0 by opennetconnection can be seen.
    c.connectstate = 1;
    EXPECT_EQ(opennetconnection(&c, 128, 4, &record), 1);
    EXPECT_EQ(c.connectstate, 0);
    EXPECT_EQ(c.service, &record);
    EXPECT_EQ(opennetconnection(nullptr, 128, 4, &record), 4321);
    EXPECT_EQ(glog,
              (std::vector<std::string>{"games 25 pw", "end", "openconn 128 4", "openconn 128 4"}));
    // The two addresses differ only in their first four bytes, which comparenodes skips. Changing
    // b[11], the last byte it reads, then makes them unequal.
    uint8_t a[NETADDRESSSIZE] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    uint8_t b[NETADDRESSSIZE] = {9, 9, 9, 9, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(netservicecall(&record, a, b), 1) << "the network number is not compared";
    b[11] = 0;
    EXPECT_EQ(netservicecall(&record, a, b), 0);
    EXPECT_EQ(killnetservice(&record), 7);
    EXPECT_EQ(killnetservice(&record), 0);
}

TEST_F(NetServices, CallsOffTheMainThreadOrUnderALockedSurfaceAreFatal) {
    // This style runs the test program afresh for the child instead of continuing from a bare
    // fork, which matters in a process that uses threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::thread([] { endnetgame(nullptr); }).join(), ::testing::ExitedWithCode(3),
                "validtocallfunc - endnetgame MAY ONLY BE CALLED FROM MAIN THREAD");
    // The query is replaced inside the statement, so only the child process sees a locked surface
    // and later tests keep the original.
    EXPECT_EXIT(
        {
            surfacelockedquery = [] { return true; };
            getnetservices(offerall, 0, 0, 2);
        },
        ::testing::ExitedWithCode(3),
        "validtocallfunc - getnetservices CANNOT CALL WHILE SURFACE LOCKED \\(CALL nullwindow\\)");
}

// ---- connections --------------------------------------------------------------------------

namespace {

int gwrites = 0, gpolls = 0, gcloses = 0;
// With no connection it reports a block size, ten times the packet size: 12 gives 120. The
// connection is listed as active before port 13 fails, so a caller of a failed open has to take it
// off the list itself.
int32_t fakeopen(netconnection *c, const netcarrier *, int32_t size, int32_t) {
    if (!c) return size * 10;
    c->block = reinterpret_cast<pktconn *>(c); // anything non-null
    setconnalive(c, 1);
    netlistput(netlist::active, c);
    return c->port == 13 ? 0 : 1; // port 13 fails to open
}
int32_t fakewrite(netconnection *, const void *, int32_t n) {
    ++gwrites;
    return n;
}
// Port 2 changes the active list while pollnetconnections is going through it, which that loop has
// to survive.
int32_t fakepoll(netconnection *c) {
    ++gpolls;
    if (c->port == 2) { // shuts itself down
        netlisttake(netlist::active, c);
        netlistput(netlist::closed, c);
    }
    return 1;
}
// Takes the connection off both lists, since a poll may have moved it to the closed one. Clearing
// block is what makes a second closenetconnection answer 0.
int32_t fakeclose(netconnection *c) {
    ++gcloses;
    netlisttake(netlist::active, c);
    netlisttake(netlist::closed, c);
    c->block = nullptr;
    return 1;
}
const nettransport kfake = {0, fakeopen, fakewrite, fakepoll, fakeclose};

class NetConnections : public NetFixture {
protected:
    // The virtual clock is switched on before the base class touches the timers, and TearDown
    // switches it off only after the timer has stopped.
    void SetUp() override {
        plat::usevirtualclock(true);
        NetFixture::SetUp();
        gwrites = gpolls = gcloses = 0;
    }
    void TearDown() override {
        NetFixture::TearDown();
        winstoptimer();
        plat::usevirtualclock(false);
    }
};

} // namespace

TEST_F(NetConnections, AddFillsTheRecordAndRegistersThePoll) {
    netconnection c{};
    // A delay set by the caller must survive; the delays left at zero come back as 4 and 6.
    c.ackdelay = 9;
    EXPECT_EQ(addnetconnection(nullptr, &kfake, nullptr, 12, 4), 120) << "the block size";
    ASSERT_EQ(addnetconnection(&c, &kfake, nullptr, 12, 4), 1);
    EXPECT_EQ(c.ackdelay, 9);
    EXPECT_EQ(c.seconddelay, 4);
    EXPECT_EQ(c.resenddelay, 6);
    EXPECT_EQ(c.abortpoll, netnullfunc);
    EXPECT_EQ(c.ondisconnect, netnullfunc);
    EXPECT_EQ(c.ontimeout, netnullfunc);
    ASSERT_NE(c.onreceive, nullptr);
    // The default receiver is checked by calling it: it must accept null data and return 0.
    EXPECT_EQ(c.onreceive(&c, nullptr, 0), 0);
    EXPECT_EQ(c.transport, &kfake);
    EXPECT_EQ(netpollcount(), 1);
    EXPECT_TRUE(secondtimerrunning());

    // A failed open takes its count back.
    netconnection failing{};
    failing.port = 13;
    EXPECT_EQ(addnetconnection(&failing, &kfake, nullptr, 12, 4), 0);
    EXPECT_EQ(netpollcount(), 1);
    // fakeopen left this one listed. It is a local, so the list would otherwise point to a dead
    // object when TearDown closes the connections.
    netlisttake(netlist::active, &failing);

    // Closing the last polled connection takes the poll off the secondary timer.
    EXPECT_EQ(closenetconnection(&c), 1);
    EXPECT_EQ(netpollcount(), 0);
    EXPECT_FALSE(secondtimerrunning());
    EXPECT_EQ(closenetconnection(&c), 0) << "no block any more";
}

TEST_F(NetConnections, WriteNeedsALiveConnection) {
    netconnection c{};
    ASSERT_EQ(addnetconnection(&c, &kfake, nullptr, 12, 4), 1);
    EXPECT_EQ(writenetconnection(&c, "ab", 2), 2);
    // Marks the connection dead without closing it; its block remains, so the close at the end
    // still has work to do.
    setconnalive(&c, 0);
    EXPECT_EQ(writenetconnection(&c, "ab", 2), 0);
    EXPECT_EQ(writenetconnection(nullptr, "ab", 2), 0);
    EXPECT_EQ(gwrites, 1) << "a dead connection's write never reaches its transport";
    closenetconnection(&c);
}

TEST_F(NetConnections, EachActiveConnectionIsPolledOnceATick) {
    netconnection c[3] = {};
    for (int i = 0; i < 3; ++i) {
        c[i].port = i;
        ASSERT_EQ(addnetconnection(&c[i], &kfake, nullptr, 12, 4), 1);
    }
    pollnetconnections();
    EXPECT_EQ(gpolls, 3) << "a poll that shuts its own connection down stops nothing";
    EXPECT_TRUE(netlistholds(netlist::closed, &c[2]));
    // Only ports 0 and 1 are still active, so the total goes from 3 to 5.
    pollnetconnections();
    EXPECT_EQ(gpolls, 5);
    // Closes the one on the closed list as well, hence three closes. It must happen while the
    // array still exists.
    closenetconnections();
    EXPECT_EQ(gcloses, 3);
    EXPECT_EQ(netpollcount(), 0);
    EXPECT_FALSE(netlistholds(netlist::active, &c[0]));
}
