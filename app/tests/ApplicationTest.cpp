// Errors that escape handlers, and the program's run from window creation to
// the end of the message loop. This suite runs under the program's own
// application object, so it brings its own main.
#include "app/Application.h"
#include "app/ExceptionDisplay.h"
#include "app/HandlerBinding.h"
#include "app/MainWindowProgram.h"
#include "platform/NumberText.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Records what would have been shown instead of opening a box.
class ShownErrors : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The display captures this fixture, so TearDown has to put the previous one back before
        // the fixture is destroyed.
        previous = SetExceptionDisplay([this](const QString& message) { shown << message; });
    }
    void TearDown() override { SetExceptionDisplay(std::move(previous)); }

    QStringList shown;
    ExceptionDisplay previous;
};

// Taken from the range Qt leaves to programs, so that no event of the toolkit itself is mistaken
// for it.
const QEvent::Type Failing = QEvent::Type(QEvent::User + 1);

// Fails differently by count: the first event throws a standard exception, the second a plain int,
// and the third is handled normally.
class FailingReceiver : public QObject {
public:
    int handled = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != Failing)
            return QObject::event(event);
        ++handled;
        if (handled == 1)
            throw EConvertError("'1,5' is not a valid floating point value");
        if (handled == 2)
            throw 42;
        return true;
    }
};

TEST_F(ShownErrors, EscapedErrorIsShownAndTheLoopGoesOn)
{
    FailingReceiver receiver;
    for (int i = 0; i < 3; ++i)
        QCoreApplication::postEvent(&receiver, new QEvent(Failing));
    // Delivers the three posted events in one call; an error that broke out of the loop would
    // leave the count below 3.
    QCoreApplication::processEvents();

    EXPECT_EQ(receiver.handled, 3);
    // An assertion rather than an expectation, because the lines below index the list.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("'1,5' is not a valid floating point value"));
    EXPECT_EQ(shown[1], QString()) << "an error that is not a standard exception has no message";
}

// A form whose handlers fail the way a file or number error would.
class FailingForm : public QWidget {
public:
    int clicks = 0;
    // Counts before it throws, so the test can tell a click that arrived from an error that was
    // shown.
    void ButtonClick(QObject*)
    {
        ++clicks;
        throw std::runtime_error("Cannot open file a.lbr");
    }
    void FieldKeyPress(QObject*, QChar&) { throw EConvertError("'x' is not a valid integer value"); }
};

TEST_F(ShownErrors, ErrorInABoundHandlerIsShownEachTime)
{
    FailingForm form;
    auto* button = new QPushButton(QStringLiteral("Передать"), &form);
    auto* field = new QLineEdit(&form);
    BindClick(&form, button, &FailingForm::ButtonClick);
    BindKeyPress(&form, field, &FailingForm::FieldKeyPress);
    form.show();

    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    // The handler throws the same fixed text for whatever key comes, so the message names 'x'
    // although "7" is typed.
    QTest::keyClicks(field, QStringLiteral("7"));

    EXPECT_EQ(form.clicks, 2);
    // Two clicks give the same message twice: a repeated error is neither merged nor suppressed,
    // and the order is that of the input.
    EXPECT_EQ(shown, QStringList({QStringLiteral("Cannot open file a.lbr"), QStringLiteral("Cannot open file a.lbr"),
                                  QStringLiteral("'x' is not a valid integer value")}));
    EXPECT_EQ(field->text(), QString()) << "the key of a failed handler is discarded";
}

TEST_F(ShownErrors, ErrorWhileCreatingTheWindowIsShownAndTheRunEndsWithZero)
{
    // The return type is spelled out because a body that only throws would be deduced as void.
    const int result = RunMainWindow([]() -> std::unique_ptr<QWidget> { throw std::runtime_error("no window"); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(shown, QStringList{QStringLiteral("no window")});
}

TEST_F(ShownErrors, ClosingTheWindowEndsTheRunWithZero)
{
    QWidget* created = nullptr;
    const int result = RunMainWindow([&created] {
        auto window = std::make_unique<QWidget>();
        created = window.get();
        // A timer of 0 ms fires only once an event loop runs, so the close comes after the window
        // has been handed over. With the window as context, the timer does nothing if the window
        // is destroyed first.
        QTimer::singleShot(0, created, &QWidget::close);
        return window;
    });
    EXPECT_EQ(result, 0);
    // The pointer is only compared, since the window's ownership went out with the returned
    // pointer and it may be gone by now.
    EXPECT_NE(created, nullptr);
    EXPECT_TRUE(shown.isEmpty());
}

// The box is modal: ShowException returns once the user has closed it.
TEST(ErrorBox, ShowsTheMessageInAModalBox)
{
    QString seen;
    // Scheduled before the call that blocks: the timer fires inside the box's own event loop, the
    // only place from which this thread can still close it.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Leaves only the lambda, not the test; the text then stays empty and the comparison at
        // the end fails too.
        ASSERT_NE(box, nullptr);
        seen = box->text();
        box->close();
    });
    ShowException(QStringLiteral("Cannot create file b.lbr"));
    EXPECT_EQ(seen, QStringLiteral("Cannot create file b.lbr"));
}

// The toolkit's own buttons speak Russian though the locale below is "C".
TEST(ToolkitTexts, StandardButtonsAreRussian)
{
    // The "&" marks the keyboard shortcut letter and is part of the text a button returns, so the
    // captions have to include it.
    const struct {
        const char* name;
        QDialogButtonBox::StandardButton button;
        QString caption;
    } rows[] = {
        {"yes", QDialogButtonBox::Yes, QStringLiteral("&Да")},
        {"no", QDialogButtonBox::No, QStringLiteral("&Нет")},
        {"cancel", QDialogButtonBox::Cancel, QStringLiteral("Отмена")},
        {"save", QDialogButtonBox::Save, QStringLiteral("Сохранить")},
        {"open", QDialogButtonBox::Open, QStringLiteral("Открыть")},
    };
    // Never shown: a standard button has its caption as soon as it is added.
    QDialogButtonBox box;
    for (const auto& row : rows)
        box.addButton(row.button);
    for (const auto& row : rows)
        EXPECT_EQ(box.button(row.button)->text(), row.caption) << row.name;

    // The same texts are checked through a message box, whose buttons come from the toolkit while
    // its title comes from the caller.
    QMessageBox question(QMessageBox::Question, QStringLiteral("Warning!"), QStringLiteral("Переписать?"),
                         QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(question.button(QMessageBox::Yes)->text(), QStringLiteral("&Да"));
    EXPECT_EQ(question.windowTitle(), QStringLiteral("Warning!")) << "the program's own texts stay as they are";
}

} // namespace

int main(int argc, char** argv)
{
    // An English locale: the toolkit's texts must be Russian whatever it is.
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");
    // Constructed after the variables are set, because the toolkit takes its locale from the
    // environment, and before the tests run, because widgets need an application object.
    Application application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
