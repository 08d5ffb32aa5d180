#pragma once
// The program's run: create the main window, run the message loop until it
// has closed. An exception escaping either is shown, and the result is 0
// all the same.
#include <QWidget>

#include <functional>
#include <memory>

int RunMainWindow(const std::function<std::unique_ptr<QWidget>()>& createWindow);
