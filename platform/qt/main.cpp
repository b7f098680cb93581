// The desktop program's entry: the command line without Qt's own options goes to the program, which
// answers what needs no window (--help, --version, a line it refuses) before Qt starts, so that they
// work without a display; then, where there is a display to open, Qt's application object, and the
// program itself with the same arguments.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platform.h"

namespace {

struct QtOption {
    const char* name; // without its leading dash; Qt takes one dash or two
    bool takesValue;  // the next argument, or after '=' where inlineValue
    bool inlineValue;
};

// The options QApplication and the platform plugins take out of the command line (Qt 6: the
// QGuiApplication and QApplication ones, and the X11 plugin's). A value is always the next argument,
// whatever it looks like, as Qt reads it.
// clang-format off
constexpr QtOption kQtOptions[] = {
    //  name                  value   =value
    { "platform",             true,   false },
    { "platformpluginpath",   true,   false },
    { "platformtheme",        true,   false },
    { "plugin",               true,   false },
    { "qwindowgeometry",      true,   false },
    { "qwindowtitle",         true,   false },
    { "qwindowicon",          true,   false },
    { "session",              true,   false },
    { "style",                true,   true  },
    { "stylesheet",           true,   true  },
    { "qmljsdebugger",        true,   true  },
    { "reverse",              false,  false },
    { "testability",          false,  false },
    { "widgetcount",          false,  false },
    { "qdevel",               false,  false },
    { "qdebug",               false,  false },
    { "display",              true,   false },
    { "geometry",             true,   false },
    { "title",                true,   false },
    { "icon",                 true,   false },
    { "name",                 true,   false },
    { "visual",               true,   false },
    { "nograb",               false,  false },
    { "dograb",               false,  false },
};
// clang-format on

// The option of kQtOptions that arg is, or null; *valueFollows tells whether its value is the next
// argument rather than part of arg.
const QtOption* QtOptionOf(const char* arg, bool* valueFollows) {
    if (arg[0] != '-') return nullptr;
    const char* name = arg + (arg[1] == '-' ? 2 : 1);
    for (const QtOption& option : kQtOptions) {
        const size_t n = std::strlen(option.name);
        if (std::strncmp(name, option.name, n) != 0) continue;
        if (name[n] == '\0') {
            *valueFollows = option.takesValue;
            return &option;
        }
        if (name[n] == '=' && option.inlineValue) {
            *valueFollows = false;
            return &option;
        }
    }
    return nullptr;
}

// argv without Qt's options and their values into own (argc + 1 entries, null-ended), up to "--":
// after it every argument is the program's. Gives the count.
int ProgramArguments(int argc, char** argv, char** own) {
    int count = 0;
    bool operandsOnly = false;
    for (int i = 0; i < argc; ++i) {
        bool valueFollows = false;
        if (i > 0 && !operandsOnly && QtOptionOf(argv[i], &valueFollows) != nullptr) {
            if (valueFollows) ++i;
            continue;
        }
        if (i > 0 && std::strcmp(argv[i], "--") == 0) operandsOnly = true;
        own[count++] = argv[i];
    }
    own[count] = nullptr;
    return count;
}

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// Where Qt is told neither a platform nor a display, it opens the desktop's display, X11's or
// Wayland's; with neither named in the environment there is none to open.
bool NoDisplay(int argc, char** argv) {
    if (Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return false;
    for (int i = 1; i < argc; ++i) {
        bool valueFollows = false;
        const QtOption* option = QtOptionOf(argv[i], &valueFollows);
        if (option == nullptr) continue;
        const char* name = option->name;
        if (std::strcmp(name, "platform") == 0 || std::strcmp(name, "display") == 0) return false;
        if (valueFollows) ++i;
    }
    return true;
}

// Qt ends the process with abort() when no platform plugin starts (a display named that is not
// there, a platform that does not exist): the program says so and ends as for any failure of the
// window system, after Qt's own warnings, which name the cause.
QtMessageHandler qtHandler = nullptr;

void StartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (qtHandler != nullptr) qtHandler(type, context, message);
        return;
    }
    std::fputs("quorlan64: the window system could not start\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> own(static_cast<size_t>(argc) + 1);
    const int ownCount = ProgramArguments(argc, argv, own.data());
    const int answer = ProgramAnswerWithoutWindow(ownCount, own.data());
    if (answer >= 0) return answer;
    if (NoDisplay(argc, argv)) {
        std::fputs("quorlan64: no display (DISPLAY and WAYLAND_DISPLAY are not set); quorlan64-dump "
                   "prints the pages without one\n",
                   stderr);
        return 1;
    }
    qtHandler = qInstallMessageHandler(StartupMessage);
    QApplication application(argc, argv);
    qInstallMessageHandler(qtHandler);
    return ProgramMain(&ProgramResources, SW_SHOWDEFAULT, ownCount, own.data());
}
