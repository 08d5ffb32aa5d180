/*
 * Builds the main window in code and connects its controls to their handlers. The constructor
 * creates the controls with their first texts, then binds the handlers, and only then fills the
 * grade table, sets up the transfer and points the file dialogs at the Sorts folder. The visible
 * controls stand on two pages, while the service controls are created hidden beside them. Errors
 * in the handlers connected here are contained by RunHandler, whose result tells closing and grid
 * key presses whether the handler succeeded. On destruction the link is ended before the global
 * window pointer is cleared.
 */
#include "app/Unit1.h"

#include "app/ExceptionDisplay.h"
#include "app/HandlerBinding.h"
#include "app/Pictures.h"
#include "state/SharedState.h"
#include "app/SortsFolder.h"
#include "app/WindowFonts.h"
#include "platform/controls/DropDownComboBox.h"
#include "platform/controls/IndicatorEdit.h"
#include "grades/GradeTable.h"
#include "protocol/ExchangeScheduler.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <clocale>
#include <string_view>

namespace {

const QColor Blue(0, 0, 255);

// Returns the pointer with its own type, so a control can be created, named, placed and stored in
// one expression. Ownership stays with the parent given to the constructor; the geometry is x, y,
// width and height inside that parent.
template <class Control>
Control* Named(Control* control, const char* name, const QRect& geometry)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    // The widget hands out its palette as a constant reference, so the colour is changed in a copy
    // and set back; the other roles keep their values.
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

void SetBackground(QWidget* widget, const QColor& colour)
{
    SetColour(widget, QPalette::Window, colour);
    // A plain child widget paints no background of its own, so without this the Window colour
    // would have no effect.
    widget->setAutoFillBackground(true);
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    return Named(new QLabel(text, parent), name, geometry);
}

// The blue is set through WindowText, the role a label draws its text with. The default of 32
// pixels matches the font of the value fields beside the captions.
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
    // setText leaves the cursor at the end, which would scroll a text wider than its field to the
    // tail, as with 27 dashes in a 108-pixel field.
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

// Blue bold figures on black, dashes until the first status frame.
QLineEdit* ValueField(QWidget* parent, const char* name, const QRect& geometry, int hyphens)
{
    auto* edit = Named(new IndicatorEdit(parent), name, geometry);
    // Dressed before it gets its text, which is then laid out once.
    edit->setFont(SansFont(32, true));
    // A line edit fills its field with Base and draws its characters with Text, so the Window and
    // WindowText roles used for labels would not do here.
    SetColour(edit, QPalette::Base, Qt::black);
    SetColour(edit, QPalette::Text, Blue);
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
    // Auto-raise draws the button's frame only while the pointer is over it or it is pressed or
    // checked, which gives the flat look.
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
    RowHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), m_height(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width still comes from the text, so long port names are not cut by the hint; only
        // the height is replaced.
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

// Numbers are written and read with '.' whatever the user's regional settings.
void UseDecimalPoint()
{
    // On Unix the application object loads the user's locale into the C library when it is made,
    // so this has to run after that. It does, because a window cannot be made earlier.
    std::setlocale(LC_NUMERIC, "C");
    // Affects QLocale objects made without a locale from here on; those that already exist keep
    // theirs.
    QLocale::setDefault(QLocale::c());
}

void FillNumericKeys()
{
    // The set is emptied first and then holds exactly 14 characters: the point, both signs, ten
    // digits and backspace. Without backspace a key filter built on the set would refuse erasing.
    SharedState.NumericKeys.reset();
    // The view ends before the literal's closing zero, so code 0 does not enter the set. The cast
    // keeps the index from being negative where char is signed; '0' sets entry 48 and backspace
    // entry 8.
    for (char key : std::string_view(".+-0123456789\b"))
        SharedState.NumericKeys.set(static_cast<unsigned char>(key));
}

} // namespace

TForm1* Form1 = nullptr;

TForm1::TForm1()
    : OpenDialog1(this, "OpenDialog1", QFileDialog::AcceptOpen),
      SaveDialog1(this, "SaveDialog1", QFileDialog::AcceptSave)
{
    // Set before the building steps, so code they call can already reach the window through the
    // global pointer.
    Form1 = this;
    // Has to precede the steps below, which use the controls it creates.
    buildWindow();
    InstallLinkHandOvers();
    UseDecimalPoint();
    FillNumericKeys();
    // The inputs got their first dashes before their change handlers were connected, so no handler
    // has judged those texts yet; the flags therefore start at zero.
    SharedState.InputValid.fill(0);
    // These are disabled one by one although their panels are disabled too: enabling a panel does
    // not enable a child that was disabled itself. The casts give the list one element type.
    for (QWidget* control : {static_cast<QWidget*>(Label5), static_cast<QWidget*>(Label6),
                             static_cast<QWidget*>(Button1), static_cast<QWidget*>(CheckBox1),
                             static_cast<QWidget*>(CheckBox2)})
        control->setEnabled(false);
    writeGradeTableHeader();
    ResetGradeTable();
    buildTransfer();
    // Derived from the executable's path and not from the working directory:
    // /home/user/app/program gives /home/user/app/Sorts. The later steps read the stored path, so
    // it is set first.
    SharedState.SortsFolder = SortsFolderBeside(QCoreApplication::applicationFilePath());
    CreateSortsFolder(SharedState.SortsFolder);
    OpenDialog1.SetFolder(SharedState.SortsFolder);
    SaveDialog1.SetFolder(SharedState.SortsFolder);
}

TForm1::~TForm1()
{
    // Comes first, while the controls and the global pointer still exist for whatever ending the
    // link calls.
    EndLink();
    // The test leaves the pointer alone when another window has taken it over since this one was
    // made.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A handler that stops with an error never assigns this and leaves it true, so the result of
    // RunHandler is tested as well.
    bool mayClose = true;
    // A save that fails with an error keeps the window open as well.
    if (!RunHandler([&] { mayClose = MayCloseWithGradeTable(); }) || !mayClose) {
        event->ignore();
        return;
    }
    // Reached only once closing is allowed. The result is ignored, so an error in these last steps
    // does not keep the window open.
    RunHandler([&] { FormClose(this); });
    event->accept();
}

void TForm1::buildWindow()
{
    // Runs before the first font is asked for below, so that every font in this window is made
    // with the mapping in place.
    MapFontNames();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Влагомер 'эталонный мобильный "));
    setWindowIcon(WindowIcon());
    // The maximise hint is absent: the controls on the pages stand at fixed coordinates and would
    // not spread over a larger window.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Children without a font of their own inherit this one, such as the tab titles and the second
    // page. The first page and the status bar set 11 pixels for themselves.
    setFont(SansFont(32, true));
    SetBackground(this, Qt::black);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The pages keep the usual face colour; black is the window's own.
    SetColour(PageControl1, QPalette::Window, QApplication::palette().color(QPalette::Window));
    // Both pages are made without a parent; addTab takes them over, and they are deleted with the
    // tab widget.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet1->setFont(SansFont(11, false));
    SetColour(TabSheet1, QPalette::WindowText, Qt::black);
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Индикация"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Сорт нефти"));
    PageControl1->setCurrentIndex(0);

    StatusBar1 = new PanelStatusBar({140, 85, 50}, 21, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFont(SansFont(11, false));
    // Without this the status bar would inherit the black set on the window.
    SetBackground(StatusBar1, QApplication::palette().color(QPalette::Window));
    SetColour(StatusBar1, QPalette::WindowText, Qt::black);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch of 1 gives any extra height to the pages, while the status bar keeps its own.
    layout->addWidget(PageControl1, 1);
    layout->addWidget(StatusBar1);

    buildIndicationPage();
    buildGradePage();
    // Called after the pages exist: a child made later is stacked above earlier ones, so these
    // panels lie over the pages when shown.
    buildServicePanels();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(TickInterval);
    // The default coarse timer may be off by about five per cent of the interval.
    Timer1->setTimerType(Qt::PreciseTimer);
    // One start gives one tick, so ticks cannot repeat by themselves while a slow handler is still
    // at work. Building the window does not start the timer.
    Timer1->setSingleShot(true);

    // Follows all the filling above, so first texts and list entries set off no handlers, and
    // every pointer bound there is already set.
    bindHandlers();

    // The size has to be set before the move, which uses half of it. With an available area of
    // 1920 by 1040 at the origin, the centres are (959, 519) and (668, 323), so the window goes to
    // (291, 196).
    resize(1338, 647);
    if (const QScreen* shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

void TForm1::buildIndicationPage()
{
    QWidget* page = TabSheet1;

    lbWl = new AutoSizeLabel(QStringLiteral("W = "), QRect(184, 24, 132, 81), page);
    lbWl->setObjectName(QStringLiteral("lbWl"));
    lbWl->setFont(RobotoFont(67, true));
    SetColour(lbWl, QPalette::WindowText, Blue);
    SetBackground(lbWl, Qt::black);
    lb_connect = new AutoSizeLabel(QString(), QRect(400, 8, 5, 13), page);
    lb_connect->setObjectName(QStringLiteral("lb_connect"));
    lb_connect->setFont(SansFont(11, true));

    // Value fields stand in rows 72 pixels apart, at 112, 184, 256, 328, 400 and 472, with the
    // caption to the right on the same row. The three coefficient fields share the rows at 184,
    // 256 and 328, so moving a row means moving both columns.
    edPNumb = ValueField(page, "edPNumb", {13, 112, 108, 45}, 27);
    Label14 = Caption(page, "Label14", QStringLiteral("Номер сорта"), {136, 112, 203, 37});
    edPq = ValueField(page, "edPq", {13, 184, 108, 45}, 22);
    Label24 = Caption(page, "Label24", QStringLiteral("Кол-во сортов"), {136, 184, 220, 37});
    edKt = ValueField(page, "edKt", {13, 256, 108, 45}, 23);
    Label11 = Caption(page, "Label11", QStringLiteral("Kt"), {136, 256, 33, 37});
    edWmax = ValueField(page, "edWmax", {13, 328, 108, 45}, 28);
    Label12 = Caption(page, "Label12", QStringLiteral("Wmax"), {136, 328, 96, 37});
    edVb = ValueField(page, "edVb", {13, 400, 108, 45}, 26);
    Label10 = Caption(page, "Label10", QStringLiteral("Ub"), {136, 400, 44, 37});
    edTemper = ValueField(page, "edTemper", {13, 472, 108, 45}, 23);
    Label23 = Caption(page, "Label23", QStringLiteral("Температура"), {136, 472, 204, 37});
    edCoefA = ValueField(page, "edCoefA", {376, 184, 105, 45}, 26);
    Label7 = Caption(page, "Label7", QStringLiteral("Коэфф. А"), {552, 184, 146, 37});
    edCoefB = ValueField(page, "edCoefB", {377, 256, 104, 45}, 23);
    Label8 = Caption(page, "Label8", QStringLiteral("Коэфф. В"), {552, 256, 145, 37});
    edCoefC = ValueField(page, "edCoefC", {378, 328, 103, 45}, 23);
    Label29 = Caption(page, "Label29", QStringLiteral("Коэфф. С"), {552, 328, 147, 37});
    Label9 = Caption(page, "Label9", QStringLiteral("ОРВИКС"), {464, 472, 208, 46}, 40);

    // Shown from its top-left corner at its own size: the last 3 columns fall outside.
    Image1 = Label(page, "Image1", QString(), {792, 40, 457, 305});
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap::fromImage(InstrumentPicture()));

    auto* portList = Named(new DropDownComboBox(page), "ComboBox1", {880, 376, 265, 45});
    // Runs each time the list is about to open, so the eight names added below are only what the
    // box starts with. The local pointer keeps the derived type that declares this signal.
    connect(portList, &DropDownComboBox::AboutToDropDown, this, [this] { RunHandler([this] { RefreshPortList(); }); });
    ComboBox1 = portList;
    // Lets the user type a port name that is not in the list.
    ComboBox1->setEditable(true);
    ComboBox1->setFont(SansFont(32, true));
    // Text colours what is typed and listed, ButtonText the parts a style draws like a button;
    // both are needed for blue under different styles.
    SetColour(ComboBox1, QPalette::Text, Blue);
    SetColour(ComboBox1, QPalette::ButtonText, Blue);
    // The box does not take ownership of a delegate, so it is also passed as the parent and
    // deletes it.
    ComboBox1->setItemDelegate(new RowHeightDelegate(37, ComboBox1));
    ComboBox1->addItems({QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4"),
                         QStringLiteral("COM5"), QStringLiteral("COM6"), QStringLiteral("COM7"),
                         QStringLiteral("COM15")});
    // On an editable box this sets the text of the edit line and does not select an entry.
    ComboBox1->setCurrentText(QStringLiteral("COM1"));

    SpeedButton1 = FlatButton(page, "SpeedButton1", QStringLiteral("Открыть порт"), {880, 416, 265, 57},
                              ButtonPicture(QStringLiteral("SpeedButton1")), 14);
    // A click flips the checked state before the click handler runs, so the handler sees the new
    // state.
    SpeedButton1->setCheckable(true);
    SpeedButton1->setFont(SansFont(32, true));
    SetColour(SpeedButton1, QPalette::ButtonText, Blue);

    // Hidden: service values and the calibration inputs.
    edDt = Edit(page, "edDt", Hyphens(27), {16, 540, 80, 21});
    edU1_Z = Edit(page, "edU1_Z", Hyphens(29), {104, 540, 80, 21});
    edU2_Z = Edit(page, "edU2_Z", Hyphens(27), {192, 540, 80, 21});
    edU1 = Edit(page, "edU1", Hyphens(22), {280, 540, 80, 21});
    edU2 = Edit(page, "edU2", Hyphens(27), {368, 540, 80, 21});
    edN1 = Edit(page, "edN1", QStringLiteral("---"), {456, 540, 80, 21});
    edN2 = Edit(page, "edN2", QStringLiteral("---"), {544, 540, 80, 21});
    edN3 = Edit(page, "edN3", QStringLiteral("---"), {632, 540, 80, 21});
    edK = Edit(page, "edK", QStringLiteral("---"), {720, 540, 80, 21});
    edS = Edit(page, "edS", QStringLiteral("---"), {808, 540, 60, 21});
    edM = Edit(page, "edM", QStringLiteral("---"), {872, 540, 60, 21});
    edY = Edit(page, "edY", QStringLiteral("---"), {936, 540, 60, 21});
    edC = Edit(page, "edC", QStringLiteral("---"), {1000, 540, 60, 21});
    Button4 = Button(page, "Button4", QStringLiteral("Копировать---->>>"), {1064, 540, 120, 25});
    Button5 = Button(page, "Button5", QStringLiteral("Ввести"), {1188, 540, 75, 25});
    // Unlike the dashed fields, the three inputs of this row start with text that reads as a
    // number.
    edDtIn = Edit(page, "edDtIn", QStringLiteral("0.0"), {16, 568, 80, 21});
    edU1_ZIn = Edit(page, "edU1_ZIn", QStringLiteral("0"), {104, 568, 80, 21});
    edU2_ZIn = Edit(page, "edU2_ZIn", QStringLiteral("0"), {192, 568, 80, 21});
    btCopyZ = Button(page, "btCopyZ", QStringLiteral("--------->Копировать--------->"), {280, 568, 200, 25});
    btZInp = Button(page, "btZInp", QStringLiteral("Ввести"), {488, 568, 75, 25});
    btTabClear = Button(page, "btTabClear", QStringLiteral("Очистить таблицу"), {572, 568, 120, 25});

    const QString serviceCaptions[] = {QStringLiteral("DeltaT"), QStringLiteral("U1_Z"),  QStringLiteral("N1"),
                                       QStringLiteral("U1"),     QStringLiteral("N2"),    QStringLiteral("U2"),
                                       QStringLiteral("Сер. №"), QStringLiteral("Месяц"), QStringLiteral("Год"),
                                       QStringLiteral("Год")};
    // The array holds the addresses of the member pointers, so the loop below stores each new
    // label in its member. An entry must keep the same position in all three arrays, or a member
    // gets another label's name and caption.
    QLabel** serviceLabels[] = {&Label13, &Label15, &Label19, &Label20, &Label21,
                                &Label22, &Label25, &Label26, &Label27, &Label28};
    const char* serviceNames[] = {"Label13", "Label15", "Label19", "Label20", "Label21",
                                  "Label22", "Label25", "Label26", "Label27", "Label28"};
    // The count of 10 must match the arrays. Label i starts at 16 + 88 * i, from 16 for the first
    // to 808 for the last.
    for (int i = 0; i < 10; ++i)
        *serviceLabels[i] = Label(page, serviceNames[i], serviceCaptions[i], {16 + 88 * i, 524, 80, 13});

    GroupBox4 = GroupBox(page, "GroupBox4", QStringLiteral("Загружаемые"), {500, 8, 280, 170});
    Label17 = Label(GroupBox4, "Label17", QStringLiteral("Принято"), {8, 16, 60, 13});
    Label18 = Label(GroupBox4, "Label18", QStringLiteral("Задано"), {150, 16, 60, 13});
    // The position in this list becomes the input's tag: the A, B and C inputs get 0, 1 and 2,
    // edKtIn 3, edWmaxIn 4 and edVbIn 5. Reordering it changes the tags.
    QLineEdit** inputs[] = {&edCoeffAIn, &edCoeffBIn, &edCoeffCIn, &edKtIn, &edWmaxIn, &edVbIn};
    const char* inputNames[] = {"edCoeffAIn", "edCoeffBIn", "edCoeffCIn", "edKtIn", "edWmaxIn", "edVbIn"};
    const int inputHyphens[] = {21, 26, 21, 25, 27, 21};
    // The three arrays have six entries each, so the constant may not exceed six. Inputs are 20
    // pixels apart: tag 0 stands at 32 and tag 5 at 132, ending at 151 inside the 170-pixel box.
    for (int tag = 0; tag < CalibrationInputCount; ++tag) {
        QLineEdit* input = Edit(GroupBox4, inputNames[tag], Hyphens(inputHyphens[tag]), {150, 32 + 20 * tag, 80, 19});
        // One change handler serves all these inputs and is given the input itself; the tag
        // travels with it as a dynamic property.
        input->setProperty("Tag", tag);
        *inputs[tag] = input;
    }
    btCopy = Button(GroupBox4, "btCopy", QStringLiteral("-------------->Копировать --------------->"),
                    {8, 32, 138, 25});
    btInpA = Button(GroupBox4, "btInpA", QStringLiteral("Только А"), {8, 62, 75, 25});
    btSetup = Button(GroupBox4, "btSetup", QStringLiteral("Setup"), {8, 92, 75, 25});
    GroupBox5 = GroupBox(GroupBox4, "GroupBox5", QStringLiteral(" "), {8, 120, 100, 45});
    btInpAll = Button(GroupBox5, "btInpAll", QStringLiteral("Ввести все"), {8, 14, 84, 25});
    // Hides the children along with the box without marking them hidden, so one show of the box
    // brings them all back, the inner box included.
    GroupBox4->hide();

    GroupBox1 = GroupBox(page, "GroupBox1", QStringLiteral("Настройки порта"), {500, 180, 280, 100});
    Label1 = Label(GroupBox1, "Label1", QStringLiteral("Номер порта"), {8, 18, 80, 13});
    Label2 = Label(GroupBox1, "Label2", QStringLiteral("Скорость передачи"), {8, 44, 110, 13});
    ComboBox2 = Named(new QComboBox(GroupBox1), "ComboBox2", {130, 40, 100, 21});
    ComboBox2->addItems({QStringLiteral("110"), QStringLiteral("300"), QStringLiteral("600"), QStringLiteral("1200"),
                         QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
                         QStringLiteral("14400"), QStringLiteral("19200"), QStringLiteral("38400"),
                         QStringLiteral("56000"), QStringLiteral("57600"), QStringLiteral("115200")});
    // Counting from 0, entry 6 is 9600. Adding a speed before it would shift the default.
    ComboBox2->setCurrentIndex(6);
    CheckBox1 = CheckBox(GroupBox1, "CheckBox1", QStringLiteral("DTR"), {8, 70, 60, 17});
    CheckBox2 = CheckBox(GroupBox1, "CheckBox2", QStringLiteral("RTS"), {80, 70, 60, 17});
    GroupBox1->hide();
    // Hidden and disabled are separate states: whoever shows this panel must also enable it.
    GroupBox1->setEnabled(false);

    // These stand directly on the page, with no box around them, so each is hidden by itself. A
    // control hidden this way stays hidden when the page is shown. The explicit list type turns
    // the different control pointers into QWidget pointers.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{edDt,     edU1_Z, edU2_Z,  edU1,    edU2,      edN1,      edN2,
                                         edN3,     edK,    edS,     edM,     edY,       edC,       Button4,
                                         Button5,  edDtIn, edU1_ZIn, edU2_ZIn, btCopyZ, btZInp,    btTabClear,
                                         Label13,  Label15, Label19, Label20, Label21,  Label22,   Label25,
                                         Label26,  Label27, Label28})
        hidden->hide();
}

