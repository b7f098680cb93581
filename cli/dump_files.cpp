// Several files dumped at once: a few processes of this one's take the files in turn, and each
// file's output is held until the files before it are printed, then printed as one run over the
// files would print it.
//
// A file's run is the same code that dumps it alone, with the window's state and the output buffer
// that code keeps for the one file it is given; processes keep those apart without a change to it.
// A process dumps one file at a time, as the run would; both its streams come back on one pipe in
// frames (cli/output.h), so that an error line stands between the lines printed before and after
// it, as on a terminal today. The files to dump go to it on a socket, one index at a time.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/dump.h"
#include "cli/dump_run.h"
#include "cli/output.h"
#include "platform/common/named_reason.h"

namespace {

// What a file sends that is not printed yet; past it, its process's pipe is left to fill and the
// process waits until the file's turn, so that a file of a huge output holds this much, not all of it.
constexpr size_t kHeldBytes = size_t(1) << 20;
// The files given out ahead of the one being printed, a few for each process, so that a few files
// of long output in a row do not keep the processes from the files after them.
constexpr int kAheadPerWorker = 4;

// The frames of one file, taken apart as its bytes come, whatever pieces they come in, and printed.
struct FrameReader {
    char header[kFrameHeader] = {};
    size_t have = 0;   // the header's bytes read so far
    uint32_t left = 0; // the bytes of the frame's body still to come
    char stream = 0;
    std::string line; // an error line's bytes so far
};

// The frame length in a header's last 4 bytes.
uint32_t FrameLength(const char* header) {
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i)
        length = length << 8 | uint8_t(header[1 + i]);
    return length;
}

void EndErrorLine(FrameReader* reader) {
    // What was printed so far comes first, as ReportLine does it.
    FlushOutput();
    PutErrorLine(reader->line.data(), reader->line.size());
    reader->line.clear();
}

void Replay(FrameReader* reader, const char* bytes, size_t count) {
    while (count > 0) {
        if (reader->left == 0 && reader->have < kFrameHeader) {
            reader->header[reader->have++] = *bytes++;
            --count;
            if (reader->have < kFrameHeader) continue;
            reader->stream = reader->header[0];
            reader->left = FrameLength(reader->header);
            if (reader->left > 0) continue;
        }
        const size_t n = count < reader->left ? count : reader->left;
        if (reader->stream == kOutputFrame)
            PutBytes(bytes, n);
        else
            reader->line.append(bytes, n);
        reader->left -= uint32_t(n);
        bytes += n;
        count -= n;
        if (reader->left == 0) {
            reader->have = 0;
            if (reader->stream == kErrorFrame) EndErrorLine(reader);
        }
    }
}

struct FileRun {
    int worker = -1; // the process given it; -1 before, or for a file dumped here
    bool done = false;
    int code = 2;
    std::string held; // its frames not printed yet
    FrameReader reader;
};

// A process that dumps files, and where its pipe stands: inside a file's frame, or a header, or the
// code that ends a file.
struct Worker {
    pid_t pid = -1; // -1: none
    int commands = -1;
    int output = -1;
    int file = -1; // the file it is dumping, -1 when idle
    char header[kFrameHeader] = {};
    size_t have = 0;
    uint32_t left = 0;
    std::string code;
};

struct FilesRun {
    const DumpOptions* options = nullptr;
    EachFile each = nullptr;
    std::vector<FileRun> files;
    std::vector<Worker> workers;
    int given = 0; // the files given to a process or dumped here, from the first on
};

[[noreturn]] void WorkerMain(const FilesRun& run, int commands, int output) {
    FrameOutputOn(output);
    for (;;) {
        char index[4];
        size_t have = 0;
        while (have < sizeof index) {
            const ssize_t n = read(commands, index + have, sizeof index - have);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) _exit(0);
            have += size_t(n);
        }
        int i = 0;
        memcpy(&i, index, sizeof i);
        const int code = DumpFileAt(*run.options, run.each, i);
        if (!PutFileEnd(code)) _exit(2);
    }
}

