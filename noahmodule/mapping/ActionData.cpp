/*
 * Turns an audiogram record into the byte block of a NOAH action and back. Both directions walk
 * the record with its `visit`, so the order of the fields there is the only layout definition and
 * writer and reader cannot drift apart. Measurement conditions are handled as blocks by their own
 * pair of functions, which share a running word index with the caller. WRITEAud200_ToNOAH and
 * READAud200_fromNOAH wrap the conversion, set or check the data type, and report failures in a
 * message box.
 */
#include "mapping/ActionData.h"

#include <memory>
#include <type_traits>

#include "mapping/MappingErrors.h"
#include "noah/NoahConv.h"
#include "shell/Clock.h"
#include "shell/MessageBox.h"

namespace orvalis::noahmodule {

namespace {

// The record's fields go to words one by one; an enumeration must fit a word.
template <class T>
std::int16_t toWord(const T& field) {
  // Widening to 64 bits first lets the range check see the full value: 32767 passes, while
  // pta_User3, 32768, fails instead of turning negative.
  return checkedInt16(static_cast<std::int64_t>(field));
}

template <class T>
void fromWord(T& field, std::int16_t word) {
  // A signed word widened: bit 15 set gives a negative enumeration value.
  field = static_cast<T>(static_cast<std::int32_t>(word));
}

TAudioSession200& mutableRecord(const TAudioSession200& record) {
  // The visitors walk records that they only read; the walk itself needs a
  // non-const record.
  return const_cast<TAudioSession200&>(record);
}

}  // namespace

std::ptrdiff_t wordIndexOf(const TAudioSession200& record, const void* field) {
  std::ptrdiff_t n = 0;
  std::ptrdiff_t found = -1;
  mutableRecord(record).visit([&](auto& f) {
    // Fields are matched by address, so the pointer must point into this very record and not into
    // a copy of it.
    if (static_cast<const void*>(&f) == field) found = n;
    ++n;
  });
  return found;
}

WordRange wordsWrittenAsZero() {
  static const WordRange range = [] {
    auto record = std::make_unique<TAudioSession200>();
    // By the field lists, 30 tone audiograms of 223 words come first, so the range starts at word
    // 6690 and ends at 10311. The record is only needed for its addresses and is built once, on
    // the heap because it is large.
    const auto first = wordIndexOf(*record, &record->ABLBAudiogram[0].measCond.SignalType1);
    const auto end = wordIndexOf(*record, &record->SpeechDLAudiogram[0].measCond.SignalType1);
    return WordRange{static_cast<std::size_t>(first), static_cast<std::size_t>(end - 1)};
  }();
  return range;
}

void writeMeasCondToNOAH(const TMeasCond& measCond, WordList& words, std::int32_t& index) {
  std::int32_t n = index;
  const_cast<TMeasCond&>(measCond).visit([&](auto& f) { words.at(static_cast<std::size_t>(n++)) = toWord(f); });
  // Starting at word 0, n ends at 103 and the index is left at 102; the caller's ++k then moves to
  // 103, the first word of the curve. Dropping either step shifts all later words.
  index = n - 1;
}

void readMeasCondFromNOAH(TMeasCond& measCond, const WordList& words, std::int32_t& index) {
  std::int32_t n = index;
  measCond.visit([&](auto& f) { fromWord(f, words.at(static_cast<std::size_t>(n++))); });
  index = n - 1;
}

std::vector<std::uint8_t> recordToActionData(const TAudioSession200& record) {
  WordList words(kActionDataWords, 0);
  std::int32_t k = 0;
  mutableRecord(record).visit(
      [&](TMeasCond& m) {
        writeMeasCondToNOAH(m, words, k);
        ++k;
      },
      [&](auto& f) { words.at(static_cast<std::size_t>(k++)) = toWord(f); });
  const WordRange zero = wordsWrittenAsZero();
  // The zeros are laid over words already converted, so an enumeration value that does not fit
  // still fails the write, even in this range.
  for (std::size_t n = zero.first; n <= zero.last; ++n) words[n] = 0;

  std::vector<std::uint8_t> bytes(kActionDataBytes, 0);
  for (std::size_t n = 0; n < kActionDataWords; ++n) {
    const auto [first, second] = noah::intToByte(words[n]);
    bytes[2 * n] = first;
    bytes[2 * n + 1] = second;
  }
  return bytes;
}

void actionDataToRecord(const std::vector<std::uint8_t>& data, TAudioSession200& record) {
  if (data.size() < kActionDataBytes) throw MappingError(kSubscriptOutOfRange, "Subscript out of range");
  WordList words(kActionDataWords);
  // Word n comes from bytes 2n and 2n + 1, the same pairing the writer uses; the last word, 18063,
  // takes bytes 36126 and 36127.
  for (std::size_t n = 0; n < kActionDataWords; ++n) words[n] = noah::byteToInt(data[2 * n], data[2 * n + 1]);
  std::int32_t k = 0;
  record.visit(
      [&](TMeasCond& m) {
        readMeasCondFromNOAH(m, words, k);
        ++k;
      },
      [&](auto& f) { fromWord(f, words.at(static_cast<std::size_t>(k++))); });
}

bool WRITEAud200_ToNOAH(const TAudioSession200& record, noah::Action& action) {
  try {
    // The whole block is built before the action is touched.
    const std::vector<std::uint8_t> bytes = recordToActionData(record);
    // From here on the action changes step by step, so a setter that throws leaves the earlier
    // values in place.
    action.dataType()->setCode(kAudiogramCode);
    action.dataType()->setFormat(kAudiogramFormat);
    const LocalDateTime today = programClock().now();
    action.setCreateDate(noah::NoahDate{today.year, today.month, today.day, 0, 0, 0});
    action.setTag(kOrvalisActionTag);
    action.setData(bytes);
    action.setDescription(kOrvalisActionDescription);
    return true;
  } catch (...) {
    const Failure failure = currentFailure();
    messageBox("WRITEAud200_ToNOAH_ERROR: " + failure.description + ". " + std::to_string(failure.number));
    return false;
  }
}

bool READAud200_fromNOAH(TAudioSession200& record, noah::Action& action) {
  try {
    auto type = action.dataType();
    if (type->code() != kAudiogramCode) {
      messageBox("Action(Test) Is not an Audiogram format");
      return false;
    }
    if (type->format() != kAudiogramFormat) {
      messageBox(std::string("Action(Test) is not an Aud200 Format. ") +
                 "This module can only read 'NOAH standard Format:200'  audiograms.");
      return false;
    }
    // Read into a copy, so that a failure leaves the caller's record as it was.
    auto read = std::make_unique<TAudioSession200>();
    actionDataToRecord(action.data(), *read);
    record = *read;
    return true;
  } catch (...) {
    const Failure failure = currentFailure();
    messageBox("READAud200_fromNOAH_ERROR: " + failure.description + ". " + std::to_string(failure.number));
    return false;
  }
}

}  // namespace orvalis::noahmodule
