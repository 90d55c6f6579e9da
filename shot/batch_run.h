// packshot --png-dir: many files drawn in one process, several at a time, each on a PC of its
// own, into one folder.
#pragma once

#include "shot/shot_options.h"

namespace shot {

// Draws every FILE of the options, then every name of --files-from, into the --png-dir folder as
// DrawFilePicture draws one. Files are taken one at a time as threads come free, so a list of
// any length is never held whole. Each failed file is one line on standard error; a terminal
// there also gets a progress line. Status 0, 1 when any file failed, 128 + the signal when a
// stop signal ended the run (the pictures being drawn are dropped, none half written).
int RunBatch(const Options& o);

}  // namespace shot
