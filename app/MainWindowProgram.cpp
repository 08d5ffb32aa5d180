/*
 * The window lives only inside the handler, so it is destroyed before RunMainWindow returns, once
 * the event loop has ended.
 */
#include "app/MainWindowProgram.h"

#include "app/ExceptionDisplay.h"

#include <QApplication>

int RunMainWindow(const std::function<std::unique_ptr<QWidget>()>& createWindow)
{
    RunHandler([&] {
        const std::unique_ptr<QWidget> window = createWindow();
        window->show();
        QApplication::exec();
    });
    return 0;
}
