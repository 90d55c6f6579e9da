// packview: the pack's file viewer, on the emulated PC in this terminal.
#include "host/run_on_terminal.h"
#include "viewer/packview.h"

int main(int argc, char** argv) {
  (void)argc;
  return host::RunOnTerminal(host::RunOptions{argv[0]}, [](pc::Machine& m) { viewer::RunPackview(m); });
}
