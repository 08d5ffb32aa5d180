#pragma once
// Decodes a JPEG image held in memory with libjpeg, into a QImage of
// Format_RGB32.
#include <QByteArray>
#include <QImage>

// Throws std::runtime_error with libjpeg's message when the data is not a
// JPEG image it can decode.
QImage DecodeJpeg(const QByteArray& data);
