/*
 * Fits windows into a screen's area: cuts the size first, then places the corner.
 */
#include "app/WindowPlacement.h"

#include <algorithm>

QRect PlaceInArea(QSize designed, const QMargins& frame, const QRect& area)
{
    const QRect inside = area.marginsRemoved(frame);
    QRect placed(QPoint(), designed.boundedTo(inside.size()));
    placed.moveCenter(inside.center());
    return placed;
}

std::optional<QRect> PlaceOnScreen(QPoint position, QSize size, const QList<QRect>& areas)
{
    for (const QRect& area : areas) {
        if (!area.contains(position))
            continue;
        const QSize fitted = size.boundedTo(area.size());
        // QRect's right() is left + width - 1, hence the + 1: in an area 0..99, a width of 30 at x
        // = 90 goes to 70.
        const int x = std::min(position.x(), area.right() + 1 - fitted.width());
        const int y = std::min(position.y(), area.bottom() + 1 - fitted.height());
        return QRect(QPoint(x, y), fitted);
    }
    return std::nullopt;
}

QRect KeptInside(const QRect& frame, const QRect& area)
{
    QRect kept(frame.topLeft(), frame.size().boundedTo(area.size()));
    // The cut above keeps clamp's lower bound from passing its upper one, which would be
    // undefined.
    kept.moveLeft(std::clamp(kept.left(), area.left(), area.right() + 1 - kept.width()));
    kept.moveTop(std::clamp(kept.top(), area.top(), area.bottom() + 1 - kept.height()));
    return kept;
}
