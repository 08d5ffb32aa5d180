#include "app/RecordPage.h"

#include "app/HandlerBinding.h"
#include "app/WarningBox.h"
#include "app/WindowFonts.h"
#include "record/JournalReading.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

const char* const StartText = "Начать &запись";
const char* const StopText = "Остановить &запись";

template <class Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

RecordReading ReadingOf(StatusBytes frame)
{
    RecordReading reading;
    reading.Time = RecordTime::Now();
    reading.W = ReadingValue(frame, Reading::W);
    reading.Temperature = ReadingValue(frame, Reading::Temperature);
    reading.Grade = static_cast<int>(ReadingValue(frame, Reading::GradeNumber));
    reading.A = ReadingValue(frame, Reading::A);
    reading.B = ReadingValue(frame, Reading::B);
    reading.C = ReadingValue(frame, Reading::C);
    return reading;
}

QString Figure(double value, int decimals)
{
    return std::isnan(value) ? QStringLiteral("—") : QString::number(value, 'f', decimals);
}

QString TimeText(const RecordTime& time)
{
    return time.Local().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

RecordPage::RecordPage(RememberedChoices choices, std::function<bool()> portOpen, QWidget* parent)
    : QWidget(parent), choices_(std::move(choices)), portOpen_(std::move(portOpen))
{
    build();
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setInterval(RefreshIntervalMs);
    connect(refreshTimer_, &QTimer::timeout, this, [this] {
        // A running record's plot moves on with the clock, readings or not.
        if (changed_ || record_.Running())
            RunHandler([this] { refresh(); });
    });
    BindClick(this, recordButton, &RecordPage::onRecordClicked);
    BindClick(this, newSampleButton, &RecordPage::onNewSampleClicked);
    BindClick(this, saveButton, &RecordPage::onSaveClicked);
    for (QRadioButton* button : {lastMinutesButton, wholeRecordButton})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                RunHandler([this] {
                    plot->setWholeRecord(wholeRecordButton->isChecked());
                    refresh();
                });
        });
    connect(samplesTable, &QTableWidget::currentCellChanged, this, [this](int row) {
        plot->setMarkedSample(row >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(row)) : std::nullopt);
        changed_ = true;
    });
    connect(operatorInput, &QLineEdit::editingFinished, this,
            [this] { choices_.SetOperator(operatorInput->text().trimmed()); });
    plot->readoutChanged = [this](const QString& text) { readoutLine->setText(text); };
    plot->setRecord(&record_);
    operatorInput->setText(choices_.Operator());
    showState();
}

