// The uniform handling of a failed platform call.
#include "app/app_state.h"
#include "platform/platform.h"

namespace {
const char* firstFailedCall = nullptr;
}

void QuitOnFailure(const char* failedCall) {
    // Stores the pointer, not a copy, so the text must outlive it; later failures leave the first
    // name until ForgetFailures clears it.
    if (firstFailedCall == nullptr) firstFailedCall = failedCall != nullptr ? failedCall : "a platform call";
    PostQuitMessage(0);
}

const char* FirstFailedCall() {
    return firstFailedCall;
}

void ForgetFailures() {
    firstFailedCall = nullptr;
}
