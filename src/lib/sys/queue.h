// Queues: thread-safe intrusive lists.
//
// A queue holds caller-owned elements linked through their first word (a qlink), kept either in
// push order or in ascending order of a priority that a caller-supplied function computes. The
// queue never allocates or frees elements; a removed element's link is set to null. Every call
// takes the queue's own (re-entrant) lock, so producers and consumers on different threads can
// share a queue, and a walk's callback may call the queue again from the same thread.
#pragma once

#include <cstdint>

struct mutexrecord;

// The first member of every element.
struct qlink {
    qlink *next;
};

// Priority of an element, given the queue's context. Ascending unsigned order.
using qpriorityfunc = uint32_t (*)(void *element, uintptr_t context);
// Match test of the find and fetch calls, and the walk callback of qiterate: nonzero means a
// match (find) or "go on" (iterate).
using qmatchfunc = int32_t (*)(void *element, uintptr_t context);

constexpr uint32_t QUEUE_CHANGED = 0x0001; // flags bit 0: an element was added or removed

struct queue {
    uint32_t count;         // elements held
    uint32_t flags;         // QUEUE_CHANGED
    qlink *head, *tail;     // both null when empty
    qpriorityfunc priority; // by default the element's address (its low 32 bits)
    uintptr_t context;      // passed to priority
    mutexrecord *lock;      // null: never initialised, or freed
};

// Clears the queue and takes a lock from the mutex pool; a null priority takes the default.
void qinit(queue *q, qpriorityfunc priority, uintptr_t context);
// Gives the lock back; the elements are not touched. Any later call but qinit is fatal (and,
// should the report return, gives the empty answer without touching the queue).
void qfree(queue *q);

void qpush(queue *q, void *element);   // in front of the head
void qbottom(queue *q, void *element); // after the tail
void *qpop(queue *q);                  // the head, or null
void *qpoplast(queue *q);              // the tail, or null
// Before the first element whose priority is greater than or equal to the element's own.
void qinsert(queue *q, void *element);
// 1 when the element was in the queue and is now unlinked, else 0.
int32_t qremove(queue *q, void *element);
uint32_t qlength(queue *q);
// Position from 0, or -1; the walk stops at the first element of greater priority.
int32_t qposition(queue *q, void *element);
// The head's priority, or all ones (qlowpriority) / 0 (qhighpriority) when empty.
uint32_t qlowpriority(queue *q);
uint32_t qhighpriority(queue *q);

// First element that match accepts (a null match takes the head), or null.
void *qfind(queue *q, qmatchfunc match, uintptr_t context);
void *qfindindex(queue *q, int32_t n);
// First element of priority >= p, kept only when its priority equals p.
void *qfindpriority(queue *q, uint32_t p);
// The same, and the element found is removed.
void *qfetch(queue *q, qmatchfunc match, uintptr_t context);
void *qfetchindex(queue *q, int32_t n);
// The element n places after the given element's successor (0: the successor itself).
void *qfetchnext(queue *q, void *element, int32_t n);
void *qfetchpriority(queue *q, uint32_t p);

// Calls function(element, context) for each element from the head, under the lock. The walk
// stops when the function returns 0 or changes the queue: the result is then the number of
// calls made (including that one), else -1.
int32_t qiterate(queue *q, qmatchfunc function, uintptr_t context);
int32_t qsafeiterate(queue *q, qmatchfunc function, uintptr_t context);
