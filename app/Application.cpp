#include "app/Application.h"

#include "app/ExceptionDisplay.h"
#include "platform/controls/ControlAccessibility.h"

#include <QLibraryInfo>

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Without the translation installed the texts stay English: the program works all the same.
    if (toolkitTexts_.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&toolkitTexts_);
    InstallControlAccessibility();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    RunHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
