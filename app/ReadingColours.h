#pragma once
// The colours of the readings' digits on their black panels. Both are light
// enough to be read against black (a contrast of at least 4.5:1).
#include <QColor>

// Light blue: the instrument's figures as it measures now.
inline const QColor LiveReadingColour(96, 160, 255);
// The same figures, dimmed to grey: not what the instrument measures now.
inline const QColor StaleReadingColour(128, 128, 136);
