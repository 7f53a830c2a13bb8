#include "lib/sys/file.h"

#include "lib/sys/archive.h"
#include "lib/sys/fatal.h"
#include "lib/sys/surfacelock.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "platform/clock.h"
#include "platform/file.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

static const char kModule[] = "lib/sys/file";

// The table lives outside the memory manager's heap so that files open before the manager
// starts (install.dat is read first of all).
namespace {

constexpr int kFree = -1;
constexpr int kClaimed = -3;
constexpr int kDevices = 32;

struct filehandle {
    std::atomic<int> fd{kFree}; // kFree, kClaimed by an open in progress, or the descriptor
    std::atomic<int> drive{0};  // slot of the device lock
    uint32_t mode = 0;
    uint32_t blocksize = 0;
    uint8_t *view = nullptr; // the whole file mapped, or null
    int64_t position = 0;    // always within 0..size
    int64_t size = 0;
};

struct DeviceLock {
    std::atomic<uint64_t> device{0};
    std::recursive_mutex lock; // recursive: a system task pumped mid-read may read the same device
};

// The handle table. Every use counts itself in before it reads the table's address and out when
// it is done. closefilehandles unhooks the table and parks it; the last use out frees what is
// parked. So no table is freed under a thread that may still read it, and a thread that closes
// the table in the middle of its own read (a system task pumped by the read) waits for nobody.
struct handletable {
    explicit handletable(int32_t n) : count(n), entries(new filehandle[size_t(n)]) {}
    const int32_t count;
    std::unique_ptr<filehandle[]> entries;
};

std::mutex tablelock; // changes of the table, the parked list and the claim of a record
std::atomic<handletable *> table{nullptr};
std::atomic<int32_t> tableusers{0};
std::atomic<bool> anyparked{false};
std::vector<std::unique_ptr<handletable>> parked;
std::array<DeviceLock, kDevices> devices;

void freeparked() {
    std::vector<std::unique_ptr<handletable>> gone;
    std::lock_guard hold(tablelock);
    if (tableusers.load() != 0) return;
    gone.swap(parked);
    anyparked = false;
}

class TableUse {
public:
    TableUse() {
        tableusers.fetch_add(1);
        table_ = table.load();
    }
    ~TableUse() {
        if (tableusers.fetch_sub(1) == 1 && anyparked.load()) freeparked();
    }
    handletable *get() const { return table_; }
    TableUse(const TableUse &) = delete;
    TableUse &operator=(const TableUse &) = delete;

private:
    handletable *table_;
};

// The lock slot of a device, made on first use. More devices than slots share the last one.
int deviceslot(uint64_t device) {
    for (int i = 0; i < kDevices - 1; i++) {
        uint64_t seen = devices[i].device.load();
        if (seen == device + 1) return i;
        if (seen == 0) {
            uint64_t expected = 0;
            if (devices[i].device.compare_exchange_strong(expected, device + 1) ||
                expected == device + 1)
                return i;
        }
    }
    return kDevices - 1;
}

// A valid handle's record in a table, or null.
filehandle *record(const handletable *t, int32_t handle) {
    const int32_t index = ~handle;
    if (!t || handle == 0 || index < 0 || index >= t->count) return nullptr;
    filehandle *r = &t->entries[size_t(index)];
    return r->fd.load() >= 0 ? r : nullptr;
}

// Holds the table in use and the handle's device lock, and checks again under the lock that
// the handle is still open.
class HandleLock {
public:
    explicit HandleLock(int32_t handle) {
        filehandle *r = record(use_.get(), handle);
        if (!r) return;
        lock_ = std::unique_lock(devices[r->drive.load()].lock);
        if (record(use_.get(), handle) == r) r_ = r;
    }
    filehandle *get() const { return r_; }

private:
    TableUse use_;
    std::unique_lock<std::recursive_mutex> lock_;
    filehandle *r_ = nullptr;
};

// Closes an open record; its device lock is held.
void closerecord(filehandle *r) {
    if (r->view) plat::fileunmap(r->view, size_t(r->size));
    r->view = nullptr;
    const int fd = r->fd.exchange(kClaimed);
    plat::fileclose(fd);
    r->mode = 0;
    r->position = r->size = 0;
    r->fd = kFree;
}

void pump() {
    if (ismainthread(nullptr)) systemtask(0);
}

} // namespace

