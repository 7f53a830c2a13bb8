/*
 * Runs a job in a forked child and brings its answer back through a pipe. The child writes a
 * success byte, a 64-bit length and the answer; finishworker reads to the end, collects the exit
 * status and accepts the answer only when all three checks agree.
 */
#include "platform/worker.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plat {

namespace {

// The answer's head: whether the job succeeded, then the answer's length.
constexpr size_t kHeadBytes = 9;

bool writeall(int fd, const uint8_t *data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

[[noreturn]] void runjob(int fd, const WorkerJob &job) {
    std::vector<uint8_t> answer;
    bool ok = false;
    // An exception must stop here, or it would unwind into the child's copy of the starter's code.
    try {
        ok = job(answer);
    } catch (...) {
        ok = false;
    }
    if (!ok) answer.clear();
    uint8_t head[kHeadBytes];
    head[0] = ok ? 1 : 0;
    const uint64_t size = answer.size();
    // Low byte first: 300 bytes give 0x2C, 0x01 and six zeros.
    for (int b = 0; b < 8; ++b)
        head[1 + b] = uint8_t(size >> (8 * b));
    const bool sent = writeall(fd, head, sizeof head) && writeall(fd, answer.data(), answer.size());
    ::close(fd);
    ::_exit(sent ? 0 : 1);
}

} // namespace

bool startworker(Worker &worker, const WorkerJob &job) {
    worker = Worker{};
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        runjob(fds[1], job);
    }
    ::close(fds[1]);
    // The starter's write end is closed by now; kept open, it would leave finishworker's read
    // waiting for ever.
    worker.pid = pid;
    worker.pipe = fds[0];
    return true;
}

bool finishworker(Worker &worker, std::vector<uint8_t> &answer) {
    answer.clear();
    if (worker.pid < 0) return false;
    // Reading comes before waitpid: a worker whose answer overfills the pipe blocks until it is
    // read, so waiting first would hang both.
    std::vector<uint8_t> bytes;
    uint8_t buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(worker.pipe, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(worker.pipe);
    int status = 0;
    while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    worker = Worker{};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    if (bytes.size() < kHeadBytes || bytes[0] != 1) return false;
    uint64_t size = 0;
    for (int b = 0; b < 8; ++b)
        size |= uint64_t(bytes[1 + b]) << (8 * b);
    // A 300-byte answer needs exactly 309 bytes in all.
    if (size != bytes.size() - kHeadBytes) return false;
    answer.assign(bytes.begin() + kHeadBytes, bytes.end());
    return true;
}

} // namespace plat
