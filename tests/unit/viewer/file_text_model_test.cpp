// The viewer's file display against the plain model of the ANSI device's rules: a text file's
// lines, shown as the viewer shows them, give the same screen as their bytes fed to the model by
// the text rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "kit/text_file.h"
#include "support/ansi_model.h"
#include "support/device_fixture.h"
#include "viewer/file_display.h"

namespace {

using support::DevicePc;
using support::DeviceDump;
using support::FirstDifference;
using support::Inputs;
using support::Model;

TEST(ReferenceModel, TextFilesGiveTheSameScreen) {
  namespace fs = std::filesystem;
  const fs::path path = fs::temp_directory_path() / ("ansi_reference_" + std::to_string(getpid()) + ".ans");
  for (std::string bytes : Inputs()) {
    bytes = bytes.substr(0, 150000);
    std::ofstream(path, std::ios::binary) << bytes;
    DevicePc pc;
    auto file = std::make_unique<kit::TextFile>();
    viewer::WriteFileText(pc.con, *pc.device, *file, path.string(), 0);
    kit::CloseText(pc.con, *file, kit::IoCheck::Off);

    // The text rules: a line ends at CR, one LF behind it is skipped, Ctrl-Z ends the data; every
    // line (the last one too) is followed by the console's line end.
    Model model;
    const size_t end = std::min(bytes.find('\x1A'), bytes.size());
    for (size_t i = 0; i < end;) {
      const size_t cr = std::min(bytes.find('\r', i), end);
      for (size_t k = i; k < cr; ++k) model.Feed(static_cast<uint8_t>(bytes[k]));
      i = cr < end ? cr + 1 : end;
      if (cr < end && i < end && bytes[i] == '\n') ++i;
      model.ConsoleLineEnd();
    }
    const std::string device = DeviceDump(pc), expected = model.Dump();
    EXPECT_TRUE(device == expected) << "first difference: " << FirstDifference(device, expected);
  }
  fs::remove(path);
}

}  // namespace
