#pragma once
// Settings the toolkit reads from the environment when the application object
// is made: set by every program that shows the main window, before that.
void PrepareToolkitEnvironment();