// ---- handle table -----------------------------------------------------------------------------

int32_t initfilehandles(int32_t count) {
    closefilehandles();
    if (count <= 0) count = FILEHANDLES;
    std::lock_guard hold(tablelock);
    if (!table) table = new handletable(count);
    return 1;
}

void closefilehandles() {
    handletable *t;
    {
        std::lock_guard hold(tablelock);
        t = table.exchange(nullptr);
    }
    if (!t) return;
    // Unhooked: no new use finds it. Handles still open in it are closed; an open still under
    // way sees the table gone and closes its own.
    for (int32_t i = 0; i < t->count; i++) {
        filehandle *r = &t->entries[size_t(i)];
        if (r->fd.load() < 0) continue;
        std::lock_guard hold(devices[r->drive.load()].lock);
        if (r->fd.load() >= 0) closerecord(r);
    }
    {
        std::lock_guard hold(tablelock);
        parked.emplace_back(t);
        anyparked = true;
    }
    freeparked();
}

int32_t filehandlesready() {
    return table.load() ? 1 : 0;
}

int32_t unlockfiledrive(int32_t handle) {
    TableUse use;
    return record(use.get(), handle) ? 1 : 0;
}

int32_t openwinfile(const char *name, uint32_t mode, uint32_t blocksize, int32_t *handle) {
    if (handle) *handle = 0;
    {
        std::lock_guard hold(tablelock);
        if (!table) table = new handletable(FILEHANDLES);
    }
    if (!name) return 0;
    const size_t length = strnlen(name, FILENAMEMAX + 1);
    if (length < 1 || length > FILENAMEMAX) return 0;

    // Claim a free record of the table in use.
    const TableUse use;
    handletable *const t = use.get();
    filehandle *r = nullptr;
    int32_t index = 0;
    {
        std::lock_guard hold(tablelock);
        for (; t && table.load() == t && index < t->count; index++) {
            int expected = kFree;
            if (t->entries[size_t(index)].fd.compare_exchange_strong(expected, kClaimed)) {
                r = &t->entries[size_t(index)];
                break;
            }
        }
    }
    if (!r) return 0;

    const bool read = mode & (FILE_MODEREAD | FILE_MODEMAPPED);
    const bool write = mode & FILE_MODEWRITE;
    if ((mode & FILE_MODEMAPPED) && (mode & FILE_MODEMIRRORED)) {
        r->fd = kFree;
        FATAL(kModule, "openwinfile - CANNOT MIRROR MAPPED FILES\n");
        return 0;
    }
    uint32_t flags = 0;
    if (read) flags |= plat::FILE_READ;
    if (write) {
        flags |= plat::FILE_WRITE;
        if (mode & FILE_MODECREATE)
            flags |= plat::FILE_CREATE |
                     ((mode & FILE_MODETRUNCATE) ? plat::FILE_TRUNCATE : plat::FILE_EXCLUSIVE);
        else if (mode & FILE_MODETRUNCATE)
            flags |= plat::FILE_TRUNCATE;
    }
    std::string host;
    int fd = -1;
    if ((read || write) && plat::translatepath(name, host))
        fd = plat::fileopen(host.c_str(), flags);
    if (fd < 0) {
        dbgprintf(&tracefile, 1, "[FILE] open failed (%s)\n", name);
        r->fd = kFree;
        return 0;
    }
    const int drive = deviceslot(plat::filedevice(fd));
    std::lock_guard hold(devices[drive].lock);
    r->drive = drive;
    // The read-ahead mirror is not offered: the page cache does its work, so the flag is
    // cleared and the handle works as a plain file.
    mode &= ~FILE_MODEMIRRORED;
    if (mode & FILE_MODEEXACTBLOCK)
        r->blocksize = blocksize;
    else
        r->blocksize = blocksize > FILESECTOR
                           ? (blocksize + FILESECTOR - 1) / FILESECTOR * FILESECTOR
                           : FILESECTOR;
    r->view = nullptr;
    r->position = 0;
    r->size = plat::filelength(fd);
    if (r->size < 0 || r->size > INT32_MAX) {
        plat::fileclose(fd);
        r->fd = kFree;
        return 0;
    }
    if (mode & FILE_MODEMAPPED) {
        const plat::MapMode how = !write ? plat::MapMode::readonly
                                  : read ? plat::MapMode::readwrite
                                         : plat::MapMode::copyonwrite;
        r->view = static_cast<uint8_t *>(plat::filemap(fd, size_t(r->size), how));
        if (!r->view) mode &= ~FILE_MODEMAPPED;
    }
    r->mode = mode;
    r->fd = fd;
    if (table.load() != t) { // the table was closed meanwhile: so is this handle
        closerecord(r);
        return 0;
    }
    if (handle) *handle = ~index;
    return 1;
}

