// The loop runner, key and dialog drivers and fixture files of the window tests.
#include "tests/qt/window_harness.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <cstring>
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "platform/qt/testing/qt_test_hooks.h"
#include "tests/byte_orders.h"
#include "tests/qt/drawn_cells.h"

namespace {

// The time covers the whole run, not one step. A timer fires only from an event loop, so a step
// that blocks without running one is not cut short.
constexpr int kWatchdogMilliseconds = 30000;

// The timers that wait for dialogs belong to the run that set them.
QObject* runScope = nullptr;

// Timers made by WhenModal become children of scope_, so those still waiting are destroyed when
// the run ends. Scopes must not nest: an inner one would clear the pointer the outer run still
// needs.
class RunScope {
  public:
    RunScope() { runScope = &scope_; }
    ~RunScope() { runScope = nullptr; }

  private:
    QObject scope_;
};

// If a run hangs (a dialog nobody answers, a paint that never comes), the watchdog fails the test,
// closes every modal widget and asks the loop to quit.
class Watchdog {
  public:
    Watchdog() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            ADD_FAILURE() << "the run did not finish: closing what is open";
            // The bound keeps a widget that refuses to close from holding the watchdog in an
            // endless loop. Closing one dialog makes the one beneath it the active modal widget,
            // so stacked dialogs go from the top down.
            for (int i = 0; i < 10; ++i) {
                QWidget* modal = QApplication::activeModalWidget();
                if (modal == nullptr) break;
                modal->close();
            }
            PostQuitMessage(0);
        });
        // Leaving the run destroys the timer, so a run that finished in time cannot be failed
        // later.
        timer_.start(kWatchdogMilliseconds);
    }

  private:
    QTimer timer_;
};

// The returned handler keeps a reference to the steps and the bare pointer next. Both must outlive
// it, which is why the callers remove the idle handler before they return.
std::function<bool()> StepRunner(const std::vector<Step>& steps, size_t* next, std::function<void()> finish) {
    return [&steps, next, finish]() {
        if (*next < steps.size()) {
            // The index moves on before the step is called. If the handler is entered again while
            // a step waits on a modal dialog, it takes the following step instead of repeating
            // this one.
            steps[(*next)++]();
            return true;
        }
        // Once the steps are used up, finish runs at each further call, so the callbacks passed in
        // carry a flag to act only once.
        if (finish) {
            finish();
            return true;
        }
        return false;
    };
}

} // namespace

