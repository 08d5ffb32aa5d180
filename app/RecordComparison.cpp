#include "app/RecordComparison.h"

#include "app/FileChoice.h"
#include "app/FileDialogPerUse.h"
#include "app/HandlerBinding.h"
#include "app/SortsFolder.h"
#include "app/WarningBox.h"
#include "platform/NumberText.h"
#include "platform/ProgramVersion.h"
#include "report/ProtocolNumber.h"
#include "report/ProtocolPdf.h"
#include "report/ProtocolText.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <cstring>

namespace {

const char* const SaveDialogName = "protocolDialog";

// Black while the text parses, or is empty (nothing typed yet); red when
// it does not, and nothing is computed from it.
void ShowParsed(QLineEdit* input)
{
    const QString text = input->text();
    const bool parses = text.trimmed().isEmpty() || TypedNumber(text.toStdString()).has_value();
    QPalette palette = input->palette();
    palette.setColor(QPalette::Text, parses ? Qt::black : Qt::red);
    input->setPalette(palette);
    input->setToolTip(parses ? QString() : QStringLiteral("Не число: ничего не вычислено"));
}

QString Signed(double difference)
{
    const QString text = QString::fromStdString(FormatFloat("###0.000", difference));
    return text.startsWith(QLatin1Char('-')) || text == QStringLiteral("0.000") ? text : QLatin1Char('+') + text;
}

QTableWidgetItem* ShownItem(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* item = table->item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table->setItem(row, column, item);
    }
    return item;
}

} // namespace

RecordComparison::RecordComparison(QTableWidget* table, std::function<const Record&()> record,
                                   RememberedChoices choices, QString numberFolder, QWidget* page)
    : QObject(page), table_(table), choices_(std::move(choices)), numberFolder_(std::move(numberFolder)),
      firstColumn_(table->columnCount()), record_(std::move(record)), shownStart_(record_().Started())
{
    table_->setColumnCount(firstColumn_ + ColumnCount);
    auto* processHeader = new QTableWidgetItem(QStringLiteral("Поверяемый\nвлагомер, %"));
    processHeader->setToolTip(QStringLiteral("Показание поверяемого влагомера, %"));
    table_->setHorizontalHeaderItem(column(ProcessColumn), processHeader);
    table_->setHorizontalHeaderItem(column(DifferenceColumn), new QTableWidgetItem(QStringLiteral("Разность, %")));
    table_->setHorizontalHeaderItem(column(VerdictColumn), new QTableWidgetItem(QStringLiteral("Заключение")));
    // "нестабильно" and "вне допуска" whole.
    table_->horizontalHeader()->setSectionResizeMode(column(VerdictColumn), QHeaderView::ResizeToContents);

    permittedErrorCaption = new QLabel(QStringLiteral("&Допускаемая погрешность, %"), page);
    permittedErrorCaption->setObjectName(QStringLiteral("lbPermittedError"));
    permittedErrorInput = new QLineEdit(choices_.PermittedError(), page);
    permittedErrorInput->setObjectName(QStringLiteral("edPermittedError"));
    permittedErrorInput->setMaxLength(16);
    permittedErrorInput->setAccessibleName(QStringLiteral("Допускаемая погрешность, %"));
    permittedErrorCaption->setBuddy(permittedErrorInput);
    saveProtocolButton = new QPushButton(QStringLiteral("Сохранить про&токол…"), page);
    saveProtocolButton->setObjectName(QStringLiteral("btSaveProtocol"));
    protocolLine = new QLabel(page);
    protocolLine->setObjectName(QStringLiteral("lbProtocol"));
    protocolLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    protocolLine->setAccessibleName(QStringLiteral("Сохранённый протокол"));
    ShowParsed(permittedErrorInput);

    connect(permittedErrorInput, &QLineEdit::textChanged, this, [this] {
        ShowParsed(permittedErrorInput);
        choices_.SetPermittedError(permittedErrorInput->text());
        for (int row = 0; row < table_->rowCount(); ++row)
            showComparison(row);
    });
    BindClick(this, saveProtocolButton, &RecordComparison::onSaveProtocolClicked);

    QString folder = choices_.Folder(QString::fromLatin1(SaveDialogName));
    if (folder.isEmpty())
        folder = UserDocumentsFolder();
    saveDialog_ = std::make_unique<FileDialogPerUse>(page, SaveDialogName, QFileDialog::AcceptSave,
                                                     QStringList{QStringLiteral("Протокол PDF (*.pdf)")});
    saveDialog_->SetFolder(folder);
}

RecordComparison::~RecordComparison() = default;