int32_t getfileinfo(int32_t handle, uint32_t *mode, uint32_t *blocksize, int32_t *size) {
    HandleLock hold(handle);
    filehandle *r = hold.get();
    if (!r) return 0;
    if (mode) *mode = r->mode;
    if (blocksize) *blocksize = r->blocksize;
    if (size) *size = int32_t(r->size);
    return 1;
}

int32_t readwinfile(int32_t handle, void *buffer, int32_t count) {
    HandleLock hold(handle);
    filehandle *r = hold.get();
    if (!r || !buffer || count <= 0) return 0;
    r->position = std::clamp<int64_t>(r->position, 0, r->size);
    const int64_t want = std::min<int64_t>(count, r->size - r->position);
    uint8_t *out = static_cast<uint8_t *>(buffer);
    if (r->view) {
        std::memcpy(out, r->view + r->position, size_t(want));
        r->position += want;
        return int32_t(want);
    }
    const int64_t step = std::max<int64_t>(FILESTEP, r->blocksize);
    int64_t total = 0;
    while (total < want) {
        const int64_t chunk = std::min(step, want - total);
        if (!plat::fileseek(r->fd, r->position)) return 0;
        const int64_t got = plat::fileread(r->fd, out + total, size_t(chunk));
        if (got < 0) {
            dbgprintf(&tracefile, 1, "[FILE] ReadFile failed\n");
            return 0;
        }
        r->position = std::min(r->position + got, r->size);
        total += got;
        pump();
        if (got < chunk) break;
    }
    return int32_t(total);
}

int32_t writewinfile(int32_t handle, const void *buffer, int32_t count) {
    HandleLock hold(handle);
    filehandle *r = hold.get();
    if (!r || !buffer || count <= 0) return 0;
    const uint8_t *in = static_cast<const uint8_t *>(buffer);
    if (r->view) {
        if (!(r->mode & FILE_MODEWRITE)) return 0; // a read-only view
        const int64_t n = std::min<int64_t>(count, r->size - r->position);
        std::memcpy(r->view + r->position, in, size_t(n));
        r->position += n;
        return int32_t(n);
    }
    const int64_t step = std::max<int64_t>(FILESTEP, r->blocksize);
    int64_t total = 0;
    while (total < count) {
        const int64_t chunk = std::min<int64_t>(step, count - total);
        if (!plat::fileseek(r->fd, r->position)) return 0;
        const int64_t put = plat::filewrite(r->fd, in + total, size_t(chunk));
        if (put < 0) {
            dbgprintf(&tracefile, 1, "[FILE] WriteFile failed\n");
            return 0;
        }
        r->position += put;
        r->size = std::max(r->size, r->position);
        total += put;
        pump();
        if (put < chunk) break;
    }
    return int32_t(total);
}

int32_t setfileposition(int32_t handle, int32_t offset) {
    HandleLock hold(handle);
    filehandle *r = hold.get();
    if (!r) return 0;
    int64_t at = offset;
    if (r->blocksize) at -= at % r->blocksize;
    r->position = std::clamp<int64_t>(at, 0, r->size);
    return 1;
}

