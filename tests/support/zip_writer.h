// A tiny zip writer for tests: stored and deflated members, folders, and the damaged, encrypted
// and strangely named members that a reader must survive. Only what the tests need: no zip64,
// no data descriptors, no time stamps.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace support {

struct ZipSpec {
  std::string name;    // stored as these bytes; a folder ends in '/'
  std::string data;    // the member's bytes, unpacked
  uint16_t method;     // 0 stored, 8 deflate; any other number is written as it stands
  uint16_t flags;      // bit 0: encrypted
  std::string packed;  // when not empty: the bytes written as the packed data, as they are
};

inline ZipSpec Stored(std::string name, std::string data) { return {std::move(name), std::move(data), 0, 0, {}}; }
inline ZipSpec Deflated(std::string name, std::string data) { return {std::move(name), std::move(data), 8, 0, {}}; }
inline ZipSpec Folder(std::string name) { return {std::move(name), {}, 0, 0, {}}; }

// Raw deflate (no zlib header), as a zip member holds it.
inline std::string Deflate(const std::string& data) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

namespace zip_detail {
inline void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
}  // namespace zip_detail

// The archive's bytes.
inline std::string MakeZip(const std::vector<ZipSpec>& members) {
  using zip_detail::Put16;
  using zip_detail::Put32;
  std::string out, central;
  for (const ZipSpec& m : members) {
    const std::string packed = !m.packed.empty() ? m.packed : m.method == 8 ? Deflate(m.data) : m.data;
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), static_cast<uInt>(m.data.size())));
    const uint32_t offset = static_cast<uint32_t>(out.size());
    const bool folder = !m.name.empty() && m.name.back() == '/';
    std::string fields;  // version needed, flags, method, time, date, crc, sizes, name length, extra length
    Put16(fields, 20);
    Put16(fields, m.flags);
    Put16(fields, m.method);
    Put16(fields, 0);
    Put16(fields, 0x21);
    Put32(fields, crc);
    Put32(fields, static_cast<uint32_t>(packed.size()));
    Put32(fields, static_cast<uint32_t>(m.data.size()));
    Put16(fields, static_cast<uint32_t>(m.name.size()));
    Put16(fields, 0);
    Put32(out, 0x04034b50);
    out += fields + m.name + packed;
    Put32(central, 0x02014b50);
    Put16(central, 20);  // made by: DOS
    central += fields;
    Put16(central, 0);                     // comment length
    Put16(central, 0);                     // disk
    Put16(central, 0);                     // internal attributes
    Put32(central, folder ? 0x10 : 0x20);  // DOS attributes
    Put32(central, offset);
    central += m.name;
  }
  const uint32_t centralAt = static_cast<uint32_t>(out.size());
  out += central;
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(members.size()));
  Put16(out, static_cast<uint32_t>(members.size()));
  Put32(out, static_cast<uint32_t>(central.size()));
  Put32(out, centralAt);
  Put16(out, 0);
  return out;
}

}  // namespace support
