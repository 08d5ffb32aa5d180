/*
 * Defines the single SharedState object that its header declares extern.
 */
#include "state/SharedState.h"

TSharedState SharedState;
