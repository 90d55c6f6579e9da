// Files that packshot reads from inside a zip pack ("pack.zip/ART/NITECITY.ANS"): the listing of
// the members a user can name, and a member's last bytes (its SAUCE record) and first bytes (its
// format's signature, or the whole of a file of the scene's other formats).
#pragma once

#include <cstddef>
#include <string>

namespace shot {

// packshot --list: the pack's files (or those in one of its folders, "pack.zip/ART"), one path
// a line as it is named after the pack's own path; bytes above 127 as their code page 437
// characters, control bytes as \xHH. 0, or 1 after a line on stderr.
int ListPack(const std::string& path);

// The last maxBytes bytes of file as host::ReadFileTail reads them, and of a member of a zip pack
// when the path passes through one.
bool ReadShownFileTail(const std::string& file, size_t maxBytes, bool mayConsume, std::string& tail,
                       bool& seekable, std::string& error);

// The first maxBytes bytes of file as host::ReadFileStart reads them, likewise.
bool ReadShownFileStart(const std::string& file, size_t maxBytes, bool mayConsume, std::string& start, bool& more,
                        bool& seekable, std::string& error);

}  // namespace shot
