// Several files dumped at once: each in a process of its own, its output held until the files before
// it are printed, then printed as one run over the files would print it.
//
// A file's run is the same code that dumps it alone, with the window's state and the output buffer
// that code keeps for the one file it is given; a process of its own keeps them apart without a
// change to it. Both its streams come back on one pipe in frames (cli/output.h), so that an error
// line stands between the lines printed before and after it, as on a terminal today.
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <vector>

#include "cli/dump.h"
#include "cli/dump_run.h"
#include "cli/output.h"

namespace {

// What a file's process sends that is not printed yet; past it, the pipe is left to fill and the
// process waits until the file's turn, so that a file of a huge output holds this much, not all of it.
constexpr size_t kHeldBytes = size_t(1) << 20;
// The files started ahead of the one being printed, a few for each process, so that a few files of
// long output in a row do not keep the processes after them from starting.
constexpr int kAheadPerWorker = 4;

// The frames of one file's pipe, taken apart as its bytes come, whatever pieces they come in.
struct FrameReader {
    char header[kFrameHeader] = {};
    size_t have = 0;   // the header's bytes read so far
    uint32_t left = 0; // the bytes of the frame's body still to come
    char stream = 0;
    std::string line; // an error line's bytes so far
};

void EndErrorLine(FrameReader* reader) {
    // What was printed so far comes first, as ReportLine does it.
    FlushOutput();
    PutErrorLine(reader->line.data(), reader->line.size());
    reader->line.clear();
}

void Replay(FrameReader* reader, const char* bytes, size_t count) {
    while (count > 0) {
        if (reader->left == 0) {
            reader->header[reader->have++] = *bytes++;
            --count;
            if (reader->have < kFrameHeader) continue;
            reader->have = 0;
            reader->stream = reader->header[0];
            reader->left = 0;
            for (int i = 3; i >= 0; --i)
                reader->left = reader->left << 8 | uint8_t(reader->header[1 + i]);
            if (reader->left == 0 && reader->stream == kErrorFrame) EndErrorLine(reader);
            continue;
        }
        const size_t n = count < reader->left ? count : reader->left;
        if (reader->stream == kOutputFrame)
            PutBytes(bytes, n);
        else
            reader->line.append(bytes, n);
        reader->left -= uint32_t(n);
        if (reader->left == 0 && reader->stream == kErrorFrame) EndErrorLine(reader);
        bytes += n;
        count -= n;
    }
}

struct FileRun {
    pid_t pid = -1; // -1: not started in a process of its own, so dumped here when its turn comes
    int fd = -1;    // the pipe from it, until its end is read
    bool reaped = false;
    int status = 0; // as waitpid gave it, once reaped
    std::string held;
    FrameReader reader;
};

struct FilesRun {
    const DumpOptions* options = nullptr;
    EachFile each = nullptr;
    std::vector<FileRun> files;
    int workers = 1;
    int started = 0; // the files started so far, from the first on
    int running = 0; // processes started and not yet reaped
};

// The exit code a file's process gave, or 2 with the reason printed for one that a signal ended.
int CodeOf(const FilesRun& run, int index, int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    char reason[96];
    snprintf(reason, sizeof reason, "its dump ended by signal %d",
             WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return ReportError(run.options->files[index], reason);
}

void Reap(FilesRun* run, int index) {
    FileRun& file = run->files[size_t(index)];
    int status = 0;
    while (waitpid(file.pid, &status, 0) < 0 && errno == EINTR) {
    }
    file.reaped = true;
    file.status = status;
    --run->running;
}

void Start(FilesRun* run, int index) {
    FileRun& file = run->files[size_t(index)];
    int ends[2];
    if (pipe(ends) != 0) return;
    const pid_t pid = fork();
    if (pid < 0) {
        close(ends[0]);
        close(ends[1]);
        return;
    }
    if (pid == 0) {
        // Only its own pipe: another file's left open here would keep that file's process writing
        // into a pipe no one reads, should this process's starter end.
        for (const FileRun& other : run->files)
            if (other.fd >= 0) close(other.fd);
        close(ends[0]);
        FrameOutputOn(ends[1]);
        const int code = DumpFileAt(*run->options, run->each, index);
        FlushOutput();
        _exit(code);
    }
    close(ends[1]);
    file.pid = pid;
    file.fd = ends[0];
    ++run->running;
}

// Reads what the pipe of file index has; at its end the process is reaped.
void Take(FilesRun* run, int index, bool printNow) {
    FileRun& file = run->files[size_t(index)];
    static char chunk[1 << 16];
    const ssize_t n = read(file.fd, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
        close(file.fd);
        file.fd = -1;
        Reap(run, index);
        return;
    }
    if (printNow)
        Replay(&file.reader, chunk, size_t(n));
    else
        file.held.append(chunk, size_t(n));
}

// Starts the files after turn, while a process is free and not too many are held unprinted.
void StartMore(FilesRun* run, int turn) {
    while (run->started < int(run->files.size()) && run->running < run->workers &&
           run->started - turn < kAheadPerWorker * run->workers)
        Start(run, run->started++);
}

// Waits until a pipe has something: always the file being printed's, and those of the files after
// it that hold less than kHeldBytes.
void TakeWhatComes(FilesRun* run, int turn) {
    std::vector<pollfd> ready;
    std::vector<int> indexes;
    for (int i = turn; i < run->started; ++i) {
        const FileRun& file = run->files[size_t(i)];
        if (file.fd < 0 || (i != turn && file.held.size() >= kHeldBytes)) continue;
        ready.push_back(pollfd{file.fd, POLLIN, 0});
        indexes.push_back(i);
    }
    if (poll(ready.data(), nfds_t(ready.size()), -1) < 0) return;
    for (size_t k = 0; k < ready.size(); ++k)
        if (ready[k].revents != 0) Take(run, indexes[k], indexes[k] == turn);
}

// Prints file turn: what it sent so far, then the rest as it comes, then its exit code.
int PrintFile(FilesRun* run, int turn) {
    FileRun& file = run->files[size_t(turn)];
    if (file.pid < 0) return DumpFileAt(*run->options, run->each, turn);
    Replay(&file.reader, file.held.data(), file.held.size());
    std::string().swap(file.held);
    while (file.fd >= 0 && !OutputFailed()) {
        TakeWhatComes(run, turn);
        StartMore(run, turn);
    }
    if (file.fd >= 0) return 2;
    return CodeOf(*run, turn, file.status);
}

// Ends the processes of the files not printed, after standard output failed.
void StopTheRest(FilesRun* run, int from) {
    for (int i = from; i < run->started; ++i) {
        FileRun& file = run->files[size_t(i)];
        if (file.fd >= 0) close(file.fd);
        file.fd = -1;
        if (file.pid > 0 && !file.reaped) {
            kill(file.pid, SIGKILL);
            Reap(run, i);
        }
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
    run.workers = workers;
    int turn = 0;
    for (; turn < options.fileCount && !OutputFailed(); ++turn) {
        StartMore(&run, turn);
        codes->Add(PrintFile(&run, turn));
    }
    StopTheRest(&run, turn);
}
