/*
 * Builds the main window from the choices kept in the user's settings file and opens the service
 * window, if wanted, before the caller receives and shows the main one.
 */
#include "app/ProgramWindow.h"

#include "app/MainWindow.h"

std::unique_ptr<QWidget> CreateProgramWindow(const ProgramOptions& options)
{
    auto form = std::make_unique<MainWindow>(RememberedChoices(UserChoicesFile()));
    if (options.Service)
        form->openServiceWindow();
    return form;
}