int32_t seekwinfile(int32_t handle) {
    HandleLock hold(handle);
    filehandle *r = hold.get();
    return r ? int32_t(r->position) : 0;
}

int32_t closewinfile(int32_t handle) {
    HandleLock hold(handle);
    filehandle *r = hold.get();
    if (!r) return 0;
    closerecord(r);
    return 1;
}

void *fileview(int32_t handle) {
    HandleLock hold(handle);
    filehandle *r = hold.get();
    return r ? r->view : nullptr;
}

int32_t setmirrorrun(int32_t, int32_t) {
    return 0;
}

void setdirectory(const char *path) {
    std::string host;
    if (!path || !plat::translatepath(path, host) || !plat::setcurrentdir(host.c_str()))
        FATAL(kModule, "setdirectory - FAILED ON '%s'\n", path ? path : "");
}

char *getdirectory(char *buffer) {
    if (!plat::getcurrentdir(buffer, 512)) {
        if (buffer) buffer[0] = 0;
        FATAL(kModule, "getdirectory - FAILED TO FETCH, OR WAS TOO LONG (%d CHAR).\n", 512);
    }
    return buffer;
}

int32_t getdriveletter(const char *) {
    return 0;
}

uint64_t getdiskfree(const char *root) {
    std::string host;
    if (!root || !plat::translatepath(root, host)) return 0;
    return plat::diskfree(host.c_str());
}

uint32_t getlogicaldrives() {
    return 0;
}

// ---- the archive fall-back --------------------------------------------------------------------

namespace {

std::mutex fallbacklock; // guards the registration
char fallbackname[BIGFILENAMESIZE];
biglookupfunc fallbacklookup = nullptr;

// The registration as it stands, copied under its lock: the archive's name and the look-up.
struct Fallback {
    char archive[BIGFILENAMESIZE];
    biglookupfunc lookup;
};
bool fallbacksnapshot(Fallback &out) {
    std::lock_guard hold(fallbacklock);
    std::memcpy(out.archive, fallbackname, sizeof out.archive);
    out.lookup = fallbacklookup;
    return out.lookup && out.archive[0];
}

// The directory is outside input: an entry is taken only when it lies inside the archive, past
// its first byte (where the archive's mark stands).
bool entryinside(uint32_t at, uint32_t length, int32_t archivesize) {
    return at && archivesize >= 0 && at <= uint32_t(archivesize) &&
           length <= uint32_t(archivesize) - at;
}

// Opens the registered archive and finds name's entry in its head; the handle is left at the
// entry. 1 with the entry's offset and size, else 0. The head is read into a buffer of this
// call's own, so that threads (and a system task pumped during the read) never share one.
int32_t openfromarchive(const char *name, uint32_t mode, int32_t *handle, int32_t *offset,
                        int32_t *size) {
    Fallback fallback;
    int32_t h;
    if (!fallbacksnapshot(fallback) || !openwinfile(fallback.archive, mode, 0, &h)) return 0;
    std::vector<uint8_t> head(BIGFILEBUFSIZE);
    const int32_t held = readwinfile(h, head.data(), int32_t(head.size()));
    int32_t archivesize = 0;
    getfileinfo(h, nullptr, nullptr, &archivesize);
    uint32_t at = 0, length = 0;
    // Only the bytes read are searched.
    if (held > 0 && fallback.lookup(head.data(), size_t(held), name, &at, &length) &&
        entryinside(at, length, archivesize) && setfileposition(h, int32_t(at)) &&
        seekwinfile(h) == int32_t(at)) {
        *handle = h;
        *offset = int32_t(at);
        *size = int32_t(length);
        return 1;
    }
    closewinfile(h);
    return 0;
}

// Maps the registered archive and finds name's entry in the image itself: the entry's bytes,
// with the archive's handle, the entry's offset and size; null when absent.
const uint8_t *mapfromarchive(const char *name, int32_t *handle, int32_t *offset, int32_t *size) {
    Fallback fallback;
    int32_t h;
    if (!fallbacksnapshot(fallback) || !openwinfile(fallback.archive, FILE_OPENMAPPED, 0, &h))
        return nullptr;
    int32_t archivesize = 0;
    getfileinfo(h, nullptr, nullptr, &archivesize);
    const uint8_t *view = static_cast<const uint8_t *>(fileview(h));
    uint32_t at = 0, length = 0;
    if (view && fallback.lookup(view, size_t(archivesize), name, &at, &length) &&
        entryinside(at, length, archivesize)) {
        *handle = h;
        *offset = int32_t(at);
        *size = int32_t(length);
        return view + at;
    }
    closewinfile(h);
    return nullptr;
}

} // namespace

