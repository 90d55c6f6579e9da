// A canvas drawn into a PNG picture: the one way packshot makes pictures, whatever format the
// cells came from. Part of the packshot program (it reads the art's SAUCE record and writes the
// file).
#pragma once

#include "shot/canvas.h"
#include "shot/canvas_drawing.h"
#include "shot/picture_output.h"
#include "shot/sauce.h"

namespace shot {

// The look a picture gets: each of ice and nine dots from the request's option, else from what
// the file says, else from `sauce` (the record of the art file, when it has the flags).
DrawingChoices ChooseLook(const PictureRequest& request, const Canvas& canvas, const SauceLook& sauce);

// Draws `canvas` into request.out: any width up to kCanvasColumnLimit, the file's own font and
// palette when it has them (else the VGA's), its 24-bit colours, and the look from ChooseLook
// with request.file's SAUCE record. What went wrong comes back as text, for the caller to
// report: one file alone or one of a batch's many.
PictureOutcome WriteCanvasPicture(const PictureRequest& request, const Canvas& canvas);

}  // namespace shot
