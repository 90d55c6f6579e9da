// The mouse driver behind INT 33h, as the programs call it. Calling it is safe only once the
// interrupt's vector is known to be set (MouseVectorSet).
#pragma once

#include <cstdint>

#include "kit/console.h"

namespace kit {

struct MouseReading {
  uint16_t buttons;  // bit 0 left, bit 1 right, bit 2 middle
  int16_t x, y;      // pixels, 8 per text cell
};

// Whether the INT 33h vector's offset word is non-zero, so that calling the driver is safe.
bool MouseVectorSet(Console& con);
// Function 0: non-zero status when a driver is installed.
uint16_t MouseReset(Console& con);
// Function 3.
MouseReading MouseRead(Console& con);
// Function 4: the pointer to a 1-based text cell (pixel column x 8 - 1, row x 8 - 1).
void MouseMoveTo(Console& con, int column, int row);
// Function 5: whether the button (0 left, 1 right) was pressed since its previous query.
bool MousePresses(Console& con, int button);

}  // namespace kit
