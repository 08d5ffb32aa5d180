#pragma once
// The window the program runs: the main window, with the service window
// beside it when the options ask for it.
#include "app/ProgramOptions.h"

#include <QWidget>

#include <memory>

std::unique_ptr<QWidget> CreateProgramWindow(const ProgramOptions& options);
