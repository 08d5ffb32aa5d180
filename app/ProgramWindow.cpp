#include "app/ProgramWindow.h"

#include "app/Unit1.h"

std::unique_ptr<QWidget> CreateProgramWindow(const ProgramOptions& options)
{
    auto form = std::make_unique<TForm1>();
    if (options.Service)
        form->OpenServiceWindow();
    return form;
}
