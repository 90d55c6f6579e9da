// packshot: shows an ANSI file exactly as packview's file display does, without the browser,
// and prints the result: the rows that scrolled away and the final screen, the raw screen, a
// picture or the file's SAUCE record; or draws many files into a folder of pictures at once.
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "host/headless_host.h"
#include "host/shown_text.h"
#include "host/standard_output.h"
#include "host/stop_signals.h"
#include "pc/program_end.h"
#include "shot/shot_options.h"
#include "shot/shot_output.h"
#include "shot/shot_run.h"

int main(int argc, char** argv) {
  host::IgnoreFileSizeSignal();
  shot::Options options{};
  try {
    if (const int status = shot::ParseOptions(argc, argv, options); status >= 0) return status;
    // A picture is never left half written: a signal stops the run between two files, or at the
    // next character of one, before its picture is begun.
    if (options.png || options.batch) host::CatchStopSignals();
    return shot::RunPackshot(options);
  } catch (const host::Stopped& stopped) {
    return 128 + stopped.signal;
  } catch (const host::OutputFailed& failed) {
    shot::Say(std::string("write error: ") + std::strerror(failed.error));
  } catch (const pc::ProgramEnd& end) {
    shot::Say("ended with code " + std::to_string(end.code));
  } catch (const host::NoInput&) {
    shot::Say("the file waits for a key, and there is no keyboard");
  } catch (const std::bad_alloc&) {
    shot::Say("out of memory");
  } catch (const std::exception& e) {
    shot::Say(host::ShownText(e.what()));
  } catch (...) {
    shot::Say("ended by an unexpected failure");
  }
  return 1;
}
