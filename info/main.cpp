#include "host/run_on_terminal.h"
#include "info/info_pages.h"

int main(int argc, char** argv) {
  (void)argc;
  return host::RunOnTerminal(host::RunOptions{argv[0]}, [](pc::Machine& m) { info::RunInfoPages(m); });
}
