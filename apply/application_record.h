// The applicant's answers: one fixed 580-byte record, stored alone in the file that the applicant
// uploads. Its bytes are the file's bytes, so the layout is fixed field by field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "kit/counted_string.h"

namespace apply {

// Role bits of Roles, by their place in the role selector's table.
enum RoleBit : uint8_t {
  kAnsiArtist = 1 << 0,
  kVgaArtist = 1 << 1,
  kRipArtist = 1 << 2,
  kCracker = 1 << 3,
  kSounds = 1 << 4,
  kCoder = 1 << 5,
  kDistributionSite = 1 << 6,
};

// Every byte is zero before the form starts, and each field is assigned at most once, so the
// bytes behind a string's characters stay zero. Booleans are one byte, 1 or 0.
struct ApplicationRecord {
  kit::CountedString<35> FullName;
  kit::CountedString<35> Handle;
  kit::CountedString<13> VoiceNumber;
  uint8_t Roles;
  std::array<uint8_t, 36> Reserved;  // never written
  std::array<kit::CountedString<80>, 2> Affiliations;
  bool IsSysOp;
  kit::CountedString<35> BoardName;
  kit::CountedString<13> BoardNumber;
  bool InNets;
  std::array<kit::CountedString<80>, 3> Nets;
};

inline constexpr size_t kApplicationRecordSize = 580;

static_assert(sizeof(bool) == 1);
static_assert(sizeof(ApplicationRecord) == kApplicationRecordSize);
static_assert(offsetof(ApplicationRecord, Handle) == 36);
static_assert(offsetof(ApplicationRecord, VoiceNumber) == 72);
static_assert(offsetof(ApplicationRecord, Roles) == 86);
static_assert(offsetof(ApplicationRecord, Reserved) == 87);
static_assert(offsetof(ApplicationRecord, Affiliations) == 123);
static_assert(offsetof(ApplicationRecord, IsSysOp) == 285);
static_assert(offsetof(ApplicationRecord, BoardName) == 286);
static_assert(offsetof(ApplicationRecord, BoardNumber) == 322);
static_assert(offsetof(ApplicationRecord, InNets) == 336);
static_assert(offsetof(ApplicationRecord, Nets) == 337);

// The record as the file holds it.
std::array<uint8_t, kApplicationRecordSize> RecordBytes(const ApplicationRecord& record);

}  // namespace apply
