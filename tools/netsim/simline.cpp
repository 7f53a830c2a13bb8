/*
 * Moves each write from one end to the other as an item with a due tick. A write is checked for
 * room, put through the fault plan by send and stamped by enqueue; step then shifts what has
 * fallen due into the receiving end's buffers, where cread takes it. Each end holds its own
 * incoming traffic, so a writer works on the opposite end's queues. Functions that touch changing
 * state take lock_, and the private helpers count on their caller holding it.
 */
#include "netsim/simline.h"

#include <algorithm>

namespace {
constexpr int32_t MAXDATAGRAM = 258;
}

// Both tables share the same functions, which look at kind_ when called.
const netcarrier simline::kstream = {cconnect, cdisconnect, cpoll, cfree, cavailable,
                                     cread,    cwrite,      0,     0,     0};
const netcarrier simline::kdatagram = {cconnect, cdisconnect, cpoll,       cfree, cavailable,
                                       cread,    cwrite,      MAXDATAGRAM, 0,     1};

faultplan uniformfaults(uint64_t seed, double rate) {
    faultplan p;
    p.seed = seed;
    p.loss = p.duplicate = p.reorder = p.corrupt = p.garbage = p.truncate = rate;
    // At rate 0.1 a burst starts at about one write in a hundred, and with the default burstlength
    // it costs five writes: the one that starts it and the next four.
    p.burst = rate / 10;
    return p;
}

// The ends point back to this object and attach hands out pointers to the ends, so the line must
// stay at one address and outlive its use by the connections.
simline::simline(simkind kind, const faultplan &plan)
    : kind_(kind), plan_(plan), random_(plan.seed), ends_{} {
    for (int i = 0; i < 2; ++i) {
        ends_[i].line = this;
        ends_[i].side = i;
    }
}

void simline::attach(netconnection &a, netconnection &b) {
    a.carrierdata = &ends_[0];
    b.carrierdata = &ends_[1];
}

const netcarrier *simline::carrier() const {
    return kind_ == simkind::stream ? &kstream : &kdatagram;
}

int32_t simline::now() const {
    std::lock_guard<std::mutex> hold(lock_);
    return now_;
}

bool simline::up() const {
    std::lock_guard<std::mutex> hold(lock_);
    return plan_.downat < 0 || now_ < plan_.downat;
}

simline::counts simline::totals() const {
    std::lock_guard<std::mutex> hold(lock_);
    return counts_;
}

void simline::step() {
    std::lock_guard<std::mutex> hold(lock_);
    ++now_;
    for (end &e : ends_) {
        // What falls due arrives in the order it was sent, unless held back on purpose.
        std::stable_sort(e.inflight.begin(), e.inflight.end(), [](const item &x, const item &y) {
            // Equal ticks fall back to send order. With latency 1, a write at tick 5 held back by
            // 3 is due at 9, so one sent at tick 6 and due at 7 passes it.
            return x.due != y.due ? x.due < y.due : x.order < y.order;
        });
        size_t arrived = 0;
        while (arrived < e.inflight.size() && e.inflight[arrived].due <= now_) {
            std::vector<uint8_t> &bytes = e.inflight[arrived].bytes;
            if (kind_ == simkind::stream)
                e.stream.insert(e.stream.end(), bytes.begin(), bytes.end());
            else
                e.datagrams.push_back(std::move(bytes));
            ++arrived;
        }
        // pending is left alone here: what has arrived still takes up room until cread removes it.
        e.inflight.erase(e.inflight.begin(), e.inflight.begin() + long(arrived));
    }
}

bool simline::inevent(int32_t at, int32_t length) const {
    // The span is half open: at 10 with length 3 covers ticks 10, 11 and 12, and length 0 covers
    // none.
    return at >= 0 && now_ >= at && now_ < at + length;
}

int32_t simline::freespace(const end &to) const {
    if (inevent(plan_.fullat, plan_.fullticks)) return 0;
    // Garbage and duplicates are queued without a check for room, so pending can pass capacity;
    // the floor keeps the result from going negative.
    if (kind_ == simkind::stream) return std::max(0, plan_.capacity - to.pending);
    return to.pending < plan_.queue ? MAXDATAGRAM : 0;
}

void simline::enqueue(end &to, std::vector<uint8_t> bytes, int32_t delay) {
    if (bytes.empty()) return;
    to.pending += kind_ == simkind::stream ? int32_t(bytes.size()) : 1;
    // step advances the tick before it delivers, so latencies 0 and 1 both arrive at the next
    // step.
    to.inflight.push_back({now_ + std::max(plan_.latency, 0) + delay, order_++, std::move(bytes)});
}

