/*
 * Lets zip archives act as folders by reading them through the libarchive functions of an
 * ArchiveLibrary table. ListOpenZip walks every header once and builds cleaned, de-duplicated
 * member paths, which name lookup, folder listings and directory searches all work from. Unpacking
 * lists first, then rewinds the same descriptor, walks the headers again until a cleaned name
 * equals the found member's, and reads its data under a size cap and a packing-ratio check. Both
 * walks run with the thread's character type set to UTF-8, and each failure lands in a ZipReport
 * that turns into user text or a DOS error.
 */
#include "zip_pack.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "archive_library.h"
#include "cp437.h"
#include "dos_dir_entry.h"
#include "dos_error.h"
#include "file_table.h"
#include "machine.h"

namespace pc {
namespace {

// An archive open for reading, with the library that reads it.
struct OpenedArchive {
  // Set by OpenArchive before a is; the destructor touches it only when a is non-null, so an
  // object that failed early frees nothing.
  const ArchiveLibrary* lib = nullptr;
  archive* a = nullptr;
  OpenedArchive() = default;
  OpenedArchive(const OpenedArchive&) = delete;
  OpenedArchive& operator=(const OpenedArchive&) = delete;
  ~OpenedArchive() {
    if (a) lib->read_free(a);
  }
};

// Folds only ASCII a-z; bytes above 127, code page 437 letters included, stay as they are.
uint8_t Folded(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 0x20) : c; }

bool SameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Folded(static_cast<uint8_t>(a[i])) != Folded(static_cast<uint8_t>(b[i]))) return false;
  return true;
}

std::string FoldedKey(std::string_view s) {
  std::string key(s);
  for (char& c : key) c = static_cast<char>(Folded(static_cast<uint8_t>(c)));
  return key;
}

// A name's parts joined by '/', with nothing that leads above or outside the archive.
std::string CleanName(std::string_view name) {
  std::string clean;
  size_t at = 0;
  // Runs until at passes the end, so the part after the last separator is kept: "..\A/./B/" gives
  // the parts "..", "A", ".", "B" and "", and becomes "A/B".
  while (at <= name.size()) {
    size_t end = at;
    while (end < name.size() && name[end] != '/' && name[end] != '\\') ++end;
    const std::string_view part = name.substr(at, end - at);
    if (!part.empty() && part != "." && part != "..") {
      if (!clean.empty()) clean += '/';
      clean += part;
    }
    at = end + 1;
  }
  return clean;
}

// The path with its bytes above 127 as code page 437 characters in UTF-8.
std::string AsUtf8(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x80)
      out += c;
    else
      AppendGlyph(b, out);
  }
  return out;
}

// Each call rewinds the descriptor and starts a fresh reader, so UnpackZipMember can list the
// archive and then read it on the same descriptor; reads go to the file in 64 KiB blocks.
bool OpenArchive(int fd, OpenedArchive& opened, ZipReport& report) {
  std::string missing;
  opened.lib = SystemArchiveLibrary(missing);
  if (!opened.lib) {
    report = {ZipFault::kNoReader, missing};
    return false;
  }
  const ArchiveLibrary& lib = *opened.lib;
  if (lseek(fd, 0, SEEK_SET) != 0) {
    report = {ZipFault::kNoArchive, std::strerror(errno)};
    return false;
  }
  opened.a = lib.read_new();
  if (!opened.a) {
    report = {ZipFault::kNoArchive, "out of memory"};
    return false;
  }
  // The seekable reader goes by the central directory, as every unzip does: it knows each member's
  // size and flags before its data, and a cut archive fails at once.
  lib.read_support_format_zip_seekable(opened.a);
  if (lib.read_open_fd(opened.a, fd, 1 << 16) != ARCHIVE_OK) {
    const char* why = lib.error_string(opened.a);
    report = {ZipFault::kDamaged, why ? why : ""};
    return false;
  }
  return true;
}

