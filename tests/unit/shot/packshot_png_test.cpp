// packshot --png from the outside: the program built beside this test, its pictures decoded with
// libpng and compared pixel by pixel with pictures drawn here from the font file, the dump and
// the text output.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "packshot_run.h"
#include "picture_reference.h"
#include "shot/picture_rows.h"

namespace {

namespace fs = std::filesystem;
using namespace shot_test;

struct Look {
  const char* options;
  bool ice, nineDots;
};
constexpr Look kLooks[] = {
    {"--no-ice --8px", false, false},
    {"--no-ice --9px", false, true},
    {"--ice --8px", true, false},
    {"--ice --9px", true, true},
};

class PackshotPng : public PackshotFixture {
 protected:
  void SetUp() override {
    PackshotFixture::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(LoadFontFile(PACK_VGA_FONT, font_)) << PACK_VGA_FONT;
  }
  std::string Out(const std::string& name) { return (dir_ / name).string(); }

  // Pictures of `file` in every look, compared with the rows packshot prints as text (24-bit
  // colour) and, for the final screen, with its dump.
  void CheckEveryLook(const std::string& file, const std::string& mode) {
    SCOPED_TRACE(file + " " + mode);
    const Result text = Shell("COLORTERM=truecolor " + Cmd("--color=always " + mode + " " + Quote(file)));
    const Result dump = Shell(Cmd("--dump " + mode + " " + Quote(file)));
    ASSERT_EQ(text.status, 0);
    ASSERT_EQ(dump.status, 0);
    ASSERT_EQ(dump.out.size(), 4003u);
    const bool screenOnly = mode.find("--screen") != std::string::npos;
    const int lines = static_cast<int>(std::count(text.out.begin(), text.out.end(), '\n'));
    const int shown = screenOnly ? 25 : ShownRows(dump.out);
    ASSERT_GE(lines, shown);
    for (const Look& look : kLooks) {
      SCOPED_TRACE(look.options);
      const std::string png = Out("out.png");
      ASSERT_EQ(Shell(Cmd(std::string(look.options) + " " + mode + " --png " + Quote(png) + " " + Quote(file))).status, 0);
      Image picture{};
      ASSERT_TRUE(ReadPng(png, picture));
      EXPECT_EQ(picture.height, lines * 16) << "one 16-pixel row per line of text";
      // The rows that scrolled away, from the text; past a line's end the text cannot tell a
      // blank cell from one whose blink bit is a bright background.
      std::vector<Row> rows = RowsOfText(text.out, !look.ice);
      rows.resize(lines - shown);
      const std::vector<Row> final = RowsOfDump(dump.out, shown);
      rows.insert(rows.end(), final.begin(), final.end());
      EXPECT_EQ(CompareWithRows(picture, rows, font_, look.ice, look.nineDots), "");
      // The final screen's rows agree with the text too.
      std::vector<Row> all = RowsOfText(text.out, !look.ice);
      EXPECT_EQ(CompareWithRows(picture, all, font_, look.ice, look.nineDots), "");
    }
  }

  FontFile font_{};
};

std::vector<std::string> ArtFiles() {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(fs::path(PACK_SOURCE_DIR) / "demo"))
    if (e.path().extension() == ".ANS") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  files.push_back(std::string(PACK_SOURCE_DIR) + "/tests/unit/viewer/data/SCENE.ANS");
  return files;
}

TEST_F(PackshotPng, EveryDemoFileAndSceneArtPixelForPixel) {
  const auto files = ArtFiles();
  ASSERT_GE(files.size(), 5u);
  for (const std::string& file : files) CheckEveryLook(file, "");
}

TEST_F(PackshotPng, EveryModeDrawsWhatItPrints) {
  const std::string scene = ArtFiles().back();
  for (const char* mode : {"--raw", "--closing", "--screen", "--raw --closing --screen"}) CheckEveryLook(scene, mode);
}