void RecordPage::build()
{
    setObjectName(QStringLiteral("RecordPage"));
    setFont(SansFont(16, false));
    const QFont bold = SansFont(16, true);

    recordButton = Named(new QPushButton(QString::fromUtf8(StartText), this), "btRecord");
    recordButton->setCheckable(true);
    recordButton->setToolTip(QStringLiteral("Ctrl+R"));
    sampleCaption = Named(new QLabel(QStringLiteral("Про&ба"), this), "lbSample");
    sampleInput = Named(new QLineEdit(QStringLiteral("1"), this), "edSample");
    sampleInput->setMaxLength(64);
    newSampleButton = Named(new QPushButton(QStringLiteral("&Новая проба"), this), "btNewSample");
    operatorCaption = Named(new QLabel(QStringLiteral("&Оператор"), this), "lbOperator");
    operatorInput = Named(new QLineEdit(this), "edOperator");
    operatorInput->setMaxLength(64);
    saveButton = Named(new QPushButton(QStringLiteral("&Сохранить запись…"), this), "btSaveRecord");
    for (QWidget* control : std::initializer_list<QWidget*>{recordButton, newSampleButton, saveButton, sampleCaption,
                                                           operatorCaption})
        control->setFont(bold);
    sampleCaption->setBuddy(sampleInput);
    operatorCaption->setBuddy(operatorInput);

    plot = Named(new RecordPlot(this), "RecordPlot");
    lastMinutesButton = Named(new QRadioButton(QStringLiteral("Последние &10 минут"), this), "rbLastMinutes");
    wholeRecordButton = Named(new QRadioButton(QStringLiteral("&Вся запись"), this), "rbWholeRecord");
    lastMinutesButton->setChecked(true);
    auto* span = new QButtonGroup(this);
    span->addButton(lastMinutesButton);
    span->addButton(wholeRecordButton);
    readoutLine = Named(new QLabel(this), "lbReadout");
    readoutLine->setTextInteractionFlags(Qt::TextSelectableByMouse);

    samplesTable = Named(new QTableWidget(0, ColumnCount, this), "SamplesTable");
    samplesTable->setHorizontalHeaderLabels({QStringLiteral("Проба"), QStringLiteral("Начало"),
                                             QStringLiteral("Конец"), QStringLiteral("n"),
                                             QStringLiteral("W ср., %"), QStringLiteral("СКО W, %"),
                                             QStringLiteral("W мин., %"), QStringLiteral("W макс., %"),
                                             QStringLiteral("t ср., °C")});
    samplesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    samplesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    samplesTable->setSelectionMode(QAbstractItemView::SingleSelection);
    samplesTable->verticalHeader()->hide();
    samplesTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    samplesTable->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Interactive);
    samplesTable->setColumnWidth(NameColumn, 260);
    samplesTable->setFixedHeight(170);
    samplesTable->setTabKeyNavigation(false);
    comparison = new RecordComparison(samplesTable, choices_, RecordJournalFolder(), this);
    for (QWidget* control : std::initializer_list<QWidget*>{comparison->permittedErrorCaption,
                                                           comparison->saveProtocolButton})
        control->setFont(bold);

    stateLine = Named(new QLabel(this), "lbRecordState");
    stateLine->setWordWrap(true);
    stateLine->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // What a screen reader calls them, beside their captions.
    recordButton->setAccessibleDescription(QStringLiteral("Ctrl+R"));
    plot->setAccessibleName(QStringLiteral("График W и температуры"));
    readoutLine->setAccessibleName(QStringLiteral("Значения под указателем"));
    samplesTable->setAccessibleName(QStringLiteral("Пробы"));
    stateLine->setAccessibleName(QStringLiteral("Состояние записи"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(recordButton);
    controls->addSpacing(16);
    controls->addWidget(sampleCaption);
    controls->addWidget(sampleInput, 1);
    controls->addWidget(newSampleButton);
    controls->addSpacing(16);
    controls->addWidget(operatorCaption);
    controls->addWidget(operatorInput, 1);
    controls->addSpacing(16);
    controls->addWidget(saveButton);
    auto* plotControls = new QHBoxLayout;
    plotControls->addWidget(lastMinutesButton);
    plotControls->addWidget(wholeRecordButton);
    plotControls->addSpacing(24);
    plotControls->addWidget(readoutLine, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 8);
    layout->addLayout(controls);
    layout->addWidget(plot, 1);
    layout->addLayout(plotControls);
    layout->addWidget(samplesTable);
    auto* protocolControls = new QHBoxLayout;
    protocolControls->addWidget(comparison->permittedErrorCaption);
    protocolControls->addWidget(comparison->permittedErrorInput);
    protocolControls->addSpacing(16);
    protocolControls->addWidget(comparison->saveProtocolButton);
    protocolControls->addSpacing(16);
    protocolControls->addWidget(comparison->protocolLine, 1);
    layout->addLayout(protocolControls);
    layout->addWidget(stateLine);

    setTabOrder(recordButton, sampleInput);
    setTabOrder(sampleInput, newSampleButton);
    setTabOrder(newSampleButton, operatorInput);
    setTabOrder(operatorInput, saveButton);
    setTabOrder(saveButton, lastMinutesButton);
    setTabOrder(lastMinutesButton, wholeRecordButton);
    setTabOrder(wholeRecordButton, samplesTable);
    setTabOrder(samplesTable, comparison->permittedErrorInput);
    setTabOrder(comparison->permittedErrorInput, comparison->saveProtocolButton);
}

void RecordPage::addStatusFrame(StatusBytes frame)
{
    if (!record_.Running())
        return;
    record_.Add(ReadingOf(frame));
    changed_ = true;
}

void RecordPage::linkLost()
{
    if (!record_.Running())
        return;
    record_.MarkGap(RecordTime::Now());
    changed_ = true;
}

void RecordPage::onRecordClicked(QObject*)
{
    if (record_.Running())
        stopRecording();
    else
        startRecording();
}

void RecordPage::startRecording()
{
    if (!portOpen_()) {
        recordButton->setChecked(false);
        ShowWarning(QString::fromUtf8(RecordPortClosedText));
        return;
    }
    const QString operatorName = operatorInput->text().trimmed();
    choices_.SetOperator(operatorName);
    record_.Begin(RecordTime::Now(), operatorName.toStdString(), sampleName().toStdString());
    plot->setRecord(&record_);
    samplesTable->setRowCount(0);
    recordButton->setChecked(true);
    recordButton->setText(QString::fromUtf8(StopText));
    changed_ = true;
    refresh();
}

void RecordPage::stopRecording()
{
    if (record_.Running())
        record_.End(RecordTime::Now());
    recordButton->setChecked(false);
    recordButton->setText(QString::fromUtf8(StartText));
    changed_ = true;
    refresh();
}

void RecordPage::onNewSampleClicked(QObject*)
{
    if (!record_.Running())
        return;
    QString name = sampleName();
    if (name == QString::fromStdString(record_.Samples().back().Name)) {
        name = NextSampleName(name);
        sampleInput->setText(name);
    }
    record_.NewSample(RecordTime::Now(), name.toStdString());
    changed_ = true;
    refresh();
}

void RecordPage::onSaveClicked(QObject*) {}

QString RecordPage::sampleName()
{
    QString name = sampleInput->text().trimmed();
    if (name.isEmpty()) {
        name = QStringLiteral("1");
        sampleInput->setText(name);
    }
    return name;
}

QString RecordPage::NextSampleName(const QString& name)
{
    static const QRegularExpression lastNumber(QStringLiteral("^(.*?)(\\d+)(\\D*)$"));
    const QRegularExpressionMatch match = lastNumber.match(name);
    if (!match.hasMatch())
        return name + QStringLiteral(" 2");
    const QString digits = match.captured(2);
    const QString next = QString::number(digits.toULongLong() + 1).rightJustified(digits.size(), QLatin1Char('0'));
    return match.captured(1) + next + match.captured(3);
}

void RecordPage::showEvent(QShowEvent*)
{
    refresh();
    refreshTimer_->start();
}

void RecordPage::hideEvent(QHideEvent*)
{
    refreshTimer_->stop();
}

void RecordPage::refresh()
{
    changed_ = false;
    const std::vector<Record::Sample>& samples = record_.Samples();
    const int rows = static_cast<int>(samples.size());
    const int before = samplesTable->rowCount();
    samplesTable->setRowCount(rows);
    // Ended samples stay as they were shown; the last one may still run.
    for (int row = std::max(0, std::min(before, rows) - 1); row < rows; ++row)
        showSample(row, samples[static_cast<std::size_t>(row)]);
    comparison->show(record_);
    if (samplesTable->currentRow() < 0 || rows != before)
        plot->setMarkedSample(rows > 0 ? std::optional<std::size_t>(static_cast<std::size_t>(rows - 1))
                                       : std::nullopt);
    if (isVisible())
        plot->refresh(QDateTime::currentMSecsSinceEpoch());
    showState();
}

void RecordPage::showSample(int row, const Record::Sample& sample)
{
    const SampleStatistics& figures = sample.Statistics;
    const std::optional<double> spread = figures.StdDevW();
    const bool running = record_.Running() && static_cast<std::size_t>(row) + 1 == record_.Samples().size();
    const QString texts[ColumnCount] = {
        QString::fromStdString(sample.Name),
        TimeText(sample.Start),
        running ? QStringLiteral("идёт") : TimeText(sample.End),
        QString::number(figures.Count),
        Figure(figures.MeanW, 3),
        spread ? Figure(*spread, 3) : QStringLiteral("—"),
        Figure(figures.MinW, 3),
        Figure(figures.MaxW, 3),
        Figure(figures.MeanTemperature, 1),
    };
    for (int column = 0; column < ColumnCount; ++column) {
        QTableWidgetItem* item = samplesTable->item(row, column);
        if (item == nullptr) {
            item = new QTableWidgetItem;
            item->setTextAlignment(column == NameColumn ? Qt::AlignLeft | Qt::AlignVCenter
                                                        : Qt::AlignRight | Qt::AlignVCenter);
            samplesTable->setItem(row, column, item);
        }
        if (item->text() != texts[column])
            item->setText(texts[column]);
    }
    samplesTable->item(row, StartColumn)->setToolTip(sample.Start.LocalText());
    if (!running)
        samplesTable->item(row, EndColumn)->setToolTip(sample.End.LocalText());
}

void RecordPage::showState()
{
    newSampleButton->setEnabled(record_.Running());
    saveButton->setEnabled(record_.Begun());
    if (!record_.Begun()) {
        stateLine->setText(QStringLiteral("Запись не ведётся"));
        return;
    }
    const QString readings = QString::number(record_.Readings().size());
    const QString started = record_.Started().Local().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    stateLine->setText(record_.Running()
                           ? QStringLiteral("Идёт запись с %1, показаний: %2").arg(started, readings)
                           : QStringLiteral("Запись от %1 остановлена, показаний: %2").arg(started, readings));
}
