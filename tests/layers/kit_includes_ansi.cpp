// Compiled with the include path that kit/ has: the ANSI device sits above kit, so this include
// must not be found.
#include "ansi/ansi_device.h"
