// The fitting screens' program-wide options: how graphs are drawn, whether the
// DSL calculation reruns on every change, how measurements are shared, which
// corrections and reference conditions the NAL-NL1 calculation uses. Read from
// the settings section "DSL Environment" and written back there.
#pragma once

#include <array>
#include <cstdint>

namespace orvalis {

struct DSLEnvironment {
  bool GraphLines = false;
  bool GraphSymbols = false;
  bool RefreshOnClick = false;
  bool RLSameParameters = false;
  bool ShareDSLAndNAL = false;
  bool ShareDSLWithNAL = false;
  bool ShareNALWithDSL = false;
  std::int16_t DSLGainReduce = 0;
  std::int16_t NALGainReduce = 0;
  bool ApplyCompositeCorrections = false;
  std::int16_t PureToneMode = 0;
  bool ApplyHLCorrections = false;
  std::int32_t NALrefPosition = 0;
  std::int32_t NALrefMicrophone = 0;
  std::int32_t NALTargetTypeSelection = 0;
  bool NALMicExist = false;
  bool ShowPredictedInDSL = false;
  std::array<bool, 4> UseBCForNAL{};  // by ear code
  std::int32_t NALLimiting = 0;

  friend bool operator==(const DSLEnvironment&, const DSLEnvironment&) = default;
};

// The one instance; all zero until GetDSLEnvironment first runs.
DSLEnvironment& dslEnvironment();

// Reads the section into the record, each key with its default. A value that
// does not convert stops the read with a box; the fields read before keep
// their new values. With a stored test open the NAL reference keys and the
// ones after them are not read.
void GetDSLEnvironment();

// Writes the record (all but the two gain offsets) and the audiogram symbol
// set of the program.
void SaveDSLEnvironment();

// The choices the default roads saved that the session's reset clears, read
// again after it, so that what "Save as default settings." and "Save as
// client's custom settings" wrote comes back: for a new test the NAL
// reference conditions (reference position and microphone, target type,
// whether a microphone exists, limiting), "Use BC Data for NAL" of each ear
// and "Show Aud. Predicted In"; for a stored test, which brings the others
// from its rows, "Show Aud. Predicted In" alone. A key absent from the file
// (an older one) reads as the reset leaves it: head surface, no microphone,
// REIG target, multi-channel limiting, no bone data, NAL-NL1.
enum class SessionStart { NewTest, StoredTest };
void GetSavedSessionChoices(SessionStart start);

}  // namespace orvalis
