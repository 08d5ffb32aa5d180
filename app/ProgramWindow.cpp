#include "app/ProgramWindow.h"

#include "app/Pictures.h"
#include "app/Unit1.h"

std::unique_ptr<QWidget> CreateProgramWindow(const ProgramOptions& options)
{
    return CreateProgramWindow(options, InstrumentPicture());
}

std::unique_ptr<QWidget> CreateProgramWindow(const ProgramOptions& options, QImage instrumentPicture)
{
    auto form = std::make_unique<TForm1>(std::move(instrumentPicture));
    if (options.Service)
        form->OpenServiceWindow();
    return form;
}
