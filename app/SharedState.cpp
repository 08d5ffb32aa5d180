/*
 * Defines the shared state object and the window pointer, initially null.
 */
#include "app/SharedState.h"

TSharedState SharedState;
TForm1* Form1 = nullptr;
