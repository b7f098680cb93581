// Runs a message loop in the offscreen window and takes a test's steps whenever the window is
// idle, as a user acts on what is shown; finds and drives the modal dialogs the steps open.
#pragma once

#include <QPoint>
#include <QString>
#include <Qt>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

class QWidget;

using Step = std::function<void()>;

// Runs the program itself (ProgramMain) from a fresh state with the command line's arguments after
// the program's name, taking the steps in order; once they are done and the window is still open,
// it is closed as by its close box. Gives the exit code.
int RunProgram(const std::vector<Step>& steps, const std::vector<std::string>& arguments = {});

// Runs the same loop as the program over a window of the caller's, for tests of the platform
// layer alone. The steps run while the loop is idle; when they are done the loop is asked to quit.
int RunLoop(Window* window, AcceleratorTable* accelerators, const std::vector<Step>& steps);

// A key pressed and released in the window's canvas, as the window system delivers it.
void PressKey(Window* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Text typed into whatever has the keyboard focus.
void TypeText(const QString& text);

// Acts on the next modal widget (dialog, message box, file dialog) once it is shown, active and
// has the keyboard focus in one of its controls: the first
// one of class `className` (any, when null) whose title is `title` (any, when empty). Waiting
// ends with the run; every run has a watchdog that closes whatever is left open.
void WhenModal(const char* className, const QString& title, std::function<void(QWidget*)> act);
inline void WhenModal(std::function<void(QWidget*)> act) {
    WhenModal(nullptr, QString(), std::move(act));
}

// Answers the next open-file dialog with `path` as typed into its name field.
void AnswerFileDialog(const QString& path);

// The step that loads `path` as a user does: Ctrl+L, the path typed into the open-file dialog's
// name field, Return.
Step LoadFileStep(const QString& path);

// A turn of the mouse wheel over `widget` at its point `at`, as the window system delivers it: `turn`
// in 1/120 of a notch, positive away from the user.
void TurnWheel(QWidget* widget, QPoint at, int turn, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The main window's line `line` as characters, from column 1.
std::string WindowLine(int line);

// Writes a file whose logical bytes (the console's order) are `logical`: each half-word is
// stored with its two bytes exchanged, as a Doctor V64 image holds it.
void WriteImageFile(const QString& path, const std::vector<uint8_t>& logical);
// A fixture image of `size` bytes: a cartridge header naming "QT FIXTURE", and after it logical
// byte i = i & 0xFF.
std::vector<uint8_t> FixtureImage(size_t size);
