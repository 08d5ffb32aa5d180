#pragma once
// The window's fonts, sized in pixels so that no screen density scales them.
#include <QFont>

// "MS Sans Serif" is a Windows face; the window asks for it by name and
// gets the closest installed face (PT Sans, else Liberation Sans), whose
// letters fit the controls it was laid out for.
void MapFontNames();

QFont SansFont(int pixelSize, bool bold);
QFont RobotoFont(int pixelSize, bool bold);
