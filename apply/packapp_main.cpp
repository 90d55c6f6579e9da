// packapp: the group's application form, on the emulated PC in this terminal.
#include <string>
#include <vector>

#include "apply/application_form.h"
#include "host/run_on_terminal.h"
#include "kit/environment.h"

namespace {

// A setting from the environment; unset or empty keeps the built-in value.
void ReadSetting(std::string_view name, kit::CountedString<255>& value) {
  const kit::CountedString<255> set = kit::GetEnvVar(name);
  if (!set.Empty()) value = set;
}

}  // namespace

int main(int argc, char** argv) {
  host::RunOptions options;
  options.program = argc > 0 && argv[0] ? argv[0] : "packapp";
  options.about =
      "The group's application form: questions, the roles, and one 580-byte record written to\n"
      "the board's name + .APP in the current folder. Full screen, in a terminal of at least\n"
      "80x25; Escape at an answer abandons it. PACKAPP_BOARD_PHONE and PACKAPP_PASSWORD set the\n"
      "board's number and new-user password shown at the end.\n";
  if (argc > 1) options.arguments.assign(argv + 1, argv + argc);
  apply::FormSettings settings = apply::DefaultFormSettings();
  ReadSetting("PACKAPP_BOARD_PHONE", settings.boardPhone);
  ReadSetting("PACKAPP_PASSWORD", settings.password);
  return host::RunOnTerminal(options, [&settings](pc::Machine& m) {
    apply::RunApplicationForm(m, settings);
  });
}
