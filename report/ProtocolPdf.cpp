#include "report/ProtocolPdf.h"

#include "plot/RecordPlotPainter.h"
#include "record/Record.h"
#include "report/ProtocolText.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

#include <cerrno>
#include <cmath>

namespace {

// Fine enough for text placed by its metrics; the PDF itself is vector.
constexpr int Resolution = 600;
// The document's pixels, in which rich text gives sizes.
constexpr double DocumentDpi = 96;
constexpr double PlotHeightMm = 75;
constexpr double HeaderMm = 10;

double MmToDevice(double mm)
{
    return mm / 25.4 * Resolution;
}

// Where the plot's stand-in image was laid out, in document coordinates.
QRectF PlotPlace(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!format.isImageFormat() || format.toImageFormat().name() != QString::fromUtf16(ProtocolPlotImage))
                continue;
            const QTextLayout* layout = block.layout();
            // The image is the line's only content and stands on its baseline.
            const QTextLine line = layout->lineForTextPosition(fragment.fragment().position() - block.position());
            return QRectF(layout->position() + QPointF(line.x(), line.y()), QSizeF(line.naturalTextWidth(), line.ascent()));
        }
    }
    return {};
}

// The plot is painted in the document's pixels of 1/96 inch, as on a
// screen: a column of the plot's reduction per pixel, not per 1/600 inch.
void PaintPlot(QPainter& painter, const QRectF& area, const Record& record, const ProtocolContent& content)
{
    const double scale = Resolution / DocumentDpi;
    RecordPlotPainter::Look look;
    look.Font = QFont(ProtocolFontFamily());
    look.Font.setPixelSize(10);
    look.LineWidth = 1.5;
    RecordPlotPainter plot(look);
    painter.save();
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    plot.Paint(painter, QRectF(QPointF(0, 0), area.size() / scale), record,
               RecordPlotPainter::WholeRecord(record, content.Made.toMSecsSinceEpoch()));
    painter.restore();
}

void PaintHeader(QPainter& painter, const QRectF& area, const QString& number, int page, int pages)
{
    painter.save();
    QFont font(ProtocolFontFamily(), 8);
    painter.setFont(font);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Протокол измерений влагосодержания нефти № %1").arg(number));
    painter.drawText(area, Qt::AlignRight | Qt::AlignTop, QStringLiteral("Лист %1 из %2").arg(page).arg(pages));
    painter.setPen(QPen(Qt::black, MmToDevice(0.2)));
    const double rule = area.top() + MmToDevice(HeaderMm * 0.55);
    painter.drawLine(QPointF(area.left(), rule), QPointF(area.right(), rule));
    painter.restore();
}

// The whole protocol onto the writer's pages; false when the painter could
// not begin on it.
bool Paint(QPdfWriter& writer, const Record& record, const ProtocolContent& content)
{
    writer.setResolution(Resolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 12, 12, 15),
                                     QPageLayout::Millimeter));
    writer.setTitle(QStringLiteral("Протокол измерений влагосодержания нефти № %1").arg(content.Number));
    writer.setCreator(content.Program);

    const QRectF page(0, 0, writer.width(), writer.height());
    const QRectF header(page.left(), page.top(), page.width(), MmToDevice(HeaderMm));
    const QRectF body(page.left(), header.bottom(), page.width(), page.height() - header.height());

    QTextDocument document;
    document.documentLayout()->setPaintDevice(&writer);
    document.setDefaultFont(QFont(ProtocolFontFamily(), 10));
    document.setDocumentMargin(0);
    document.setPageSize(body.size());
    // A transparent stand-in: the plot is painted over its place.
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    document.addResource(QTextDocument::ImageResource, QUrl(QString::fromUtf16(ProtocolPlotImage)), blank);
    const double toDocument = DocumentDpi / Resolution;
    document.setHtml(ProtocolHtml(record, content, std::floor(body.width() * toDocument),
                                  std::floor(MmToDevice(PlotHeightMm) * toDocument)));

    const int pages = document.pageCount();
    const QRectF plot = PlotPlace(document);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        PaintHeader(painter, header, content.Number, i + 1, pages);
        const QRectF shown(0, i * body.height(), body.width(), body.height());
        painter.save();
        painter.translate(body.left(), body.top() - shown.top());
        document.drawContents(&painter, shown);
        if (plot.intersects(shown))
            PaintPlot(painter, plot, record, content);
        painter.restore();
    }
    return painter.end();
}

} // namespace

QString ProtocolFontFamily()
{
#ifdef _WIN32
    return QStringLiteral("Arial");
#else
    return QStringLiteral("DejaVu Sans");
#endif
}

QByteArray ProtocolPdf(const Record& record, const ProtocolContent& content)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        if (!Paint(writer, record, content))
            return {};
    }
    return bytes;
}

std::optional<ProtocolFailure> SaveProtocolPdf(const QString& path, const Record& record,
                                               const ProtocolContent& content)
{
    // Made in memory first (a protocol is some hundred kilobytes), so that
    // what fails on the disk is one call whose reason errno still holds.
    const QByteArray bytes = ProtocolPdf(record, content);
    if (bytes.isEmpty())
        return ProtocolFailure{};
    // QSaveFile writes a file beside the target, syncs it and renames it
    // over the target on commit; uncommitted, that file is removed and the
    // target left alone. Unbuffered, so that a write that fails is seen at
    // once and not at a flush inside commit.
    QSaveFile file(path);
    // QSaveFile refuses a folder without a system call to tell why.
    if (QFileInfo(path).isDir())
        return ProtocolFailure{EISDIR, {}};
    const auto failed = [&file] {
        const int systemError = errno;
        return ProtocolFailure{systemError, systemError == 0 ? file.errorString() : QString()};
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed();
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.commit())
        return failed();
    return std::nullopt;
}
