// Taking an audiogram live from an AU47 or AU49: while the Connect ribbon is
// down the window runs one pass after another; each pass reads the
// audiometer's data words and enters every presented level into the grids of
// the ear its channel serves (channel 1 the left ear, channel 2 the right),
// as a threshold, masked threshold, masking level, UCL or sound-field value,
// marked as no response where the audiometer or the settings say so.
#pragma once

#include "link/FailingExchanges.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "audiometry/AudiogramScreen.h"
#include "audiometry/AudiometryState.h"

namespace orvalis::audiometry {

// The data words of one cmdAudReadData reply (the first 15 are read).
using AudiometerData = std::array<std::int16_t, 15>;

// The switches of the window's Settings menu that the passes read.
struct ListeningSwitches {
  bool patientResponse = false;  // Patient Response Button ON
  bool noResponseAtMax = false;  // No Response at Max. HL ON
  bool eraseOnNoResponse = false;
};

// The rows of the audiometer status panel while listening, in the order a
// pass shows them.
enum class ListeningStatus {
  RibbonDown = 1,     // S1
  RibbonUp,           // S2
  PassStart,          // S3
  AfterSkipTest,      // S4
  BeforeEntries,      // S5
  CheckingNoResponse, // S6
  LeftEntry,          // S7
  RightEntry,         // S8
  PassEnd,            // S9
};
struct ListeningStatusRow {
  const char* caption;
  int red, green, blue;
};
const ListeningStatusRow& listeningStatusRow(ListeningStatus row);

// One listening run: the limits of the connected model and what the passes
// remember between them.
class ListeningSession {
 public:
  // Opens the audiometer port and identifies the audiometer; false (after
  // the port's own message when it cannot be opened) when no AU47 or AU49
  // answers, and listening does not start. `noAudiometer` then says that
  // nothing answered the identification whole (the caller tells the
  // operator); an instrument of another kind answering leaves it false, and
  // `otherInstrument` names it when it is an analyzer of ours (the caller
  // shows it), else is empty.
  bool start();
  bool noAudiometer = false;
  std::string otherInstrument;
  // Fills the limits from the settings section of the model (100 AU47, 102
  // AU49), with the model's defaults; false after "ListenToAudiometer_ERR: "
  // when a value has fewer than fourteen numbers.
  bool readLimits(std::int16_t model);

  // What a pass did.
  struct PassResult {
    bool stop = false;  // listening ends (a negative frequency)
    // The driver says the audiometer is gone (its port vanished or it
    // stopped polling), or its readings have failed for about five seconds:
    // listening ends and the operator is told. A single failed or short
    // exchange is not this; its pass enters nothing.
    bool linkLost = false;
    std::array<bool, 2> entered{};  // right, left
  };
  // One pass over the audiometer: status, data, and the entries. Once the
  // link is lost the pass tries no further exchange.
  PassResult pass(AudiogramScreen& screen, AudiometryState& state, const ListeningSwitches& switches);
  // The entries of one data block; `errorFlag` answers the audiometer's
  // error flag of an ear (1 right, 2 left).
  template <class ErrorFlag>
  PassResult enter(const AudiometerData& words, AudiogramScreen& screen, AudiometryState& state,
                   const ListeningSwitches& switches, ErrorFlag errorFlag);

  // Told each status row as the pass reaches it (the window shows it).
  std::function<void(ListeningStatus)> onStatus;

  // Limits by transducer 1 air, 2 bone, 3 speaker and column position 0 to 13.
  std::array<std::array<std::string, 14>, 4> transducerLimits;
  std::int16_t model = 0;

 private:
  void status(ListeningStatus row) {
    if (onStatus) onStatus(row);
  }
  bool enterEar(int ear, const AudiometerData& w, AudiogramScreen& screen, AudiometryState& state,
                const ListeningSwitches& switches, bool errorFlag);
  std::array<std::int32_t, 2> lastFrequency_{};   // right, left
  std::array<std::int32_t, 2> frequencyBefore_{};
  std::optional<std::string> lastValue_;
  std::array<int, 2> outputChoice_{0, 1};  // channel 1, channel 2: 0 none, 1 phone, 2 bone, 3 speaker, 4 external
  // Data readings failing without a break (the passes follow each other at once).
  FailingExchanges failing_{0};
};

}  // namespace orvalis::audiometry

#include "audiometry/AudiometerListeningImpl.h"
