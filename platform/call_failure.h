// What the system does after a platform call fails, for every caller alike; the system defines it
// (app/quit_on_failure.cpp), as the one place that ends the message loop on a failure.
#pragma once

// After a platform call fails: posts the quit request and returns, so the caller goes on with the
// failed call's result. The first failed call is remembered so that the process can end with a
// non-zero code and name it, instead of reporting success.
void QuitOnFailure(const char* failedCall);
const char* FirstFailedCall(); // null while nothing has failed
void ForgetFailures();
