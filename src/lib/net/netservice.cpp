/*
 * Dispatches game-level network calls to whichever registered service a record was opened on.
 * Registrations pair a function table with a descriptor; opening walks them in order, and the
 * first service whose init answers nonzero owns the record, which then joins the open list. Most
 * later calls look the record up in that list before using its table, while the address, tag and
 * busy queries read the record directly. The registry and the list have no lock and rely on the
 * main-thread rule.
 */
#include "lib/net/netservice.h"

#include "lib/sys/shutdown.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"

#include <cstring>

int32_t netpulseinterval = 0;

namespace {

// Both pointers are kept as given, so the table and descriptor must outlive the registration and
// every record opened from it.
struct Registration {
    const netservicetable *table;
    const netdescriptor *descriptor;
};
Registration gservices[NETSERVICES];
int32_t gcount = 0; // main thread only, like every call here

queue gopen{};
bool gopenready = false;

// Compares addresses only, so a lookup never reads the record being asked about and even an
// uninitialised one may be tested.
int32_t sameelement(void *element, uintptr_t context) {
    return element == reinterpret_cast<void *>(context) ? 1 : 0;
}

void killnetservices() {
    if (!gopenready) return;
    // A refused kill leaves the record listed, so a zero answer removes it here; otherwise index 0
    // would yield the same record forever.
    while (auto *record = static_cast<netservice *>(qfindindex(&gopen, 0)))
        if (!killnetservice(record)) qremove(&gopen, record);
}

// The open record's table, or null (the call then answers 0).
const netservicetable *tableof(netservice *record, const char *name) {
    if (!validtocallfunc(name) || !record || !netserviceopen(record)) return nullptr;
    return record->table;
}

} // namespace

void initnetservices() {
    // A second qinit would lose track of the records already open, and the handler would be
    // registered twice.
    if (gopenready) return;
    qinit(&gopen, nullptr, 0);
    gopenready = true;
    SYS_AddShutdownHandler(killnetservices);
}

int32_t registernetservice(const netservicetable *table, const netdescriptor *descriptor) {
    if (!table || !descriptor) return 0;
    for (int32_t i = 0; i < gcount; ++i)
        if (gservices[i].table == table) {
            // Handled before the full check, so a known table can change its descriptor even with
            // all 8 places taken.
            gservices[i].descriptor = descriptor;
            return 1;
        }
    if (gcount >= NETSERVICES) return 0;
    gservices[gcount++] = {table, descriptor};
    return 1;
}

void clearnetservices() {
    gcount = 0;
}

int32_t getnetservices(netservicefunc callback, int32_t a, int32_t b, int32_t players) {
    if (!validtocallfunc("getnetservices")) return 0;
    // Stays 1 past a service that is skipped, so a skip does not end the listing.
    int32_t result = 1;
    for (int32_t i = 0; i < gcount && result; ++i) {
        const Registration &r = gservices[i];
        if (r.table->enumerate)
            result = r.table->enumerate(callback, a, b, players);
        else if (players <= 32 && callback)
            result = callback(r.descriptor->id, r.descriptor->name, 250, 0);
    }
    return result;
}

int32_t initnetservice(netservice *record, netverifyfunc callback, const uint8_t *appid,
                       const uint8_t *serviceid, int32_t option, const char *fullname,
                       const char *shortname) {
    if (!validtocallfunc("initnetservice") || !record) return 0;
    initnetservices();
    // Rounds up, so a rate of 125 gives 134 / 10 = 13, and a rate from 1 to 9 still gives 1 rather
    // than 0.
    if (!netpulseinterval) netpulseinterval = (TIMERHZ.load() + 9) / 10;
    // Must precede the clearing below, which would wipe the link while the open list still runs
    // through it.
    if (netserviceopen(record)) killnetservice(record);
    *record = netservice{};
    int32_t result = 0;
    for (int32_t i = 0; i < gcount && !result; ++i) {
        const Registration &r = gservices[i];
        if (!r.table->init) continue;
        if (!r.table->enumerate &&
            (!serviceid || std::memcmp(r.descriptor->id, serviceid, NETIDSIZE) != 0))
            continue;
        // Filled in before init so that the service can already use them.
        record->table = r.table;
        record->descriptor = r.descriptor;
        record->callback = callback;
        result = r.table->init(record, appid, serviceid, option, fullname, shortname);
        // Wipes whatever the failed init stored, so the next service starts from an empty record.
        if (!result) *record = netservice{};
    }
    // Listed only after success: during init the record still counts as not open, and calls that
    // check the list refuse it.
    if (result) qbottom(&gopen, record);
    return result;
}