void RecordComparison::show()
{
    const Record& record = record_();
    // Readings typed for another record's samples are no one's now.
    if (!(record.Started() == shownStart_)) {
        for (int row = 0; row < table_->rowCount(); ++row)
            if (QLineEdit* input = processInput(row))
                input->clear();
        shownStart_ = record.Started();
    }
    const int rows = static_cast<int>(record.Samples().size());
    for (int row = 0; row < rows && row < table_->rowCount(); ++row) {
        if (processInput(row) == nullptr) {
            auto* input = new QLineEdit;
            input->setMaxLength(16);
            input->setFrame(false);
            input->setAlignment(Qt::AlignRight);
            const QString sample = QString::fromStdString(record.Samples()[static_cast<std::size_t>(row)].Name);
            input->setAccessibleName(QStringLiteral("Показание поверяемого влагомера, %, проба %1").arg(sample));
            connect(input, &QLineEdit::textChanged, this, [this, input] {
                ShowParsed(input);
                for (int r = 0; r < table_->rowCount(); ++r)
                    if (processInput(r) == input)
                        showComparison(r);
            });
            table_->setCellWidget(row, column(ProcessColumn), input);
        }
        showComparison(row);
    }
    saveProtocolButton->setEnabled(!record.Readings().empty());
}

QLineEdit* RecordComparison::processInput(int row) const
{
    return qobject_cast<QLineEdit*>(table_->cellWidget(row, column(ProcessColumn)));
}

std::vector<std::string> RecordComparison::processReadings() const
{
    std::vector<std::string> readings;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QLineEdit* input = processInput(row);
        readings.push_back(input != nullptr ? input->text().trimmed().toStdString() : std::string());
    }
    return readings;
}

void RecordComparison::showComparison(int row)
{
    QString difference, verdict;
    const Record& record = record_();
    if (row < static_cast<int>(record.Samples().size()) && processInput(row) != nullptr) {
        const std::optional<SampleComparison> comparison =
            CompareSample(record.Samples()[static_cast<std::size_t>(row)].Statistics,
                          processInput(row)->text().toStdString(), permittedErrorInput->text().toStdString(),
                          choices_.Settled());
        if (comparison) {
            difference = Signed(comparison->Difference);
            verdict = VerdictText(comparison->Verdict);
        }
    }
    QTableWidgetItem* differenceItem = ShownItem(table_, row, column(DifferenceColumn));
    if (differenceItem->text() != difference)
        differenceItem->setText(difference);
    QTableWidgetItem* verdictItem = ShownItem(table_, row, column(VerdictColumn));
    if (verdictItem->text() != verdict)
        verdictItem->setText(verdict);
}

void RecordComparison::setUnfinished(RecordTime started, std::size_t lostLines)
{
    unfinishedStart_ = started;
    lostLines_ = lostLines;
}

void RecordComparison::onSaveProtocolClicked(QObject*)
{
    const Record& record = record_();
    if (record.Readings().empty()) {
        ShowWarning(QStringLiteral("В записи нет ни одного показания: протокол не составлен."));
        return;
    }
    const std::optional<QString> chosen = ChooseFile(*saveDialog_);
    choices_.SetFolder(QString::fromLatin1(SaveDialogName), saveDialog_->Folder());
    if (!chosen)
        return;
    QString path = *chosen;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    if (QFileInfo::exists(path) && !AskWarning(QStringLiteral("Файл существует. Переписать?")))
        return;

    ProtocolContent content;
    content.Made = QDateTime::currentDateTime();
    content.Number = NextProtocolNumber(numberFolder_, content.Made);
    std::string program = VersionText("vlagomer");
    program.pop_back(); // its line end
    content.Program = QString::fromStdString(program);
    content.ProcessReadings = processReadings();
    content.PermittedError = permittedErrorInput->text().trimmed().toStdString();
    content.Settled = choices_.Settled();
    if (unfinishedStart_ == record.Started()) {
        content.Unfinished = true;
        content.LostLines = lostLines_;
    }
    const QString shownPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (const std::optional<ProtocolFailure> failure = SaveProtocolPdf(path, record, content)) {
        const QString reason = failure->SystemError != 0    ? QString::fromLocal8Bit(std::strerror(failure->SystemError))
                               : !failure->SystemText.isEmpty() ? failure->SystemText
                                                                 : QStringLiteral("PDF не составлен");
        ShowWarning(QStringLiteral("Протокол не сохранён: не удаётся записать %1: %2.").arg(shownPath, reason));
        return;
    }
    protocolLine->setText(QStringLiteral("Протокол № %1 сохранён: %2").arg(content.Number, shownPath));
}
