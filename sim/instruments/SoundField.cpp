/*
 * Turns the state the PC last wrote to the audiometer into the level an analyzer's probe reads.
 * The audiometer's write handler calls presentState and the analyzer side asks pointReading; a
 * mutex guards the tone and the offsets between their threads.
 */
#include "instruments/SoundField.h"

namespace orvalis::sim {

namespace {
constexpr std::uint16_t kRightOn = 0x0100;
constexpr std::uint16_t kLeftOn = 0x0001;
}  // namespace

void SoundField::setEarCanalOffsets(std::map<std::int16_t, std::int16_t> hundredthsByFrequency) {
  std::lock_guard lock(mutex_);
  offsets_ = std::move(hundredthsByFrequency);
}

void SoundField::presentState(const std::vector<std::uint16_t>& words) {
  std::lock_guard lock(mutex_);
  // Cleared first, so a short state or one with both channels off leaves silence.
  tone_.reset();
  if (words.size() < 14) return;
  // With both channels on, the right one is taken.
  if (words[0] & kRightOn)
    tone_ = Tone{static_cast<std::int16_t>(words[8]), static_cast<std::int16_t>(words[9])};
  else if (words[0] & kLeftOn)
    tone_ = Tone{static_cast<std::int16_t>(words[2]), static_cast<std::int16_t>(words[3])};
}

std::optional<std::int16_t> SoundField::pointReading() const {
  std::lock_guard lock(mutex_);
  if (!tone_) return std::nullopt;
  const auto offset = offsets_.find(tone_->frequency);
  // 6500 with an offset of -250 reads 6250.
  const int reading = tone_->levelHundredths + (offset == offsets_.end() ? 0 : offset->second);
  return static_cast<std::int16_t>(reading);
}

}  // namespace orvalis::sim
