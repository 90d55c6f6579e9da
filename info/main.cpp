// packinfo: three information pages about the group, on the emulated PC in this terminal.
#include <string>
#include <vector>

#include "host/run_on_terminal.h"
#include "info/info_pages.h"

int main(int argc, char** argv) {
  host::RunOptions options;
  options.program = argc > 0 && argv[0] ? argv[0] : "packinfo";
  options.about =
      "Three information pages about the group, each turned by a key. Full screen, in a terminal\n"
      "of at least 80x25; Ctrl-C ends it.\n";
  if (argc > 1) options.arguments.assign(argv + 1, argv + argc);
  return host::RunOnTerminal(options, [](pc::Machine& m) { info::RunInfoPages(m); });
}
