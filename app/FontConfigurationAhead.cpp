/*
 * Runs fontconfig's initialisation on its own thread, joined at most once.
 */
#include "app/FontConfigurationAhead.h"

#include <fontconfig/fontconfig.h>

FontConfigurationAhead::FontConfigurationAhead() : reader_([] { FcInit(); }) {}

void FontConfigurationAhead::Wait()
{
    if (reader_.joinable())
        reader_.join();
}
