// The desktop program's entry: the command line goes to the program, which answers what needs no
// window before Qt starts (so --help works without a display); then Qt's application object, which
// takes out its own options, and the program itself with the rest.
#include <QApplication>

#include "platform/platform.h"

int main(int argc, char** argv) {
    const int answer = ProgramAnswerWithoutWindow(argc, argv);
    if (answer >= 0) return answer;
    QApplication application(argc, argv);
    return ProgramMain(&ProgramResources, SW_SHOWDEFAULT, argc, argv);
}