// False when no process could be started.
bool StartWorker(FilesRun* run, Worker* worker) {
    int commands[2];
    int output[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, commands) != 0) return false;
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(commands[0]);
        close(commands[1]);
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // Only its own ends: another process's left open here would keep that process writing into
        // a pipe no one reads, should the process that started them end.
        for (const Worker& other : run->workers) {
            if (other.commands >= 0) close(other.commands);
            if (other.output >= 0) close(other.output);
        }
        close(commands[0]);
        close(output[0]);
        WorkerMain(*run, commands[1], output[1]);
    }
    close(commands[1]);
    close(output[1]);
    if (pid < 0) {
        close(commands[0]);
        close(output[0]);
        return false;
    }
    *worker = Worker{};
    worker->pid = pid;
    worker->commands = commands[0];
    worker->output = output[0];
    return true;
}

// An idle process, started when none is; null when none can be.
Worker* IdleWorker(FilesRun* run) {
    for (Worker& worker : run->workers)
        if (worker.pid > 0 && worker.file < 0) return &worker;
    for (Worker& worker : run->workers)
        if (worker.pid < 0) return StartWorker(run, &worker) ? &worker : nullptr;
    return nullptr;
}

bool Give(Worker* worker, int file) {
    char index[4];
    memcpy(index, &file, sizeof index);
    // A process that ended meanwhile is seen on its pipe; the socket must not end this one.
    if (send(worker->commands, index, sizeof index, MSG_NOSIGNAL) != ssize_t(sizeof index)) return false;
    worker->file = file;
    worker->have = 0;
    worker->left = 0;
    worker->code.clear();
    return true;
}

// Gives the files after turn out, while a process is free and not too many are held unprinted.
void LoseWorker(FilesRun* run, Worker* worker, int turn);

void GiveMore(FilesRun* run, int turn) {
    const int ahead = kAheadPerWorker * int(run->workers.size());
    bool replaced = false;
    while (run->given < int(run->files.size()) && run->given - turn < ahead) {
        Worker* worker = IdleWorker(run);
        if (worker == nullptr) return;
        if (!Give(worker, run->given)) {
            // It ended while idle: a new process takes its place, once a call, so that a system
            // that lets none run leaves the files to this one.
            LoseWorker(run, worker, turn);
            if (replaced) return;
            replaced = true;
            continue;
        }
        run->files[size_t(run->given)].worker = int(worker - run->workers.data());
        ++run->given;
    }
}

void Reap(Worker* worker) {
    int status = 0;
    while (waitpid(worker->pid, &status, 0) < 0 && errno == EINTR) {
    }
    worker->pid = -1;
}

// The bytes of file index's frames: printed when it is the file being printed, held otherwise.
void Sink(FilesRun* run, int index, int turn, const char* bytes, size_t count) {
    FileRun& file = run->files[size_t(index)];
    if (index == turn)
        Replay(&file.reader, bytes, count);
    else
        file.held.append(bytes, count);
}

// Drops the frame a process's end cut short, so that what follows starts a frame of its own.
void DropCutFrame(FilesRun* run, const Worker& worker, int index, int turn) {
    FileRun& file = run->files[size_t(index)];
    if (index == turn) {
        file.reader.have = 0;
        file.reader.left = 0;
        file.reader.line.clear();
        return;
    }
    if (worker.have == 0 || worker.header[0] == kEndFrame) return;
    const size_t sent =
        worker.have < kFrameHeader ? 0 : kFrameHeader + FrameLength(worker.header) - worker.left;
    file.held.resize(file.held.size() - sent);
}

// A process's pipe ended: it ended, and the file it was dumping, if any, ends with the reason, as
// an error line of the file's own where its output stops.
void LoseWorker(FilesRun* run, Worker* worker, int turn) {
    close(worker->output);
    close(worker->commands);
    worker->output = -1;
    worker->commands = -1;
    int status = 0;
    while (waitpid(worker->pid, &status, 0) < 0 && errno == EINTR) {
    }
    worker->pid = -1;
    const int index = worker->file;
    worker->file = -1;
    if (index < 0) return;
    DropCutFrame(run, *worker, index, turn);
    char reason[96];
    if (WIFSIGNALED(status))
        snprintf(reason, sizeof reason, "its dump ended by signal %d", WTERMSIG(status));
    else
        snprintf(reason, sizeof reason, "its dump ended before the file's end");
    const char* path = run->options->files[index];
    char named[PATH_MAX + 512];
    FormatNamedReason(named, sizeof named, "", path, strlen(path), reason);
    std::string line = "quorlan64-dump: ";
    for (const char* p = named; *p != '\0'; ++p)
        line += Printed(uint8_t(*p), false);
    line += '\n';
    char header[kFrameHeader] = {kErrorFrame};
    for (int i = 0; i < 4; ++i)
        header[1 + i] = char(uint32_t(line.size()) >> (8 * i));
    Sink(run, index, turn, header, sizeof header);
    Sink(run, index, turn, line.data(), line.size());
    FileRun& file = run->files[size_t(index)];
    file.done = true;
    file.code = 2;
}