TEST_F(PackshotPng, TheSauceFlagsSetTheLookAndOptionsWin) {
  const std::string scene = ArtFiles().back();  // its record asks for iCE colours and 9 pixels
  const std::string vornax = std::string(PACK_SOURCE_DIR) + "/demo/VORNAX.ANS";  // no record
  struct Case {
    std::string options, file, sameAs;
  } cases[] = {
      {"", scene, "--ice --9px"},
      {"--8px", scene, "--ice --8px"},
      {"--no-ice", scene, "--no-ice --9px"},
      {"", vornax, "--no-ice --8px"},
  };
  for (const Case& c : cases) {
    const std::string a = Out("a.png"), b = Out("b.png");
    ASSERT_EQ(Shell(Cmd(c.options + " --png=" + Quote(a) + " " + Quote(c.file))).status, 0);
    ASSERT_EQ(Shell(Cmd(c.sameAs + " --png=" + Quote(b) + " " + Quote(c.file))).status, 0);
    EXPECT_EQ(ReadAll(a), ReadAll(b)) << c.options << " on " << c.file;
  }
}

TEST_F(PackshotPng, StandardInputAndStandardOutput) {
  const std::string scene = ArtFiles().back();
  const std::string byName = Out("name.png"), redirected = Out("redirected.png"), piped = Out("piped.png");
  ASSERT_EQ(Shell(Cmd("--png " + Quote(byName) + " " + Quote(scene))).status, 0);
  // Redirected from the file, the record can still be read; from a pipe it cannot.
  ASSERT_EQ(Shell(Cmd("--png " + Quote(redirected) + " - < " + Quote(scene))).status, 0);
  EXPECT_EQ(ReadAll(redirected), ReadAll(byName));
  ASSERT_EQ(Shell("cat " + Quote(scene) + " | " + Cmd("--png " + Quote(piped) + " -")).status, 0);
  Image picture{};
  ASSERT_TRUE(ReadPng(piped, picture));
  EXPECT_EQ(picture.width, 640);
  const Result out = Shell(Cmd("--png - " + Quote(scene) + " | cat"));
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.out, ReadAll(byName));
}

TEST_F(PackshotPng, ABlankFileGivesTheBlankScreen) {
  const std::string empty = Out("EMPTY.ANS"), png = Out("empty.png");
  std::ofstream(empty).close();
  ASSERT_EQ(Shell(Cmd("--png " + Quote(png) + " " + Quote(empty))).status, 0);
  Image picture{};
  ASSERT_TRUE(ReadPng(png, picture));
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 400);
  EXPECT_EQ(std::count(picture.rgb.begin(), picture.rgb.end(), 0), static_cast<long>(picture.rgb.size()));
}

TEST_F(PackshotPng, ScaleAndDosAspectSizeThePicture) {
  const std::string empty = File("EMPTY.ANS", ""), png = Out("big.png");
  struct Case {
    const char* options;
    int width, height;
  } cases[] = {{"--scale 2", 1280, 800}, {"--dos-aspect", 640, 480}, {"--scale=3 --9px --dos-aspect", 2160, 1620},
               {"--font 'IBM EGA' --dos-aspect", 640, 480}, {"--font 'IBM VGA50' --scale 2", 1280, 400}};
  for (const Case& c : cases) {
    ASSERT_EQ(Shell(Cmd(std::string(c.options) + " --png " + Quote(png) + " " + Quote(empty))).status, 0) << c.options;
    Image picture{};
    ASSERT_TRUE(ReadPng(png, picture));
    EXPECT_EQ(picture.width, c.width) << c.options;
    EXPECT_EQ(picture.height, c.height) << c.options;
  }
}

