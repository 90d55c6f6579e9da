// The mouse driver behind INT 33h.
#pragma once

#include "machine.h"
#include "regs.h"

namespace pc {

// Host side: a driver is loaded (vector set, resets answer), the pointer moves, buttons change.
void InstallMouseDriver(Machine& m);
void MouseMoveBy(Machine& m, int dxPixels, int dyPixels);
void MouseSetButton(Machine& m, int button, bool down);  // 0 left, 1 right

// INT 33h: functions 0 (reset), 3 (read), 4 (move to) and 5 (presses).
void Int33(Machine& m, Regs& r);

}  // namespace pc
