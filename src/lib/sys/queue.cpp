/*
 * Keeps singly linked lists threaded through the callers' own elements, each list guarded by a
 * mutex of its own. Apart from qinit, a public call first takes a qlock, directly or inside walk,
 * and gives an empty answer if that fails; the find and unlink helpers assume the lock is already
 * held. Removals go through unlinkelement, so head, tail, count and the changed flag stay in step.
 * The priority searches stop early and so depend on ascending order, which qinsert extends but
 * qpush and qbottom ignore.
 */
#include "lib/sys/queue.h"

#include "lib/sys/fatal.h"
#include "lib/sys/thread.h"

static const char kModule[] = "lib/sys/queue";

namespace {

uint32_t addresspriority(void *element, uintptr_t) {
    // On a 64-bit build the cast drops the upper half, so distinct elements can tie: 0x100000010
    // and 0x200000010 both give 0x10.
    return uint32_t(reinterpret_cast<uintptr_t>(element));
}

qlink *link(void *element) {
    return static_cast<qlink *>(element);
}

// Holds the queue's lock for a call. A queue without one is reported, and the call then fails
// without touching it (the report returns while another one is showing).
class qlock {
public:
    // Members are initialised in declaration order, so mutex_ must stay declared before held_,
    // which reads it. Keeping a copy of the pointer lets the destructor unlock even after qfree
    // has nulled q->lock.
    qlock(queue *q, const char *caller)
        : mutex_(q ? q->lock : nullptr), held_(mutex_ && lockmutex(mutex_)) {
        if (!held_) FATAL(kModule, "%s - UNINITIALIZED QUEUE %p USED.\n", caller, (void *)q);
    }
    ~qlock() {
        if (held_) unlockmutex(mutex_);
    }
    explicit operator bool() const { return held_; }
    qlock(const qlock &) = delete;
    qlock &operator=(const qlock &) = delete;

private:
    mutexrecord *mutex_;
    bool held_;
};

uint32_t priorityof(const queue *q, qlink *element) {
    return q->priority(element, q->context);
}

// The unlinking shared by qremove and the fetch calls; the lock is held.
bool unlinkelement(queue *q, qlink *element) {
    if (!element || !q->head) return false;
    if (q->head == element) {
        q->head = element->next;
        if (!q->head) q->tail = nullptr;
    } else {
        // With no backward links the predecessor has to be found from the head, so removing the
        // tail costs a walk over the whole list.
        qlink *prev = q->head;
        while (prev->next && prev->next != element)
            prev = prev->next;
        // The loop also ends on the last element; an element that isn't in this queue is rejected
        // here before its link or the count is touched.
        if (prev->next != element) return false;
        prev->next = element->next;
        if (q->tail == element) q->tail = prev;
    }
    --q->count;
    element->next = nullptr;
    q->flags |= QUEUE_CHANGED;
    return true;
}

void *fetched(queue *q, qlink *element, const char *caller) {
    // A null element means the search found nothing and is passed back without a report.
    if (element && !unlinkelement(q, element)) {
        FATAL(kModule, "%s - FOUND ELEMENT THAT COULD NOT BE REMOVED!", caller);
        return nullptr;
    }
    return element;
}

qlink *findmatch(queue *q, qmatchfunc match, uintptr_t context) {
    if (!match) return q->head;
    for (qlink *e = q->head; e; e = e->next)
        if (match(e, context)) return e;
    return nullptr;
}

qlink *findindex(queue *q, int32_t n) {
    if (n < 0) return nullptr;
    qlink *e = q->head;
    while (e && n-- > 0)
        e = e->next;
    return e;
}

qlink *findpriority(queue *q, uint32_t p) {
    for (qlink *e = q->head; e; e = e->next) {
        const uint32_t ep = priorityof(q, e);
        // The first priority at or above p settles the search: with 3, 5, 9 a search for 7 gives
        // up at 9.
        if (ep >= p) return ep == p ? e : nullptr;
    }
    return nullptr;
}

// The walk of qiterate and qsafeiterate, both under the lock: a walk without it would follow
// links that another thread is unlinking.
int32_t walk(queue *q, qmatchfunc function, uintptr_t context, const char *caller) {
    qlock hold(q, caller);
    if (!hold) return 0;
    // The flag is cleared so that a change made during this walk can be told from an earlier one,
    // then merged back at the end. Without the merge, a nested walk in a callback would hide a
    // removal made just before it from the outer walk.
    const uint32_t remembered = q->flags & QUEUE_CHANGED;
    q->flags &= ~QUEUE_CHANGED;
    int32_t calls = 0;
    for (qlink *e = q->head; e;) {
        ++calls;
        // A 0 return borrows the changed flag, so one test covers both reasons to stop. Stopping
        // on the last of three elements gives 3, while a full walk or an empty queue gives -1.
        if (!function(e, context)) q->flags |= QUEUE_CHANGED;
        // Checked before the link is followed: the callback may have unlinked the element.
        if (q->flags & QUEUE_CHANGED) break;
        e = e->next;
    }
    const int32_t result = (q->flags & QUEUE_CHANGED) ? calls : -1;
    q->flags |= remembered;
    return result;
}

} // namespace

void qinit(queue *q, qpriorityfunc priority, uintptr_t context) {
    q->count = 0;
    q->flags = 0;
    q->head = q->tail = nullptr;
    q->priority = priority ? priority : addresspriority;
    q->context = context;
    // No lock guards this set-up, so the queue must not be shared with other threads until qinit
    // has returned.
    q->lock = allocmutex();
    if (!q->lock) FATAL(kModule, "%s - UNINITIALIZED QUEUE %p USED.\n", "qinit", (void *)q);
}

