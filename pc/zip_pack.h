// Zip packs read as folders: an archive's members listed, and one member unpacked into memory,
// never onto the disk. Art is handed out in zip packs, and a user names a member with the archive
// as a folder of the path (PACK.ZIP\ART\NITECITY.ANS).
//
// Reading is libarchive's: members stored or packed with deflate, bzip2, LZMA, XZ, Zstandard or
// PPMd (as far as the installed libarchive was built with them); the shrink, reduce and implode
// of the earliest PKZIP, Deflate64, and any other method it does not know give kZipMethod, never
// garbage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>


namespace pc {

struct DosDirEntry;
struct Machine;

// A member that would unpack past this is refused: no one file of a pack is that large, and a
// zip bomb stops here.
inline constexpr uint64_t kZipUnpackLimit = uint64_t{64} << 20;
// Past this much, a member that has unpacked to more than kZipRatioLimit times the bytes it took
// from the archive is taken for a bomb and refused before reaching the limit above.
inline constexpr uint64_t kZipRatioFloor = uint64_t{4} << 20;
inline constexpr uint64_t kZipRatioLimit = 200;
// The members an archive may list; an archive with more is read no further than this.
inline constexpr size_t kZipMemberLimit = 100000;

enum class ZipFault : uint8_t {
  kNone,
  kNoArchive,   // the archive file cannot be opened
  kNoReader,    // libarchive cannot be loaded
  kDamaged,     // not a zip, truncated or damaged
  kNoMember,    // nothing by that name inside
  kFolder,      // the name is a folder of the archive
  kEncrypted,
  kMethod,      // packed with a method this build cannot unpack
  kTooLarge,    // would unpack past kZipUnpackLimit
  kBomb,        // unpacks at an absurd ratio
};

// What went wrong, with libarchive's own words where it said any.
struct ZipReport {
  ZipFault fault;
  std::string detail;
};

// One line for a user: "encrypted member (no password is asked for)", ...
std::string ZipFaultText(const ZipReport& report);
// The DOS error a fault stands for: 2 for a missing member, 5 for a folder or a member that
// cannot be unpacked, 100 for a damaged archive.
uint16_t ZipFaultError(ZipFault fault);

// A member as listed: its path inside the archive with its folders joined by '/'. Names are
// cleaned so that none leads outside the archive: '\' separates folders as '/' does, and empty,
// "." and ".." parts and a leading '/' are dropped ("../../x" is "x"). Bytes are kept as they
// are; above 127 they are code page 437 characters.
struct ZipMember {
  std::string path;
  bool folder;
  uint64_t size;  // unpacked, as the archive says; 0 for a folder
};

// True when the last part of a path names a zip archive by its extension (.zip in any case).
bool HasZipExtension(std::string_view path);

// Finds the archive a host path passes through: the first of its parts, from the left, that is
// a regular file named like a zip, with at least one part behind it or a trailing '/'
// ("pack.zip/ART/X.ANS", "pack.zip/"). archive is the path up to it; inner the rest, cleaned as a
// member's name ("ART/X.ANS", or empty for the archive's top). False when the path has no such
// part.
bool SplitAtZip(const std::string& path, std::string& archive, std::string& inner);

// The members of an archive in the archive's order, folders that only show in members' paths
// included. At most kZipMemberLimit; the first of two members whose cleaned names are the same
// is kept.
bool ListZip(const std::string& archive, std::vector<ZipMember>& members, ZipReport& report);

// The entries directly inside folder ("" for the top, "ART", "ART/DARK"), as a directory holds
// them: each name once, a folder's path cut to its own name. False when the archive holds no
// such folder.
bool ZipFolderEntries(const std::vector<ZipMember>& members, std::string_view folder,
                      std::vector<ZipMember>& entries);

// The member a name stands for: the same bytes, else the same without regard to case (a-z), else
// the same when the member's bytes above 127 are read as their code page 437 characters in UTF-8
// (the name as packshot --list prints it). -1 when none is.
long FindZipMember(const std::vector<ZipMember>& members, std::string_view inner);

// Unpacks the member that inner names (as FindZipMember finds it) from the archive open on fd
// into bytes. fd stays open and is not moved: libarchive reads it from the start.
bool UnpackZipMember(int fd, std::string_view inner, std::vector<uint8_t>& bytes, ZipReport& report);

// The same, from the archive at a host path.
bool ReadZipMember(const std::string& archive, std::string_view inner, std::vector<uint8_t>& bytes,
                   ZipReport& report);

// Opens the member that inner names into the machine's file table: unpacked into memory, which
// DosRead then reads; the archive's descriptor stays open as the handle until DosClose. The DOS
// error (0 when open), with what went wrong in report.
uint16_t OpenZipMember(Machine& m, const std::string& archive, std::string_view inner, int& handle,
                       ZipReport& report);

// For a directory search in a folder that is not one of the host's: true when the host path dir
// lies in an archive (SplitAtZip, dir itself the archive or a folder in it), with the entries
// of that folder of the archive as a directory gives them (members read-only, folders with 10h).
// error is 0, or the DOS error when the archive cannot be listed or has no such folder.
bool SearchZipFolder(const std::string& dir, std::vector<DosDirEntry>& entries, uint16_t& error);

}  // namespace pc
