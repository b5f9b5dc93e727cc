// The sound field an in-process analyzer and audiometer share: the tone the
// audiometer presents now (taken from each state the PC writes) and what the
// analyzer's probe in the ear canal reads of it, the tone's level plus the ear
// canal's offset at that frequency. No tone, no reading.
//
// Each simulator runs on its own thread; the field keeps its own lock and
// never calls back into either of them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "sim/InstrumentSimulator.h"

namespace orvalis::sim {

class SoundField {
 public:
  // The ear canal's offset over the presented level by frequency, in
  // hundredths of a dB; a frequency not listed adds nothing.
  void setEarCanalOffsets(std::map<std::int16_t, std::int16_t> hundredthsByFrequency);

  // The audiometer's 14 state words: right channel on (word 0 bit 0x0100)
  // presents words 8 and 9 (frequency, level in hundredths), left channel on
  // (0x0001) words 2 and 3; neither on, silence.
  void presentState(const std::vector<std::uint16_t>& words);

  // What the analyzer's probe reads now, in hundredths of a dB.
  std::optional<std::int16_t> pointReading() const;

 private:
  struct Tone {
    std::int16_t frequency;
    std::int16_t levelHundredths;
  };
  mutable std::mutex mutex_;
  std::map<std::int16_t, std::int16_t> offsets_;
  std::optional<Tone> tone_;
};

}  // namespace orvalis::sim
