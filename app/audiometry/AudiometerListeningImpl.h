// The template part of ListeningSession: the entries of one data block.
#pragma once

namespace orvalis::audiometry {

template <class ErrorFlag>
ListeningSession::PassResult ListeningSession::enter(const AudiometerData& w, AudiogramScreen& screen,
                                                     AudiometryState& state, const ListeningSwitches& switches,
                                                     ErrorFlag errorFlag) {
  PassResult result;
  if (w[6] >= 1 && w[6] <= 4) outputChoice_[0] = w[6];
  if (w[12] >= 1 && w[12] <= 4) outputChoice_[1] = w[12];
  auto otherInput = [](std::int16_t input) { return input >= 1 && input <= 4; };
  // Both channels on other inputs (microphones, tape): nothing to enter, no end-of-pass row.
  if (otherInput(w[5]) && otherInput(w[11])) return result;
  status(ListeningStatus::BeforeEntries);
  const auto flags = static_cast<std::uint16_t>(w[1]);
  if (flags & 0x0001) {
    if (w[3] < 0) {
      result.stop = true;
      return result;
    }
    result.entered[1] = enterEar(2, w, screen, state, switches, errorFlag(2));
  }
  if ((flags & 0x0100) && !otherInput(w[11])) result.entered[0] = enterEar(1, w, screen, state, switches, errorFlag(1));
  status(ListeningStatus::PassEnd);
  return result;
}

}  // namespace orvalis::audiometry
