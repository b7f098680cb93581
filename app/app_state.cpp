// The storage of the application state record.
#include "app/app_state.h"

AppStateRecord AppState;

void ResetAppState() {
    AppState = AppStateRecord{};
    ForgetFailures();
}