// Steps to the next member. 1 at a member, 0 at the end, -1 (report filled) when the archive is
// damaged. A member that libarchive can only skip is skipped.
int NextMember(const OpenedArchive& opened, archive_entry*& entry, ZipReport& report) {
  // A damaged directory could answer "skip this one" for ever; past the member limit it is
  // taken for damaged.
  for (size_t skipped = 0; skipped <= kZipMemberLimit; ++skipped) {
    // WARN still gives a usable header; RETRY and FAILED skip that member and try the next;
    // anything else ends the walk as damage.
    const int r = opened.lib->read_next_header(opened.a, &entry);
    if (r == ARCHIVE_EOF) return 0;
    if (r == ARCHIVE_OK || r == ARCHIVE_WARN) return 1;
    if (r == ARCHIVE_RETRY || r == ARCHIVE_FAILED) continue;
    const char* why = opened.lib->error_string(opened.a);
    report = {ZipFault::kDamaged, why ? why : ""};
    return -1;
  }
  report = {ZipFault::kDamaged, "too many members that cannot be read"};
  return -1;
}

// While it lives, this thread's character type is UTF-8: libarchive turns a name flagged as UTF-8
// into the locale's characters, and in the plain C locale it gives up on any beyond ASCII.
// Names without the flag come as their stored bytes either way.
struct Utf8Names {
  // utf8 is declared first, so it exists when before is set; if newlocale fails, both stay empty
  // and the destructor does nothing.
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  locale_t before = utf8 ? uselocale(utf8) : locale_t{};
  Utf8Names() = default;
  Utf8Names(const Utf8Names&) = delete;
  Utf8Names& operator=(const Utf8Names&) = delete;
  ~Utf8Names() {
    if (!utf8) return;
    uselocale(before);
    freelocale(utf8);
  }
};

// A name in UTF-8 whose every character is one of code page 437, as those bytes; any other name
// as it is. Packs made on a PC store the PC's bytes; newer tools store UTF-8 and flag it.
std::string PcBytes(std::string_view name) {
  std::string pc;
  bool beyondAscii = false;
  for (size_t i = 0; i < name.size();) {
    const auto lead = static_cast<uint8_t>(name[i]);
    // Sequence length from the lead byte: 1 for ASCII, 2 for 110xxxxx, 3 for 1110xxxx, 4 for
    // 11110xxx. A stray continuation byte or 0xF8 and above gives 0, which keeps the name as
    // stored.
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > name.size()) return std::string(name);
    // 0x7F >> length keeps the lead's payload bits: for C3 89 it keeps 0x03, then (0x03 << 6) |
    // 0x09 gives U+00C9.
    char32_t u = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto b = static_cast<uint8_t>(name[i + k]);
      if ((b & 0xC0) != 0x80) return std::string(name);
      u = (u << 6) | (b & 0x3F);
    }
    uint8_t byte = 0;
    if (length > 1) {
      beyondAscii = true;
      // A character with no code page 437 byte, or whose byte would fall in the ASCII range,
      // leaves the whole name as stored.
      if (!UnicodeToCp437(u, byte) || byte < 0x80) return std::string(name);
    } else {
      byte = lead;
    }
    pc += static_cast<char>(byte);
    i += length;
  }
  return beyondAscii ? pc : std::string(name);
}

// The entry's name as the PC's bytes.
std::string RawName(const ArchiveLibrary& lib, archive_entry* entry) {
  const char* name = lib.entry_pathname(entry);
  if (!name) name = lib.entry_pathname_utf8(entry);
  return name ? PcBytes(name) : std::string();
}

bool ListOpenZip(int fd, std::vector<ZipMember>& members, ZipReport& report) {
  members.clear();
  report = {};
  // names is declared before opened, so the reader is freed before the thread's locale goes back.
  const Utf8Names names;
  OpenedArchive opened;
  if (!OpenArchive(fd, opened, report)) return false;
  const ArchiveLibrary& lib = *opened.lib;
  std::unordered_set<std::string> seen;
  archive_entry* entry = nullptr;
  while (members.size() < kZipMemberLimit) {
    const int step = NextMember(opened, entry, report);
    if (step < 0) {
      // Damage found after some members drops the partial list: callers get all or nothing.
      members.clear();
      return false;
    }
    if (step == 0) break;
    ZipMember m{CleanName(RawName(lib, entry)), lib.entry_filetype(entry) == AE_IFDIR, 0};
    // Names that clean to nothing ("../" or "/") are skipped, as is a later member with exactly
    // the same cleaned bytes; "A" and "a" both stay.
    if (m.path.empty() || !seen.insert(m.path).second) continue;
    if (!m.folder && lib.entry_size_is_set(entry)) m.size = static_cast<uint64_t>(lib.entry_size(entry));
    members.push_back(std::move(m));
  }
  return true;
}

