// The desktop program's entry: Qt's application object first, then the program itself.
#include <QApplication>

#include "platform/platform.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return ProgramMain(&ProgramResources, SW_SHOWDEFAULT);
}
