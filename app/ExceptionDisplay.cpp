/*
 * Sends error messages to one replaceable display function, which is a modal critical box until
 * another is installed.
 */
#include "app/ExceptionDisplay.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace {

void ShowInMessageBox(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message, QMessageBox::Ok);
    box.exec();
}

ExceptionDisplay& CurrentDisplay()
{
    static ExceptionDisplay display = ShowInMessageBox;
    return display;
}

} // namespace

ExceptionDisplay SetExceptionDisplay(ExceptionDisplay display)
{
    ExceptionDisplay previous = std::move(CurrentDisplay());
    CurrentDisplay() = std::move(display);
    return previous;
}

void ShowException(const QString& message)
{
    CurrentDisplay()(message);
}

void ShowCurrentException()
{
    try {
        // A bare rethrow brings back the exception being handled so that its type can be told
        // apart; with none in flight it would end the program through std::terminate.
        throw;
    } catch (const std::exception& error) {
        ShowException(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowException(QString());
    }
}
