// The grid's one point of failure on purpose: null in the programs, set only by the tests' library
// (platform/grid/testing/), which plans the failures.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Asked with the operation's name; true: this call fails with the operation's failure value.
using GridFaultCheck = bool (*)(const char* operation);
extern GridFaultCheck gridFaultCheck;

// Every operation of the grid but TextOutA asks this first thing: one test of a pointer that is
// always null in a program.
inline bool GridCallFails(const char* operation) {
    return gridFaultCheck != nullptr && gridFaultCheck(operation);
}

// TextOutA asks nothing: a whole-image dump draws tens of millions of runs on line device contexts.
// A run on any other device context is drawn through this pointer, which the tests' library may
// point at a step of its own that fails the run before it reaches DrawRunOffLine.
using GridTextOut = bool (*)(DeviceContext* dc, int32_t x, int32_t y, const char* text, int count);
extern GridTextOut gridTextOutOffLine;
bool DrawRunOffLine(DeviceContext* dc, int32_t x, int32_t y, const char* text, int count);
