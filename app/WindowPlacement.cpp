#include "app/WindowPlacement.h"

#include <algorithm>

std::optional<QPoint> PlaceOnScreen(QPoint position, QSize size, const QList<QRect>& areas)
{
    for (const QRect& area : areas) {
        if (!area.contains(position))
            continue;
        // A window larger than the area keeps its top-left corner in view.
        const int x = std::max(area.left(), std::min(position.x(), area.right() + 1 - size.width()));
        const int y = std::max(area.top(), std::min(position.y(), area.bottom() + 1 - size.height()));
        return QPoint(x, y);
    }
    return std::nullopt;
}
