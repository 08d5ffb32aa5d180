#pragma once
// The grid as a screen reader is told of it: a table whose fixed row holds
// the column headers, whose fixed column the row headers, and whose corner
// cell is the header of that fixed column, as shown.
class QAccessibleInterface;
class StringGrid;

QAccessibleInterface* NewStringGridAccessible(StringGrid* grid);
