// packapp: the group's title, the questions one at a time, the roles, the file's stem, the
// record file and the closing notice.
#pragma once

#include "apply/form_settings.h"
#include "pc/machine.h"

namespace apply {

// Runs the form on a machine that is on; ends by throwing pc::ProgramEnd.
[[noreturn]] void RunApplicationForm(pc::Machine& m, const FormSettings& settings);

}  // namespace apply
