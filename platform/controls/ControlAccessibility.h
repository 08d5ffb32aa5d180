#pragma once
// What a screen reader is told of the controls whose toolkit classes say too
// little: a plain top-level widget is a window (a frame), not a filler, and
// the panel status bar is a status bar; the port box is known by its name
// and lists its choices, the grid by its headers; toggling a check box runs
// what a click runs.
void InstallControlAccessibility();