int OpenArchiveFile(const std::string& path, ZipReport& report) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; fstat then turns it away as not
  // a regular file.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    report = {ZipFault::kNoArchive, fd < 0 ? std::strerror(errno) : "not a regular file"};
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

// Reads the member's data into bytes within the limits.
bool ReadMemberData(const OpenedArchive& opened, archive_entry* entry, std::vector<uint8_t>& bytes,
                    ZipReport& report) {
  const ArchiveLibrary& lib = *opened.lib;
  if (lib.entry_is_encrypted(entry)) {
    report = {ZipFault::kEncrypted, {}};
    return false;
  }
  // The declared size is only a first check; the read loop enforces the limit on the bytes that
  // actually arrive.
  if (lib.entry_size_is_set(entry) && static_cast<uint64_t>(lib.entry_size(entry)) > kZipUnpackLimit) {
    report = {ZipFault::kTooLarge, {}};
    return false;
  }
  // Raw bytes libarchive has taken from the file so far; the difference after each chunk is what
  // this member has cost.
  const int64_t takenBefore = lib.filter_bytes(opened.a, -1);
  bytes.clear();
  // Room for what the archive says, at most the first 4 MiB: a lie costs no more than that.
  if (lib.entry_size_is_set(entry))
    bytes.reserve(std::min<uint64_t>(static_cast<uint64_t>(lib.entry_size(entry)), kZipRatioFloor));
  uint8_t chunk[1 << 16];
  for (;;) {
    const la_ssize_t got = lib.read_data(opened.a, chunk, sizeof chunk);
    if (got == 0) return true;
    if (got < 0) {
      const char* why = lib.error_string(opened.a);
      const std::string detail = why ? why : "";
      // An ARCHIVE_FAILED whose message mentions "Unsupported" counts as an unknown packing
      // method; every other error counts as damage.
      const bool method = got == ARCHIVE_FAILED && detail.find("Unsupported") != std::string::npos;
      report = {method ? ZipFault::kMethod : ZipFault::kDamaged, detail};
      bytes.clear();
      return false;
    }
    const auto n = static_cast<uint64_t>(got);
    // Checked before the chunk is added, so bytes never grows past kZipUnpackLimit.
    if (bytes.size() + n > kZipUnpackLimit) {
      report = {ZipFault::kTooLarge, {}};
      bytes.clear();
      return false;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
    const int64_t taken = lib.filter_bytes(opened.a, -1) - takenBefore;
    // Applies only past the 4 MiB floor: 5 MiB unpacked from 20 KiB taken exceeds 200 × 20 KiB =
    // 4000 KiB and is refused; a taken count of 0 counts as 1.
    if (bytes.size() > kZipRatioFloor && bytes.size() > kZipRatioLimit * static_cast<uint64_t>(taken > 0 ? taken : 1)) {
      report = {ZipFault::kBomb, {}};
      bytes.clear();
      return false;
    }
  }
}

}  // namespace

// kNoArchive, kNoReader, kDamaged and kMethod get libarchive's detail in parentheses; the other
// faults return fixed text at once, kTooLarge naming the limit as 64 MiB.
std::string ZipFaultText(const ZipReport& report) {
  std::string text;
  switch (report.fault) {
    case ZipFault::kNone: return "no fault";
    case ZipFault::kNoArchive: text = "the archive cannot be opened"; break;
    case ZipFault::kNoReader: text = "zip packs cannot be read here: libarchive cannot be loaded"; break;
    case ZipFault::kDamaged: text = "damaged or truncated zip archive"; break;
    case ZipFault::kNoMember: return "no such member in the archive";
    case ZipFault::kFolder: return "a folder of the archive, not a file";
    case ZipFault::kEncrypted: return "the member is encrypted (packview and packshot ask for no password)";
    case ZipFault::kMethod: text = "the member is packed with a method that cannot be unpacked here"; break;
    case ZipFault::kTooLarge:
      return "the member unpacks to more than " + std::to_string(kZipUnpackLimit >> 20) + " MiB";
    case ZipFault::kBomb:
      return "the member unpacks at more than " + std::to_string(kZipRatioLimit) + " times its packed size (a zip bomb?)";
  }
  if (!report.detail.empty()) text += " (" + report.detail + ")";
  return text;
}

