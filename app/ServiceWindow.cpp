#include "app/ServiceWindow.h"

#include "app/Unit1.h"
#include "app/WindowFonts.h"
#include "state/SharedState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A caption of the service window's own, for a field that has no hidden label.
QLabel* Caption(const QString& text)
{
    return new QLabel(text);
}

QGroupBox* Section(const char* name, const QString& caption)
{
    auto* section = new QGroupBox(caption);
    section->setObjectName(QLatin1String(name));
    return section;
}

void Reveal(std::initializer_list<QWidget*> controls)
{
    for (QWidget* control : controls)
        control->show();
}

} // namespace

TServiceWindow::TServiceWindow(TForm1& form) : QWidget(&form, Qt::Window)
{
    setObjectName(QStringLiteral("ServiceWindow"));
    setWindowTitle(QStringLiteral("Сервисный режим"));
    setWindowIcon(form.windowIcon());
    // The font of the indication page, where most of these controls live.
    setFont(SansFont(11, false));

    auto* commands = new QVBoxLayout;
    commands->addWidget(buildCalibration(form));
    commands->addWidget(buildZeroSettings(form));
    commands->addWidget(buildIdentification(form));
    commands->addWidget(buildTableClearing(form));
    commands->addStretch(1);

    layOutPortSettings(form);
    layOutRawTransfer(form);
    layOutFileOutput(form);
    auto* panels = new QVBoxLayout;
    panels->addWidget(form.GroupBox1);
    panels->addWidget(form.GroupBox2, 1);
    panels->addWidget(form.GroupBox3);

    auto* columns = new QHBoxLayout(this);
    columns->addLayout(commands);
    columns->addLayout(panels, 1);

    // Room for the widest value shown or typed: a five-digit reading, a
    // signed coefficient with its three decimals.
    const int valueWidth = fontMetrics().horizontalAdvance(QStringLiteral("-00000.000")) + 12;
    for (QLineEdit* field : findChildren<QLineEdit*>())
        field->setMinimumWidth(valueWidth);

    // Within reach here, the panels are enabled; their controls keep the
    // states that start-up and the port give them.
    for (QGroupBox* panel : {form.GroupBox1, form.GroupBox2, form.GroupBox3}) {
        panel->setEnabled(true);
        panel->show();
    }
}

