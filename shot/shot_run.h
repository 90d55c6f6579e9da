// One packshot run: the file read into a fresh PC exactly as packview's file display shows it,
// then put out as the options ask.
#pragma once

#include "shot/shot_options.h"

namespace shot {

// The status to end with; failures are one line on standard error. Throws
// host::OutputFailed when standard output cannot take the result.
int RunPackshot(const Options& o);

}  // namespace shot