// The six faults without their own case (kNoReader, kFolder, kEncrypted, kMethod, kTooLarge and
// kBomb) all give access denied.
uint16_t ZipFaultError(ZipFault fault) {
  switch (fault) {
    case ZipFault::kNone: return kDosOk;
    case ZipFault::kNoArchive: return kDosPathNotFound;
    case ZipFault::kNoMember: return kDosFileNotFound;
    case ZipFault::kDamaged: return kDiskReadError;
    default: return kDosAccessDenied;
  }
}

bool HasZipExtension(std::string_view path) {
  // Compares the last four bytes ASCII-folded, so "a.ZiP" matches and a path shorter than four
  // bytes never does.
  return path.size() >= 4 && SameFolded(path.substr(path.size() - 4), ".ZIP");
}

bool SplitAtZip(const std::string& path, std::string& archive, std::string& inner) {
  // Tries only prefixes that end just before a '/', leftmost first; a slash at 0 would give an
  // empty prefix.
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    if (slash == 0) continue;
    const std::string prefix = path.substr(0, slash);
    if (!HasZipExtension(prefix)) continue;
    struct stat st;
    if (stat(prefix.c_str(), &st) != 0) return false;  // nothing further along can exist
    // A zip-named folder on the host is passed through, and the search goes on to later parts.
    if (!S_ISREG(st.st_mode)) continue;
    archive = prefix;
    inner = CleanName(std::string_view(path).substr(slash + 1));
    return true;
  }
  return false;
}

bool ListZip(const std::string& archivePath, std::vector<ZipMember>& members, ZipReport& report) {
  members.clear();
  const int fd = OpenArchiveFile(archivePath, report);
  if (fd < 0) return false;
  const bool listed = ListOpenZip(fd, members, report);
  close(fd);
  return listed;
}

// exists starts true for the top, which every archive has. It becomes true for any member inside
// the folder, or for a folder member with that name.
bool ZipFolderEntries(const std::vector<ZipMember>& members, std::string_view folder,
                      std::vector<ZipMember>& entries) {
  entries.clear();
  bool exists = folder.empty();
  std::unordered_set<std::string> seen;
  for (const ZipMember& m : members) {
    std::string_view rest = m.path;
    if (!folder.empty()) {
      // For folder "ART", "ART/X.ANS" passes and becomes "X.ANS", and "ARTS/Y" fails the '/' test.
      // A folder member "art" only marks the folder as existing.
      if (rest.size() <= folder.size() || rest[folder.size()] != '/' || !SameFolded(rest.substr(0, folder.size()), folder)) {
        if (m.folder && SameFolded(rest, folder)) exists = true;
        continue;
      }
      rest.remove_prefix(folder.size() + 1);
    }
    exists = true;
    const size_t slash = rest.find('/');
    // A member deeper than one level shows as a folder of its first part, with size 0; only a
    // direct file keeps its size.
    ZipMember e{std::string(rest.substr(0, slash)), m.folder || slash != std::string_view::npos,
                slash == std::string_view::npos ? m.size : 0};
    // A folder is listed once, however many members lie inside it; files keep their own names.
    if (!seen.insert((e.folder ? "/" : "") + FoldedKey(e.path)).second) continue;
    entries.push_back(std::move(e));
  }
  return exists;
}

// Three passes, each over the whole list, so an exact match anywhere beats a folded one earlier in
// the list.
long FindZipMember(const std::vector<ZipMember>& members, std::string_view inner) {
  for (size_t i = 0; i < members.size(); ++i)
    if (members[i].path == inner) return static_cast<long>(i);
  for (size_t i = 0; i < members.size(); ++i)
    if (SameFolded(members[i].path, inner)) return static_cast<long>(i);
  for (size_t i = 0; i < members.size(); ++i)
    if (SameFolded(AsUtf8(members[i].path), inner)) return static_cast<long>(i);
  return -1;
}