int RunProgram(const std::vector<Step>& steps, const std::vector<std::string>& arguments) {
    QtResetPlatform();
    RecordDrawnCells();
    ResetAppState();
    size_t next = 0;
    bool closing = false;
    QtSetIdleHandler(StepRunner(steps, &next, [&closing] {
        // The window may be gone because a step closed it, and then there is nothing left to do.
        if (closing || AppState.mainWindow == nullptr) return;
        // Set before close(), so that a call arriving while the close is being handled does not
        // close again.
        closing = true;
        if (QMainWindow* frame = QtFrameOf(AppState.mainWindow)) frame->close();
    }));
    RunScope scope;
    Watchdog watchdog;
    std::vector<std::string> line{"quorlan64"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of line, which must not be changed from here on.
    std::vector<char*> argv;
    for (std::string& arg : line)
        argv.push_back(arg.data());
    // A C program expects argv[argc] to be null; the count passed below comes from line and leaves
    // it out.
    argv.push_back(nullptr);
    const int code =
        ProgramMain(&ProgramResources, SW_SHOWDEFAULT, static_cast<int>(line.size()), argv.data());
    // next and closing are locals, so the handler has to go before they do.
    QtSetIdleHandler(nullptr);
    return code;
}

int RunLoop(Window* window, AcceleratorTable* accelerators, const std::vector<Step>& steps) {
    size_t next = 0;
    bool quitting = false;
    QtSetIdleHandler(StepRunner(steps, &next, [&quitting] {
        if (!quitting) PostQuitMessage(0);
        quitting = true;
    }));
    RunScope scope;
    Watchdog watchdog;
    Message message;
    int code = -1;
    for (;;) {
        const int got = GetMessageA(&message);
        if (got <= 0) {
            // Zero is the quit message, whose wParam holds the exit code given to PostQuitMessage;
            // a negative result is a failure and gives -1.
            code = got == 0 ? static_cast<int>(message.wParam) : -1;
            break;
        }
        // A key taken as an accelerator stops here, or the window would receive it as an ordinary
        // key press as well.
        if (TranslateAcceleratorA(window, accelerators, &message) == 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    QtSetIdleHandler(nullptr);
    return code;
}

void PressKey(Window* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QMainWindow* frame = QtFrameOf(window);
    ASSERT_NE(frame, nullptr);
    // A widget has no window handle until its native window has been created, so the frame must
    // already be up.
    ASSERT_NE(frame->windowHandle(), nullptr);
    QTest::keyClick(frame->windowHandle(), key, modifiers);
}

void TypeText(const QString& text) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "nothing has the keyboard focus";
    QTest::keyClicks(focus, text);
}

void WhenModal(const char* className, const QString& title, std::function<void(QWidget*)> act) {
    // Being a child of runScope ties the wait to the run. The call returns at once and the polling
    // goes on from the event loop, including the loop of the dialog itself.
    auto* poll = new QTimer(runScope);
    poll->setInterval(5);
    // Copied because the caller's pointer may be gone by the time the timer fires. An empty string
    // stands for any class.
    const std::string wanted = className != nullptr ? className : "";
    QObject::connect(poll, &QTimer::timeout, [poll, act, wanted, title] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) return;
        // Shown is not yet active: the keyboard focus arrives with the activation, a little later.
        QWidget* focus = QApplication::focusWidget();
        // Acting sooner would send typed keys to no widget or to one behind the dialog. Each unmet
        // condition just returns and leaves the timer to try again.
        if (!modal->isActiveWindow() || focus == nullptr || !modal->isAncestorOf(focus)) return;
        if (!wanted.empty() && !modal->inherits(wanted.c_str())) return;
        if (!title.isEmpty() && modal->windowTitle() != title) return;
        // Stopped first, since act may run an event loop in which the timer would fire again.
        // Deletion is deferred because this code runs inside the timer's own signal, and the
        // connection owns the captures in use.
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start();
}

void AnswerFileDialog(const QString& path) {
    WhenModal("QFileDialog", QString(), [path](QWidget* modal) {
        // This is the object name of the name field in Qt's own file dialog.
        auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

Step LoadFileStep(const QString& path) {
    return [path] {
        // The answer is arranged before the key is pressed, because the press may not return until
        // the dialog has closed.
        AnswerFileDialog(path);
        PressKey(AppState.mainWindow, Qt::Key_L, Qt::ControlModifier);
    };
}

void TurnWheel(QWidget* widget, QPoint at, int turn, Qt::KeyboardModifiers modifiers) {
    ASSERT_NE(widget, nullptr);
    // The turn travels as the vertical angle delta, 120 for one notch; the pixel delta stays zero,
    // as with a plain mouse wheel.
    QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(0, 0), QPoint(0, turn),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

std::string WindowLine(int line) {
    return DrawnLine(AppState.mainWindow, line);
}

void WriteImageFile(const QString& path, const std::vector<uint8_t>& logical) {
    // The cartridge's first word 80 37 12 40 is written as 37 80 40 12.
    const std::vector<uint8_t> stored = StoredInOrder(logical, ByteOrder::V64);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    // A short write counts as a failure, so no test goes on to load a truncated fixture unnoticed.
    ASSERT_EQ(file.write(reinterpret_cast<const char*>(stored.data()), static_cast<qint64>(stored.size())),
              static_cast<qint64>(stored.size()));
}

std::vector<uint8_t> FixtureImage(size_t size) {
    std::vector<uint8_t> logical(size);
    for (size_t i = 0; i < size; ++i)
        logical[i] = static_cast<uint8_t>(i & 0xFF);
    // The first word of every cartridge, then the 20-character name, the manufacturer, ID and
    // country codes at their places in the header.
    const uint8_t word[] = {0x80, 0x37, 0x12, 0x40};
    // The size checks here and below let a very small image be made, with its header cut off where
    // the bytes end.
    for (size_t i = 0; i < 4 && i < size; ++i)
        logical[i] = word[i];
    const char name[] = "QT FIXTURE          ";
    for (size_t i = 0; i < 20 && 0x20 + i < size; ++i)
        logical[0x20 + i] = static_cast<uint8_t>(name[i]);
    const char codes[] = "NQXE";
    // N, Q, X and E go to 0x3B to 0x3E. Bytes 0x34 to 0x3A, between name and codes, keep the
    // running values.
    for (size_t i = 0; i < 4 && 0x3B + i < size; ++i)
        logical[0x3B + i] = static_cast<uint8_t>(codes[i]);
    return logical;
}
