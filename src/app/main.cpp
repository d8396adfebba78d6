#include "app/TavrilonApplication.h"
#include "platform/WebEngineSetup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    WebEngineSetup::prepare();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavrilon"));
    TavrilonApplication tavrilon;
    tavrilon.start();
    QApplication::exec();
    tavrilon.shutdown();
    return 0;
}