void TForm1::buildGradePage()
{
    QWidget* page = TabSheet2;

    // The picture is looked up by the same name the button carries, here and for the other buttons
    // of this page, so renaming one means renaming its picture key too.
    btInp = FlatButton(page, "btInp", QStringLiteral("Считать с влагомера"), {32, 24, 305, 41},
                       ButtonPicture(QStringLiteral("btInp")), 16);
    sbtLoad = FlatButton(page, "sbtLoad", QStringLiteral("Записать во влагомер"), {376, 24, 313, 41},
                         ButtonPicture(QStringLiteral("sbtLoad")), 16);
    sbtInput = FlatButton(page, "sbtInput", QStringLiteral("Загрузить с ПК"), {720, 24, 281, 41},
                          ButtonPicture(QStringLiteral("sbtInput")), 16);
    sbtSave = FlatButton(page, "sbtSave", QStringLiteral("Сохранить на ПК"), {1040, 24, 265, 41},
                         ButtonPicture(QStringLiteral("sbtSave")), 16);
    for (QToolButton* button : {btInp, sbtLoad, sbtInput, sbtSave})
        button->setFont(SansFont(24, true));

    StringGrid1 = Named(new StringGrid(GradeTableColumns, GradeTableRows, page), "StringGrid1", {32, 96, 1025, 473});
    // The widths add up to 986 of the grid's 1025 pixels, which leaves 39 for the frame, the lines
    // and a scroll bar.
    StringGrid1->setColumnWidths({120, 315, 188, 182, 181});
    StringGrid1->setRowHeights(40);

    Label58 = new AutoSizeLabel(QString(), QRect(1080, 168, 7, 24), page);
    Label58->setObjectName(QStringLiteral("Label58"));
    Label58->setFont(SansFont(19, true));
    SetColour(Label58, QPalette::WindowText, Qt::white);
    // The page has the usual light face, so the white text needs a black fill of its own to be
    // readable.
    SetBackground(Label58, Qt::black);
    stopTransferButton = Button(page, "btStopTransfer", QStringLiteral("Прервать обмен"), {1080, 110, 220, 40});
    stopTransferButton->setFont(SansFont(16, true));
    // Needs its own call to appear; showing the page does not bring it up.
    stopTransferButton->hide();
    Label42 = Label(page, "Label42", QStringLiteral("Код доступа"), {1104, 232, 125, 24});
    Label42->setFont(SansFont(19, true));
    SetBackground(Label42, Qt::white);
    edIdP = Edit(page, "edIdP", QStringLiteral("0"), {1104, 256, 125, 32});
    edIdP->setFont(SansFont(19, true));

    // Hidden: the clear button and the staging lists.
    sbtClear = FlatButton(page, "sbtClear", QStringLiteral("Очистить"), {1080, 320, 160, 41},
                          ButtonPicture(QStringLiteral("sbtClear")), 16);
    sbtClear->setFont(SansFont(24, true));
    Memo2 = Memo(page, "Memo2", {1080, 370, 200, 60});
    // Without wrapping, one entry stays one visible line, and long ones are reached by the scroll
    // bar.
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextList** lists[] = {&Memo3, &Memo4, &Memo5, &Memo6};
    const char* listNames[] = {"Memo3", "Memo4", "Memo5", "Memo6"};
    // The four lists are 45 wide and start at 1080, 1130, 1180 and 1230, which leaves 5 pixels
    // between them. Each starts with a single empty line.
    for (int i = 0; i < 4; ++i) {
        *lists[i] = Memo(page, listNames[i], {1080 + 50 * i, 440, 45, 60});
        (*lists[i])->setLineWrapMode(QPlainTextEdit::NoWrap);
        (*lists[i])->setLines({QString()});
    }
    Label57 = Label(page, "Label57", QStringLiteral("Label57"), {1080, 510, 60, 13});
    Button2 = Button(page, "Button2", QStringLiteral("Button2"), {1150, 510, 75, 25});
    Button2->setEnabled(false);
    for (QWidget* hidden : std::initializer_list<QWidget*>{sbtClear, Memo2, Memo3, Memo4, Memo5, Memo6, Label57, Button2})
        hidden->hide();
}

