// The refusal and question boxes as a user sees them.
#include "app/WarningBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Returns the first visible message box, or null when there is none, so the tests keep to one open
// box at a time.
QMessageBox* ShownBox()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            return box;
    return nullptr;
}

// Owned and Modality start as the opposite of what the refusal test expects, so a box that was
// never looked at cannot pass for a correct one.
struct Seen {
    QString Title, Text;
    bool Owned = true;
    Qt::WindowModality Modality = Qt::ApplicationModal;
    QMessageBox::StandardButtons Buttons;
};

// Answers the box that opens next with the button, noting how it looked.
void AnswerNextBox(Seen& seen, QMessageBox::StandardButton answer)
{
    // The timer fires once an event loop runs, here the one that turns while the box waits. It
    // therefore has to be set before the call that opens the box, and seen must live until that
    // call returns.
    QTimer::singleShot(0, [&seen, answer] {
        QMessageBox* box = ShownBox();
        ASSERT_NE(box, nullptr);
        // Everything is copied before the click, since the click ends the box.
        seen = {box->windowTitle(), box->text(), box->parentWidget() != nullptr, box->windowModality(),
                box->standardButtons()};
        box->button(answer)->click();
    });
}

TEST(WarningBox, RefusalHasAnOkButtonAndNoOwner)
{
    Seen seen;
    AnswerNextBox(seen, QMessageBox::Ok);
    ShowWarning(QStringLiteral("Ошибка ввода значения !"));
    EXPECT_EQ(seen.Title, QStringLiteral("Warning!"));
    EXPECT_EQ(seen.Text, QStringLiteral("Ошибка ввода значения !"));
    EXPECT_FALSE(seen.Owned);
    EXPECT_EQ(seen.Modality, Qt::NonModal) << "the windows stay usable meanwhile";
    EXPECT_EQ(seen.Buttons, QMessageBox::Ok);
}

TEST(WarningBox, QuestionIsAnsweredYesOrNo)
{
    Seen seen;
    AnswerNextBox(seen, QMessageBox::Yes);
    EXPECT_TRUE(AskWarning(QStringLiteral("?")));
    EXPECT_EQ(seen.Buttons, QMessageBox::Yes | QMessageBox::No);
    // The second box needs a timer of its own, as each one fires once.
    AnswerNextBox(seen, QMessageBox::No);
    EXPECT_FALSE(AskWarning(QStringLiteral("?")));
}

TEST(WarningBox, CloseQuestionIsAnsweredYesNoOrCancelInRussian)
{
    const std::pair<QMessageBox::StandardButton, WarningAnswer> answers[] = {
        {QMessageBox::Yes, WarningAnswer::Yes}, {QMessageBox::No, WarningAnswer::No},
        {QMessageBox::Cancel, WarningAnswer::Cancel}};
    for (const auto& [button, answer] : answers) {
        QStringList texts;
        Seen seen;
        // Queued ahead of AnswerNextBox's timer so that the captions are read while the box is
        // still up; the click in the later timer closes it.
        QTimer::singleShot(0, [&texts] {
            QMessageBox* box = ShownBox();
            ASSERT_NE(box, nullptr);
            for (auto standard : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                texts << box->button(standard)->text();
        });
        AnswerNextBox(seen, button);
        EXPECT_EQ(AskWarningOrCancel(QStringLiteral("?")), answer);
        EXPECT_EQ(seen.Title, QStringLiteral("Warning!"));
        // The captions were gathered in the order Yes, No, Cancel, so this also ties each text to
        // its button.
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}));
    }

    // Escape, or the box's own close, is Cancel.
    QTimer::singleShot(0, [] {
        QMessageBox* box = ShownBox();
        ASSERT_NE(box, nullptr);
        // Ends the box with no button clicked, so Cancel here does not come from a click as it did
        // in the loop.
        box->reject();
    });
    EXPECT_EQ(AskWarningOrCancel(QStringLiteral("?")), WarningAnswer::Cancel);
}

} // namespace
