/*
 * Gathers the service controls that the main window holds pointers to into a separate window. The
 * build functions fill the group boxes of the left column, the layOut functions arrange three
 * panels for the right one, and the constructor puts both columns into a scroll area and sizes the
 * window. Laying a control out here makes it a child of this window, while the main window goes on
 * using it through the same pointer. The window must therefore be built only once and live as long
 * as those pointers are used; openServiceWindow() makes it at the first call and shows the same
 * one later.
 */
#include "app/ServiceWindow.h"

#include "app/ExceptionDisplay.h"
#include "app/FrameInScreen.h"
#include "app/MainWindow.h"
#include "app/WindowFonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A caption of the service window's own, for a field that has no hidden label.
QLabel* Caption(const QString& text)
{
    // Has no parent until a layout adopts it; shown before that, it would open as a window of its
    // own.
    return new QLabel(text);
}

// The object name is for finding the box from code and is read as Latin-1; the caption is what the
// user sees.
QGroupBox* Section(const char* name, const QString& caption)
{
    auto* section = new QGroupBox(caption);
    section->setObjectName(QLatin1String(name));
    return section;
}

// Clears an explicit hide, which showing the parent window would not undo. Call it once the
// controls lie in their group; they then appear together with the window.
void Reveal(std::initializer_list<QWidget*> controls)
{
    for (QWidget* control : controls)
        control->show();
}

} // namespace

