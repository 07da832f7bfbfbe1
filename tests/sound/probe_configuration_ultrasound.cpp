// The probe's configuration words for the UltraSound form, which has no configuration.
#include "tests/sound/probe_configuration.h"

void Configure(int, char**) {}
