#pragma once
// Shared steps of the window tests: a shown, active main window and a user
// who types and clicks.
#include "app/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>

class ShownWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    MainWindow form;
};

// Types each character into the widget that has the keyboard focus, as a key
// of the keyboard would; '\b', '\r' and '\x1b' are Backspace, Enter and Escape.
inline void Type(const QString& characters)
{
    for (QChar ch : characters) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "no widget has the keyboard focus";
        Qt::Key key = Qt::Key_unknown;
        if (ch == QLatin1Char('\b'))
            key = Qt::Key_Backspace;
        else if (ch == QLatin1Char('\r'))
            key = Qt::Key_Return;
        else if (ch == QLatin1Char('\x1b'))
            key = Qt::Key_Escape;
        else if (ch.unicode() > 0x20 && ch.unicode() < 0x7F)
            key = Qt::Key(ch.toUpper().unicode());
        else if (ch == QLatin1Char(' '))
            key = Qt::Key_Space;
        QTest::sendKeyEvent(QTest::Click, target, key, QString(ch), Qt::NoModifier);
    }
}

// Opens the window's port to the terminal at `path` as the user does, by the
// port box and the button.
inline void OpenPort(MainWindow& form, const std::string& path)
{
    form.portNameBox->setCurrentText(QString::fromStdString(path));
    form.portButton->click();
    ASSERT_TRUE(form.portButton->isChecked()) << form.statusBar->panelText(0).toStdString();
}

inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no widget has the keyboard focus";
    QTest::keyClick(target, key, modifiers);
}
