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
  apply::FormSettings settings = apply::DefaultFormSettings();
  ReadSetting("PACKAPP_BOARD_PHONE", settings.boardPhone);
  ReadSetting("PACKAPP_PASSWORD", settings.password);
  return host::RunOnTerminal(host::RunOptions{argc > 0 && argv[0] ? argv[0] : "packapp"}, [&settings](pc::Machine& m) {
    apply::RunApplicationForm(m, settings);
  });
}
