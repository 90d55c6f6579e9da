// packshot reading on inside a zip pack: a member shown, dumped, drawn and its SAUCE record read
// exactly as the same file unpacked; --list; and every bad pack or member one line and status 1.
#include <gtest/gtest.h>

#include <string>

#include "packshot_run.h"
#include "support/zip_writer.h"

namespace {

using namespace shot_test;
using support::Deflated;
using support::MakeZip;
using support::Stored;

// Returns the file's bytes rather than its path, so they can be packed into a zip.
std::string Scene() { return ReadAll(std::string(PACK_SOURCE_DIR) + "/tests/unit/viewer/data/SCENE.ANS"); }

class PackshotZip : public PackshotFixture {
 protected:
  Result Run(const std::string& args) { return Shell(Cmd(args) + " 2>&1"); }
};

TEST_F(PackshotZip, AMemberGivesWhatTheSameFileUnpackedGives) {
  const std::string unpacked = File("SCENE.ANS", Scene());
  const std::string pack = File("vnx-1226.zip", MakeZip({Stored("README.TXT", "hi"), Deflated("ART/SCENE.ANS", Scene())}));
  // The member is named in lower case while the pack stores ART/SCENE.ANS, so this passes only if
  // member lookup ignores case.
  const std::string member = Quote(pack + "/art/scene.ans");
  for (const std::string mode : {"--color=always", "--screen --color=never", "--raw --closing --color=never",
                                 "--sauce"}) {
    SCOPED_TRACE(mode);
    // Each mode is run on the member and on the unpacked file, and the outputs must be equal byte
    // for byte.
    const Result fromPack = Run(mode + " " + member);
    EXPECT_EQ(fromPack.status, 0) << fromPack.out;
    EXPECT_EQ(fromPack.out, Run(mode + " " + Quote(unpacked)).out);
  }
  // The redirection sends both streams into the file, so the size check below also catches any
  // message mixed in.
  EXPECT_EQ(Run("--dump " + member + " > " + Quote(dir_ / "a.dump")).status, 0);
  EXPECT_EQ(Run("--dump " + Quote(unpacked) + " > " + Quote(dir_ / "b.dump")).status, 0);
  // 4003 bytes are the 4000 bytes of screen cells, then the column, row and attribute bytes.
  EXPECT_EQ(ReadAll(dir_ / "a.dump").size(), 4003u);
  EXPECT_EQ(ReadAll(dir_ / "a.dump"), ReadAll(dir_ / "b.dump"));
  // The picture takes iCE colours and nine-pixel cells from the member's own SAUCE record.
  EXPECT_EQ(Run("--png " + Quote(dir_ / "a.png") + " " + member).status, 0);
  EXPECT_EQ(Run("--png " + Quote(dir_ / "b.png") + " " + Quote(unpacked)).status, 0);
  EXPECT_EQ(ReadAll(dir_ / "a.png"), ReadAll(dir_ / "b.png"));
  // The size check keeps two equally empty or broken pictures from passing as equal.
  EXPECT_GT(ReadAll(dir_ / "a.png").size(), 1000u);
}

TEST_F(PackshotZip, AMemberOfTheScenesOtherFormatsIsReadLikeTheFile) {
  std::string bin;  // binary text, 160 columns by its extension: two rows of blocks
  // 320 pairs of character and attribute make 640 bytes. At 160 columns of two bytes each, a row
  // is 320 bytes, so this is two rows. i % 128 keeps bit 7 of each attribute clear.
  for (int i = 0; i < 320; ++i) bin += std::string{static_cast<char>(0xB0 + i % 3), static_cast<char>(i % 128)};
  const std::string unpacked = File("LOGO.BIN", bin);
  const std::string pack = File("ART.ZIP", MakeZip({Deflated("LOGO.BIN", bin)}));
  EXPECT_EQ(Run("--dump " + Quote(pack + "/logo.bin") + " > " + Quote(dir_ / "a.dump")).status, 0);
  EXPECT_EQ(Run("--dump " + Quote(unpacked) + " > " + Quote(dir_ / "b.dump")).status, 0);
  // For this file the dump is expected to be the same length as the input: 640 bytes.
  EXPECT_EQ(ReadAll(dir_ / "a.dump").size(), bin.size());
  EXPECT_EQ(ReadAll(dir_ / "a.dump"), ReadAll(dir_ / "b.dump"));
}

TEST_F(PackshotZip, ListPrintsTheFilesAUserCanName) {
  // The pack holds a directory entry, bytes above 127, an escape sequence, a ../ component and a
  // backslash. This checks how each one is listed.
  const std::string pack = File("PACK.ZIP", MakeZip({Stored("NITECITY.ANS", "n"), Stored("ART/", ""),
                                                      Deflated("ART/Moon.ans", "m"), Stored("ART/DARK/X.TXT", "x"),
                                                      Stored("\x80\x90.ANS", "c"), Stored("ESC\x1b[2J.ANS", "e"),
                                                      Stored("../UP.ANS", "u"), Stored("DOS\\BACK.ANS", "b")}));
  Result r = Run("--list " + Quote(pack));
  EXPECT_EQ(r.status, 0);
  // The ART/ entry is left out, 80h and 90h become Ç and É, ESC is spelled \x1b, ../ is dropped
  // and the backslash becomes a slash. Stored order is kept.
  EXPECT_EQ(r.out, "NITECITY.ANS\nART/Moon.ans\nART/DARK/X.TXT\n\u00c7\u00c9.ANS\nESC\\x1b[2J.ANS\nUP.ANS\nDOS/BACK.ANS\n");
  // A path that names a folder, given in lower case, lists only the entries under that folder.
  r = Run("--list " + Quote(pack + "/art"));
  EXPECT_EQ(r.out, "ART/Moon.ans\nART/DARK/X.TXT\n");
  // Each printed name reads on inside the pack, the glyphs of bytes above 127 included.
  EXPECT_EQ(Run("--screen --color=never " + Quote(pack + "/\u00c7\u00c9.ANS")).out.substr(0, 1), "c");
  EXPECT_EQ(Run("--screen --color=never " + Quote(pack + "/DOS/BACK.ANS")).out.substr(0, 1), "b");
  // --list combined with --dump is a usage error (status 2), not a read failure.
  EXPECT_EQ(Run("--list " + Quote(pack) + " --dump").status, 2);
}

TEST_F(PackshotZip, EveryBadPackOrMemberIsOneLineAndStatusOne) {
  const std::string good = MakeZip({Deflated("A.ANS", Scene()), Stored("B.ANS", "b")});
  support::ZipSpec secret = Stored("SECRET.ANS", "secret");
  // Bit 0 of the zip general-purpose flags marks an entry as encrypted.
  secret.flags = 1;
  support::ZipSpec shrunk = Stored("OLD.ANS", "old");
  // Method 1 is the zip shrink method.
  shrunk.method = 1;
  struct Case {
    const char* archive;
    std::string bytes;
    const char* member;
    const char* says;
  };
  const Case cases[] = {
      {"CUT.ZIP", good.substr(0, good.size() - 30), "A.ANS", "damaged or truncated zip archive"},
      {"JUNK.ZIP", "not a zip", "A.ANS", "damaged or truncated zip archive"},
      {"GOOD.ZIP", good, "C.ANS", "no such member in the archive"},
      {"SECRET.ZIP", MakeZip({secret}), "SECRET.ANS", "the member is encrypted"},
      {"OLD.ZIP", MakeZip({shrunk}), "OLD.ANS", "packed with a method that cannot be unpacked here"},
      {"BOMB.ZIP", MakeZip({Deflated("BOMB.ANS", std::string(8u << 20, ' '))}), "BOMB.ANS", "times its packed size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    const std::string pack = File(c.archive, c.bytes);
    for (const std::string mode : {"--color=never", "--sauce", "--dump"}) {
      // Standard error is joined to the pipe first and only then is standard output discarded, so
      // r.out holds just the messages.
      const Result r = Shell(Cmd(mode + " " + Quote(pack + "/" + c.member)) + " 2>&1 >/dev/null");
      EXPECT_EQ(r.status, 1) << mode;
      EXPECT_NE(r.out.find(c.says), std::string::npos) << mode << ": " << r.out;
      // The only newline must be the last byte, which means exactly one line.
      EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
    }
  }
  // --list reports a pack that is not a zip with status 1 as well.
  EXPECT_EQ(Run("--list " + Quote(dir_ / "JUNK.ZIP")).status, 1);
}

// The zip reader is loaded by the run that reads a pack, and by no other: loading it costs more
// than starting the PC. The dynamic loader names every library it loads under LD_DEBUG=libs.
TEST_F(PackshotZip, TheZipReaderIsLoadedOnlyByARunThatReadsAPack) {
  const std::string plain = File("PLAIN.ANS", Scene());
  const std::string pack = File("PACK.ZIP", MakeZip({Deflated("SCENE.ANS", Scene())}));
  const auto loads = [&](const std::string& args) {
    // LD_DEBUG=libs makes the glibc loader report each library it loads on standard error, which
    // is the only stream kept here.
    const Result r = Shell("LD_DEBUG=libs " + Cmd(args) + " 2>&1 >/dev/null");
    EXPECT_EQ(r.status, 0) << args;
    return r.out.find("libarchive") != std::string::npos;
  };
  EXPECT_FALSE(loads("--color=never " + Quote(plain)));
  // Writing a picture from a plain file must not load the zip reader either.
  EXPECT_FALSE(loads("--png " + Quote(dir_ / "plain.png") + " " + Quote(plain)));
  EXPECT_TRUE(loads("--color=never " + Quote(pack + "/SCENE.ANS")));
  // Listing reads the pack, so it must load the reader even though nothing is shown.
  EXPECT_TRUE(loads("--list " + Quote(pack)));
}

}  // namespace
