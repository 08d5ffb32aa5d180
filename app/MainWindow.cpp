/*
 * Builds the main window in code, with its controls at fixed pixel places, and ties the user's
 * actions to the window's handlers. The constructor calls buildWindow, which makes the pages and
 * panels, binds the handlers, then sets up the keyboard and the accessible names; these later
 * steps use the control pointers the build methods store in members, so they must stay after them.
 * The remembered folders, port and position are then applied over the defaults. Closing asks about
 * the grade table first and stores the window's position last. Closing and the grid's keys rely on
 * RunHandler returning false when the work in it failed.
 */
#include "app/MainWindow.h"

#include "app/ExceptionDisplay.h"
#include "app/FrameInScreen.h"
#include "app/HandlerBinding.h"
#include "app/KeyFilters.h"
#include "app/Pictures.h"
#include "app/RecordPage.h"
#include "app/ReadingColours.h"
#include "app/SortsFolder.h"
#include "app/WindowPlacement.h"
#include "app/WindowFonts.h"
#include "platform/controls/DropDownComboBox.h"
#include "platform/controls/IndicatorEdit.h"
#include "grades/GradeTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <clocale>
#include <string_view>
#include <utility>

namespace {

const QColor Blue(0, 0, 255);

// Returns the control under its own type, so a caller can create, name and place it in one
// expression and store it without a cast. The geometry is relative to the parent the control was
// made with.
template <class Control>
Control* Named(Control* control, const char* name, const QRect& geometry)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

// Changes one role and leaves the widget's other colours as they were. setColor without a group
// sets the active, inactive and disabled groups alike, so a disabled widget keeps the colour too.
// Children inherit it unless they have a colour of their own for that role.
void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

void SetBackground(QWidget* widget, const QColor& colour)
{
    SetColour(widget, QPalette::Window, colour);
    // A child widget does not paint its Window colour by itself; without this the parent's
    // background would show through.
    widget->setAutoFillBackground(true);
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    return Named(new QLabel(text, parent), name, geometry);
}

QLabel* Caption(QWidget* parent, const char* name, const QString& text, const QRect& geometry, int pixelSize = 32)
{
    QLabel* label = Label(parent, name, text, geometry);
    label->setFont(SansFont(pixelSize, true));
    SetColour(label, QPalette::WindowText, Blue);
    return label;
}

// An edit's first text, shown from its start.
void SetFirstText(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    // setText leaves the cursor at the end, and an edit scrolls to its cursor: a text too long for
    // the field would show its tail.
    edit->setCursorPosition(0);
}

QLineEdit* Edit(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* edit = Named(new QLineEdit(parent), name, geometry);
    SetFirstText(edit, text);
    return edit;
}

QString Hyphens(int count)
{
    return QString(count, QLatin1Char('-'));
}

// Light bold figures on black, dashes until the first status frame.
QLineEdit* ValueField(QWidget* parent, const char* name, const QRect& geometry, int hyphens)
{
    auto* edit = Named(new IndicatorEdit(parent), name, geometry);
    // Dressed before it gets its text, which is then laid out once.
    edit->setFont(SansFont(32, true));
    SetColour(edit, QPalette::Base, Qt::black);
    SetColour(edit, QPalette::Text, LiveReadingColour);
    SetFirstText(edit, Hyphens(hyphens));
    return edit;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    return Named(new QPushButton(text, parent), name, geometry);
}

QToolButton* FlatButton(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                        const QIcon& picture, int pictureSize)
{
    auto* button = Named(new QToolButton(parent), name, geometry);
    button->setText(text);
    button->setIcon(picture);
    button->setIconSize(QSize(pictureSize, pictureSize));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    return Named(new QCheckBox(text, parent), name, geometry);
}

QGroupBox* GroupBox(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    return Named(new QGroupBox(caption, parent), name, geometry);
}

TextList* Memo(QWidget* parent, const char* name, const QRect& geometry)
{
    return Named(new TextList(parent), name, geometry);
}

// Rows of the port list are as tall as the box's text.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    RowHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width still comes from the style and the text; only the height is fixed.
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

// Numbers are written and read with '.' whatever the user's regional settings.
void UseDecimalPoint()
{
    // On Unix the QApplication constructor sets the C library's locale from the user's, so this
    // must run after it. Called from the window's constructor it does, as no widget can exist
    // before the application. Under a locale with a decimal comma strtod would read "1.5" as 1.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
}



} // namespace

