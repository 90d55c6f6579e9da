#include "shot/batch_run.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "host/folder.h"
#include "host/name_list.h"
#include "host/shown_text.h"
#include "host/standard_output.h"
#include "host/stop_signals.h"
#include "host/worker_pool.h"
#include "shot/batch_names.h"
#include "shot/batch_progress.h"
#include "shot/canvas_file.h"
#include "shot/canvas_picture.h"
#include "shot/picture_output.h"

namespace shot {
namespace {

using Clock = std::chrono::steady_clock;

// Redraws of the progress line at most this often: more would only cost the terminal.
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

// Everything the threads share, under two locks: one for the files still to come and the names
// handed out, one for the counts and standard error, so a list that is slow to come never holds
// up a report. A thread that holds both took the stream's first.
struct Batch {
  const Options* options;
  std::mutex streamLock, reportLock;

  size_t nextFile;  // in options->files
  host::NameList list;
  bool listOpen;
  PictureNames names;

  bool progress;  // standard error is a terminal
  int64_t total;  // -1 while the list can add files
  int64_t done, failed;
  Clock::time_point start, lastDraw;
  bool lineShown;  // the progress line is on the terminal's current line
};

struct Job {
  std::string file;
  std::string out;  // "" when the file has no name for a picture
};

// Report lock held: standard error gets whole lines, and the progress line is taken away first.
void SayLocked(Batch& b, const std::string& text) {
  std::string line = b.lineShown ? "\r\033[K" : "";
  line += "packshot: " + text + "\n";
  b.lineShown = false;
  host::WriteStandardError(line);
}

void DrawProgressLocked(Batch& b, bool last) {
  if (!b.progress) return;
  const Clock::time_point now = Clock::now();
  if (!last && b.lineShown && now - b.lastDraw < kRedrawEvery) return;
  b.lastDraw = now;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - b.start).count();
  host::WriteStandardError("\r\033[K" + ProgressLine(b.done, b.failed, b.total, elapsed) + (last ? "\n" : ""));
  b.lineShown = !last;
}

std::string ListName(const Options& o) {
  return o.filesFrom == "-" ? "the list on standard input" : host::ShownText(o.filesFrom);
}

// The next file and its picture's name, in the order given; false when there are no more.
bool TakeJob(Batch& b, Job& job) {
  const std::lock_guard<std::mutex> held(b.streamLock);
  const Options& o = *b.options;
  if (b.nextFile < o.files.size()) {
    job.file = o.files[b.nextFile++];
  } else {
    if (!b.listOpen) return false;
    std::string error;
    if (!host::NextName(b.list, job.file, error)) {
      if (!error.empty()) {
        const std::lock_guard<std::mutex> reporting(b.reportLock);
        ++b.failed;
        SayLocked(b, ListName(o) + ": " + error + "; the names after it are not drawn");
      }
      host::CloseNameList(b.list);
      b.listOpen = false;
      return false;
    }
  }
  const std::string name = ClaimPictureName(b.names, job.file);
  job.out = name.empty() ? "" : o.pngDir + "/" + name;
  return true;
}

void Finish(Batch& b, const PictureOutcome& outcome) {
  const std::lock_guard<std::mutex> held(b.reportLock);
  ++b.done;
  if (!outcome.notice.empty()) SayLocked(b, outcome.notice);
  const std::string& failure = outcome.failure;
  if (!failure.empty()) {
    ++b.failed;
    SayLocked(b, failure);
  }
  DrawProgressLocked(b, false);
}

// A file of the scene's other formats is read into a drawing; --raw, --closing, --newline and
// --screen, which are for the PC's screen, leave such a file of a batch as it is.
PictureOutcome DrawAnyFilePicture(const PictureRequest& request, const Options& o) {
  const Format format = FormatOfFile(request.file, o.formatGiven, o.format);
  if (format == Format::kAnsi) return DrawFilePicture(request, ShowRulesOf(o), o.screenOnly);
  auto canvas = std::make_unique<Canvas>();
  if (std::string failure = ReadCanvasFile(request.file, format, *canvas); !failure.empty()) return {failure, ""};
  return WriteCanvasPicture(request, *canvas);
}

void Work(void* context) {
  auto& b = *static_cast<Batch*>(context);
  const Options& o = *b.options;
  Job job;
  while (host::StopSignal() == 0) {
    PictureOutcome outcome{};
    try {
      if (!TakeJob(b, job)) return;
      if (job.out.empty()) {
        outcome.failure = host::ShownText(job.file) + ": has no file name to give its picture";
      } else {
        PictureRequest request = o.picture;
        request.file = job.file;
        request.out = job.out;
        outcome = DrawAnyFilePicture(request, o);
      }
    } catch (const host::Stopped&) {
      return;  // this file's picture was not begun: it is left out, not half written
    } catch (...) {
      outcome.failure = host::ShownText(job.file) + ": ended by an unexpected failure";
    }
    Finish(b, outcome);
  }
}

}  // namespace

int RunBatch(const Options& o) {
  Batch b{};
  b.options = &o;
  b.progress = host::StandardErrorIsTerminal();
  b.total = o.filesFrom.empty() ? static_cast<int64_t>(o.files.size()) : -1;
  b.start = Clock::now();

  std::string error;
  if (!host::MakeFolder(o.pngDir, error)) {
    SayLocked(b, host::ShownText(o.pngDir) + ": " + error);
    return 1;
  }
  if (!o.filesFrom.empty()) {
    if (!host::OpenNameList(o.filesFrom, o.nullNames ? '\0' : '\n', b.list, error)) {
      SayLocked(b, ListName(o) + ": " + error);
      return 1;
    }
    b.listOpen = true;
  }

  int workers = o.jobs > 0 ? o.jobs : host::CoreCount();
  if (b.total >= 0 && b.total < workers) workers = static_cast<int>(b.total);
  host::RunOnWorkers(workers, Work, &b);
  if (b.listOpen) host::CloseNameList(b.list);

  if (const int signal = host::StopSignal(); signal != 0) {
    SayLocked(b, "stopped by signal " + std::to_string(signal) + " after " + std::to_string(b.done) +
                     " files; no picture is half written");
    return 128 + signal;
  }
  DrawProgressLocked(b, true);
  return b.failed > 0 ? 1 : 0;
}

}  // namespace shot
