#include "host/run_on_terminal.h"
#include "info/info_pages.h"

int main(int argc, char** argv) {
  return host::RunOnTerminal(host::RunOptions{argc > 0 && argv[0] ? argv[0] : "packinfo"},
                             [](pc::Machine& m) { info::RunInfoPages(m); });
}
