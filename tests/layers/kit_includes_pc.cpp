// Compiled with the include path that kit/ has: the PC lies below kit, so this include is found.
// It keeps the check above honest: the path itself works.
#include "kit/console.h"
#include "pc/machine.h"
