// Reads of the mapped image that survive another program cutting the file short meanwhile.
#include "image/image_guard.h"

#include <csetjmp>
#include <csignal>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One guarded run of an operation. A run inside another one gets its own frame, the newest first.
struct GuardFrame {
    sigjmp_buf resume;
    uintptr_t begin = 0; // the pages mapped for the image when the run began
    uintptr_t end = 0;
    volatile uintptr_t faultAddress = 0; // set by the handler before it jumps back
    GuardFrame* outer = nullptr;
};

// Per thread: a fault jumps back only into the thread whose read it was.
thread_local GuardFrame* currentFrame = nullptr;
// A fault while its signal is blocked ends the process whatever the handler, and the mask comes
// from whoever started the process; so each thread opens it before its first guarded read.
thread_local bool faultSignalsOpen = false;

struct sigaction previousAction;
uintptr_t pageBytes = 4096;

// Each fault lowers imageSize below the faulting page, so faults end by themselves; the bound is
// for a file that keeps shrinking under a long operation.
constexpr int kMaxFaults = 8;

// Only async-signal-safe work here: no heap, no lock, nothing but the frame that was set up for it.
void OnBusError(int signal, siginfo_t* info, void*) {
    GuardFrame* frame = currentFrame;
    const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
    // si_code > 0: the kernel's report of a failed access. A SIGBUS sent by a program has no address.
    if (frame != nullptr && info->si_code > 0 && address >= frame->begin && address < frame->end) {
        frame->faultAddress = address;
        siglongjmp(frame->resume, 1);
    }
    sigaction(SIGBUS, &previousAction, nullptr);
    // A fault of the hardware repeats when the access runs again, now under the earlier action,
    // which then sees its true address; a sent signal does not, so it is sent again.
    if (info->si_code <= 0) raise(signal);
}

// Once per process, whichever thread comes first: a whole-image dump reads the image on several.
void InstallHandler() {
    const long page = sysconf(_SC_PAGESIZE);
    if (page > 0) pageBytes = static_cast<uintptr_t>(page);
    struct sigaction action = {};
    action.sa_sigaction = OnBusError;
    // SA_NODEFER: the handler leaves by siglongjmp, which here keeps the signal mask as it is (no
    // system call per guarded run); without it SIGBUS would stay blocked after the first fault, and
    // a blocked SIGBUS from a fault ends the process.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &previousAction);
}

void InstallHandlerOnce() {
    static const bool installed = (InstallHandler(), true);
    (void)installed;
}

void OpenFaultSignals() {
    sigset_t faults;
    sigemptyset(&faults);
    sigaddset(&faults, SIGBUS);
    sigaddset(&faults, SIGSEGV);
    pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
    faultSignalsOpen = true;
}

uintptr_t PageStart(uintptr_t x) {
    return x & ~(pageBytes - 1);
}

// Runs the operation once; false when a fault cut it off. Kept out of line so that no variable of
// the caller lives across the sigsetjmp.
[[gnu::noinline]] bool RunOnce(GuardFrame* frame, void (*operation)(void*), void* context) {
    if (!faultSignalsOpen) OpenFaultSignals();
    frame->outer = currentFrame;
    currentFrame = frame;
    // 0: the mask need not be saved, the handler runs with the mask of the read that faulted.
    if (sigsetjmp(frame->resume, 0) != 0) {
        currentFrame = frame->outer;
        return false;
    }
    operation(context);
    currentFrame = frame->outer;
    return true;
}

void LowerImageSizeToFile(Image* image) {
    image->size = ImageSizeHeldNow(*image);
}

void LowerImageSizeAfterFault(Image* image, uintptr_t address) {
    LowerImageSizeToFile(image);
    // A page the file still covers may fail to read as well (the device failed); the image then ends
    // before it, so that every fault lowers the size and the retries come to an end.
    const uintptr_t base = reinterpret_cast<uintptr_t>(image->bytes);
    if (address < base) return;
    const uintptr_t offset = PageStart(address - base);
    if (offset < image->size) image->size = uint32_t(offset);
}

// The pages mapped for the image now.
void SetMappedPages(GuardFrame* frame, const Image& image) {
    const uintptr_t base = reinterpret_cast<uintptr_t>(image.bytes);
    const size_t mapped = image.mapped != 0 ? image.mapped : image.size;
    frame->begin = base;
    frame->end = base == 0 ? 0 : PageStart(base + mapped + pageBytes - 1);
}

bool RunGuarded(Image* image, void (*operation)(void*), void* context) {
    InstallHandlerOnce();
    GuardFrame frame;
    for (int faults = 0;; ++faults) {
        SetMappedPages(&frame, *image);
        if (RunOnce(&frame, operation, context)) return true;
        if (image->size == 0) return false;
        LowerImageSizeAfterFault(image, frame.faultAddress);
        if (faults + 1 >= kMaxFaults) image->size = 0;
    }
}

} // namespace

bool RunImageOperation(Image* image, void (*operation)(void*), void* context) {
    LowerImageSizeToFile(image);
    return RunGuarded(image, operation, context);
}

bool RunImageStep(Image* image, ImagePass* pass, uint32_t offset, uint32_t count, void (*operation)(void*),
                  void* context) {
    if (count > 0) {
        InstallHandlerOnce();
        const uint64_t last = uint64_t(offset) + count - 1;
        const uint32_t page = uint32_t(last / pageBytes);
        if (page != pass->checkedPage) {
            LowerImageSizeToFile(image);
            pass->checkedPage = page;
        }
    }
    return RunGuarded(image, operation, context);
}

bool RunImageReadOnce(const Image& image, void (*operation)(void*), void* context) {
    InstallHandlerOnce();
    GuardFrame frame;
    SetMappedPages(&frame, image);
    return RunOnce(&frame, operation, context);
}

// A size that cannot be read leaves nothing to show.
uint32_t ImageSizeHeldNow(const Image& image) {
    if (image.bytes == nullptr || image.file == kNoFile) return image.size;
    struct stat status;
    uint64_t size = 0;
    if (fstat(image.file, &status) == 0 && status.st_size > 0) size = uint64_t(status.st_size);
    return size < image.size ? uint32_t(size) : image.size;
}

uint32_t StepsOnOnePage(uint32_t offset, uint32_t stride, uint32_t most) {
    InstallHandlerOnce();
    if (stride == 0) return most > 0 ? most : 1;
    const uint64_t last = uint64_t(offset) + stride - 1;
    const uint64_t pageEnd = (last / pageBytes + 1) * pageBytes;
    const uint64_t steps = (pageEnd - last + stride - 1) / stride;
    return uint32_t(steps < most ? steps : most > 0 ? most : 1);
}