// Qt::Window makes this a window of its own although it has a parent; the main window still
// destroys it as a child.
ServiceWindow::ServiceWindow(MainWindow& form) : QWidget(&form, Qt::Window)
{
    setObjectName(QStringLiteral("ServiceWindow"));
    setWindowTitle(QStringLiteral("Сервисный режим"));
    setWindowIcon(form.windowIcon());
    // The font of the indication page, where most of these controls live.
    setFont(SansFont(11, false));

    // This layout belongs to no widget yet, so the groups get their common parent only when it is
    // added to the columns of `content` below.
    auto* commands = new QVBoxLayout;
    commands->addWidget(buildCalibration(form));
    commands->addWidget(buildZeroSettings(form));
    commands->addWidget(buildIdentification(form));
    commands->addWidget(buildTableClearing(form));
    commands->addWidget(buildSupportReport(form));
    commands->addStretch(1);

    layOutPortSettings(form);
    layOutRawTransfer(form);
    layOutFileOutput(form);
    auto* panels = new QVBoxLayout;
    panels->addWidget(form.portSettingsPanel);
    // The stretch gives this panel the spare height of the column.
    panels->addWidget(form.rawTransferPanel, 1);
    panels->addWidget(form.fileOutputPanel);

    auto* content = new QWidget;
    auto* columns = new QHBoxLayout(content);
    columns->addLayout(commands);
    columns->addLayout(panels, 1);

    // Room for the widest value shown or typed: a five-digit reading, a
    // signed coefficient with its three decimals.
    const int valueWidth = fontMetrics().horizontalAdvance(QStringLiteral("-00000.000")) + 12;
    for (QLineEdit* field : findChildren<QLineEdit*>())
        field->setMinimumWidth(valueWidth);

    // Within reach here, the panels are enabled; their controls keep the
    // states that start-up and the port give them.
    for (QGroupBox* panel : {form.portSettingsPanel, form.rawTransferPanel, form.fileOutputPanel}) {
        panel->setEnabled(true);
        // Comes after the panels were laid into `content`, because a widget becomes invisible when
        // its parent changes.
        panel->show();
    }

    // Taller than a 768-pixel screen: as the main window's pages, the content
    // keeps its size and scrolls in a window cut to the screen.
    auto* scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("ServiceScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    // Tab then goes from control to control without stopping at the scroll area itself.
    scroller->setFocusPolicy(Qt::NoFocus);
    // The content widens and grows with the window, and scrolls once the window is smaller than
    // the content can shrink to.
    scroller->setWidgetResizable(true);
    // The scroll area takes ownership of the content, and so of all the controls laid out in it.
    scroller->setWidget(content);
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->addWidget(scroller);
    // Measured after the content has come into this window, whose font it takes over and which
    // decides its size.
    const QSize wanted = content->sizeHint();
    if (const QScreen* shown = form.screen())
        resize(wanted.boundedTo(shown->availableGeometry().size()));
    else
        resize(wanted);
    new FrameInScreen(*this);
}

// "Загружаемые": copy the received values across, edit them, write them.
QWidget* ServiceWindow::buildCalibration(MainWindow& form)
{
    // This group is the main window's own box, not a new Section(). It must have no layout yet,
    // since Qt does not install a second one on the same widget.
    QGroupBox* group = form.calibrationPanel;
    auto* grid = new QGridLayout(group);
    grid->addWidget(form.receivedCaption, 0, 0);
    grid->addWidget(form.copyCalibrationButton, 0, 1);
    grid->addWidget(form.setCaption, 0, 2);
    const QString captions[] = {QStringLiteral("Коэфф. А"), QStringLiteral("Коэфф. В"), QStringLiteral("Коэфф. С"),
                                QStringLiteral("Kt"),       QStringLiteral("Wmax"),     QStringLiteral("Ub")};
    // Goes in step with `captions`: both need CalibrationInputCount entries in the same order. Tag
    // 3 pairs "Kt" with ktInput and puts them in grid row 4, as row 0 holds the headings.
    QLineEdit* inputs[] = {form.coefAInput, form.coefBInput, form.coefCInput, form.ktInput, form.wmaxInput, form.ubInput};
    for (int tag = 0; tag < CalibrationInputCount; ++tag) {
        QLabel* caption = Caption(captions[tag]);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setBuddy(inputs[tag]);
        grid->addWidget(caption, 1 + tag, 1);
        grid->addWidget(inputs[tag], 1 + tag, 2);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(form.calibrationDefaultsButton);
    buttons->addWidget(form.writeCoefAButton);
    auto* setAll = new QHBoxLayout(form.writeAllPanel);
    setAll->addWidget(form.writeAllButton);
    buttons->addWidget(form.writeAllPanel);
    // The row after the last input, across all three columns.
    grid->addLayout(buttons, 1 + CalibrationInputCount, 0, 1, 3);
    group->show();
    return group;
}

// Dt and the zero levels as the instrument reports them, and as they are to
// be written.
QWidget* ServiceWindow::buildZeroSettings(MainWindow& form)
{
    QGroupBox* group = Section("ZeroSettings", QStringLiteral("Установка нуля"));
    auto* grid = new QGridLayout(group);
    // The three arrays are read by the same row number, so an entry added or moved in one must be
    // in the others too. Column 2 stays free in the loop for the copy button.
    QLabel* const captions[] = {form.dtCaption, form.u1ZeroCaption, Caption(QStringLiteral("U2_Z"))};
    QLineEdit* const received[] = {form.dtIndicator, form.u1ZeroIndicator, form.u2ZeroIndicator};
    QLineEdit* const wanted[] = {form.dtInput, form.u1ZeroInput, form.u2ZeroInput};
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(captions[row], row, 0);
        grid->addWidget(received[row], row, 1);
        grid->addWidget(wanted[row], row, 3);
        // One caption for the value received and the value to write.
        captions[row]->setBuddy(received[row]);
        // A label has one buddy, and it is the received value; without a name of its own this
        // field would be nameless to a screen reader. The last row gets "U2_Z, новое значение".
        wanted[row]->setAccessibleName(captions[row]->text() + QStringLiteral(", новое значение"));
        Reveal({captions[row], received[row], wanted[row]});
    }
    // Spans the three rows between the received values and those to write, as it stands for all of
    // them.
    grid->addWidget(form.copyZeroButton, 0, 2, 3, 1);
    grid->addWidget(form.writeZeroButton, 3, 3);
    // These two rows have no field in column 3: there is nothing to write for them.
    grid->addWidget(form.u1Caption, 4, 0);
    grid->addWidget(form.u1Indicator, 4, 1);
    grid->addWidget(form.u2Caption, 5, 0);
    grid->addWidget(form.u2Indicator, 5, 1);
    form.u1Caption->setBuddy(form.u1Indicator);
    form.u2Caption->setBuddy(form.u2Indicator);
    Reveal({form.copyZeroButton, form.writeZeroButton, form.u1Caption, form.u1Indicator, form.u2Caption, form.u2Indicator});
    return group;
}

// Serial number, month, year and access code; the copy button takes them
// from the readings N1, N2, N3 and K.
QWidget* ServiceWindow::buildIdentification(MainWindow& form)
{
    QGroupBox* group = Section("Identification", QStringLiteral("Идентификация"));
    auto* grid = new QGridLayout(group);
    // Four arrays read by one row number; their order decides what stands opposite what. Row 2
    // sets N3 beside the year, row 3 sets K beside the access code.
    QLabel* const readingCaptions[] = {form.n1Caption, form.n2Caption, Caption(QStringLiteral("N3")),
                                        Caption(QStringLiteral("K"))};
    QLineEdit* const readings[] = {form.n1Indicator, form.n2Indicator, form.n3Indicator, form.kIndicator};
    QLabel* const valueCaptions[] = {form.serialNumberCaption, form.monthCaption, form.yearCaption,
                                      Caption(QStringLiteral("Код доступа"))};
    QLineEdit* const values[] = {form.serialNumberInput, form.monthInput, form.yearInput, form.newAccessCodeInput};
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(readingCaptions[row], row, 0);
        grid->addWidget(readings[row], row, 1);
        grid->addWidget(valueCaptions[row], row, 3);
        grid->addWidget(values[row], row, 4);
        readingCaptions[row]->setBuddy(readings[row]);
        // Here the value has a caption of its own, so a buddy names it and no accessible name is
        // needed as in the zero settings.
        valueCaptions[row]->setBuddy(values[row]);
        Reveal({readingCaptions[row], readings[row], valueCaptions[row], values[row]});
    }
    grid->addWidget(form.copyIdentButton, 0, 2, 4, 1);
    grid->addWidget(form.writeIdentButton, 4, 4);
    Reveal({form.copyIdentButton, form.writeIdentButton});
    return group;
}

