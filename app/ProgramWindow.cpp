#include "app/ProgramWindow.h"

#include "app/ExceptionDisplay.h"
#include "app/MainWindow.h"
#include "app/TerminationSignals.h"
#include "record/JournalReading.h"

std::unique_ptr<QWidget> CreateProgramWindow(const ProgramOptions& options)
{
    auto form = std::make_unique<MainWindow>(RememberedChoices(UserChoicesFile()), RecordJournalFolder());
    form->offerFoundAdapter();
    if (options.Service)
        form->openServiceWindow();
    new TerminationSignals([window = form.get()] { RunHandler([window] { window->closeUnattended(); }); }, form.get());
    return form;
}
