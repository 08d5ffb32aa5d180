#pragma once
// Where a window may be put back: at the position it had, where it still lies
// on a screen.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// `position` when the window of `size` placed there lies wholly inside one
// of `areas` (the screens' available areas); moved the least way into the
// area that holds its top-left corner when it sticks out; nothing when no
// area holds that corner.
std::optional<QPoint> PlaceOnScreen(QPoint position, QSize size, const QList<QRect>& areas);