// Only moves the button into a box and shows it; whatever its click was connected to stays
// connected after the move.
QWidget* ServiceWindow::buildTableClearing(MainWindow& form)
{
    QGroupBox* group = Section("TableClearing", QStringLiteral("Таблица сортов во влагомере"));
    auto* row = new QHBoxLayout(group);
    row->addWidget(form.clearInstrumentTableButton);
    row->addStretch(1);
    form.clearInstrumentTableButton->show();
    return group;
}

// The service window's own: what went over the line, for support.
QWidget* ServiceWindow::buildSupportReport(MainWindow& form)
{
    QGroupBox* group = Section("SupportReport", QStringLiteral("Поддержка"));
    auto* column = new QVBoxLayout(group);
    auto* button = new QPushButton(QStringLiteral("Све&дения для поддержки…"));
    button->setObjectName(QStringLiteral("SupportReportButton"));
    auto* result = new QLabel;
    result->setObjectName(QStringLiteral("SupportReportResult"));
    // A long result breaks into lines instead of widening the window.
    result->setWordWrap(true);
    result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(button, 0, Qt::AlignLeft);
    column->addWidget(result);
    // Its dialog shows over this window, not the main one.
    form.supportReportDialog.SetOwner(this);
    // With `this` as context the connection ends with the window. `result` is captured as a
    // pointer and lives in the same group as the button.
    connect(button, &QPushButton::clicked, this, [&form, result] {
        // The text changes only after the report function returns; if that throws, the earlier
        // result stays.
        RunHandler([&] { result->setText(form.saveSupportReport()); });
    });
    return group;
}

// This and the two functions below only arrange controls inside a panel that exists already; the
// constructor then places, enables and shows the panel.
void ServiceWindow::layOutPortSettings(MainWindow& form)
{
    auto* grid = new QGridLayout(form.portSettingsPanel);
    grid->addWidget(form.portNumberCaption, 0, 0);
    grid->addWidget(form.baudRateCaption, 1, 0);
    grid->addWidget(form.baudRateBox, 1, 1);
    form.baudRateCaption->setBuddy(form.baudRateBox);
    grid->addWidget(form.dtrBox, 2, 0);
    grid->addWidget(form.rtsBox, 2, 1);
}

void ServiceWindow::layOutRawTransfer(MainWindow& form)
{
    auto* grid = new QGridLayout(form.rawTransferPanel);
    grid->addWidget(form.rawInputCaption, 0, 0, 1, 2);
    grid->addWidget(form.rawInput, 1, 0, 1, 2);
    grid->addWidget(form.rawReceivedCaption, 2, 0, 1, 2);
    grid->addWidget(form.rawReceivedList, 3, 0, 1, 2);
    grid->addWidget(form.rawSendButton, 4, 0);
    grid->addWidget(form.rawClearButton, 4, 1);
    // The received list takes the height the panel gets from the constructor's stretch, so the
    // input and the buttons keep theirs.
    grid->setRowStretch(3, 1);
    form.rawInputCaption->setBuddy(form.rawInput);
    form.rawReceivedCaption->setBuddy(form.rawReceivedList);
}

void ServiceWindow::layOutFileOutput(MainWindow& form)
{
    auto* grid = new QGridLayout(form.fileOutputPanel);
    grid->addWidget(form.fileNameCaption, 0, 0);
    grid->addWidget(form.fileNameLabel, 0, 1);
    // Under both columns' fields, which onFileOutputClicked() enables and disables by this box's
    // tick.
    grid->addWidget(form.fileOutputBox, 1, 0, 1, 2);
}

// Relies on serviceWindow being null before the first call. Later calls find the window with its
// fields as they were left, since nothing is built again.
void MainWindow::openServiceWindow()
{
    if (!serviceWindow)
        serviceWindow = new ServiceWindow(*this);
    serviceWindow->show();
}