// --smallest changes the bytes, never the pixels: in one picture and in a batch, for the
// looks whose lines repeat differently (nine-pixel cells, scaled, stretched).
TEST_F(PackshotPng, TheSmallestPictureHasTheSamePixelsInFewerBytes) {
  const std::string scene = ArtFiles().back();
  for (const char* look : {"", "--9px --ice", "--scale 2", "--dos-aspect --font 'IBM EGA'"}) {
    SCOPED_TRACE(look);
    const std::string quick = Out("quick.png"), smallest = Out("smallest.png");
    ASSERT_EQ(Shell(Cmd(std::string(look) + " --png " + Quote(quick) + " " + Quote(scene))).status, 0);
    ASSERT_EQ(Shell(Cmd(std::string(look) + " --smallest --png " + Quote(smallest) + " " + Quote(scene))).status, 0);
    Image a{}, b{};
    ASSERT_TRUE(ReadPng(quick, a));
    ASSERT_TRUE(ReadPng(smallest, b));
    EXPECT_TRUE(a.width == b.width && a.height == b.height && a.rgb == b.rgb);
    EXPECT_LT(fs::file_size(smallest), fs::file_size(quick));
  }
  const fs::path batch = dir_ / "batch";
  ASSERT_EQ(Shell(Cmd("--smallest --png-dir " + Quote(batch.string()) + " " + Quote(scene))).status, 0);
  Image a{}, b{};
  ASSERT_TRUE(ReadPng((batch / "SCENE.ANS.png").string(), b));
  ASSERT_EQ(Shell(Cmd("--png " + Quote(Out("quick.png")) + " " + Quote(scene))).status, 0);
  ASSERT_TRUE(ReadPng(Out("quick.png"), a));
  EXPECT_TRUE(a.rgb == b.rgb);
  EXPECT_LT(fs::file_size(batch / "SCENE.ANS.png"), fs::file_size(Out("quick.png")));
}

