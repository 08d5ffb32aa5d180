#include "app/RecordPage.h"

#include "app/FileChoice.h"
#include "app/HandlerBinding.h"
#include "app/JournalFailureText.h"
#include "app/SortsFolder.h"
#include "app/WarningBox.h"
#include "app/WindowFonts.h"
#include "grades/GradeListFile.h"
#include "record/JournalReading.h"
#include "record/RecordCsv.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QFontMetrics>
#include <QFileInfo>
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
#include <cstring>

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

QString DateTimeText(const RecordTime& time)
{
    return time.Local().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

} // namespace

RecordPage::RecordPage(QString journalFolder, RememberedChoices choices, std::function<bool()> portOpen,
                       QWidget* parent)
    : QWidget(parent),
      saveDialog(this, "SaveRecordDialog", QFileDialog::AcceptSave,
                 {QString::fromUtf8(ExcelCsvFilter), QString::fromUtf8(Rfc4180CsvFilter)}),
      journalFolder_(std::move(journalFolder)), choices_(std::move(choices)), portOpen_(std::move(portOpen)),
      recorder_(journalFolder_)
{
    build();
    const QString folder = choices_.Folder(QString::fromLatin1(saveDialog.Name()));
    saveDialog.SetFolder(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder : UserDocumentsFolder());
    connect(&recorder_, &Recorder::Changed, this, [this] { changed_ = true; });
    connect(&recorder_, &Recorder::Failed, this,
            [this](const JournalFailure& failure) { RunHandler([&] { recordingFailed(failure); }); });
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setInterval(RefreshIntervalMs);
    connect(refreshTimer_, &QTimer::timeout, this, [this] {
        // A running record's plot moves on with the clock, readings or not.
        if (changed_ || recorder_.Recording())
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
    plot->setRecord(&record());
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
    // As wide for either caption: the controls beside it stay in place.
    recordButton->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(QStringLiteral("Остановить запись")) + 24);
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
    comparison = new RecordComparison(
        samplesTable, [this]() -> const Record& { return record(); }, choices_, journalFolder_, this);
    for (QWidget* control : std::initializer_list<QWidget*>{comparison->permittedErrorCaption,
                                                           comparison->saveProtocolButton})
        control->setFont(bold);

    stateLine = Named(new QLabel(this), "lbRecordState");
    stateLine->setWordWrap(true);
    // Room for the state and a notice: the plot keeps its height when one comes.
    stateLine->setFixedHeight(stateLine->fontMetrics().lineSpacing() * 2 + 4);
    stateLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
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
    if (recorder_.Recording())
        recorder_.Add(ReadingOf(frame));
}

void RecordPage::linkLost()
{
    recorder_.MarkGap(RecordTime::Now());
}

void RecordPage::onRecordClicked(QObject*)
{
    if (recorder_.Recording())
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
    if (journalFolder_.isEmpty()) {
        recordButton->setChecked(false);
        ShowWarning(QStringLiteral("Запись не начата: папка журналов записи не задана."));
        return;
    }
    const JournalFailure failure =
        recorder_.Start(RecordTime::Now(), operatorName.toStdString(), sampleName().toStdString());
    if (failure) {
        recordButton->setChecked(false);
        ShowWarning(QStringLiteral("Запись не начата: ") + JournalFailureText(failure));
        return;
    }
    opened_.reset();
    notice_.clear();
    showRecord();
}

void RecordPage::stopRecording()
{
    recorder_.Stop(RecordTime::Now());
    showRecord();
}

void RecordPage::recordingFailed(const JournalFailure& failure)
{
    showRecord();
    notice_ = QStringLiteral("Запись остановлена: ") + JournalFailureText(failure)
              + QStringLiteral(". Всё записанное до этого осталось в файле.");
    showState();
    // The box comes after the frame that failed, so nothing waits on it
    // halfway through taking a reading.
    QTimer::singleShot(0, this, [text = notice_] { RunHandler([&] { ShowWarning(text); }); });
}

// Another record than before, or the same one started or stopped.
void RecordPage::showRecord()
{
    const bool running = recorder_.Recording();
    recordButton->setChecked(running);
    recordButton->setText(QString::fromUtf8(running ? StopText : StartText));
    plot->setRecord(&record());
    samplesTable->setRowCount(0);
    changed_ = true;
    refresh();
}

void RecordPage::offerUnfinished()
{
    if (journalFolder_.isEmpty())
        return;
    for (const QString& path : FindUnfinishedJournals(journalFolder_)) {
        JournalContent content = ReadRecordJournal(path);
        if (content.Failure) {
            ShowWarning(QStringLiteral("Незавершённая запись не открыта: ") + JournalFailureText(content.Failure));
            continue;
        }
        const bool wanted = AskWarning(QStringLiteral("Запись от %1 не была завершена: открыть?")
                                           .arg(DateTimeText(content.Read.Started())));
        // Finished either way: it is offered once, and stays in its file.
        if (const JournalFailure failure = FinishJournal(path))
            ShowWarning(JournalFailureText(failure));
        if (wanted && !recorder_.Recording()) {
            comparison->setUnfinished(content.Read.Started(), content.LostLines);
            opened_ = std::move(content.Read);
            notice_ = QStringLiteral("Открыта из файла ") + QDir::toNativeSeparators(path);
            showRecord();
            return;
        }
    }
}

void RecordPage::onNewSampleClicked(QObject*)
{
    if (!recorder_.Recording())
        return;
    QString name = sampleName();
    if (name == QString::fromStdString(recorder_.Current().Samples().back().Name)) {
        name = NextSampleName(name);
        sampleInput->setText(name);
    }
    recorder_.NewSample(RecordTime::Now(), name.toStdString());
    refresh();
}

void RecordPage::onSaveClicked(QObject*)
{
    const Record& shown = record();
    if (!shown.Begun())
        return;
    saveDialog.Offer(QStringLiteral("Запись %1.csv")
                         .arg(shown.Started().Local().toString(QStringLiteral("yyyy-MM-dd HH-mm"))));
    // The documents folder is made when a dialog first opens in it.
    if (saveDialog.Folder() == UserDocumentsFolder())
        QDir().mkpath(saveDialog.Folder());
    std::optional<QString> chosen = ChooseFile(saveDialog);
    if (chosen)
        saveDialog.SetFolder(QFileInfo(*chosen).absolutePath());
    choices_.SetFolder(QString::fromLatin1(saveDialog.Name()), saveDialog.Folder());
    if (!chosen)
        return;
    QString path = *chosen;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    if (QFileInfo::exists(path) && !AskWarning(QStringLiteral("Файл существует. Переписать?")))
        return;
    const CsvDialect dialect =
        saveDialog.ChosenFilter() == QString::fromUtf8(Rfc4180CsvFilter) ? CsvDialect::Rfc4180 : CsvDialect::Excel;
    const QString shownPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    try {
        SaveFileSafely(path, RecordCsv(dialect).Document(shown));
    } catch (const GradeFileError& error) {
        QString reason;
        if (error.SystemError() != 0)
            reason = QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error.SystemError()));
        ShowWarning(QStringLiteral("Запись не сохранена: не удалось записать файл %1%2").arg(shownPath, reason));
        return;
    }
    notice_ = QStringLiteral("Запись сохранена: ") + shownPath;
    showState();
}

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
    const std::vector<Record::Sample>& samples = record().Samples();
    const int rows = static_cast<int>(samples.size());
    const int before = samplesTable->rowCount();
    samplesTable->setRowCount(rows);
    // Ended samples stay as they were shown; the last one may still run.
    for (int row = std::max(0, std::min(before, rows) - 1); row < rows; ++row)
        showSample(row, samples[static_cast<std::size_t>(row)]);
    comparison->show();
    if (samplesTable->currentRow() < 0 || rows != before)
        plot->setMarkedSample(rows > 0 ? std::optional<std::size_t>(static_cast<std::size_t>(rows - 1))
                                       : std::nullopt);
    // Painted only where it can be seen; a minimised window catches up on
    // the next tick after it is restored.
    if (isVisible() && !window()->isMinimized())
        plot->refresh(QDateTime::currentMSecsSinceEpoch());
    showState();
}

void RecordPage::showSample(int row, const Record::Sample& sample)
{
    const SampleStatistics& figures = sample.Statistics;
    const std::optional<double> spread = figures.StdDevW();
    const bool running = record().Running() && static_cast<std::size_t>(row) + 1 == record().Samples().size();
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
    const Record& shown = record();
    newSampleButton->setEnabled(recorder_.Recording());
    saveButton->setEnabled(shown.Begun());
    QString text;
    if (!shown.Begun()) {
        text = QStringLiteral("Запись не ведётся");
    } else {
        const QString readings = QString::number(shown.Readings().size());
        const QString started = DateTimeText(shown.Started());
        text = recorder_.Recording()
                   ? QStringLiteral("Идёт запись с %1, показаний: %2. Журнал: %3")
                         .arg(started, readings, QDir::toNativeSeparators(recorder_.JournalPath()))
                   : QStringLiteral("Запись от %1 остановлена, показаний: %2").arg(started, readings);
    }
    if (!notice_.isEmpty())
        text += QStringLiteral("\n") + notice_;
    if (stateLine->text() != text)
        stateLine->setText(text);
}