// buildWindow comes first, since the steps after it work on the controls it makes. The sorts
// folder is chosen before offerRememberedChoices, which falls back on it for the open and save
// dialogs. Both arguments are taken by value and moved into members, which must be filled before
// buildWindow hands them to the record page.
MainWindow::MainWindow(RememberedChoices choices, QString recordFolder)
    : openDialog(this, "OpenDialog1", QFileDialog::AcceptOpen),
      saveDialog(this, "SaveDialog1", QFileDialog::AcceptSave),
      supportReportDialog(this, "SupportReportDialog", QFileDialog::AcceptSave,
                          {QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Все файлы (*)")}),
      choices_(std::move(choices)), recordFolder_(std::move(recordFolder))
{
    buildWindow();
    installLinkHandOvers();
    UseDecimalPoint();
    for (QWidget* control : {static_cast<QWidget*>(fileNameCaption), static_cast<QWidget*>(fileNameLabel),
                             static_cast<QWidget*>(rawSendButton), static_cast<QWidget*>(dtrBox),
                             static_cast<QWidget*>(rtsBox)})
        control->setEnabled(false);
    writeGradeTableHeader();
    resetGradeTable();
    buildTransfer();
    const QString program = QCoreApplication::applicationFilePath();
    sortsFolder_ = ChooseSortsFolder(program, UserDocumentsFolder());
    // Beside the program it is made at start; in the documents, when first used.
    if (sortsFolder_ == SortsFolderBeside(program))
        CreateSortsFolder(sortsFolder_);
    supportReportDialog.SetOfferedName(QStringLiteral("vlagomer-support.txt"));
    offerRememberedChoices();
    // Runs once the event loop is working, after the constructor has returned, so the offers do
    // not come from a half-made window. There are two RunHandler calls so that a failed recovery
    // does not keep the unfinished recording from being offered. With the window as its context,
    // the call is dropped if the window is gone by then.
    QTimer::singleShot(0, this, [this] {
        RunHandler([this] { offerRecovery(); });
        RunHandler([this] { recordPage->offerUnfinished(); });
    });
}

// Replaces the defaults with the stored choices where they can still be used. A folder that is
// empty, deleted or no longer a directory gives way to the dialog's own fallback, an empty port
// leaves the box as it was, and without a stored position the window stays where buildWindow put
// it.
void MainWindow::offerRememberedChoices()
{
    for (FileDialogPerUse* dialog : {&openDialog, &saveDialog}) {
        const QString folder = choices_.Folder(QString::fromLatin1(dialog->Name()));
        dialog->SetFolder(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder : sortsFolder_);
    }
    const QString reportFolder = choices_.Folder(QString::fromLatin1(supportReportDialog.Name()));
    supportReportDialog.SetFolder(!reportFolder.isEmpty() && QFileInfo(reportFolder).isDir() ? reportFolder
                                                                                              : UserDocumentsFolder());
    // The box is editable, so setCurrentText also shows a name its list lacks: a remembered COM9
    // appears though the first list goes from COM7 to COM15.
    if (const QString port = choices_.Port(); !port.isEmpty())
        portNameBox->setCurrentText(port);
    if (const std::optional<QPoint> position = choices_.Position()) {
        QList<QRect> areas;
        for (const QScreen* screen : QGuiApplication::screens())
            areas.append(screen->availableGeometry());
        // closeEvent stores the frame's corner, so the window is placed together with its frame.
        // With margins of 31 above and 8 on the other sides, a window of 1000 by 700 is placed as
        // 1016 by 739; shrinking by the same margins gives back the 1000 by 700 that resize takes,
        // while move takes the frame's corner as it is.
        const QMargins frame = frameMargins();
        if (const std::optional<QRect> placed = PlaceOnScreen(*position, DesignedSize.grownBy(frame), areas)) {
            resize(placed->size().shrunkBy(frame));
            move(placed->topLeft());
        }
    }
}

// Child widgets are destroyed in QWidget's own destructor, after this body and after the members
// declared in this class. The handlers emptied here capture the window, so a call from the grid at
// that time would reach members already gone.
MainWindow::~MainWindow()
{
    // Taking the window down, the toolkit closes a cell editor still open and
    // commits its text: by then this window is gone and must not be told.
    gradeGrid->setCellEditedHandler({});
    gradeGrid->setSelectCellHandler({});
    gradeGrid->setDrawCellHandler({});
    endLink();
}

// The question is skipped when the window closes unattended. Otherwise the window stays open both
// when mayReplaceGradeTable answers no and when it fails. onClose and the storing of the position
// come only after that, so a refused close does neither.
void MainWindow::closeEvent(QCloseEvent* event)
{
    bool mayClose = true;
    // A save that fails with an error keeps the window open as well.
    if (!closingUnattended_ && (!RunHandler([&] { mayClose = mayReplaceGradeTable(); }) || !mayClose)) {
        event->ignore();
        return;
    }
    // The result is not looked at: a failure here no longer stops the window from closing.
    RunHandler([&] { onClose(this); });
    choices_.SetPosition(frameGeometry().topLeft());
    event->accept();
}

// The order matters: the status bar and the scroller stand before the pages are filled, the
// controls exist before bindHandlers, arrangeKeyboard and nameControls use them, and the window
// gets its size after that.
void MainWindow::buildWindow()
{
    MapFontNames();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(WindowTitle);
    setWindowIcon(WindowIcon());
    // Listing the hints one by one leaves out the maximise button, which a plain Qt::Window would
    // have.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(SansFont(32, true));
    SetBackground(this, Qt::black);

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    // The pages keep the usual face colour; black is the window's own.
    SetColour(pages, QPalette::Window, QApplication::palette().color(QPalette::Window));
    indicationPage = new QWidget;
    indicationPage->setObjectName(QStringLiteral("TabSheet1"));
    indicationPage->setFont(SansFont(11, false));
    SetColour(indicationPage, QPalette::WindowText, Qt::black);
    gradePage = new QWidget;
    gradePage->setObjectName(QStringLiteral("TabSheet2"));
    pages->addTab(indicationPage, QStringLiteral("Индикация"));
    pages->addTab(gradePage, QStringLiteral("Сорт нефти"));
    // The page gets a function and not a value, so it learns whether the link is open at the
    // moment it asks.
    recordPage = new RecordPage(recordFolder_, choices_, [this] { return link_.IsOpen(); });
    pages->addTab(recordPage, QStringLiteral("Запись"));
    pages->setCurrentIndex(0);

    // Made before the pages get their minimum size below, as that size is DesignedSize less the
    // bar's height.
    statusBar = new PanelStatusBar({140, 85, 50}, 21, this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setFont(SansFont(11, false));
    SetBackground(statusBar, QApplication::palette().color(QPalette::Window));
    SetColour(statusBar, QPalette::WindowText, Qt::black);

    auto* layout = new QVBoxLayout(this);
    // Without margins and spacing, the pages at their minimum size and the bar fill DesignedSize
    // exactly. A gap added here would leave the scroller less room than the pages need, and it
    // would show scroll bars even at the designed size.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The controls sit at fixed places: the pages never shrink below the
    // size they were laid out for, the scroller shows what the window holds.
    pages->setMinimumSize(DesignedSize - QSize(0, statusBar->height()));
    pageScroller = new QScrollArea(this);
    pageScroller->setObjectName(QStringLiteral("PageScroller"));
    pageScroller->setFrameShape(QFrame::NoFrame);
    // A scroll area takes the keyboard focus by default; this keeps Tab from stopping at it
    // between the controls.
    pageScroller->setFocusPolicy(Qt::NoFocus);
    pageScroller->setWidgetResizable(true);
    pageScroller->setWidget(pages);
    layout->addWidget(pageScroller, 1);
    layout->addWidget(statusBar);

    buildIndicationPage();
    buildGradePage();
    buildServicePanels();

    exchangeTimer = new QTimer(this);
    exchangeTimer->setObjectName(QStringLiteral("Timer1"));
    exchangeTimer->setInterval(ExchangeScheduler::TickInterval);
    // Qt's default coarse timer may be off by 5 percent of its interval.
    exchangeTimer->setTimerType(Qt::PreciseTimer);
    // One start gives one tick, so ticks cannot pile up behind a slow handler; the next comes only
    // when the timer is started again. Building the window does not start it.
    exchangeTimer->setSingleShot(true);

    bindHandlers();
    arrangeKeyboard();
    nameControls();

    resize(DesignedSize);
    if (const QScreen* shown = screen())
        fitInto(shown->availableGeometry());
    new FrameInScreen(*this);
}

// The rectangle from PlaceInArea is the window without its frame, while move takes the frame's
// corner, so the left and top margins are taken off. With a frame of 8 on the left and 31 above, a
// client area placed at (8, 31) gives a move to (0, 0).
void MainWindow::fitInto(const QRect& area)
{
    const QMargins frame = frameMargins();
    const QRect placed = PlaceInArea(DesignedSize, frame, area);
    resize(placed.size());
    move(placed.topLeft() - QPoint(frame.left(), frame.top()));
}

QMargins MainWindow::frameMargins()
{
    // The platform's window tells the frame it draws around the window.
    winId();
    // windowHandle is null until the native window exists, which is why winId is called first and
    // its result dropped. Where there is still no handle, the frame counts as zero.
    return windowHandle() ? windowHandle()->frameMargins() : QMargins();
}

void MainWindow::buildIndicationPage()
{
    QWidget* page = indicationPage;

    waterReading = new AutoSizeLabel(QStringLiteral("W = "), QRect(184, 24, 132, 81), page);
    waterReading->setObjectName(QStringLiteral("lbWl"));
    waterReading->setFont(RobotoFont(67, true));
    SetColour(waterReading, QPalette::WindowText, LiveReadingColour);
    SetBackground(waterReading, Qt::black);
    // As large as the captions and red: it tells the readings beside it are
    // stale. Below the reading's row, which widens with its number.
    linkStatusLabel = new AutoSizeLabel(QString(), QRect(376, 116, 5, 40), page);
    linkStatusLabel->setObjectName(QStringLiteral("lb_connect"));
    linkStatusLabel->setFont(SansFont(32, true));
    SetColour(linkStatusLabel, QPalette::WindowText, Qt::red);

    // The readings stand in six rows 72 pixels apart, from 112 to 472, each field at the left with
    // its caption at 136. The three coefficients share the rows at 184, 256 and 328 in a second
    // column, captions at 552. A field moved to another row must take its caption with it.
    gradeNumberIndicator = ValueField(page, "edPNumb", {13, 112, 108, 45}, 27);
    gradeNumberCaption = Caption(page, "Label14", QStringLiteral("Номер сорта"), {136, 112, 203, 37});
    gradeCountIndicator = ValueField(page, "edPq", {13, 184, 108, 45}, 22);
    gradeCountCaption = Caption(page, "Label24", QStringLiteral("Кол-во сортов"), {136, 184, 220, 37});
    ktIndicator = ValueField(page, "edKt", {13, 256, 108, 45}, 23);
    ktCaption = Caption(page, "Label11", QStringLiteral("Kt"), {136, 256, 33, 37});
    wmaxIndicator = ValueField(page, "edWmax", {13, 328, 108, 45}, 28);
    wmaxCaption = Caption(page, "Label12", QStringLiteral("Wmax"), {136, 328, 96, 37});
    ubIndicator = ValueField(page, "edVb", {13, 400, 108, 45}, 26);
    ubCaption = Caption(page, "Label10", QStringLiteral("Ub"), {136, 400, 44, 37});
    temperatureIndicator = ValueField(page, "edTemper", {13, 472, 108, 45}, 23);
    temperatureCaption = Caption(page, "Label23", QStringLiteral("Температура"), {136, 472, 204, 37});
    coefAIndicator = ValueField(page, "edCoefA", {376, 184, 105, 45}, 26);
    coefACaption = Caption(page, "Label7", QStringLiteral("Коэфф. А"), {552, 184, 146, 37});
    coefBIndicator = ValueField(page, "edCoefB", {377, 256, 104, 45}, 23);
    coefBCaption = Caption(page, "Label8", QStringLiteral("Коэфф. В"), {552, 256, 145, 37});
    coefCIndicator = ValueField(page, "edCoefC", {378, 328, 103, 45}, 23);
    coefCCaption = Caption(page, "Label29", QStringLiteral("Коэфф. С"), {552, 328, 147, 37});
    makerCaption = Caption(page, "Label9", QStringLiteral("ОРВИКС"), {464, 472, 208, 46}, 40);

    // Shown from its top-left corner at its own size: the last 3 columns fall outside.
    instrumentPicture = Label(page, "Image1", QString(), {792, 40, 457, 305});
    instrumentPicture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    instrumentPicture->setPixmap(QPixmap::fromImage(InstrumentPicture()));

    auto* portList = Named(new DropDownComboBox(page), "ComboBox1", {880, 376, 265, 45});
    // refreshPortList runs each time the list is about to open, since ports can come and go while
    // the window is up.
    connect(portList, &DropDownComboBox::AboutToDropDown, this, [this] { RunHandler([this] { refreshPortList(); }); });
    portNameBox = portList;
    portNameBox->setEditable(true);
    portNameBox->setFont(SansFont(32, true));
    SetColour(portNameBox, QPalette::Text, Blue);
    SetColour(portNameBox, QPalette::ButtonText, Blue);
    portNameBox->setItemDelegate(new RowHeightDelegate(37, portNameBox));
    portNameBox->addItems({QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4"),
                         QStringLiteral("COM5"), QStringLiteral("COM6"), QStringLiteral("COM7"),
                         QStringLiteral("COM15")});
    portNameBox->setCurrentText(QStringLiteral("COM1"));

    portButton = FlatButton(page, "SpeedButton1", QStringLiteral("Открыть &порт"), {880, 416, 265, 57},
                              ButtonPicture(QStringLiteral("SpeedButton1")), 14);
    portButton->setCheckable(true);
    portNoticeLine = Label(page, "PortNotice", QString(), {792, 478, 540, 84});
    portNoticeLine->setFont(SansFont(16, true));
    portNoticeLine->setWordWrap(true);
    portNoticeLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetColour(portNoticeLine, QPalette::WindowText, Qt::darkRed);
    portButton->setFont(SansFont(32, true));
    SetColour(portButton, QPalette::ButtonText, Blue);

    // Hidden: service values and the calibration inputs.
    dtIndicator = Edit(page, "edDt", Hyphens(27), {16, 540, 80, 21});
    u1ZeroIndicator = Edit(page, "edU1_Z", Hyphens(29), {104, 540, 80, 21});
    u2ZeroIndicator = Edit(page, "edU2_Z", Hyphens(27), {192, 540, 80, 21});
    u1Indicator = Edit(page, "edU1", Hyphens(22), {280, 540, 80, 21});
    u2Indicator = Edit(page, "edU2", Hyphens(27), {368, 540, 80, 21});
    n1Indicator = Edit(page, "edN1", QStringLiteral("---"), {456, 540, 80, 21});
    n2Indicator = Edit(page, "edN2", QStringLiteral("---"), {544, 540, 80, 21});
    n3Indicator = Edit(page, "edN3", QStringLiteral("---"), {632, 540, 80, 21});
    kIndicator = Edit(page, "edK", QStringLiteral("---"), {720, 540, 80, 21});
    serialNumberInput = Edit(page, "edS", QStringLiteral("---"), {808, 540, 60, 21});
    monthInput = Edit(page, "edM", QStringLiteral("---"), {872, 540, 60, 21});
    yearInput = Edit(page, "edY", QStringLiteral("---"), {936, 540, 60, 21});
    newAccessCodeInput = Edit(page, "edC", QStringLiteral("---"), {1000, 540, 60, 21});
    copyIdentButton = Button(page, "Button4", QStringLiteral("Копи&ровать---->>>"), {1064, 540, 120, 25});
    writeIdentButton = Button(page, "Button5", QStringLiteral("Вве&сти"), {1188, 540, 75, 25});
    dtInput = Edit(page, "edDtIn", QStringLiteral("0.0"), {16, 568, 80, 21});
    u1ZeroInput = Edit(page, "edU1_ZIn", QStringLiteral("0"), {104, 568, 80, 21});
    u2ZeroInput = Edit(page, "edU2_ZIn", QStringLiteral("0"), {192, 568, 80, 21});
    copyZeroButton = Button(page, "btCopyZ", QStringLiteral("--------->Ко&пировать--------->"), {280, 568, 200, 25});
    writeZeroButton = Button(page, "btZInp", QStringLiteral("Вв&ести"), {488, 568, 75, 25});
    clearInstrumentTableButton = Button(page, "btTabClear", QStringLiteral("&Очистить таблицу"), {572, 568, 120, 25});

    // The three arrays match by index, so a caption added or removed must change in each of them
    // and in the loop's count of 10. The labels are reached through pointers to the members, which
    // the loop fills. They stand 88 pixels apart, from 16 for the first to 16 + 88 * 9 = 808 for
    // the last.
    const QString serviceCaptions[] = {QStringLiteral("DeltaT"), QStringLiteral("U1_Z"),  QStringLiteral("N1"),
                                       QStringLiteral("U1"),     QStringLiteral("N2"),    QStringLiteral("U2"),
                                       QStringLiteral("Сер. №"), QStringLiteral("Месяц"), QStringLiteral("Год"),
                                       QStringLiteral("Год")};
    QLabel** serviceLabels[] = {&dtCaption, &u1ZeroCaption, &n1Caption, &u1Caption, &n2Caption,
                                &u2Caption, &serialNumberCaption, &monthCaption, &yearCaption, &spareYearCaption};
    const char* serviceNames[] = {"Label13", "Label15", "Label19", "Label20", "Label21",
                                  "Label22", "Label25", "Label26", "Label27", "Label28"};
    for (int i = 0; i < 10; ++i)
        *serviceLabels[i] = Label(page, serviceNames[i], serviceCaptions[i], {16 + 88 * i, 524, 80, 13});

    calibrationPanel = GroupBox(page, "GroupBox4", QStringLiteral("Загружаемые"), {500, 8, 280, 170});
    receivedCaption = Label(calibrationPanel, "Label17", QStringLiteral("Принято"), {8, 16, 60, 13});
    setCaption = Label(calibrationPanel, "Label18", QStringLiteral("Задано"), {150, 16, 60, 13});
    // The order fixes each input's Tag, from 0 for coefficient A to 5 for Ub, and its row: Tag 5
    // stands at 32 + 20 * 5 = 132. The arrays match by index, and CalibrationInputCount must not
    // exceed their six entries, or the loop would read past their end.
    QLineEdit** inputs[] = {&coefAInput, &coefBInput, &coefCInput, &ktInput, &wmaxInput, &ubInput};
    const char* inputNames[] = {"edCoeffAIn", "edCoeffBIn", "edCoeffCIn", "edKtIn", "edWmaxIn", "edVbIn"};
    const int inputHyphens[] = {21, 26, 21, 25, 27, 21};
    for (int tag = 0; tag < CalibrationInputCount; ++tag) {
        QLineEdit* input = Edit(calibrationPanel, inputNames[tag], Hyphens(inputHyphens[tag]), {150, 32 + 20 * tag, 80, 19});
        input->setProperty("Tag", tag);
        *inputs[tag] = input;
    }
    copyCalibrationButton = Button(calibrationPanel, "btCopy", QStringLiteral("-------------->&Копировать --------------->"),
                    {8, 32, 138, 25});
    writeCoefAButton = Button(calibrationPanel, "btInpA", QStringLiteral("Только &А"), {8, 62, 75, 25});
    calibrationDefaultsButton = Button(calibrationPanel, "btSetup", QStringLiteral("&Setup"), {8, 92, 75, 25});
    writeAllPanel = GroupBox(calibrationPanel, "GroupBox5", QStringLiteral(" "), {8, 120, 100, 45});
    writeAllButton = Button(writeAllPanel, "btInpAll", QStringLiteral("&Ввести все"), {8, 14, 84, 25});
    // Hiding the group box hides what is in it, so its controls need no place in the list of
    // hidden ones at the end.
    calibrationPanel->hide();

    portSettingsPanel = GroupBox(page, "GroupBox1", QStringLiteral("Настройки порта"), {500, 180, 280, 100});
    portNumberCaption = Label(portSettingsPanel, "Label1", QStringLiteral("Номер порта"), {8, 18, 80, 13});
    baudRateCaption = Label(portSettingsPanel, "Label2", QStringLiteral("Скорость передачи"), {8, 44, 110, 13});
    baudRateBox = Named(new QComboBox(portSettingsPanel), "ComboBox2", {130, 40, 100, 21});
    baudRateBox->addItems({QStringLiteral("110"), QStringLiteral("300"), QStringLiteral("600"), QStringLiteral("1200"),
                         QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
                         QStringLiteral("14400"), QStringLiteral("19200"), QStringLiteral("38400"),
                         QStringLiteral("56000"), QStringLiteral("57600"), QStringLiteral("115200")});
    // Index 6 is 9600, counting from 110 as 0; a speed added before it would shift the choice.
    baudRateBox->setCurrentIndex(6);
    dtrBox = CheckBox(portSettingsPanel, "CheckBox1", QStringLiteral("DTR"), {8, 70, 60, 17});
    rtsBox = CheckBox(portSettingsPanel, "CheckBox2", QStringLiteral("RTS"), {80, 70, 60, 17});
    portSettingsPanel->hide();
    portSettingsPanel->setEnabled(false);

    // Each is hidden by itself, as a child not hidden explicitly appears together with its page. A
    // service control added to the page must be added here too. The element type is spelled out
    // because the pointers are of different classes.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{dtIndicator,     u1ZeroIndicator, u2ZeroIndicator,  u1Indicator,    u2Indicator,      n1Indicator,      n2Indicator,
                                         n3Indicator,     kIndicator,    serialNumberInput,     monthInput,     yearInput,       newAccessCodeInput,       copyIdentButton,
                                         writeIdentButton,  dtInput, u1ZeroInput, u2ZeroInput, copyZeroButton, writeZeroButton,    clearInstrumentTableButton,
                                         dtCaption,  u1ZeroCaption, n1Caption, u1Caption, n2Caption,  u2Caption,   serialNumberCaption,
                                         monthCaption,  yearCaption, spareYearCaption})
        hidden->hide();
}

void MainWindow::buildGradePage()
{
    QWidget* page = gradePage;

    readFromInstrumentButton = FlatButton(page, "btInp", QStringLiteral("&Считать с влагомера"), {32, 24, 305, 41},
                       ButtonPicture(QStringLiteral("btInp")), 16);
    writeToInstrumentButton = FlatButton(page, "sbtLoad", QStringLiteral("&Записать во влагомер"), {376, 24, 313, 41},
                         ButtonPicture(QStringLiteral("sbtLoad")), 16);
    loadFileButton = FlatButton(page, "sbtInput", QStringLiteral("За&грузить с ПК"), {720, 24, 281, 41},
                          ButtonPicture(QStringLiteral("sbtInput")), 16);
    saveFileButton = FlatButton(page, "sbtSave", QStringLiteral("Со&хранить на ПК"), {1040, 24, 265, 41},
                         ButtonPicture(QStringLiteral("sbtSave")), 16);
    for (QToolButton* button : {readFromInstrumentButton, writeToInstrumentButton, loadFileButton, saveFileButton})
        button->setFont(SansFont(24, true));

    gradeGrid = Named(new StringGrid(GradeTableColumns, GradeTableRows, page), "StringGrid1", {32, 96, 1025, 473});
    gradeGrid->setColumnWidths({120, 315, 188, 182, 181});
    gradeGrid->setRowHeights(40);

    gradeStatusLine = new AutoSizeLabel(QString(), QRect(1080, 168, 7, 24), page);
    gradeStatusLine->setObjectName(QStringLiteral("Label58"));
    gradeStatusLine->setFont(SansFont(19, true));
    SetColour(gradeStatusLine, QPalette::WindowText, Qt::white);
    SetBackground(gradeStatusLine, Qt::black);
    // Up to the page's right edge, less the margin its left side has too.
    gradeStatusLine->setWrapWidth(DesignedSize.width() - 1080 - 24);
    // Ends at 110 + 40 = 150, above the status line that starts at 168, so the button and a
    // transfer's text can be shown together. The status line grows downwards as it wraps, away
    // from the button.
    stopTransferButton = Button(page, "btStopTransfer", QStringLiteral("&Прервать обмен"), {1080, 110, 220, 40});
    stopTransferButton->setFont(SansFont(16, true));
    stopTransferButton->hide();
    accessCodeCaption = Label(page, "Label42", QStringLiteral("Код доступа"), {1104, 232, 125, 24});
    accessCodeCaption->setFont(SansFont(19, true));
    SetBackground(accessCodeCaption, Qt::white);
    accessCodeInput = Edit(page, "edIdP", QStringLiteral("0"), {1104, 256, 125, 32});
    accessCodeInput->setFont(SansFont(19, true));

    // Hidden: the clear button and the staging lists.
    clearGridButton = FlatButton(page, "sbtClear", QStringLiteral("&Очистить"), {1080, 320, 160, 41},
                          ButtonPicture(QStringLiteral("sbtClear")), 16);
    clearGridButton->setFont(SansFont(24, true));
    fileLinesList = Memo(page, "Memo2", {1080, 370, 200, 60});
    fileLinesList->setLineWrapMode(QPlainTextEdit::NoWrap);
    fileLinesList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    fileLinesList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The two arrays match by index and follow the object names, so the grade names come second,
    // after coefficient A. The loop sets each member through its pointer, places the lists 50
    // pixels apart from 1080 to 1230, and gives each one empty line to start with.
    TextList** lists[] = {&coefAList, &gradeNameList, &coefBList, &coefCList};
    const char* listNames[] = {"Memo3", "Memo4", "Memo5", "Memo6"};
    for (int i = 0; i < 4; ++i) {
        *lists[i] = Memo(page, listNames[i], {1080 + 50 * i, 440, 45, 60});
        (*lists[i])->setLineWrapMode(QPlainTextEdit::NoWrap);
        (*lists[i])->setLines({QString()});
    }
    spareLabel = Label(page, "Label57", QStringLiteral("Label57"), {1080, 510, 60, 13});
    spareButton = Button(page, "Button2", QStringLiteral("&Button2"), {1150, 510, 75, 25});
    spareButton->setEnabled(false);
    for (QWidget* hidden : std::initializer_list<QWidget*>{clearGridButton, fileLinesList, coefAList, gradeNameList, coefBList, coefCList, spareLabel, spareButton})
        hidden->hide();
}

// The raw-transfer and file-output panels sit on the window itself, outside the pages.
void MainWindow::buildServicePanels()
{
    // The window is the parent, but the panel is not added to the window's layout, which would
    // otherwise place it: it keeps the geometry given here.
    rawTransferPanel = GroupBox(this, "GroupBox2", QStringLiteral("Передача данных"), {8, 60, 400, 300});
    rawInputCaption = Label(rawTransferPanel, "Label3", QStringLiteral("Введите данные для передачи"), {8, 20, 200, 13});
    rawInput = Edit(rawTransferPanel, "Edit1", QString(), {8, 36, 380, 21});
    rawInput->setMaxLength(254);
    rawReceivedCaption = Label(rawTransferPanel, "Label4", QStringLiteral("Принятые данные:"), {8, 64, 200, 13});
    rawReceivedList = Memo(rawTransferPanel, "Memo1", {8, 80, 380, 170});
    rawReceivedList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rawSendButton = Button(rawTransferPanel, "Button1", QStringLiteral("Переда&ть"), {8, 260, 90, 25});
    rawClearButton = Button(rawTransferPanel, "Button3", QStringLiteral("О&чистка поля"), {110, 260, 90, 25});

    fileOutputPanel = GroupBox(this, "GroupBox3", QStringLiteral("Запись в файл"), {420, 60, 250, 90});
    fileNameCaption = Label(fileOutputPanel, "Label5", QStringLiteral("Имя файла:"), {8, 20, 70, 13});
    fileNameLabel = Label(fileOutputPanel, "Label6", QStringLiteral("test.txt"), {80, 20, 70, 13});
    fileOutputBox = CheckBox(fileOutputPanel, "CheckBox3", QStringLiteral("Сохранить в файл"), {8, 50, 150, 17});

    // Both hidden and disabled, so whoever shows a panel must enable it as well; disabling it
    // reaches the controls inside.
    for (QGroupBox* panel : {rawTransferPanel, fileOutputPanel}) {
        panel->hide();
        panel->setEnabled(false);
    }
}

void MainWindow::bindHandlers()
{
    BindClick(this, portButton, &MainWindow::onPortButtonClicked);
    connect(exchangeTimer, &QTimer::timeout, this, [this] { RunHandler([&] { onExchangeTimer(); }); });

    for (QLineEdit* indicator : {gradeNumberIndicator, gradeCountIndicator, ktIndicator, wmaxIndicator, ubIndicator, coefAIndicator, coefBIndicator, coefCIndicator, dtIndicator, u1ZeroIndicator, u2ZeroIndicator}) {
        BindKeyPress(this, indicator, &MainWindow::onIndicatorKeyPress);
        // Only the program writes these: no paste, cut, delete or drop either.
        indicator->setReadOnly(true);
    }

    for (QLineEdit* input : {coefAInput, coefBInput, coefCInput, ktInput, wmaxInput, ubInput}) {
        // textChanged comes for setText as well as for typing, so the handler also runs when the
        // program fills an input. The hyphens set while the page was built came before this
        // connection and did not raise it. The lambda holds the pointer by value, since the loop's
        // variable is gone when it runs.
        connect(input, &QLineEdit::textChanged, this,
                [this, input] { RunHandler([&] { onCalibrationInputChanged(input); }); });
        BindKeyPress(this, input, &MainWindow::onCalibrationInputKeyPress);
    }
    BindClick(this, copyCalibrationButton, &MainWindow::onCopyCalibrationClicked);
    BindClick(this, writeCoefAButton, &MainWindow::onWriteCoefAClicked);
    BindClick(this, writeAllButton, &MainWindow::onWriteAllClicked);
    BindClick(this, calibrationDefaultsButton, &MainWindow::onCalibrationDefaultsClicked);
    BindClick(this, clearInstrumentTableButton, &MainWindow::onClearInstrumentTableClicked);
    BindClick(this, copyZeroButton, &MainWindow::onCopyZeroClicked);
    BindClick(this, writeZeroButton, &MainWindow::onWriteZeroClicked);
    BindClick(this, copyIdentButton, &MainWindow::onCopyIdentClicked);
    BindClick(this, writeIdentButton, &MainWindow::onWriteIdentClicked);

    BindClick(this, clearGridButton, &MainWindow::onClearGridClicked);
    gradeGrid->setDrawCellHandler([this](int column, int row, const QRect& rect, GridDrawState state) {
        RunHandler([&] { onGradeGridDrawCell(gradeGrid, column, row, rect, state); });
    });
    // The handler changes the key in place. If it fails, the key becomes 0, the value the key
    // filters give for a discarded key, so a character that was not checked is not entered.
    gradeGrid->setKeyPressHandler([this](QObject* sender, QChar& key) {
        if (!RunHandler([&] { onGradeGridKeyPress(sender, key); }))
            key = QChar(0);
    });
    // Which cell it was does not matter: one edit makes the whole table unsaved.
    gradeGrid->setCellEditedHandler([this](int, int) { gradeTableUnsaved_ = true; });
    gradeGrid->setEditTextHandler([](int column, int, const QString& text) {
        return column == GradeNameColumn ? NameWithoutPadding(text) : text;
    });
    gradeGrid->setCellFaultHandler(
        [](int column, int, const QString& text) { return gradeCellFault(column, text); });
    gradeGrid->setSelectCellHandler(
        [this](int column, int row) { RunHandler([&] { onGradeGridSelectCell(gradeGrid, column, row); }); });

    BindClick(this, saveFileButton, &MainWindow::onSaveFileClicked);
    BindClick(this, loadFileButton, &MainWindow::onLoadFileClicked);

    BindClick(this, readFromInstrumentButton, &MainWindow::onReadFromInstrumentClicked);
    BindClick(this, writeToInstrumentButton, &MainWindow::onWriteToInstrumentClicked);
    BindClick(this, stopTransferButton, &MainWindow::onStopTransferClicked);

    BindClick(this, dtrBox, &MainWindow::onDtrClicked);
    BindClick(this, rtsBox, &MainWindow::onRtsClicked);
    BindClick(this, rawSendButton, &MainWindow::onRawSendClicked);
    BindClick(this, rawClearButton, &MainWindow::onRawClearClicked);
    BindClick(this, fileOutputBox, &MainWindow::onFileOutputClicked);
}

// Runs when the pages and panels are already in the window: setTabOrder needs both widgets in one
// window, and findChildren sees only what exists now, so a button made later would get no Latin
// shortcut.
void MainWindow::arrangeKeyboard()
{
    // The readings are the program's to write: Tab passes them by, and a click
    // still selects one for copying.
    for (QLineEdit* reading : {gradeNumberIndicator, gradeCountIndicator, ktIndicator, wmaxIndicator, ubIndicator,
                               temperatureIndicator, coefAIndicator, coefBIndicator, coefCIndicator, dtIndicator,
                               u1ZeroIndicator, u2ZeroIndicator, u1Indicator, u2Indicator, n1Indicator, n2Indicator,
                               n3Indicator, kIndicator})
        reading->setFocusPolicy(Qt::ClickFocus);

    // Reading order, page by page; Tab skips what the current page hides.
    QWidget* const order[] = {portNameBox, portButton,
                              // "Сорт нефти"
                              readFromInstrumentButton, writeToInstrumentButton, loadFileButton, saveFileButton,
                              clearGridButton, gradeGrid, stopTransferButton, accessCodeInput};
    // Each pair starts where the one before it ended, so the links join into one chain: the first
    // two calls put portButton after portNameBox and readFromInstrumentButton after portButton.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Each works while its button could be clicked: shown and enabled.
    const std::pair<QKeySequence, QToolButton*> shortcuts[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_O), loadFileButton},
        {QKeySequence(Qt::CTRL | Qt::Key_S), saveFileButton},
        {QKeySequence(Qt::Key_F5), readFromInstrumentButton},
    };
    for (const auto& [keys, button] : shortcuts) {
        // The shortcut belongs to the button, and Qt lets a shortcut work only while its parent
        // widget is visible and enabled, so F5 does nothing while another page is shown. The Latin
        // letters below depend on the same rule.
        auto* shortcut = new QShortcut(keys, button);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
    }
    // Recording starts and stops from every page.
    auto* recordShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    recordShortcut->setContext(Qt::WindowShortcut);
    // The shortcut belongs to the window and not to the button, so it works with the record page
    // hidden. click acts on a hidden button too, but does nothing on a disabled one.
    connect(recordShortcut, &QShortcut::activated, recordPage->recordButton, &QAbstractButton::click);

    // A Cyrillic Alt letter answers in the Latin layout too, as the toolkit's
    // own does: while its button is shown and enabled, pressed for a moment.
    // A button's caption may change, its letter does not.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        // The letter marked in "&Считать с влагомера" is the Cyrillic С, which shares its key with
        // the Latin C, so Alt+C clicks that button as well. "&Setup" is marked with a Latin
        // letter, gives an empty sequence and is passed over.
        const QKeySequence latin = LatinMnemonic(button->text());
        if (latin.isEmpty())
            continue;
        // Two buttons that can be shown at once must not share a letter, since Qt then reports an
        // ambiguous shortcut and does not send activated. "Открыть &порт" and "&Прервать обмен"
        // both give Alt+G, but they stand on different pages.
        auto* shortcut = new QShortcut(latin, button);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, button, &QAbstractButton::animateClick);
    }
    // A caption's letter takes the keyboard to its field, as the toolkit's own does.
    for (QLabel* caption : findChildren<QLabel*>()) {
        const QKeySequence latin = LatinMnemonic(caption->text());
        if (latin.isEmpty() || caption->buddy() == nullptr)
            continue;
        auto* shortcut = new QShortcut(latin, caption);
        shortcut->setContext(Qt::WindowShortcut);
        // The field is captured now and is also the connection's context, so the shortcut does not
        // follow a later setBuddy and is cut off if the field is destroyed.
        connect(shortcut, &QShortcut::activated, caption->buddy(),
                [field = caption->buddy()] { field->setFocus(Qt::ShortcutFocusReason); });
    }
}

void MainWindow::nameControls()
{
    // A screen reader names a field after the caption beside it.
    const std::pair<QLabel*, QWidget*> captioned[] = {
        {gradeNumberCaption, gradeNumberIndicator}, {gradeCountCaption, gradeCountIndicator},
        {ktCaption, ktIndicator},                   {wmaxCaption, wmaxIndicator},
        {ubCaption, ubIndicator},                   {temperatureCaption, temperatureIndicator},
        {coefACaption, coefAIndicator},             {coefBCaption, coefBIndicator},
        {coefCCaption, coefCIndicator},             {accessCodeCaption, accessCodeInput},
    };
    // Where a field has no accessible name of its own, Qt takes the text of the label whose buddy
    // it is. These captions have no underlined letter, so the buddy serves the naming alone and
    // adds no Alt key.
    for (const auto& [caption, field] : captioned)
        caption->setBuddy(field);
    // Named by what it is for, not by the port it holds now.
    portNameBox->setAccessibleName(QStringLiteral("Порт"));
    instrumentPicture->setAccessibleName(QStringLiteral("Влагомер"));
    gradeGrid->setAccessibleName(QStringLiteral("Таблица сортов"));
}