TEST_F(PackshotPng, AHugeFileIsRefusedInOneLineAndEarly) {
  const std::string png = Out("huge.png");
  // 100 MB of short lines; the run must stop at the limit, not read them all.
  const Result r = Shell("yes 'x\r' | head -c 100000000 | " + Cmd("--png " + Quote(png) + " - 2>&1"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  EXPECT_NE(r.out.find(std::to_string(shot::kPictureRowLimit)), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(png));
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_NE(Shell(Cmd("--help")).out.find(std::to_string(shot::kPictureRowLimit)), std::string::npos)
      << "--help states the limit";
}

TEST_F(PackshotPng, AFailedWriteLeavesNoHalfPicture) {
  const std::string scene = ArtFiles().back();
  const std::string png = Out("kept.png");
  std::ofstream(png) << "the old picture";
  // The file size limit makes the write fail part way (the picture is larger than 1 KiB).
  const Result r =
      Shell("bash -c \"trap '' XFSZ; ulimit -f 1; " + Cmd("--png " + Quote(png) + " " + Quote(scene)) + "\" 2>&1");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("packshot: " + png + ": "), std::string::npos) << r.out;
  EXPECT_EQ(ReadAll(png), "the old picture");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "no temporary file left";

  const Result noDir = Shell(Cmd("--png " + Quote(Out("no/such/dir.png")) + " " + Quote(scene) + " 2>&1"));
  EXPECT_EQ(noDir.status, 1);
  EXPECT_NE(noDir.out.find("dir.png: "), std::string::npos) << noDir.out;
}

TEST_F(PackshotPng, DevicesAndFifosAreWrittenWhereTheyAreAndFifosReadOnce) {
  const std::string scene = ArtFiles().back();
  // Renaming a finished picture onto /dev/null would replace the device itself.
  EXPECT_EQ(Shell(Cmd("--png /dev/null " + Quote(scene))).status, 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  const std::string fifo = Out("fifo"), copy = Out("copy.png"), byName = Out("name.png");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(Shell("cat " + Quote(fifo) + " > " + Quote(copy) + " & " + Cmd("--png " + Quote(fifo) + " " + Quote(scene)) +
                  "; wait").status,
            0);
  ASSERT_EQ(Shell(Cmd("--png " + Quote(byName) + " " + Quote(scene))).status, 0);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(ReadAll(copy), ReadAll(byName));
  // Read from a FIFO, the art is read once: the record is not looked for a second time there
  // (opening the FIFO again would wait for a writer that never comes).
  const std::string art = Out("art.fifo"), fromFifo = Out("fifo.png");
  ASSERT_EQ(mkfifo(art.c_str(), 0600), 0);
  EXPECT_EQ(Shell("cat " + Quote(scene) + " > " + Quote(art) + " & timeout 20 " +
                  Cmd("--png " + Quote(fromFifo) + " " + Quote(art)) + "; status=$?; wait; exit $status")
                .status,
            0);
  Image picture{};
  ASSERT_TRUE(ReadPng(fromFifo, picture));
  EXPECT_EQ(picture.width, 640);
  const Result dir = Shell(Cmd("--png " + Quote(dir_.string()) + " " + Quote(scene) + " 2>&1"));
  EXPECT_EQ(dir.status, 1);
  EXPECT_NE(dir.out.find("is a directory"), std::string::npos) << dir.out;
}

TEST_F(PackshotPng, TheSauceFontNamePicksTheFontAndTheOptionBeatsIt) {
  const std::string scene = ReadAll(ArtFiles().back());  // its record names IBM VGA
  ASSERT_EQ(scene.substr(scene.size() - 22, 8), std::string("IBM VGA\0", 8));
  auto named = [&](const std::string& name) {
    std::string bytes = scene;
    bytes.replace(bytes.size() - 22, 22, name + std::string(22 - name.size(), '\0'));
    return File("named.ans", bytes);
  };
  const std::string original = Out("original.png"), byName = Out("name.png"), byOption = Out("option.png");
  ASSERT_EQ(Shell(Cmd("--png " + Quote(original) + " " + Quote(ArtFiles().back()))).status, 0);
  for (const char* font : {"IBM EGA", "IBM VGA50 850", "IBM EGA43 866"}) {
    const Result r = Shell(Cmd("--png " + Quote(byName) + " " + Quote(named(font)) + " 2>&1"));
    ASSERT_EQ(r.status, 0) << font;
    EXPECT_EQ(r.out, "") << font;
    ASSERT_EQ(Shell(Cmd("--font " + Quote(font) + " --png " + Quote(byOption) + " " + Quote(ArtFiles().back()))).status, 0);
    EXPECT_EQ(ReadAll(byName), ReadAll(byOption)) << font;
    EXPECT_NE(ReadAll(byName), ReadAll(original)) << font;
    // The option wins over the record.
    ASSERT_EQ(Shell(Cmd("--font='IBM VGA' --png " + Quote(byOption) + " " + Quote(named(font)))).status, 0);
    EXPECT_EQ(ReadAll(byOption), ReadAll(original)) << font;
  }
  // A font not here: the default, and one line that says so, also for the option.
  const Result r = Shell(Cmd("--png " + Quote(byName) + " " + Quote(named("Amiga Topaz 1")) + " 2>&1"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  EXPECT_NE(r.out.find("Amiga Topaz 1"), std::string::npos) << r.out;
  EXPECT_EQ(ReadAll(byName), ReadAll(original));
  const Result option = Shell(Cmd("--font 'IBM VGA 999' --png " + Quote(byOption) + " " + Quote(ArtFiles().back()) + " 2>&1"));
  EXPECT_EQ(option.status, 0);
  EXPECT_EQ(std::count(option.out.begin(), option.out.end(), '\n'), 1) << option.out;
  EXPECT_EQ(ReadAll(byOption), ReadAll(original));
}

TEST_F(PackshotPng, UsageErrors) {
  // Options that would do nothing in the chosen mode are refused, not ignored.
  for (const char* args : {"--png", "--png= x.ans", "--png a.png --dump x.ans", "--sauce --dump x.ans",
                           "--png a.png --sauce x.ans", "--ice x.ans", "--9px --dump x.ans", "--no-ice --sauce x.ans",
                           "--8px x.ans", "--color=always --png a.png x.ans", "--color=never --dump x.ans",
                           "--sauce --raw x.ans", "--sauce --closing x.ans", "--sauce --screen x.ans",
                           "--png a.png --font", "--png a.png --font= x.ans", "--png a.png --scale 0 x.ans",
                           "--png a.png --scale=9 x.ans", "--png a.png --scale 2x x.ans", "--png a.png --scale x.ans",
                           "--font 'IBM VGA' x.ans", "--scale 2 x.ans", "--dos-aspect x.ans", "--smallest x.ans",
                           "--smallest --dump x.ans"}) {
    const Result r = Shell(Cmd(std::string(args) + " 2>&1"));
    EXPECT_EQ(r.status, 2) << args << ": " << r.out;
  }
}

}  // namespace
