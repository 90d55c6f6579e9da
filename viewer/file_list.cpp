#include "viewer/file_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "kit/directory_search.h"

namespace viewer {
namespace {

constexpr uint8_t kDirectoryBit = 0x10;
constexpr uint8_t kHiddenBit = 0x02;
// An entry holds the name behind one space, 255 characters in all: a longer name would be cut,
// and the cut name would open nothing.
constexpr size_t kLongestListedName = 254;

uint8_t Folded(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 0x20) : c; }

// -1, 0 or 1 as a is before, equal to or after b, comparing upper-cased as DOS names do.
int CompareFolded(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const uint8_t x = Folded(static_cast<uint8_t>(a[i])), y = Folded(static_cast<uint8_t>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A name's base and extension: the extension follows the last dot.
std::pair<std::string_view, std::string_view> BaseAndExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// The order of "DIR /O": folders first, then by name, then by extension, without regard to
// case. Names that differ only in case (possible here, not on DOS) keep a fixed order by bytes.
bool ListedBefore(const pc::DosDirEntry& a, const pc::DosDirEntry& b) {
  const bool aDir = a.attribute & kDirectoryBit, bDir = b.attribute & kDirectoryBit;
  if (aDir != bDir) return aDir;
  const auto [aBase, aExt] = BaseAndExtension(a.name);
  const auto [bBase, bExt] = BaseAndExtension(b.name);
  if (const int c = CompareFolded(aBase, bBase); c != 0) return c < 0;
  if (const int c = CompareFolded(aExt, bExt); c != 0) return c < 0;
  return a.name < b.name;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// True when name (with no wildcards) is a folder: DIR then lists what is inside it.
bool NamesAFolder(std::string_view folder, std::string_view leaf) {
  if (leaf.empty() || leaf.find_first_of("*?") != std::string_view::npos) return false;
  if (leaf == "." || leaf == "..") return true;
  kit::SearchRec rec{};
  const std::string name = std::string(folder) + std::string(leaf);
  if (kit::FindFirst(name, kDirectoryBit | kHiddenBit, rec) == 0 && (rec.entry.attribute & kDirectoryBit))
    return true;
  // A zip pack is a folder too: a search inside it finds its members, or nothing (18), where
  // inside a plain file there is no folder to search (3).
  const uint16_t inside = kit::FindFirst(name + "\\*", kDirectoryBit | kHiddenBit, rec);
  return inside == 0 || inside == pc::kDosNoMoreFiles;
}

}  // namespace

const kit::CountedString<255>& EntryAt(const FileList& list, int p) {
  static const kit::CountedString<255> kEmpty{};
  if (p < 1 || p > kListCapacity) return kEmpty;
  return list.entries[static_cast<size_t>(p - 1)];
}

void ClearFileList(FileList& list) {
  for (auto& entry : list.entries) entry.Clear();
}

int ListMask(std::string_view mask, FileList& list, kit::CountedString<255>& folder) {
  size_t split = mask.size();
  while (split > 0 && !IsSeparator(mask[split - 1])) --split;
  std::string folderPart(mask.substr(0, split));
  std::string leaf(mask.substr(split));
  if (NamesAFolder(folderPart, leaf)) {
    folderPart = std::string(mask) + "\\";
    leaf.clear();
  }
  // Kept with / between folders, so that a listed name holding a backslash (Linux allows one)
  // is not taken for a further folder when it is opened.
  for (char& c : folderPart)
    if (c == '\\') c = '/';
  folder.Assign(folderPart);

  std::vector<pc::DosDirEntry> found;
  kit::SearchRec rec{};
  for (uint16_t e = kit::FindFirst(folderPart + leaf, kDirectoryBit, rec); e == 0;
       e = kit::FindNext(rec))
    if (rec.entry.name.size() <= kLongestListedName) found.push_back(std::move(rec.entry));

  // Only the first 200 of the sorted listing are stored: the rest need no order.
  const size_t kept = std::min(found.size(), static_cast<size_t>(kListCapacity));
  std::partial_sort(found.begin(), found.begin() + static_cast<long>(kept), found.end(), ListedBefore);
  ClearFileList(list);
  for (size_t i = 0; i < kept; ++i) {
    auto& entry = list.entries[i];
    entry.Assign(" ");
    entry.Append(found[i].name);
  }
  list.count = static_cast<int16_t>(kept);
  return static_cast<int>(kept);
}

}  // namespace viewer
