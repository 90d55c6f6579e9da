// packview: the pack's file viewer, on the emulated PC in this terminal.
#include <string>
#include <vector>

#include "host/run_on_terminal.h"
#include "viewer/packview.h"

int main(int argc, char** argv) {
  host::RunOptions options;
  // argv[0] can be missing or null; the program's name then falls back to packview.
  options.program = argc > 0 && argv[0] ? argv[0] : "packview";
  options.about =
      "The pack's file viewer: asks for a file mask, lists the matching files and shows the\n"
      "chosen one through the PC's own ANSI device, 0 to 9 ms per character. Full screen, in a\n"
      "terminal of at least 80x25; Escape in the list ends it.\n";
  if (argc > 1) options.arguments.assign(argv + 1, argv + argc);
  // RunPackview never returns normally, so main returns whatever status RunOnTerminal gives back.
  return host::RunOnTerminal(options, [](pc::Machine& m) { viewer::RunPackview(m); });
}