void setbigfilefallback(const char *archivename, biglookupfunc lookup) {
    std::lock_guard hold(fallbacklock);
    fallbacklookup = lookup;
    fallbackname[0] = 0;
    if (archivename) {
        std::strncpy(fallbackname, archivename, sizeof fallbackname - 1);
        fallbackname[sizeof fallbackname - 1] = 0;
    }
}

// ---- public calls -----------------------------------------------------------------------------

// The guard of the opening calls: false, with the outputs cleared, while a display surface is
// locked.
static bool unlockedguard(const char *name, int32_t *handle, int32_t *offset, int32_t *size) {
    if (checkunlocked(name)) return true;
    if (handle) *handle = 0;
    if (offset) *offset = 0;
    if (size) *size = 0;
    return false;
}

int32_t openhandlea(const char *name, int32_t *handle, int32_t *offset, int32_t *size,
                    int32_t report) {
    if (!unlockedguard("openhandlea", handle, offset, size)) return 0;
    int32_t h = 0, at = 0, length = 0;
    int32_t ok = 0;
    if (openwinfile(name, FILE_OPENREAD, 0, &h)) {
        if (getfileinfo(h, nullptr, nullptr, &length)) {
            ok = 1;
        } else {
            closewinfile(h);
            h = 0;
            if (report) FATAL(kModule, "openhandlea - INFO FAILED ON `%s`\n", name);
        }
    } else if (name) {
        ok = openfromarchive(name, FILE_OPENREAD, &h, &at, &length);
    }
    if (!ok) {
        h = at = length = 0;
        if (report) FATAL(kModule, "openhandlea - OPEN FAILED ON `%s`\n", name ? name : "");
    }
    if (handle) *handle = h;
    if (offset) *offset = at;
    if (size) *size = length;
    return ok;
}

int32_t openhandlew(const char *name, int32_t *handle, int32_t *offset, int32_t *size) {
    if (!unlockedguard("openhandlew", handle, offset, size)) return 0;
    int32_t h = 0;
    const int32_t ok = openwinfile(name, FILE_OPENWRITE, 0, &h);
    if (handle) *handle = ok ? h : 0;
    if (offset) *offset = 0;
    if (size) *size = 0;
    return ok;
}

const uint8_t *openmappeda(const char *name, int32_t *handle, int32_t *offset, int32_t *size,
                           int32_t report) {
    if (!unlockedguard("openmappeda", handle, offset, size)) return nullptr;
    int32_t h = 0, at = 0, length = 0;
    const uint8_t *data = nullptr;
    if (openwinfile(name, FILE_OPENMAPPED, 0, &h)) {
        getfileinfo(h, nullptr, nullptr, &length);
        data = static_cast<const uint8_t *>(fileview(h));
        if (!data) { // an empty file cannot be mapped
            closewinfile(h);
            h = length = 0;
        }
    } else if (name) {
        data = mapfromarchive(name, &h, &at, &length);
        if (!data) h = 0;
    }
    if (!data && report) FATAL(kModule, "openmappeda - OPEN FAILED ON `%s`\n", name ? name : "");
    if (handle) *handle = h;
    if (offset) *offset = at;
    if (size) *size = data ? length : 0;
    return data;
}

