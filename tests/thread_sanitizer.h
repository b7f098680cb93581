// Whether the tests run under ThreadSanitizer, which the image guard's recovery cannot run beside.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define Q64_UNDER_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define Q64_UNDER_THREAD_SANITIZER 1
#endif
#endif

// ThreadSanitizer runs a signal's handler later, with every signal blocked, so the guard's
// siglongjmp out of its SIGBUS handler leaves the thread with SIGBUS blocked, and the next fault
// there ends the process. A test whose reads fault and are recovered skips under it.
#if defined(Q64_UNDER_THREAD_SANITIZER)
#define Q64_SKIP_WHERE_FAULTS_ARE_RECOVERED()                                                                \
    GTEST_SKIP()                                                                                             \
        << "the page-fault guard's siglongjmp out of its signal handler and ThreadSanitizer do not "         \
           "mix (a second fault ends the process)"
#else
#define Q64_SKIP_WHERE_FAULTS_ARE_RECOVERED() (void)0
#endif
