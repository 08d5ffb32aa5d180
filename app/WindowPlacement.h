#pragma once
// Where a window goes on the screens: inside a screen's available area, at
// the size it was designed for where that area holds it, smaller where not.
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where a window of `designed` size, inside a frame of `frame` margins,
// opens on a screen whose available area is `area`: the window without its
// frame, centred with the frame in the area, cut to fit where it is larger.
QRect PlaceInArea(QSize designed, const QMargins& frame, const QRect& area);

// The window of `size` at `position` when it lies wholly inside one of
// `areas` (the screens' available areas); cut to the area that holds its
// top-left corner and moved the least way into it when it sticks out;
// nothing when no area holds that corner.
std::optional<QRect> PlaceOnScreen(QPoint position, QSize size, const QList<QRect>& areas);

// `frame` cut to `area`'s size and moved the least way into it.
QRect KeptInside(const QRect& frame, const QRect& area);