// The raw-transfer and file-output panels sit on the window itself, outside the pages.
void TForm1::buildServicePanels()
{
    // Its parent is the window, but it is not added to the window's layout, so it keeps this
    // geometry when the window is resized.
    GroupBox2 = GroupBox(this, "GroupBox2", QStringLiteral("Передача данных"), {8, 60, 400, 300});
    Label3 = Label(GroupBox2, "Label3", QStringLiteral("Введите данные для передачи"), {8, 20, 200, 13});
    Edit1 = Edit(GroupBox2, "Edit1", QString(), {8, 36, 380, 21});
    // The limit holds for typed, pasted and program-set text alike; whatever goes beyond 254
    // characters is cut.
    Edit1->setMaxLength(254);
    Label4 = Label(GroupBox2, "Label4", QStringLiteral("Принятые данные:"), {8, 64, 200, 13});
    Memo1 = Memo(GroupBox2, "Memo1", {8, 80, 380, 170});
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Button1 = Button(GroupBox2, "Button1", QStringLiteral("Передать"), {8, 260, 90, 25});
    Button3 = Button(GroupBox2, "Button3", QStringLiteral("Очистка поля"), {110, 260, 90, 25});

    GroupBox3 = GroupBox(this, "GroupBox3", QStringLiteral("Запись в файл"), {420, 60, 250, 90});
    Label5 = Label(GroupBox3, "Label5", QStringLiteral("Имя файла:"), {8, 20, 70, 13});
    Label6 = Label(GroupBox3, "Label6", QStringLiteral("test.txt"), {80, 20, 70, 13});
    CheckBox3 = CheckBox(GroupBox3, "CheckBox3", QStringLiteral("Сохранить в файл"), {8, 50, 150, 17});

    // Using one of these panels takes two steps, showing and enabling. Button1, Label5 and Label6
    // need enabling on their own besides, as the constructor disables them individually.
    for (QGroupBox* panel : {GroupBox2, GroupBox3}) {
        panel->hide();
        panel->setEnabled(false);
    }
}

