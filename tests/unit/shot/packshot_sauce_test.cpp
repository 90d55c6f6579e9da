// packshot --sauce from the outside, and the record's place in the display: behind the Ctrl-Z it
// is never art, while --raw shows its bytes as glyphs.
#include <gtest/gtest.h>

#include <string>

#include "packshot_run.h"

namespace {

using namespace shot_test;

// PACK_SOURCE_DIR is a build-time macro; this returns a path, unlike the zip tests' Scene, which
// returns the bytes.
std::string Scene() { return std::string(PACK_SOURCE_DIR) + "/tests/unit/viewer/data/SCENE.ANS"; }

class PackshotSauce : public PackshotFixture {
 protected:
  // Merging standard error into the captured output lets the failure tests match packshot's
  // messages.
  Result Run(const std::string& args) { return Shell(Cmd(args) + " 2>&1"); }
};

TEST_F(PackshotSauce, ARecordWithComments) {
  const Result r = Run("--sauce '" + Scene() + "'");
  EXPECT_EQ(r.status, 0);
  // The whole report must match exactly, including label alignment and the two comment lines in
  // file order.
  EXPECT_EQ(r.out,
            "Title:          Scene test piece\n"
            "Author:         pack tests\n"
            "Group:          VORNaX\n"
            "Date:           1995-04-01\n"
            "Data type:      1 (character)\n"
            "File type:      1 (ANSi)\n"
            "Width:          80 characters\n"
            "Height:         40 lines\n"
            "iCE colours:    on (bit 7 is a bright background)\n"
            "Letter spacing: 9 pixels\n"
            "Aspect ratio:   no preference\n"
            "Font:           IBM VGA\n"
            "File size:      3298 bytes\n"
            "Comments:       2 lines\n"
            "  made by the pack tests: blocks, lines, blink\n"
            "  and a second comment line\n");
  // From a pipe the same.
  EXPECT_EQ(Shell("cat '" + Scene() + "' | '" + Packshot().string() + "' --sauce -").out, r.out);
}

TEST_F(PackshotSauce, NoRecordIsNotAnError) {
  // The three inputs are an empty file, a short line of art, and 5000 bytes that are longer than a
  // 128-byte record but contain no record.
  for (const std::string& bytes : {std::string(), std::string("\x1B[1;31mplain\r\n"), std::string(5000, 'x')}) {
    const Result r = Run("--sauce '" + File("PLAIN.ANS", bytes) + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "no SAUCE record\n");
  }
}

TEST_F(PackshotSauce, ATruncatedRecordShowsWhatIsThere) {
  const std::string whole = ReadAll(Scene());
  // Cutting 30 bytes from the 128-byte record leaves 98 bytes, which is the count the first line
  // must report.
  Result r = Run("--sauce '" + File("CUT.ANS", whole.substr(0, whole.size() - 30)) + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Record:         cut short: 98 of 128 bytes; what is there follows");
  EXPECT_NE(r.out.find("Title:          Scene test piece\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("File type:      1 (ANSi)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("File size:      3298 bytes\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Width:"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Font:"), std::string::npos) << r.out;
  // Cut inside the date.
  r = Run("--sauce '" + File("CUT.ANS", whole.substr(0, whole.size() - 40)) + "'");
  // 40 bytes cut leaves 88: the date starts at offset 82 (7 + 35 + 20 + 20), so only its first six
  // characters remain.
  EXPECT_NE(r.out.find("Date:           199504 (cut short)\n"), std::string::npos) << r.out;
}

TEST_F(PackshotSauce, FieldBytesReachTheTerminalOnlyAsGlyphs) {
  // The explicit length keeps all 11 bytes. "SAUCE00" is 7 bytes long, so the title field starts
  // right after it.
  std::string record = "SAUCE00" + std::string("\x1B[2J\x07title\xB0", 11);
  // NUL padding to 128 bytes makes the file nothing but a record, with no art before it.
  record.resize(128, '\0');
  const Result r = Run("--sauce '" + File("ESC.ANS", record) + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.find('\x1B'), std::string::npos);
  EXPECT_EQ(r.out.find('\x07'), std::string::npos);
  // ESC, BEL and B0h must appear as their CP437 glyphs (U+2190, U+2022, U+2591), never as raw
  // bytes.
  EXPECT_NE(r.out.find("Title:          \u2190[2J\u2022title\u2591\n"), std::string::npos) << r.out;
}

TEST_F(PackshotSauce, UnreadableFiles) {
  Result r = Run("--sauce '" + (dir_ / "MISSING.ANS").string() + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("MISSING.ANS: no such file"), std::string::npos) << r.out;
  // A directory fails with status 1, like a missing file, but with its own message.
  r = Run("--sauce '" + dir_.string() + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("is a directory"), std::string::npos) << r.out;
}

TEST_F(PackshotSauce, TheRecordIsNeverArtButRawShowsItsBytes) {
  // --color=never keeps colour sequences out of the output, so the plain substrings below can be
  // searched for.
  const Result text = Run("--color=never '" + Scene() + "'");
  const Result raw = Run("--color=never --raw '" + Scene() + "'");
  for (const char* part : {"SAUCE00", "COMNT", "made by the pack tests", "IBM VGA"})
    EXPECT_EQ(text.out.find(part), std::string::npos) << part;
  // Raw, the record's bytes go to the device like any others; its number fields hold control
  // characters (the file size's 0Ch is a form feed), so only what follows the last shows.
  EXPECT_NE(raw.out.find("IBM VGA"), std::string::npos) << raw.out;
}

}  // namespace
