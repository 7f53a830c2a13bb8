// Worker processes: a copy of this process that does one piece of work and hands its answer,
// a run of bytes, back to the process that started it.
//
// A worker starts as a copy of its starter at that moment (memory, open files, loaded data) but
// holds only the starting thread, so workers are started from the main thread while no other
// thread of the program runs (no timer thread, no sound); what the worker changes stays in the
// worker. Its answer travels through a pipe: the worker writes it whole and ends at once,
// without running the program's exit handlers or flushing the starter's buffered output.
//
// Main thread only. A worker that is started must be finished (finishworker), which waits for
// it; dropping the record leaks the process until the starter ends.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace plat {

struct Worker {
    int pid = -1;  // the worker's process, -1 for none
    int pipe = -1; // the read end of its answer
};

// The work a worker does: it fills answer, and its return says whether the work succeeded.
using WorkerJob = std::function<bool(std::vector<uint8_t> &answer)>;

// Starts a worker that runs job. False when the system could start none (worker left empty).
bool startworker(Worker &worker, const WorkerJob &job);

// Waits for the worker to end and takes its answer. True when the job succeeded and its answer
// arrived whole; false when the job failed, the worker died (a crash, a signal) or its answer
// was cut short, with answer empty. The record is empty afterwards.
bool finishworker(Worker &worker, std::vector<uint8_t> &answer);

} // namespace plat
