#pragma once
// What the user chose last, kept from one run to the next in a settings file:
// the port that opened, the folder of each file dialog, the position of the
// window's frame, the operator who recorded last.
// A missing, unreadable or corrupt file, or a value of the wrong
// kind in it, reads as nothing remembered; a file that cannot be written
// keeps nothing. Neither is reported: the program works as on a first start.
// The file is read once, when the choices are made; copies share what was read.
#include "record/SampleComparison.h"

#include <QPoint>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

class RememberedChoices {
public:
    // Without a file: nothing is read or kept.
    RememberedChoices() = default;
    explicit RememberedChoices(QString file);

    QString Port() const;
    void SetPort(const QString& port);

    // The folder the dialog named `dialogName` showed last; empty when none.
    QString Folder(const QString& dialogName) const;
    void SetFolder(const QString& dialogName, const QString& folder);

    // The name typed last into "Оператор" of the page "Запись".
    QString Operator() const;
    void SetOperator(const QString& name);

    // The process meter's permitted error as typed last on "Запись".
    QString PermittedError() const;
    void SetPermittedError(const QString& text);
    // When a sample counts as settled: "comparison/minReadings" and
    // "comparison/maxStdDevW" of the file, set by hand; the defaults where
    // they are missing or out of range.
    SettledSample Settled() const;

    std::optional<QPoint> Position() const;
    void SetPosition(QPoint position);

    // Beside the choices: where a window ended from outside keeps the grade
    // table it could not ask about, for the next start. Empty without a file.
    QString RecoveryFile() const;

private:
    QString text(const QString& key) const;
    void keep(const QString& key, const QString& value) const;

    QString file_;
    // Null without a file, or when nothing can be kept at its path.
    std::shared_ptr<QSettings> settings_;
};

// vlagomer/vlagomer.conf in the user's configuration folder.
QString UserChoicesFile();