// To be called once, after all controls exist: a second call would add second connections, and the
// directly connected signals would then run their handlers twice.
void TForm1::bindHandlers()
{
    BindClick(this, SpeedButton1, &TForm1::SpeedButton1Click);
    connect(Timer1, &QTimer::timeout, this, [this] { RunHandler([&] { Timer1Fired(); }); });

    // Eleven indicators share one key handler. Read-only still allows selecting and copying, and
    // the program can go on setting their text.
    for (QLineEdit* indicator : {edPNumb, edPq, edKt, edWmax, edVb, edCoefA, edCoefB, edCoefC, edDt, edU1_Z, edU2_Z}) {
        BindKeyPress(this, indicator, &TForm1::edCoefAKeyPress);
        // Only the program writes these: no paste, cut, delete or drop either.
        indicator->setReadOnly(true);
    }

    for (QLineEdit* input : {edCoeffAIn, edCoeffBIn, edCoeffCIn, edKtIn, edWmaxIn, edVbIn}) {
        // textChanged also fires when the program sets the text, unlike textEdited, so copied
        // values go through the same handler as typed ones. The input is captured by value because
        // the loop variable is gone when the signal arrives.
        connect(input, &QLineEdit::textChanged, this,
                [this, input] { RunHandler([&] { edCoeffAInChange(input); }); });
        BindKeyPress(this, input, &TForm1::edCoeffAInKeyPress);
    }
    BindClick(this, btCopy, &TForm1::btCopyClick);
    BindClick(this, btInpA, &TForm1::btInpAClick);
    BindClick(this, btInpAll, &TForm1::btInpAllClick);
    BindClick(this, btSetup, &TForm1::btSetupClick);
    BindClick(this, btTabClear, &TForm1::btTabClearClick);
    BindClick(this, btCopyZ, &TForm1::btCopyZClick);
    BindClick(this, btZInp, &TForm1::btZInpClick);
    BindClick(this, Button4, &TForm1::Button4Click);
    BindClick(this, Button5, &TForm1::Button5Click);

    BindClick(this, sbtClear, &TForm1::sbtClearClick);
    // The inner lambda may borrow the arguments by reference because RunHandler runs it before
    // returning. An error while painting ends there and does not pass through the grid's paint
    // code.
    StringGrid1->setDrawCellHandler([this](int column, int row, const QRect& rect, GridDrawState state) {
        RunHandler([&] { StringGrid1DrawCell(StringGrid1, column, row, rect, state); });
    });
    // The key comes by reference, so the handler can change or drop it. If the handler fails, the
    // key is cleared to 0 and the unchecked character is not passed on.
    StringGrid1->setKeyPressHandler([this](QObject* sender, QChar& key) {
        if (!RunHandler([&] { StringGrid1KeyPress(sender, key); }))
            key = QChar(0);
    });
    // The cell's position is ignored: one flag stands for the whole table, whichever cell was
    // edited.
    StringGrid1->setCellEditedHandler([this](int, int) { gradeTableUnsaved_ = true; });
    StringGrid1->setSelectCellHandler(
        [this](int column, int row) { RunHandler([&] { StringGrid1SelectCell(StringGrid1, column, row); }); });

    BindClick(this, sbtSave, &TForm1::sbtSaveClick);
    BindClick(this, sbtInput, &TForm1::sbtInputClick);

    BindClick(this, btInp, &TForm1::btInpClick);
    BindClick(this, sbtLoad, &TForm1::sbtLoadClick);
    BindClick(this, stopTransferButton, &TForm1::onStopTransferClicked);

    // These controls belong to the three panels that start hidden and disabled. Binding them here
    // once means that showing and enabling a panel later needs no further connections.
    BindClick(this, CheckBox1, &TForm1::CheckBox1Click);
    BindClick(this, CheckBox2, &TForm1::CheckBox2Click);
    BindClick(this, Button1, &TForm1::Button1Click);
    BindClick(this, Button3, &TForm1::Button3Click);
    BindClick(this, CheckBox3, &TForm1::CheckBox3Click);
}
