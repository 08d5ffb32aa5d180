#pragma once
// The window with its questions answered by the test: warnings and escaped
// errors are recorded, Yes/No and file choices come from queues.
#include "app/tests/ExchangeTesting.h"
#include "app/tests/WindowTesting.h"

#include "app/ExceptionDisplay.h"
#include "app/FileChoice.h"
#include "app/WarningBox.h"
#include "grades/GradeRecord.h"

#include <QStringList>

#include <deque>
#include <optional>

class GradeWindow : public ShownWindow {
protected:
    void SetUp() override
    {
        previousBoxes = SetWarningBoxes({
            [this](const QString& text) { warnings << text; },
            [this](const QString& question) {
                questions << question;
                const bool yes = answers.empty() ? false : answers.front();
                if (!answers.empty())
                    answers.pop_front();
                return yes;
            },
            [this](const QString& question) {
                questions << question;
                const WarningAnswer answer = threeWayAnswers.empty() ? WarningAnswer::Cancel : threeWayAnswers.front();
                if (!threeWayAnswers.empty())
                    threeWayAnswers.pop_front();
                return answer;
            },
        });
        previousChooser = SetFileChooser([this](QFileDialog& dialog) {
            shownDialogs.push_back(dialog.objectName());
            std::optional<QString> choice;
            if (!choices.empty()) {
                choice = choices.front();
                choices.pop_front();
            }
            return choice;
        });
        previousDisplay = SetExceptionDisplay([this](const QString& message) { errors << message; });
        ShownWindow::SetUp();
    }

    void TearDown() override
    {
        SetWarningBoxes(std::move(previousBoxes));
        SetFileChooser(std::move(previousChooser));
        SetExceptionDisplay(std::move(previousDisplay));
    }

    GradeRecord Row(int row) const { return form.gradeRow(row); }
    void Name(int row, const QString& name) { form.gradeGrid->setCell(1, row, name); }

    QStringList warnings, questions, errors;
    std::deque<bool> answers;                    // to the Yes/No questions
    std::deque<WarningAnswer> threeWayAnswers;   // to the Yes/No/Cancel questions
    std::deque<std::optional<QString>> choices;  // of the file dialogs; nothing: cancelled
    QStringList shownDialogs; // their names

    // What the window shows when no test answers for the user.
    WarningBoxes previousBoxes;
    FileChooser previousChooser;

private:
    ExceptionDisplay previousDisplay;
};