// One write on its way to the other end, with this plan's damage.
void simline::send(end &to, const uint8_t *bytes, int32_t n) {
    ++counts_.writes;
    counts_.bytes += uint64_t(n);
    // A write lost here counts in writes and bytes but not in damaged, and it uses up neither a
    // random number nor a running burst.
    if (inevent(plan_.blackoutat, plan_.blackoutticks)) return;
    if (burstleft_ > 0) {
        --burstleft_;
        ++counts_.damaged;
        return;
    }
    // The order of the draws from here on fixes the result for a seed. A chance of 0 draws
    // nothing, so switching one fault on also shifts the draws of those after it.
    if (random_.chance(plan_.burst)) {
        burstleft_ = plan_.burstlength;
        ++counts_.damaged;
        return;
    }
    std::vector<uint8_t> data(bytes, bytes + n);
    bool damaged = false;
    if (random_.chance(plan_.loss)) {
        damaged = true;
        if (kind_ == simkind::datagram) {
            ++counts_.damaged;
            return;
        }
        // Takes one to three bytes from separately drawn places. A short write can end up empty,
        // which is why the later steps test the size before they index.
        for (uint32_t k = 1 + random_.below(3); k && !data.empty(); --k)
            data.erase(data.begin() + random_.below(uint32_t(data.size())));
    }
    if (random_.chance(plan_.truncate) && data.size() > 1) {
        damaged = true;
        // Keeps at least one byte and cuts at least one: ten bytes become one to nine.
        data.resize(1 + random_.below(uint32_t(data.size() - 1)));
    }
    if (random_.chance(plan_.corrupt) && !data.empty()) {
        damaged = true;
        data[random_.below(uint32_t(data.size()))] ^= uint8_t(1u << random_.below(8));
    }
    if (random_.chance(plan_.garbage)) {
        damaged = true;
        std::vector<uint8_t> junk(1 + random_.below(kind_ == simkind::stream ? 16 : 80));
        for (uint8_t &b : junk)
            b = random_.chance(0.2) ? 0xFE : random_.byte(); // false syncs too
        // Queued before the write itself, so it gets the lower order and comes out first even when
        // both are due at the same tick.
        enqueue(to, std::move(junk), 0);
    }
    const int32_t delay = random_.chance(plan_.reorder)
                              ? 1 + int32_t(random_.below(uint32_t(plan_.reorderdelay)))
                              : 0;
    if (random_.chance(plan_.duplicate)) {
        damaged = true;
        // Passes a copy because data is still needed below; the copy is due with the original or
        // one tick after it.
        enqueue(to, data, delay + int32_t(random_.below(2)));
    }
    if (delay) damaged = true;
    // A write counts once here, however many faults hit it.
    if (damaged) ++counts_.damaged;
    enqueue(to, std::move(data), delay);
}

// ---- the carrier table ------------------------------------------------------------------------

simline::end *simline::endof(netconnection *c) {
    return c ? static_cast<end *>(c->carrierdata) : nullptr;
}

int32_t simline::cconnect(netconnection *c, netnotifyfunc notify) {
    end *e = endof(c);
    if (!e) return 0;
    std::lock_guard<std::mutex> hold(e->line->lock_);
    if (e->line->plan_.downat >= 0 && e->line->now_ >= e->line->plan_.downat) return 0;
    e->notify = notify;
    e->connected = true;
    return 1;
}

int32_t simline::cdisconnect(netconnection *c) {
    end *e = endof(c);
    if (!e) return 0;
    std::lock_guard<std::mutex> hold(e->line->lock_);
    // Data already on its way or unread stays, and cread still hands it out; cwrite and cpoll are
    // what refuse a disconnected end.
    e->connected = false;
    return 1;
}

int32_t simline::cpoll(netconnection *c) {
    end *e = endof(c);
    if (!e) return 0;
    netnotifyfunc notify;
    bool waiting, up;
    {
        std::lock_guard<std::mutex> hold(e->line->lock_);
        simline &l = *e->line;
        up = e->connected && (l.plan_.downat < 0 || l.now_ < l.plan_.downat);
        waiting = !e->stream.empty() || !e->datagrams.empty();
        notify = e->notify;
    }
    // Called after the lock is released, since a notify that reads or writes would lock the same
    // non-recursive mutex again. It fires at each poll while data is unread, not once per arrival.
    if (up && waiting && notify) notify(c);
    return up ? 1 : 0;
}

int32_t simline::cfree(netconnection *c) {
    end *e = endof(c);
    if (!e) return 0;
    std::lock_guard<std::mutex> hold(e->line->lock_);
    // Room to write is room in the other end's incoming queue.
    return e->line->freespace(e->line->ends_[1 - e->side]);
}

int32_t simline::cavailable(netconnection *c) {
    end *e = endof(c);
    if (!e) return 0;
    std::lock_guard<std::mutex> hold(e->line->lock_);
    if (e->line->kind_ == simkind::stream) return int32_t(e->stream.size());
    return e->datagrams.empty() ? 0 : int32_t(e->datagrams.front().size());
}

int32_t simline::cread(netconnection *c, uint8_t *buffer, int32_t n) {
    end *e = endof(c);
    if (!e || n <= 0) return 0;
    std::lock_guard<std::mutex> hold(e->line->lock_);
    if (e->line->kind_ == simkind::stream) {
        const int32_t k = std::min<int32_t>(n, int32_t(e->stream.size()));
        std::copy_n(e->stream.begin(), k, buffer);
        e->stream.erase(e->stream.begin(), e->stream.begin() + k);
        // Lowering pending is what gives the other end room to write again.
        e->pending -= k;
        return k;
    }
    if (e->datagrams.empty()) return 0;
    const std::vector<uint8_t> &d = e->datagrams.front();
    const int32_t k = std::min<int32_t>(n, int32_t(d.size())); // the rest of a datagram is lost
    std::copy_n(d.begin(), k, buffer);
    // d refers to the front element, so the pop has to follow the copy.
    e->datagrams.pop_front();
    e->pending -= 1;
    return k;
}

int32_t simline::cwrite(netconnection *c, const uint8_t *bytes, int32_t n) {
    end *e = endof(c);
    if (!e || n <= 0) return 0;
    std::lock_guard<std::mutex> hold(e->line->lock_);
    simline &l = *e->line;
    end &to = l.ends_[1 - e->side];
    if (!e->connected || (l.plan_.downat >= 0 && l.now_ >= l.plan_.downat)) return 0;
    if (l.freespace(to) < n || (l.kind_ == simkind::datagram && n > MAXDATAGRAM)) return 0;
    // The write is taken whole or not at all, and n is returned even when the fault plan drops it:
    // the writer can't tell a lost write from a delivered one.
    l.send(to, bytes, n);
    return n;
}