// Takes what a process sent apart: its file's frames go to the file, the code ends the file.
void Split(FilesRun* run, Worker* worker, int turn, const char* bytes, size_t count) {
    while (count > 0 && worker->file >= 0) {
        if (worker->left == 0 && worker->have < kFrameHeader) {
            worker->header[worker->have++] = *bytes++;
            --count;
            if (worker->have < kFrameHeader) continue;
            worker->left = FrameLength(worker->header);
            if (worker->header[0] != kEndFrame) Sink(run, worker->file, turn, worker->header, kFrameHeader);
            if (worker->left > 0) continue;
        }
        const size_t n = count < worker->left ? count : worker->left;
        if (worker->header[0] == kEndFrame)
            worker->code.append(bytes, n);
        else
            Sink(run, worker->file, turn, bytes, n);
        worker->left -= uint32_t(n);
        bytes += n;
        count -= n;
        if (worker->left > 0) continue;
        worker->have = 0;
        if (worker->header[0] != kEndFrame) continue;
        FileRun& file = run->files[size_t(worker->file)];
        // The code as PutFileEnd writes it, the least significant byte first.
        uint32_t code = 2;
        if (worker->code.size() == 4) code = FrameLength((std::string(1, kEndFrame) + worker->code).data());
        file.code = int(code);
        file.done = true;
        worker->file = -1;
    }
}

// Waits until a process sends something, and takes it: always the process of the file being
// printed, and those whose file holds less than kHeldBytes.
void TakeWhatComes(FilesRun* run, int turn) {
    std::vector<pollfd> ready;
    std::vector<Worker*> from;
    for (Worker& worker : run->workers) {
        if (worker.pid < 0 || worker.file < 0) continue;
        if (worker.file != turn && run->files[size_t(worker.file)].held.size() >= kHeldBytes) continue;
        ready.push_back(pollfd{worker.output, POLLIN, 0});
        from.push_back(&worker);
    }
    if (ready.empty() || poll(ready.data(), nfds_t(ready.size()), -1) < 0) return;
    static char chunk[1 << 16];
    for (size_t k = 0; k < ready.size(); ++k) {
        if (ready[k].revents == 0) continue;
        const ssize_t n = read(from[k]->output, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0)
            LoseWorker(run, from[k], turn);
        else
            Split(run, from[k], turn, chunk, size_t(n));
    }
}

// Prints file turn: what it sent so far, then the rest as it comes; gives its exit code.
int PrintFile(FilesRun* run, int turn) {
    GiveMore(run, turn);
    FileRun& file = run->files[size_t(turn)];
    if (file.worker < 0) {
        // No process could take it: dumped here, as one run over the files would.
        if (run->given == turn) ++run->given;
        return DumpFileAt(*run->options, run->each, turn);
    }
    Replay(&file.reader, file.held.data(), file.held.size());
    std::string().swap(file.held);
    while (!file.done && !OutputFailed()) {
        TakeWhatComes(run, turn);
        GiveMore(run, turn);
    }
    return file.done ? file.code : 2;
}

// Ends every process: those idle see their socket close, and after standard output failed, the
// busy ones are stopped.
void EndWorkers(FilesRun* run) {
    for (Worker& worker : run->workers) {
        if (worker.pid < 0) continue;
        if (worker.file >= 0) kill(worker.pid, SIGKILL);
        close(worker.commands);
        close(worker.output);
        Reap(&worker);
    }
}

} // namespace

int FileWorkers(int count) {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 1;
    int workers = CPU_COUNT(&allowed);
    if (workers > kMostFileWorkers) workers = kMostFileWorkers;
    return workers < count ? workers : count;
}

void DumpFilesInParallel(const DumpOptions& options, EachFile each, int workers, FileCodes* codes) {
    FilesRun run;
    run.options = &options;
    run.each = each;
    run.files.resize(size_t(options.fileCount));
    run.workers.resize(size_t(workers));
    for (int turn = 0; turn < options.fileCount && !OutputFailed(); ++turn)
        codes->Add(PrintFile(&run, turn));
    EndWorkers(&run);
}