int32_t closehandle(int32_t handle) {
    if (!checkunlocked("closehandle")) return 0;
    return closewinfile(handle);
}
int32_t readhandle(int32_t handle, void *buffer, int32_t count) {
    if (!checkunlocked("readhandle")) return 0;
    return readwinfile(handle, buffer, count);
}
int32_t writehandle(int32_t handle, const void *buffer, int32_t count) {
    if (!checkunlocked("writehandle")) return 0;
    return writewinfile(handle, buffer, count);
}
int32_t seekhandle(int32_t handle, int32_t offset) {
    if (!checkunlocked("seekhandle")) return 0;
    return setfileposition(handle, offset) ? seekwinfile(handle) : 0;
}

// ---- block handles ----------------------------------------------------------------------------

int32_t openblockhandlea(const char *name, int32_t *handle, int32_t *offset, int32_t *size,
                         int32_t *blocksize, int32_t report) {
    int32_t h = 0, length = 0;
    uint32_t block = 0;
    if (offset) *offset = 0;
    if (!openwinfile(name, FILE_OPENBLOCK, blocksize ? uint32_t(std::max(*blocksize, 0)) : 0, &h)) {
        if (report) FATAL(kModule, "openblockhandlea - OPEN FAILED ON '%s'\n", name ? name : "");
        if (handle) *handle = 0;
        return 0;
    }
    if (!getfileinfo(h, nullptr, &block, &length)) {
        closewinfile(h);
        if (report) FATAL(kModule, "openblockhandlea - INFO FAILED ON '%s'\n", name);
        if (handle) *handle = 0;
        return 0;
    }
    if (handle) *handle = h;
    if (size) *size = length;
    if (blocksize) *blocksize = int32_t(block);
    return 1;
}

int32_t readblockhandlea(int32_t handle, void *buffer, int32_t blocks, int32_t report) {
    uint32_t block = 0;
    if (!getfileinfo(handle, nullptr, &block, nullptr)) {
        if (report) FATAL(kModule, "readblockhandlea - INFO FAILED\n");
        return 0;
    }
    const int64_t bytes = int64_t(blocks) * block;
    if (blocks <= 0 || bytes > INT32_MAX) return 0;
    return readwinfile(handle, buffer, int32_t(bytes));
}

int32_t seekblockhandlea(int32_t handle, int32_t offset, int32_t report) {
    if (!setfileposition(handle, offset)) {
        if (report) FATAL(kModule, "seekblockhandlea - SEEK FAILED\n");
        return 0;
    }
    return seekwinfile(handle);
}

int32_t closeblockhandle(int32_t handle) {
    return closewinfile(handle);
}

int32_t blockhandlefile(int32_t) {
    FATAL(kModule, "blockhandlefile - NOT CURRENTLY SUPPORTED\n");
    return 0;
}

// ---- disk-access handshake --------------------------------------------------------------------

namespace {
std::atomic<diskaccessfunc> diskhook{nullptr};
std::atomic<bool> diskready{true};
std::mutex diskmutex;
std::condition_variable diskevent;
} // namespace

void setdiskaccesshook(diskaccessfunc function) {
    diskhook = function;
}

void diskaccessready() {
    {
        std::lock_guard hold(diskmutex);
        diskready = true;
    }
    diskevent.notify_all();
}

int32_t isdiskaccessready() {
    return diskready ? 1 : 0;
}

void announcediskaccessnowait(int32_t estimate) {
    diskaccessfunc hook = diskhook;
    if (!hook) {
        diskaccessready();
        return;
    }
    diskready = false;
    hook(estimate);
}

void announcediskaccess(int32_t estimate) {
    diskaccessfunc hook = diskhook;
    if (!hook || TIMERHZ.load() <= 0) return;
    diskready = false;
    hook(estimate);
    waitdiskaccessready();
}

void waitdiskaccessready() {
    if (ismainthread(nullptr)) {
        while (!diskready) {
            systemtask(0);
            const int32_t hz = TIMERHZ.load();
            plat::sleepms(uint32_t(1000 / (hz > 0 ? hz : 100)));
        }
        return;
    }
    std::unique_lock hold(diskmutex);
    diskevent.wait(hold, [] { return diskready.load(); });
}
