// The kit's option switches and their defaults.
#include "soundkit/options.h"

KitOptionSwitches KitOptions = {true, true};

void KitSetDefaultOptions() { KitOptions = {true, true}; }
