#pragma once
// The protocol as a PDF: A4, the text in an embedded font with Cyrillic
// (selectable and searchable), the protocol's number and the sheet on every
// page, the plot of the record drawn as lines, not as a picture.
#include "report/ProtocolContent.h"

#include <QByteArray>
#include <QString>

#include <optional>

class Record;

struct ProtocolFailure {
    int SystemError = 0; // errno of the call that failed, 0 when none told
    // The system's words where it told no errno (Windows' own calls), else empty.
    QString SystemText;
};

// The PDF's bytes; empty when it could not be painted.
QByteArray ProtocolPdf(const Record& record, const ProtocolContent& content);

// Written beside the path first and renamed over it when whole: a protocol
// that cannot be written leaves no file of its own and an old file at the
// path as it was. Nothing on success.
std::optional<ProtocolFailure> SaveProtocolPdf(const QString& path, const Record& record,
                                               const ProtocolContent& content);

// The face the protocol's text is set in: one the Debian package depends on
// (DejaVu Sans), on Windows one the system has (Arial); both hold Cyrillic.
QString ProtocolFontFamily();
