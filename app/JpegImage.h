#pragma once
// Decodes a JPEG image held in memory into a QImage of Format_RGB32: with
// libjpeg, or with Qt's own plugin where libjpeg is not at hand (Windows).
#include <QByteArray>
#include <QImage>

// Throws std::runtime_error with libjpeg's message when the data is not a
// JPEG image it can decode.
QImage DecodeJpeg(const QByteArray& data);
