/*
 * Shows the message boxes and waits for their answers in a nested event loop, through one
 * replaceable set of functions in a static object. The public calls look that set up each time, so
 * boxes put in by SetWarningBoxes serve from the next call on.
 */
#include "app/WarningBox.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>

namespace {

const QString WarningTitle = QStringLiteral("Warning!");

// Not modal: the windows stay usable while the handler waits for the answer.
QMessageBox::StandardButton RunBox(const QString& text, QMessageBox::StandardButtons buttons,
                                   const std::function<void(QMessageBox&)>& dress = {})
{
    QMessageBox box(QMessageBox::Warning, WarningTitle, text, buttons);
    if (dress)
        dress(box);
    box.setWindowModality(Qt::NonModal);
    QEventLoop waiting;
    // Connected before the box is shown; finished comes however the box closes, by a button or by
    // the window frame.
    QObject::connect(&box, &QMessageBox::finished, &waiting, &QEventLoop::quit);
    // Returns at once and leaves the box non-modal, where the box's own exec() would make it
    // modal.
    box.show();
    waiting.exec();
    return box.standardButton(box.clickedButton());
}

WarningAnswer RunYesNoCancelBox(const QString& text)
{
    const QMessageBox::StandardButton answer = RunBox(
        text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
        [](QMessageBox& box) {
            box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
            box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
            box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
            // Escape and the frame's close button count as "Отмена".
            box.setEscapeButton(QMessageBox::Cancel);
        });
    if (answer == QMessageBox::Yes)
        return WarningAnswer::Yes;
    // Whatever is neither Yes nor No ends as Cancel.
    return answer == QMessageBox::No ? WarningAnswer::No : WarningAnswer::Cancel;
}

WarningBoxes& CurrentBoxes()
{
    static WarningBoxes boxes{
        [](const QString& text) { RunBox(text, QMessageBox::Ok); },
        [](const QString& text) { return RunBox(text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes; },
        RunYesNoCancelBox};
    return boxes;
}

} // namespace

WarningBoxes SetWarningBoxes(WarningBoxes boxes)
{
    WarningBoxes previous = std::move(CurrentBoxes());
    CurrentBoxes() = std::move(boxes);
    return previous;
}

void ShowWarning(const QString& text)
{
    CurrentBoxes().Show(text);
}

bool AskWarning(const QString& text)
{
    return CurrentBoxes().Ask(text);
}

WarningAnswer AskWarningOrCancel(const QString& text)
{
    return CurrentBoxes().AskOrCancel(text);
}
