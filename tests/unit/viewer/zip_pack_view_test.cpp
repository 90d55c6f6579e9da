// packview in a zip pack: the pack listed as a folder by the listing's rules, and a member shown
// exactly as the same file unpacked; a member that cannot be unpacked shows as an empty file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packview_fixture.h"
#include "support/zip_writer.h"
#include "viewer/browser.h"
#include "viewer/file_list.h"

namespace {

using support::Deflated;
using support::Folder;
using support::MakeZip;
using support::Stored;
using viewer_test::InScratchFolder;
using viewer_test::Viewer;

// Art that mixes escape sequences, high bytes and a 2000-byte run. It is packed deflated in
// WritePack, so showing it from the pack goes through unpacking.
const std::string kArt = "\x1b[2J\x1b[1;33;44m NITE \x1b[0;35m CITY \xdb\xdb\xb2\xb1\r\n" +
                         std::string(2000, '\xb0') + "\r\n\x1b[5C\x1b[1;31mend\r\n";

// Runs ListMask on the mask and returns the listed names in order, read 1-based from 1 to count.
// The folder the listing settled on is written into folder. The names keep the leading space the
// expectations show.
std::vector<std::string> Listed(Viewer& t, const std::string& mask, std::string& folder) {
  kit::CountedString<255> listFolder;
  viewer::ListMask(mask, t.s().list, listFolder);
  folder = listFolder.Str();
  std::vector<std::string> names;
  for (int p = 1; p <= t.s().list.count; ++p) names.push_back(viewer::EntryAt(t.s().list, p).Str());
  return names;
}

// One pack with top-level members, an explicit folder entry ZDIR/, and an ART folder that exists
// only through its members' paths, one of them in ART/SUB.
void WritePack(InScratchFolder& dir) {
  dir.File("VNX-1226.ZIP", MakeZip({Stored("zed.ans", "z"), Deflated("NITECITY.ANS", kArt), Stored("b.txt", "b"),
                                    Folder("ZDIR/"), Stored("ART/Two.ans", "2"), Deflated("ART/one.ANS", "1"),
                                    Stored("ART/x.txt", "x"), Stored("ART/SUB/deep.ans", "d")}));
}

TEST(ZipPackList, AMaskInAPackListsItsMembersByTheListingRules) {
  InScratchFolder dir;
  WritePack(dir);
  Viewer t;
  std::string folder;
  // The pack name matches in either case, and the mask keeps only top-level .ANS members, none
  // from ART. The folder keeps the case as typed, with the backslash turned into a slash.
  EXPECT_EQ(Listed(t, "vnx-1226.zip\\*.ANS", folder), (std::vector<std::string>{" NITECITY.ANS", " zed.ans"}));
  EXPECT_EQ(folder, "vnx-1226.zip/");
  // The pack's name alone lists it like a folder: folders first, then names and extensions.
  EXPECT_EQ(Listed(t, "VNX-1226.ZIP", folder),
            (std::vector<std::string>{" ART", " ZDIR", " b.txt", " NITECITY.ANS", " zed.ans"}));
  EXPECT_EQ(folder, "VNX-1226.ZIP/");
  // Here art matches ART/, and SUB appears as a folder although only its member's path names it.
  // one.ANS sorts before Two.ans regardless of case.
  EXPECT_EQ(Listed(t, "VNX-1226.ZIP\\art\\*.*", folder),
            (std::vector<std::string>{" SUB", " one.ANS", " Two.ans", " x.txt"}));
  EXPECT_EQ(folder, "VNX-1226.ZIP/art/");
  // A folder inside the pack, named without a wildcard, lists its contents.
  EXPECT_EQ(Listed(t, "VNX-1226.ZIP\\ART\\SUB", folder), (std::vector<std::string>{" deep.ans"}));
}

TEST(ZipPackList, APackOfMoreThan200MembersKeepsTheFirst200) {
  InScratchFolder dir;
  std::vector<support::ZipSpec> members;
  // The members are written in descending order, F1299 first, yet the 200 kept are F1000 to F1199:
  // the cap applies in listing order, not pack order.
  for (int i = 299; i >= 0; --i) members.push_back(Stored("F" + std::to_string(1000 + i) + ".ANS", "x"));
  dir.File("BIG.ZIP", MakeZip(members));
  Viewer t;
  std::string folder;
  const std::vector<std::string> names = Listed(t, "BIG.ZIP\\*.ANS", folder);
  ASSERT_EQ(names.size(), 200u);
  EXPECT_EQ(names.front(), " F1000.ANS");
  EXPECT_EQ(names.back(), " F1199.ANS");
}

TEST(ZipPackList, TheTypedPackNameListsThePack) {
  InScratchFolder dir;
  WritePack(dir);
  dir.File("OTHER.ANS", "o");
  Viewer t;
  // The typed name ends with a carriage return. The five entries are the pack's top level, so
  // OTHER.ANS beside the pack is not listed.
  t.host.Type("vnx-1226.zip\r");
  ASSERT_TRUE(viewer::BuildFileList(*t.v));
  EXPECT_EQ(t.s().list.count, 5);
  EXPECT_EQ(t.s().listFolder.Str(), "vnx-1226.zip/");
}

// The screen while the key after the closing line is awaited.
std::string ShownScreen(const std::string& folder, const std::string& name) {
  // Two filler entries; the first is renamed to the file to show and selected (1-based), and the
  // listing folder is set to the pack path, or left empty for the scratch folder itself.
  Viewer t;
  t.FillList(2);
  t.s().list.entries[0].Assign(" " + name);
  t.s().selected = 1;
  t.s().listFolder.Assign(folder);
  // Frames are recorded and q is queued at time 1,000,000, so ShowFile gets the key it waits for.
  // The last frame is the screen as left, or empty text if nothing was drawn.
  t.host.recordFrames = true;
  t.host.KeyAt(1'000'000, 'q');
  viewer::ShowFile(*t.v);
  if (t.host.frames.empty()) return {};
  return std::string(reinterpret_cast<const char*>(t.host.frames.back().data()), pc::kScreenBytes);
}

TEST(ZipPackShow, AMemberIsShownExactlyAsTheSameFileUnpacked) {
  InScratchFolder dir;
  WritePack(dir);
  // The same art unpacked beside the pack gives the screen to compare against.
  dir.File("NITECITY.ANS", kArt);
  const std::string unpacked = ShownScreen("", "NITECITY.ANS");
  ASSERT_NE(unpacked.find("e\x0C" "n\x0C" "d\x0C"), std::string::npos);  // the art, not an empty file
  // Pack and member names match in either case.
  EXPECT_EQ(ShownScreen("VNX-1226.ZIP/", "NITECITY.ANS"), unpacked);
  EXPECT_EQ(ShownScreen("vnx-1226.zip/", "nitecity.ans"), unpacked);
}

TEST(ZipPackShow, AMemberThatCannotBeUnpackedShowsAsAnEmptyFile) {
  InScratchFolder dir;
  // Flag bit 0 marks a member encrypted in the zip format, and method 1 is neither stored nor
  // deflated.
  support::ZipSpec secret = Stored("SECRET.ANS", "secret");
  secret.flags = 1;
  support::ZipSpec shrunk = Stored("OLD.ANS", "old art");
  shrunk.method = 1;
  dir.File("BAD.ZIP", MakeZip({secret, shrunk, Stored("GOOD.ANS", "good")}));
  dir.Folder("EMPTY");
  const std::string empty = ShownScreen("", "EMPTY");  // a folder: the closing line on its own
  ASSERT_EQ(empty.substr(0, 2), "\xF9\x08");
  // Both unreadable members give the same screen as the empty folder, while the readable GOOD.ANS
  // in the same pack does not.
  EXPECT_EQ(ShownScreen("BAD.ZIP/", "SECRET.ANS"), empty);
  EXPECT_EQ(ShownScreen("BAD.ZIP/", "OLD.ANS"), empty);
  EXPECT_NE(ShownScreen("BAD.ZIP/", "GOOD.ANS"), empty);
  // Viewing the members leaves nothing unpacked in the scratch folder.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"BAD.ZIP", "EMPTY"}));
}

}  // namespace
