// The last words of the form: where to upload the file, the board's number and its new-user
// password, which stay on the screen after the program ends.
#pragma once

#include <cstdint>

#include "apply/form_settings.h"
#include "kit/console.h"
#include "kit/video_detect.h"

namespace apply {

// The colour of a character of the board's number: digits white, separators dark grey, the
// rest (brackets, a plus, letters) light grey.
uint8_t PhoneColour(uint8_t ch);

// Rows 8 and 9 of the closing screen. The settings' values are shown byte for byte as glyphs,
// control characters included, each cut to the room its row leaves.
void WriteClosingNotice(kit::Console& con, const kit::VideoState& video,
                        const FormSettings& settings);

}  // namespace apply
