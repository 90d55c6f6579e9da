#include "host/run_on_terminal.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <optional>

#include "host/program_arguments.h"
#include "host/renderer.h"
#include "host/shown_text.h"
#include "host/terminal_host.h"
#include "pc/mouse.h"
#include "pc/power_on.h"
#include "pc/program_end.h"

namespace host {
namespace {

std::string ProgramName(const std::string& argv0) {
  const size_t slash = argv0.rfind('/');
  const std::string name = slash == std::string::npos ? argv0 : argv0.substr(slash + 1);
  return name.empty() ? "program" : ShownText(name);
}

void Say(const std::string& name, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", name.c_str(), text.c_str());
}

// What an unexpected end says, in one line.
std::string FailureText(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception& e) {
    return ShownText(e.what());
  } catch (...) {
    return "ended by an unexpected failure";
  }
}

int Run(const std::string& name, const std::function<void(pc::Machine&)>& program) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    Say(name, "needs a terminal");
    return 1;
  }
  if (const char* term = std::getenv("TERM"); DumbTerminal(term)) {
    Say(name, std::string("needs a terminal that can address the cursor (TERM is ") +
                  (term == nullptr ? "not set" : *term == '\0' ? "empty" : "dumb") + ")");
    return 1;
  }
  // Made on the heap rather than in this frame (about 67 KiB, nearly all video memory) and
  // value-initialised, so it starts all zero like a PC just switched on.
  auto m = std::make_unique<pc::Machine>();
  std::optional<TerminalHost> terminal;
  try {
    terminal.emplace(STDIN_FILENO, STDOUT_FILENO);
  } catch (...) {
    Say(name, FailureText(std::current_exception()));
    return 1;
  }
  pc::PowerOn(*m, pc::Adapter::Vga, &*terminal);

  int status = 0;
  std::exception_ptr failure;
  try {
    pc::InstallMouseDriver(*m);
    program(*m);
  } catch (const pc::ProgramEnd& end) {
    status = end.code;
  } catch (...) {
    status = 1;
    failure = std::current_exception();
  }
  terminal->Leave(m.get());
  if (failure) Say(name, FailureText(failure));
  return status;
}

}  // namespace

int RunOnTerminal(const RunOptions& options, std::function<void(pc::Machine&)> program) {
  std::string name = "program";
  try {
    name = ProgramName(options.program);
    if (const int status = AnswerArguments(name, options.about, options.arguments); status >= 0)
      return status;
    return Run(name, program);
  } catch (...) {
    // Only setting up can get here (the PC's memory, say); the terminal is untouched or back.
    Say(name, FailureText(std::current_exception()));
    return 1;
  }
}

}  // namespace host
