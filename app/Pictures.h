#pragma once
// The pictures built into the program.
#include <QIcon>
#include <QImage>
#include <QString>

// The drawing of the instrument on the indication page, 460 x 301.
QImage InstrumentPicture();

QIcon WindowIcon();

// A button's picture: `name`.png, with `name`-disabled.png for the disabled
// state where there is one.
QIcon ButtonPicture(const QString& name);
