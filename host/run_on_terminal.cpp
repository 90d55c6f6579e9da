#include "host/run_on_terminal.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "host/terminal_host.h"
#include "pc/mouse.h"
#include "pc/program_end.h"

namespace host {
namespace {

std::string ProgramName(const std::string& argv0) {
  const size_t slash = argv0.rfind('/');
  const std::string name = slash == std::string::npos ? argv0 : argv0.substr(slash + 1);
  return name.empty() ? "program" : name;
}

}  // namespace

int RunOnTerminal(const RunOptions& options, std::function<void(pc::Machine&)> program) {
  const std::string name = ProgramName(options.program);
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: needs a terminal\n", name.c_str());
    return 1;
  }
  // Made on the heap rather than in this frame (about 67 KiB, nearly all video memory) and
  // value-initialised, so it starts all zero like a PC just switched on.
  auto m = std::make_unique<pc::Machine>();
  std::optional<TerminalHost> terminal;
  try {
    terminal.emplace(STDIN_FILENO, STDOUT_FILENO);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
    return 1;
  }
  pc::PowerOn(*m, pc::Adapter::Vga, &*terminal);
  pc::InstallMouseDriver(*m);

  int status = 0;
  std::string failure;
  try {
    program(*m);
  } catch (const pc::ProgramEnd& end) {
    status = end.code;
  } catch (const std::exception& e) {
    status = 1;
    failure = e.what();
  } catch (...) {
    status = 1;
    failure = "ended by an unexpected failure";
  }
  terminal->Leave(m.get());
  if (!failure.empty()) std::fprintf(stderr, "%s: %s\n", name.c_str(), failure.c_str());
  return status;
}

}  // namespace host