bool UnpackZipMember(int fd, std::string_view inner, std::vector<uint8_t>& bytes, ZipReport& report) {
  bytes.clear();
  report = {};
  std::vector<ZipMember> members;
  if (!ListOpenZip(fd, members, report)) return false;
  const long found = FindZipMember(members, CleanName(inner));
  if (found < 0) {
    // A folder only implied by its members' paths is a folder all the same.
    std::vector<ZipMember> inside;
    const std::string clean = CleanName(inner);
    // An empty name, the archive's top, finds no member and is reported as kNoMember, not as a
    // folder.
    const bool folder = !clean.empty() && ZipFolderEntries(members, clean, inside);
    report = {folder ? ZipFault::kFolder : ZipFault::kNoMember, {}};
    return false;
  }
  if (members[static_cast<size_t>(found)].folder) {
    report = {ZipFault::kFolder, {}};
    return false;
  }
  const std::string& target = members[static_cast<size_t>(found)].path;
  // The second walk needs the same locale as the listing, so RawName gives the same bytes for
  // target to match.
  const Utf8Names names;
  OpenedArchive opened;
  if (!OpenArchive(fd, opened, report)) return false;
  archive_entry* entry = nullptr;
  for (;;) {
    const int step = NextMember(opened, entry, report);
    if (step < 0) return false;
    if (step == 0) break;
    // Exact cleaned bytes against the listed path: the first file with that name in archive order,
    // the one the listing kept.
    if (opened.lib->entry_filetype(entry) != AE_IFDIR && CleanName(RawName(*opened.lib, entry)) == target)
      return ReadMemberData(opened, entry, bytes, report);
  }
  report = {ZipFault::kNoMember, {}};
  return false;
}

bool ReadZipMember(const std::string& archive, std::string_view inner, std::vector<uint8_t>& bytes,
                   ZipReport& report) {
  bytes.clear();
  const int fd = OpenArchiveFile(archive, report);
  if (fd < 0) return false;
  const bool read = UnpackZipMember(fd, inner, bytes, report);
  close(fd);
  return read;
}

uint16_t OpenZipMember(Machine& m, const std::string& archive, std::string_view inner, int& handle,
                       ZipReport& report) {
  handle = -1;
  report = {};
  const int fd = OpenArchiveFile(archive, report);
  // A missing archive file gives path-not-found; other opening failures give access denied.
  if (fd < 0) return errno == ENOENT ? kDosPathNotFound : kDosAccessDenied;
  // The archive's descriptor becomes the handle, and the member is unpacked into the entry's
  // memory.
  FileTable::Entry entry{fd, {}, {}, true, {}, 0};
  if (!UnpackZipMember(fd, inner, entry.memory, report)) {
    close(fd);
    return ZipFaultError(report.fault);
  }
  m.files.open.push_back(std::move(entry));
  handle = fd;
  return kDosOk;
}

bool SearchZipFolder(const std::string& dir, std::vector<DosDirEntry>& entries, uint16_t& error) {
  entries.clear();
  error = kDosOk;
  std::string archive, inner;
  // The added "/" lets dir name the archive itself: "pack.zip" splits as "pack.zip/" with an empty
  // inner, its top folder.
  if (!SplitAtZip(dir + "/", archive, inner)) return false;
  std::vector<ZipMember> members, inside;
  ZipReport report{};
  if (!ListZip(archive, members, report) || !ZipFolderEntries(members, inner, inside)) {
    error = kDosPathNotFound;
    return true;
  }
  for (ZipMember& e : inside) {
    uint8_t attribute = e.folder ? kAttrDirectory : static_cast<uint8_t>(kAttrArchive | kAttrReadOnly);
    if (e.path[0] == '.') attribute |= kAttrHidden;
    entries.push_back(DosDirEntry{std::move(e.path), attribute, e.size});
  }
  return true;
}

}  // namespace pc