void qfree(queue *q) {
    mutexrecord *mutex;
    {
        // The inner scope makes the guard unlock the mutex before freemutex hands it back.
        qlock hold(q, "qfree");
        if (!hold) return;
        mutex = q->lock;
        q->lock = nullptr; // the guard unlocks the record it took
    }
    freemutex(mutex);
}

void qpush(queue *q, void *element) {
    qlock hold(q, "qpush");
    if (!hold) return;
    qlink *e = link(element);
    // An element has a single link, so it must not be in a queue already: this overwrites the link
    // that holds the rest of that list.
    e->next = q->head;
    q->head = e;
    if (!q->tail) q->tail = e;
    ++q->count;
    q->flags |= QUEUE_CHANGED;
}

void qbottom(queue *q, void *element) {
    qlock hold(q, "qbottom");
    if (!hold) return;
    qlink *e = link(element);
    e->next = nullptr;
    if (q->tail)
        q->tail->next = e;
    else
        q->head = e;
    q->tail = e;
    ++q->count;
    q->flags |= QUEUE_CHANGED;
}

void *qpop(queue *q) {
    qlock hold(q, "qpop");
    if (!hold) return nullptr;
    qlink *e = q->head;
    if (e) unlinkelement(q, e);
    return e;
}

void *qpoplast(queue *q) {
    qlock hold(q, "qpoplast");
    if (!hold) return nullptr;
    qlink *e = q->tail;
    if (e) unlinkelement(q, e);
    return e;
}

void qinsert(queue *q, void *element) {
    qlock hold(q, "qinsert");
    if (!hold) return;
    qlink *e = link(element);
    const uint32_t p = priorityof(q, e);
    qlink *prev = nullptr;
    qlink *at = q->head;
    // The strict comparison puts a newcomer ahead of its equals: inserting 5 into 3, 5, 9 places
    // it right after 3.
    while (at && priorityof(q, at) < p) {
        prev = at;
        at = at->next;
    }
    e->next = at;
    if (prev)
        prev->next = e;
    else
        q->head = e;
    if (!at) q->tail = e;
    ++q->count;
    q->flags |= QUEUE_CHANGED;
}

int32_t qremove(queue *q, void *element) {
    qlock hold(q, "qremove");
    if (!hold) return 0;
    return unlinkelement(q, link(element)) ? 1 : 0;
}

uint32_t qlength(queue *q) {
    qlock hold(q, "qlength");
    if (!hold) return 0;
    return q->count;
}

int32_t qposition(queue *q, void *element) {
    qlock hold(q, "qposition");
    if (!hold) return -1;
    qlink *target = link(element);
    const uint32_t p = priorityof(q, target);
    int32_t position = 0;
    for (qlink *e = q->head; e; e = e->next, ++position) {
        if (e == target) return position;
        // Elements of equal priority are walked past, since the target may stand behind them.
        if (priorityof(q, e) > p) break;
    }
    return -1;
}

uint32_t qlowpriority(queue *q) {
    qlock hold(q, "qlowpriority");
    if (!hold) return 0xFFFFFFFFu;
    return q->head ? priorityof(q, q->head) : 0xFFFFFFFFu;
}

uint32_t qhighpriority(queue *q) {
    qlock hold(q, "qhighpriority");
    if (!hold) return 0;
    return q->head ? priorityof(q, q->head) : 0;
}

void *qfind(queue *q, qmatchfunc match, uintptr_t context) {
    qlock hold(q, "qfind");
    if (!hold) return nullptr;
    return findmatch(q, match, context);
}

void *qfindindex(queue *q, int32_t n) {
    qlock hold(q, "qfindindex");
    if (!hold) return nullptr;
    return findindex(q, n);
}

void *qfindpriority(queue *q, uint32_t p) {
    qlock hold(q, "qfindpriority");
    if (!hold) return nullptr;
    return findpriority(q, p);
}

void *qfetch(queue *q, qmatchfunc match, uintptr_t context) {
    qlock hold(q, "qfetch");
    if (!hold) return nullptr;
    // Search and removal share one hold of the lock, so no other thread can take the element in
    // between, as it could between qfind and qremove.
    return fetched(q, findmatch(q, match, context), "qfetch");
}

void *qfetchindex(queue *q, int32_t n) {
    qlock hold(q, "qfetchindex");
    if (!hold) return nullptr;
    return fetched(q, findindex(q, n), "qfetchindex");
}

void *qfetchnext(queue *q, void *element, int32_t n) {
    qlock hold(q, "qfetchnext");
    if (!hold) return nullptr;
    // The start element's link is followed without checking membership, so it must still be in
    // this queue. From A in A, B, C, D, n = 1 fetches C; a negative n acts like 0.
    qlink *e = element ? link(element)->next : nullptr;
    while (e && n-- > 0)
        e = e->next;
    return fetched(q, e, "qfetchnext");
}

void *qfetchpriority(queue *q, uint32_t p) {
    qlock hold(q, "qfetchpriority");
    if (!hold) return nullptr;
    return fetched(q, findpriority(q, p), "qfetchpriority");
}

int32_t qiterate(queue *q, qmatchfunc function, uintptr_t context) {
    return walk(q, function, context, "qiterate");
}

int32_t qsafeiterate(queue *q, qmatchfunc function, uintptr_t context) {
    // Same walk as qiterate; only the name given in a report differs.
    return walk(q, function, context, "qsafeiterate");
}
