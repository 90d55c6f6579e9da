/*
 * Turns packshot's arguments into an Options record in one pass. Each known option sets its field,
 * and anything starting with '-' that is not recognised is offered to ParseBatchOption. After the
 * loop, CheckBatch and then RefuseIdleOptions reject combinations that are invalid or where an
 * option would have no effect, each through UsageError with status 2. ParseOptions returns -1 when
 * the run should go on, or 0 after --help or --version has been printed. Option values come either
 * as the next argument or after '=', and OptionValue handles both forms for the batch options.
 */
#include "shot/shot_options.h"

#include <cstdio>
#include <string_view>

#include "host/shown_text.h"
#include "host/standard_output.h"
#include "shot/canvas_drawing.h"

#ifndef PACK_VERSION
// A build that does not define the version still compiles, and --version then prints "packshot 0".
#define PACK_VERSION "0"
#endif

namespace shot {
namespace {

// Written to standard output by --help, unchanged.
constexpr const char* kUsage =
    "Usage: packshot [--format NAME] [--raw|--newline=RULE] [--closing] [--screen] [--dump]\n"
    "                [--color[=WHEN]] FILE\n"
    "       packshot [--format NAME] [--raw|--newline=RULE] [--closing] [--screen] [--ice|--no-ice]\n"
    "                [--9px|--8px] [--font NAME] [--scale N] [--dos-aspect] [--smallest]\n"
    "                --png OUT.png FILE\n"
    "       packshot --sauce FILE\n"
    "       packshot --list PACK.ZIP\n"
    "       packshot [--format NAME] [--raw|--newline=RULE] [--closing] [--screen] [--ice|--no-ice]\n"
    "                [--9px|--8px] [--font NAME] [--scale N] [--dos-aspect] [--smallest]\n"
    "                --png-dir OUT [-j N]\n"
    "                [--files-from LIST [--null]] FILE...\n"
    "Shows an ANSI file on a fresh 80x25 PC screen exactly as packview shows it, and prints\n"
    "the rows that scrolled off the top and then the final screen. FILE - reads standard input;\n"
    "FILE may lie in a zip pack: pack.zip/ART/NITECITY.ANS (names inside without regard to case).\n"
    "A file of the scene's other formats (BIN, XBin, Artworx, iCE Draw, TundraDraw, PCBoard,\n"
    "Avatar) is read whole and printed row by row at its own width, or drawn, or dumped.\n"
    "\n"
    "  --raw          every byte goes to the ANSI device as it is (no text-line handling)\n"
    "  --newline=RULE what ends a line: auto (default) as packview does, LF in a file with no\n"
    "                 CR before its first Ctrl-Z (Unix line ends) and CR in any other; pc, CR\n"
    "                 always (a lone LF moves down in the same column); unix, LF always\n"
    "  --closing      write packview's closing line and a line end after the file\n"
    "  --screen       print only the final 25 rows\n"
    "  --dump         write the 4000 screen bytes (character, attribute), the cursor's\n"
    "                 column and row (1-based) and the current attribute: 4003 bytes\n"
    "                 (not to a terminal)\n"
    "  --color=WHEN   auto (default), always or never; NO_COLOR turns auto off\n"
    "  --png OUT.png  draw the rows it would print into a PNG picture instead (the font the\n"
    "                 SAUCE record names, else the VGA's 8x16; at most 10000 rows, a longer\n"
    "                 file is refused); --png=OUT.png too\n"
    "  --ice          in the picture, attribute bit 7 is a bright background, not blinking\n"
    "  --9px          in the picture, cells are 9 pixels wide, as the VGA draws them\n"
    "  --no-ice, --8px  the opposite; without either, the file's SAUCE record decides\n"
    "  --font NAME    in the picture, this font, not the one the SAUCE record names: IBM VGA\n"
    "                 (8x16, the default), IBM VGA50 (8x8), IBM EGA (8x14), IBM EGA43 (8x8),\n"
    "                 each also for code page 437, 850, 857, 865 or 866 (\"IBM EGA 850\"); any\n"
    "                 other name draws in IBM VGA, with a warning\n"
    "  --scale N      every pixel of the picture N x N pixels (1-8), for dense screens\n"
    "  --dos-aspect   stretch the picture's height to the 4:3 screen of the DOS PC\n"
    "  --smallest     the smallest PNG packshot can make, the same pixels: about 8% fewer\n"
    "                 bytes, in some 20 times the time (for an archive that keeps them)\n"
    "  --png-dir OUT  draw every FILE as --png does, into OUT/NAME.png (NAME: the file's name\n"
    "                 without its folder; a name met again gets NAME~2.png, NAME~3.png...);\n"
    "                 a file that fails is one line, the others are still drawn, status 1\n"
    "  -j N, --jobs N  draw N files at once (default: one for each core)\n"
    "  --files-from LIST  also draw the files named in LIST, one a line (- standard input)\n"
    "  --null         names in LIST end with a NUL byte (find -print0)\n"
    "  --sauce        print the file's SAUCE record (title, author, flags, comments...)\n"
    "  --list         print the files of the zip pack PACK.ZIP (or of a folder in it),\n"
    "                 one a line, as they are named after PACK.ZIP/\n"
    "  --format NAME  read FILE as ansi, bin, xb, adf, idf, tnd, pcb or avt; without it the\n"
    "                 SAUCE record, then the file's signature, then its extension decide\n"
    "  --help         this text\n"
    "  --version      the version\n";

// substr clamps to the string's length, so a string shorter than the prefix compares unequal
// instead of throwing.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Every usage error goes through here, so all of them end with the same hint and the same status
// 2; `what` is passed through host::ShownText before it is printed.
int UsageError(const char* message, std::string_view what) {
  std::fprintf(stderr, "packshot: %s%s\nTry 'packshot --help'.\n", message, host::ShownText(what).c_str());
  return 2;
}

// An option that does nothing in the chosen mode is refused rather than silently ignored, so a
// user who expected it to act learns that it did not.
int RefuseIdleOptions(const Options& o, bool colourGiven, bool newlineGiven) {
  // True when any picture option differs from its default: a forced choice for ice or letter
  // width, a font name, a nonzero scale, --dos-aspect or --smallest.
  const bool pictureLook = o.picture.ice != Choice::kFromSauce || o.picture.nineDots != Choice::kFromSauce ||
                           !o.picture.font.empty() || o.picture.scale != 0 || o.picture.dosAspect || o.picture.smallest;
  if (pictureLook && !o.png && !o.batch)
    return UsageError("--ice, --no-ice, --9px, --8px, --font, --scale, --dos-aspect and --smallest go with --png or --png-dir",
                      "");
  // colourGiven is set only by an explicit --color or --colour, so the default "auto" never
  // triggers this refusal.
  if (colourGiven && (o.dump || o.png || o.sauce || o.batch || o.list))
    return UsageError("--color goes with the printed text only", "");
  if (newlineGiven && (o.raw || o.sauce)) return UsageError("--newline goes with the text rules, not --raw or --sauce", "");
  if (o.sauce && (o.raw || o.closing || o.screenOnly))
    return UsageError("--sauce reads the record only; --raw, --closing and --screen do not go with it", "");
  if (o.sauce && o.formatGiven) return UsageError("--sauce reads the record only; --format does not go with it", "");
  // newlineGiven is passed in because --newline=auto leaves lineEnds at its default, so the field
  // alone cannot show that the option was given.
  if (o.list && (o.raw || o.closing || o.screenOnly || o.formatGiven || newlineGiven))
    return UsageError("--list prints names only; --raw, --newline, --closing, --screen and --format do not go with it", "");
  return -1;
}

// The value of an option given as "--name VALUE" or "--name=VALUE" (or "-j N" and "-jN");
// false when it is not this option. `missing` is set when the value is not there.
bool OptionValue(int argc, char** argv, int& i, std::string_view name, std::string& value, bool& missing) {
  // For name "-j", "-j8" is shortJoined with value "8". For "--jobs", "--jobs=4" is joined with
  // value "4", "--jobs 4" takes the next argument, and "--jobsx" is not this option.
  const std::string_view a = argv[i];
  const bool shortJoined = name.size() == 2 && a.size() > 2 && StartsWith(a, name);
  const bool joined = name.size() > 2 && a.size() > name.size() && StartsWith(a, name) && a[name.size()] == '=';
  // A long name followed by anything other than '=' is a different option, so false lets the
  // caller go on testing other names.
  if (a != name && !shortJoined && !joined) return false;
  missing = false;
  if (shortJoined) {
    value = std::string(a.substr(2));
  } else if (joined) {
    value = std::string(a.substr(name.size() + 1));
  } else if (i + 1 < argc) {
    // Consumes the next argument, so the caller's loop skips over the value.
    value = argv[++i];
  } else {
    // At the last argument there is no value, and `i` is left unchanged for the caller's error
    // message.
    missing = true;
  }
  return true;
}

// The upper bound on -j, and also the cut-off that keeps the digit loop from growing large.
constexpr int kMostJobs = 256;

// --png-dir's own options: the batch's folder, its threads and its list of names. Returns -1
// when `argv[i]` is none of them (or it was read), else a usage error's status.
int ParseBatchOption(int argc, char** argv, int& i, Options& o, bool& taken) {
  std::string value;
  bool missing = false;
  // Assumed to be taken, and cleared only in the final branch, so every error return above still
  // counts as handled.
  taken = true;
  if (OptionValue(argc, argv, i, "--png-dir", value, missing)) {
    if (missing || value.empty()) return UsageError("--png-dir needs the folder for the pictures", "");
    o.pngDir = value;
    o.batch = true;
  } else if (OptionValue(argc, argv, i, "-j", value, missing) || OptionValue(argc, argv, i, "--jobs", value, missing)) {
    if (missing) return UsageError("-j needs the number of files to draw at once", "");
    // An empty value such as "--jobs=" starts at -1 and so falls into the range error below.
    int n = value.empty() ? -1 : 0;
    for (char c : value) {
      // Checking before each multiply keeps n small. For "99999", n goes 9, 99, 999 and then 999 >
      // 256 stops the loop with -1. For "300" the loop ends with 300, and the range test below
      // refuses it.
      if (c < '0' || c > '9' || n > kMostJobs) {
        n = -1;
        break;
      }
      n = n * 10 + (c - '0');
    }
    if (n < 1 || n > kMostJobs)
      return UsageError("-j takes a number of files at once from 1 to 256, not ", value);
    o.jobs = n;
  } else if (OptionValue(argc, argv, i, "--files-from", value, missing)) {
    if (missing || value.empty()) return UsageError("--files-from needs the list's file name (- standard input)", "");
    o.filesFrom = value;
  } else if (std::string_view(argv[i]) == "--null") {
    o.nullNames = true;
  } else {
    taken = false;
  }
  return -1;
}

// A batch draws into a folder from many files, so what names one file or one output is refused.
int CheckBatch(const Options& o) {
  // Outside a batch the batch-only options are refused, and so is any second FILE, which is quoted
  // in the message.
  if (!o.batch) {
    if (o.jobs != 0 || !o.filesFrom.empty() || o.nullNames)
      return UsageError("-j, --files-from and --null go with --png-dir", "");
    if (o.files.size() > 1) return UsageError("one FILE only (or --png-dir for many); extra: ", o.files[1]);
    return -1;
  }
  // Every other output mode writes one result for one file, so none of them can be combined with a
  // folder of pictures.
  if (o.dump || o.png || o.sauce || o.list) return UsageError("--png-dir does not go with --dump, --png, --sauce or --list", "");
  if (o.nullNames && o.filesFrom.empty()) return UsageError("--null goes with --files-from", "");
  if (o.files.empty() && o.filesFrom.empty()) return UsageError("no FILE given", "");
  // Standard input has no file name from which the picture's name could be made.
  for (const std::string& file : o.files)
    if (file == "-")
      return UsageError("- has no name for its picture in a batch; --files-from - reads names from standard input",
                        "");
  return -1;
}

}  // namespace

int ParseOptions(int argc, char** argv, Options& o) {
  // After "--" every argument is a FILE, even "--help" or "-x".
  bool optionsEnd = false;
  bool colourGiven = false;
  bool newlineGiven = false;
  // Set before the loop, so the default is Auto and a later --newline=RULE overrides it.
  o.lineEnds = kit::LineEnds::Auto;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && a == "--help") {
      host::WriteStandardOutput(kUsage);
      return 0;
    } else if (!optionsEnd && a == "--version") {
      host::WriteStandardOutput(std::string("packshot ") + PACK_VERSION + "\n");
      return 0;
    } else if (!optionsEnd && a == "--raw") {
      o.raw = true;
    } else if (!optionsEnd && a == "--closing") {
      o.closing = true;
    } else if (!optionsEnd && a == "--screen") {
      o.screenOnly = true;
    } else if (!optionsEnd && a == "--dump") {
      o.dump = true;
    } else if (!optionsEnd && (a == "--png" || StartsWith(a, "--png="))) {
      if (a == "--png" && i + 1 == argc) return UsageError("--png needs the picture's file name", "");
      // Six is the length of "--png=". "--png=" followed by nothing yields an empty name, which
      // the next line refuses.
      o.picture.out = a == "--png" ? std::string(argv[++i]) : std::string(a.substr(6));
      if (o.picture.out.empty()) return UsageError("--png needs the picture's file name", "");
      o.png = true;
    } else if (!optionsEnd && (a == "--ice" || a == "--no-ice")) {
      o.picture.ice = a == "--ice" ? Choice::kOn : Choice::kOff;
    } else if (!optionsEnd && (a == "--9px" || a == "--8px")) {
      o.picture.nineDots = a == "--9px" ? Choice::kOn : Choice::kOff;
    } else if (!optionsEnd && (a == "--font" || StartsWith(a, "--font="))) {
      if (a == "--font" && i + 1 == argc) return UsageError("--font needs a font's name", "");
      o.picture.font = a == "--font" ? std::string(argv[++i]) : std::string(a.substr(7));
      // An empty or all-blank name is refused. Any other unknown name is accepted here and warned
      // about when the picture is drawn.
      if (o.picture.font.find_first_not_of(' ') == std::string::npos) return UsageError("--font needs a font's name", "");
    } else if (!optionsEnd && (a == "--scale" || StartsWith(a, "--scale="))) {
      if (a == "--scale" && i + 1 == argc) return UsageError("--scale needs a number, 1 to 8", "");
      const std::string_view n = a == "--scale" ? std::string_view(argv[++i]) : a.substr(8);
      // Exactly one character is allowed, so "08" and "10" are refused even though their numeric
      // value might be in range.
      if (n.size() != 1 || n[0] < '1' || n[0] > '0' + kScaleLimit) return UsageError("--scale takes 1 to 8, not ", n);
      o.picture.scale = n[0] - '0';
    } else if (!optionsEnd && a == "--dos-aspect") {
      o.picture.dosAspect = true;
    } else if (!optionsEnd && a == "--smallest") {
      o.picture.smallest = true;
    } else if (!optionsEnd && (a == "--format" || StartsWith(a, "--format="))) {
      if (a == "--format" && i + 1 == argc) return UsageError("--format needs a format's name", "");
      const std::string_view name = a == "--format" ? std::string_view(argv[++i]) : a.substr(9);
      if (!FormatByName(name, o.format))
        return UsageError("--format takes ansi, bin, xb, adf, idf, tnd, pcb or avt, not ", name);
      o.formatGiven = true;
    } else if (!optionsEnd && a == "--sauce") {
      o.sauce = true;
    } else if (!optionsEnd && a == "--list") {
      o.list = true;
    } else if (!optionsEnd && (a == "--color" || a == "--colour")) {
      // A bare --color with no value means always, not auto.
      o.colour = "always";
      colourGiven = true;
    } else if (!optionsEnd && (StartsWith(a, "--color=") || StartsWith(a, "--colour="))) {
      // The text after the first '=' is the value, whichever spelling of the option was used. An
      // empty value is refused because it is none of the three allowed words.
      o.colour = std::string(a.substr(a.find('=') + 1));
      colourGiven = true;
      if (o.colour != "auto" && o.colour != "always" && o.colour != "never")
        return UsageError("--color takes auto, always or never, not ", o.colour);
    } else if (!optionsEnd && StartsWith(a, "--newline=")) {
      const std::string_view rule = a.substr(10);
      if (rule == "auto") {
        o.lineEnds = kit::LineEnds::Auto;
      } else if (rule == "pc") {
        o.lineEnds = kit::LineEnds::Pc;
      } else if (rule == "unix") {
        o.lineEnds = kit::LineEnds::Unix;
      } else {
        return UsageError("--newline takes auto, pc or unix, not ", rule);
      }
      newlineGiven = true;
    } else if (!optionsEnd && a.size() > 1 && a[0] == '-') {
      bool taken = false;
      // ParseBatchOption returns -1 both when it took the option and when it did not, so `taken`
      // tells these two cases apart.
      if (const int status = ParseBatchOption(argc, argv, i, o, taken); status >= 0) return status;
      if (!taken) return UsageError("unknown option ", a);
    } else {
      o.files.emplace_back(a);
    }
  }
  // Batch checks come first, so that a batch fed only by --files-from is not refused for having no
  // FILE.
  if (const int status = CheckBatch(o); status >= 0) return status;
  if (!o.batch) {
    if (o.files.empty()) return UsageError("no FILE given", "");
    // Outside a batch, CheckBatch has already made sure there is at most one FILE, so the front is
    // the only one.
    o.file = o.files.front();
    o.haveFile = true;
  }
  // The bools add up as integers, so any two of these modes together make the sum 2 or more.
  if (o.dump + o.png + o.sauce + o.list > 1) return UsageError("choose one of --dump, --png, --sauce and --list", "");
  if (o.colour.empty()) o.colour = "auto";
  o.picture.file = o.file;
  // Returns -1 when everything passes, which is ParseOptions' signal to go on with the run.
  return RefuseIdleOptions(o, colourGiven, newlineGiven);
}

}  // namespace shot
