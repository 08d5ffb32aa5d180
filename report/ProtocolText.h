#pragma once
// The text of a protocol as rich text for QTextDocument: the title, the
// record's particulars, the table of samples with their comparison, the
// place the plot is drawn in, the lines for signatures. Everything the user
// typed or the record holds is escaped.
#include "report/ProtocolContent.h"

#include <QString>

class Record;

// The name of the image that stands where the plot goes; its width and
// height (in the document's pixels of 1/96 inch) are given.
inline constexpr char16_t ProtocolPlotImage[] = u"protocol-plot";

QString ProtocolHtml(const Record& record, const ProtocolContent& content, double plotWidth, double plotHeight);

// The verdict's words, as the window shows them too.
QString VerdictText(ComparisonVerdict verdict);
