// The storage of the application state record.
#include "app/app_state.h"

AppStateRecord AppState;

void ResetAppState() {
    AppState = AppStateRecord{};
    ForgetFailures();
}

void ForgetPagePlaces() {
    AppState.placeCount = 0;
    AppState.placeCurrent = 0;
    AppState.wheelRemainder = 0;
    AppState.wheelByPage = false;
}