bool netserviceopen(netservice *record) {
    return gopenready && record &&
           qfind(&gopen, sameelement, reinterpret_cast<uintptr_t>(record)) != nullptr;
}

int32_t killnetservice(netservice *record) {
    if (!validtocallfunc("killnetservice") || !netserviceopen(record)) return 0;
    // The record is still listed while the service's kill runs, and leaves the list whatever that
    // answers.
    const int32_t result = record->table->kill ? record->table->kill(record) : 0;
    qremove(&gopen, record);
    return result;
}

int32_t getnetgames(netservice *record, netgamefunc callback, int32_t ticks, const char *password) {
    const netservicetable *t = tableof(record, "getnetgames");
    // A function the service leaves null answers 0, just as a closed record does.
    return t && t->getnetgames ? t->getnetgames(record, callback, ticks, password) : 0;
}

int32_t setnetgame(netservice *record, const uint8_t *address, const char *password) {
    const netservicetable *t = tableof(record, "setnetgame");
    return t && t->setnetgame ? t->setnetgame(record, address, password) : 0;
}

int32_t newnetgame(netservice *record, const uint8_t *game, const char *password,
                   netplayerfunc join) {
    const netservicetable *t = tableof(record, "newnetgame");
    return t && t->newnetgame ? t->newnetgame(record, game, password, join) : 0;
}

int32_t shutnetgame(netservice *record, int32_t release) {
    const netservicetable *t = tableof(record, "shutnetgame");
    return t && t->shutnetgame ? t->shutnetgame(record, release) : 0;
}

int32_t opennetgame(netservice *record) {
    const netservicetable *t = tableof(record, "opennetgame");
    return t && t->opennetgame ? t->opennetgame(record) : 0;
}

int32_t endnetgame(netservice *record) {
    // Checked separately because tableof would merge the two cases: a wrong thread answers 0, a
    // closed record 1.
    if (!validtocallfunc("endnetgame")) return 0;
    if (!netserviceopen(record)) return 1;
    return record->table->endnetgame ? record->table->endnetgame(record) : 1;
}

int32_t getnetplayers(netservice *record, netplayerfunc callback, const uint8_t *address) {
    const netservicetable *t = tableof(record, "getnetplayers");
    return t && t->getnetplayers ? t->getnetplayers(record, callback, address) : 0;
}

int32_t killnetplayer(netservice *record, int32_t index) {
    const netservicetable *t = tableof(record, "killnetplayer");
    return t && t->killnetplayer ? t->killnetplayer(record, index) : 0;
}

int32_t opennetconnection(netconnection *connection, int32_t packetsize, int32_t window,
                          netservice *record) {
    if (!validtocallfunc("opennetconnection") || !record || !record->table ||
        !record->table->opennetconnection)
        return 0;
    if (connection) {
        // Reset before the service sees the connection; a call refused above leaves it untouched.
        connection->connectstate = 0;
        connection->service = record;
    }
    return record->table->opennetconnection(record, connection, packetsize, window);
}

int32_t netservicecall(netservice *record, const uint8_t *a, const uint8_t *b) {
    // Needs only the descriptor, not a listed record, so it also works from within a service's
    // init.
    if (!record || !record->descriptor || !record->descriptor->transport ||
        !record->descriptor->transport->compare || !a || !b)
        return 0;
    return record->descriptor->transport->compare(a, b);
}

int32_t netservicetag(netservice *record) {
    if (!record || !record->descriptor || !record->descriptor->transport ||
        !record->descriptor->transport->readtag)
        return 0;
    return record->descriptor->transport->readtag(record->handle);
}

int32_t netservicebusy(netservice *record) {
    // The field is a plain integer; the atomic view makes this read valid beside atomic updates
    // from other threads.
    return record ? std::atomic_ref<int32_t>(record->busy).load() : 0;
}