// "Загружаемые": copy the received values across, edit them, write them.
QWidget* TServiceWindow::buildCalibration(TForm1& form)
{
    QGroupBox* group = form.GroupBox4;
    auto* grid = new QGridLayout(group);
    grid->addWidget(form.Label17, 0, 0);
    grid->addWidget(form.btCopy, 0, 1);
    grid->addWidget(form.Label18, 0, 2);
    const QString captions[] = {QStringLiteral("Коэфф. А"), QStringLiteral("Коэфф. В"), QStringLiteral("Коэфф. С"),
                                QStringLiteral("Kt"),       QStringLiteral("Wmax"),     QStringLiteral("Ub")};
    QLineEdit* inputs[] = {form.edCoeffAIn, form.edCoeffBIn, form.edCoeffCIn, form.edKtIn, form.edWmaxIn, form.edVbIn};
    for (int tag = 0; tag < CalibrationInputCount; ++tag) {
        QLabel* caption = Caption(captions[tag]);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(caption, 1 + tag, 1);
        grid->addWidget(inputs[tag], 1 + tag, 2);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(form.btSetup);
    buttons->addWidget(form.btInpA);
    auto* setAll = new QHBoxLayout(form.GroupBox5);
    setAll->addWidget(form.btInpAll);
    buttons->addWidget(form.GroupBox5);
    grid->addLayout(buttons, 1 + CalibrationInputCount, 0, 1, 3);
    group->show();
    return group;
}

// Dt and the zero levels as the instrument reports them, and as they are to
// be written.
QWidget* TServiceWindow::buildZeroSettings(TForm1& form)
{
    QGroupBox* group = Section("ZeroSettings", QStringLiteral("Установка нуля"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(form.Label13, 0, 0);
    grid->addWidget(form.edDt, 0, 1);
    grid->addWidget(form.edDtIn, 0, 3);
    grid->addWidget(form.Label15, 1, 0);
    grid->addWidget(form.edU1_Z, 1, 1);
    grid->addWidget(form.edU1_ZIn, 1, 3);
    grid->addWidget(Caption(QStringLiteral("U2_Z")), 2, 0);
    grid->addWidget(form.edU2_Z, 2, 1);
    grid->addWidget(form.edU2_ZIn, 2, 3);
    grid->addWidget(form.btCopyZ, 0, 2, 3, 1);
    grid->addWidget(form.btZInp, 3, 3);
    grid->addWidget(form.Label20, 4, 0);
    grid->addWidget(form.edU1, 4, 1);
    grid->addWidget(form.Label22, 5, 0);
    grid->addWidget(form.edU2, 5, 1);
    Reveal({form.Label13, form.edDt, form.edDtIn, form.Label15, form.edU1_Z, form.edU1_ZIn, form.edU2_Z,
            form.edU2_ZIn, form.btCopyZ, form.btZInp, form.Label20, form.edU1, form.Label22, form.edU2});
    return group;
}

// Serial number, month, year and access code; the copy button takes them
// from the readings N1, N2, N3 and K.
QWidget* TServiceWindow::buildIdentification(TForm1& form)
{
    QGroupBox* group = Section("Identification", QStringLiteral("Идентификация"));
    auto* grid = new QGridLayout(group);
    QWidget* const readingCaptions[] = {form.Label19, form.Label21, Caption(QStringLiteral("N3")),
                                        Caption(QStringLiteral("K"))};
    QLineEdit* const readings[] = {form.edN1, form.edN2, form.edN3, form.edK};
    QWidget* const valueCaptions[] = {form.Label25, form.Label26, form.Label27,
                                      Caption(QStringLiteral("Код доступа"))};
    QLineEdit* const values[] = {form.edS, form.edM, form.edY, form.edC};
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(readingCaptions[row], row, 0);
        grid->addWidget(readings[row], row, 1);
        grid->addWidget(valueCaptions[row], row, 3);
        grid->addWidget(values[row], row, 4);
        Reveal({readingCaptions[row], readings[row], valueCaptions[row], values[row]});
    }
    grid->addWidget(form.Button4, 0, 2, 4, 1);
    grid->addWidget(form.Button5, 4, 4);
    Reveal({form.Button4, form.Button5});
    return group;
}

QWidget* TServiceWindow::buildTableClearing(TForm1& form)
{
    QGroupBox* group = Section("TableClearing", QStringLiteral("Таблица сортов во влагомере"));
    auto* row = new QHBoxLayout(group);
    row->addWidget(form.btTabClear);
    row->addStretch(1);
    form.btTabClear->show();
    return group;
}

void TServiceWindow::layOutPortSettings(TForm1& form)
{
    auto* grid = new QGridLayout(form.GroupBox1);
    grid->addWidget(form.Label1, 0, 0);
    grid->addWidget(form.Label2, 1, 0);
    grid->addWidget(form.ComboBox2, 1, 1);
    grid->addWidget(form.CheckBox1, 2, 0);
    grid->addWidget(form.CheckBox2, 2, 1);
}

void TServiceWindow::layOutRawTransfer(TForm1& form)
{
    auto* grid = new QGridLayout(form.GroupBox2);
    grid->addWidget(form.Label3, 0, 0, 1, 2);
    grid->addWidget(form.Edit1, 1, 0, 1, 2);
    grid->addWidget(form.Label4, 2, 0, 1, 2);
    grid->addWidget(form.Memo1, 3, 0, 1, 2);
    grid->addWidget(form.Button1, 4, 0);
    grid->addWidget(form.Button3, 4, 1);
    grid->setRowStretch(3, 1);
}

void TServiceWindow::layOutFileOutput(TForm1& form)
{
    auto* grid = new QGridLayout(form.GroupBox3);
    grid->addWidget(form.Label5, 0, 0);
    grid->addWidget(form.Label6, 0, 1);
    grid->addWidget(form.CheckBox3, 1, 0, 1, 2);
}

void TForm1::OpenServiceWindow()
{
    if (!ServiceWindow)
        ServiceWindow = new TServiceWindow(*this);
    ServiceWindow->show();
}
