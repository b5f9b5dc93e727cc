// The data of a NOAH audiogram action in format 200: the record flattened to
// 18064 signed 16-bit words (36128 bytes), one word per field in declaration
// order, each word split into two bytes by NoahConv. The writer fills a new
// action with it; the reader turns an action back into the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mapping/AudioSession200.h"
#include "noah/NoahPlatform.h"

namespace orvalis::noahmodule {

inline constexpr std::size_t kActionDataBytes = 36128;
inline constexpr std::size_t kActionDataWords = kActionDataBytes / 2;
inline constexpr std::int16_t kAudiogramCode = 1;
inline constexpr std::int16_t kAudiogramFormat = 200;
inline constexpr std::int32_t kOrvalisActionTag = 42;
inline constexpr const char* kOrvalisActionDescription = "Audiometric Test from Orvalis";

using WordList = std::vector<std::int16_t>;

// The word position of a field of the record (any field, found by address),
// counted along the declaration order; -1 for an address outside the fields.
std::ptrdiff_t wordIndexOf(const TAudioSession200& record, const void* field);

// The words the writer never carries: from the first word of the ABLB
// audiogram to the word before the first speech discrimination audiogram.
struct WordRange {
  std::size_t first;
  std::size_t last;
};
WordRange wordsWrittenAsZero();

// The 103 words of a measurement condition at `index`; `index` is left on
// the last word written (read).
void writeMeasCondToNOAH(const TMeasCond& measCond, WordList& words, std::int32_t& index);
void readMeasCondFromNOAH(TMeasCond& measCond, const WordList& words, std::int32_t& index);

// The record as action data. An enumeration value outside the signed 16-bit
// range fails with the overflow error (MappingError).
std::vector<std::uint8_t> recordToActionData(const TAudioSession200& record);
// The record from action data of at least 36128 bytes (later bytes are not
// read); shorter data fail with the subscript error (MappingError).
void actionDataToRecord(const std::vector<std::uint8_t>& data, TAudioSession200& record);

// Fills `action` with the record: audiogram data type (code 1, format 200),
// create date today at midnight, tag 42, the data and the description.
// False after a failure, already reported in its message box; the action is
// then untouched unless the platform failed while it was being filled.
bool WRITEAud200_ToNOAH(const TAudioSession200& record, noah::Action& action);

// Replaces every field of the record with the action's data. Refuses an
// action of another code or format with its message; False after any
// failure, already reported, with the record unchanged.
bool READAud200_fromNOAH(TAudioSession200& record, noah::Action& action);

}  // namespace orvalis::noahmodule
