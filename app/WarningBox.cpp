#include "app/WarningBox.h"

#include <QEventLoop>
#include <QMessageBox>

namespace {

const QString WarningTitle = QStringLiteral("Warning!");

// Not modal: the windows stay usable while the handler waits for the answer.
QMessageBox::StandardButton RunBox(const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QMessageBox::Warning, WarningTitle, text, buttons);
    box.setWindowModality(Qt::NonModal);
    QEventLoop waiting;
    QObject::connect(&box, &QMessageBox::finished, &waiting, &QEventLoop::quit);
    box.show();
    waiting.exec();
    return box.standardButton(box.clickedButton());
}

WarningBoxes& CurrentBoxes()
{
    static WarningBoxes boxes{
        [](const QString& text) { RunBox(text, QMessageBox::Ok); },
        [](const QString& text) { return RunBox(text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes; }};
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
