#include "shot/pack_files.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "host/file_start.h"
#include "host/file_tail.h"
#include "host/shown_text.h"
#include "host/standard_output.h"
#include "pc/cp437.h"
#include "pc/zip_pack.h"
#include "shot/shot_output.h"

namespace shot {
namespace {

// Whether path lies in folder (or anywhere, for the top), its name compared as the pack's
// names are, without regard to case.
bool InFolder(const std::string& path, const std::string& folder) {
  if (folder.empty()) return true;
  if (path.size() <= folder.size() || path[folder.size()] != '/') return false;
  for (size_t i = 0; i < folder.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(path[i])) != std::toupper(static_cast<unsigned char>(folder[i])))
      return false;
  return true;
}

// The member that file names when its path passes through a zip pack: true with its bytes, or
// with error filled when it cannot be read. False (and nothing read) for any other path.
bool ReadMemberOf(const std::string& file, std::vector<uint8_t>& bytes, bool& read, std::string& error) {
  std::string archive, inner;
  if (!pc::SplitAtZip(file, archive, inner)) return false;
  pc::ZipReport report{};
  read = pc::ReadZipMember(archive, inner, bytes, report);
  if (!read) error = pc::ZipFaultText(report);
  return true;
}

}  // namespace

int ListPack(const std::string& path) {
  // The pack itself, or a folder in it.
  std::string archive = path, folder;
  if (!pc::SplitAtZip(path, archive, folder)) archive = path;
  std::vector<pc::ZipMember> members;
  pc::ZipReport report{};
  if (!pc::ListZip(archive, members, report)) {
    Say(host::ShownText(archive) + ": " + pc::ZipFaultText(report));
    return 1;
  }
  std::vector<pc::ZipMember> inside;
  if (!pc::ZipFolderEntries(members, folder, inside)) {
    Say(host::ShownText(path) + ": no such folder in the archive");
    return 1;
  }
  std::string text;
  for (const pc::ZipMember& m : members) {
    if (m.folder || !InFolder(m.path, folder)) continue;
    std::string glyphs;
    for (const char c : m.path) {
      const auto b = static_cast<uint8_t>(c);
      if (b < 0x80)
        glyphs += c;
      else
        pc::AppendGlyph(b, glyphs);
    }
    text += host::ShownText(glyphs);
    text += '\n';
  }
  host::WriteStandardOutput(text);
  return 0;
}

bool ReadShownFileTail(const std::string& file, size_t maxBytes, bool mayConsume, std::string& tail,
                       bool& seekable, std::string& error) {
  std::vector<uint8_t> bytes;
  bool read = false;
  if (!ReadMemberOf(file, bytes, read, error))
    return host::ReadFileTail(file, maxBytes, mayConsume, tail, seekable, error);
  seekable = true;
  if (!read) return false;
  const size_t from = bytes.size() > maxBytes ? bytes.size() - maxBytes : 0;
  tail.assign(reinterpret_cast<const char*>(bytes.data()) + from, bytes.size() - from);
  return true;
}

bool ReadShownFileStart(const std::string& file, size_t maxBytes, bool mayConsume, std::string& start, bool& more,
                        bool& seekable, std::string& error) {
  std::vector<uint8_t> bytes;
  bool read = false;
  if (!ReadMemberOf(file, bytes, read, error))
    return host::ReadFileStart(file, maxBytes, mayConsume, start, more, seekable, error);
  seekable = true;
  if (!read) return false;
  more = bytes.size() > maxBytes;
  start.assign(reinterpret_cast<const char*>(bytes.data()), std::min(bytes.size(), maxBytes));
  return true;
}

}  // namespace shot
