/*
 * Turns pointer positions on an audiogram into grid values and tones, and asks the audiometer for
 * the patient's answer. A position is first snapped to a 5 dB level and a frequency column, and
 * that column, left in `state.audFreqColumn`, picks the grid row. A left press writes its level at
 * once, while a tone carries its target in a `Stimulus` from `startTone` to `enterStimulus`. Both
 * paths write to the ear's current curve, which `curveBoxClick` sets.
 */
#include "audiometry/AudiogramEditing.h"

#include <cmath>

#include "audiometry/AudiogramCoordinates.h"
#include "audiometry/AudiogramCurveCodes.h"
#include "shell/TextConversion.h"

namespace orvalis::audiometry {

std::int32_t snapLevel(double y) {
  // Halves round to the even whole number first, so 2.5 becomes 2 and then snaps to 5.
  const auto v = static_cast<std::int32_t>(roundToEvenWhole(y));
  const std::int32_t r = v % 5;  // the sign of v
  // A negative level has a remainder of 0 or below, so it takes the first branch and moves toward
  // 0: -9 leaves -4 and gives -5.
  return r < 2 ? v - r : v + 5 - r;
}

std::int32_t snapFrequency(double x, double width, AudiometryState& state) {
  XToAudFreq(x, static_cast<std::int16_t>(roundToEvenWhole(width)), state);
  // Column 0 would index before the start of the table below.
  if (state.audFreqColumn == 0) state.audFreqColumn = 1;
  return audiogramFrequencyTable()[static_cast<std::size_t>(state.audFreqColumn - 1)];
}

std::string pointerStatusText(std::int32_t frequency, std::int32_t level) {
  return " Frq(Hz): " + std::to_string(frequency) + "  " + "Amp(dB): " + std::to_string(level);
}

bool enterPressedLevel(AudiogramScreen& screen, AudiometryState& state, int ear, double x, double y, double width) {
  const std::int32_t level = snapLevel(y);
  // Called for the column it leaves in `state`, which the row below needs; it changes even when
  // the press is then refused.
  snapFrequency(x, width, state);
  const int kind = ear == kRightEar ? state.currentCurveRight : state.currentCurveLeft;
  const auto column = curveKindColumn(ear, kind);
  if (!column) return false;
  GridModel& grid = screen.grid(column->grid);
  // Column 1 is the first row under the fixed ones.
  grid.setTextMatrix(grid.fixedRows() + state.audFreqColumn - 1, gridColumn(screen, *column), std::to_string(level));
  auto& boxes = ear == kRightEar ? screen.CrvLblR : screen.CrvLblL;
  // The drawing skips unticked curves, so the new value would not show without this.
  boxes[static_cast<std::size_t>(kind)].checked = true;
  return true;
}

}  // namespace orvalis::audiometry

#include "audiometry/AudiometerControl.h"

namespace orvalis::audiometry {

std::optional<Stimulus> startTone(AudiometryState& state, int ear, double x, double y, double width,
                                  std::string& status) {
  Stimulus stimulus;
  stimulus.ear = ear;
  stimulus.level = snapLevel(y);
  stimulus.frequency = snapFrequency(x, width, state);
  // Read after `snapFrequency`, which sets it for this press.
  stimulus.column = state.audFreqColumn;
  // Kept with the tone, so a later change of the current curve does not move its level to another
  // column.
  stimulus.kind = ear == kRightEar ? state.currentCurveRight : state.currentCurveLeft;
  if (!isAudiometerReady()) {
    status = "Audiometer is not found.";
    return std::nullopt;
  }
  status = "Stimulus ON: Freq: " + std::to_string(stimulus.frequency) + " Hz. Amp: " + std::to_string(stimulus.level) +
           " dB.";
  audSetChannel(stimulus.frequency, stimulus.level, ear);
  // Asked after the channel is set, so the answer belongs to this tone.
  stimulus.noResponse = checkAudiometerErrorFlag(ear);
  return stimulus;
}

void stopTone() {
  // Control is taken back before the outputs are told to stop.
  audSaveStateAndTakeControl();
  audStopOutputs();
}

void enterStimulus(AudiogramScreen& screen, const Stimulus& stimulus) {
  const auto column = curveKindColumn(stimulus.ear, stimulus.kind);
  if (!column) return;
  GridModel& grid = screen.grid(column->grid);
  // A flagged 95 dB is stored as "*95", which the drawing shows with the no-response picture and
  // leaves out of the curve's line.
  grid.setTextMatrix(grid.fixedRows() + stimulus.column - 1, gridColumn(screen, *column),
                     (stimulus.noResponse ? "*" : "") + std::to_string(stimulus.level));
  (stimulus.ear == kRightEar ? screen.CrvLblR : screen.CrvLblL)[static_cast<std::size_t>(stimulus.kind)].checked = true;
}

void curveBoxClick(AudiogramScreen& screen, AudiometryState& state, int ear, int kind, bool checked) {
  auto& boxes = ear == kRightEar ? screen.CrvLblR : screen.CrvLblL;
  std::int16_t& current = ear == kRightEar ? state.currentCurveRight : state.currentCurveLeft;
  boxes[static_cast<std::size_t>(kind)].checked = checked;
  // During a load only the tick is stored; the current curve and the output routing stay as they
  // were.
  if (state.loadingInProgress) return;
  // Unticking the current curve does hide it, and it stays current.
  if (kind != current && !checked) boxes[static_cast<std::size_t>(kind)].checked = true;
  current = static_cast<std::int16_t>(kind);
  AudiometerPanelSettings& panel = audiometerPanelSettings();
  std::int32_t& output = ear == kRightEar ? panel.rightOutputDestination : panel.leftOutputDestination;
  if (kind == 3 || kind == 4) {
    output = 2;
    setAUDControlPanelToRegistery();
  } else if (kind <= 2) {
    // Kinds 5 to 8 reach neither branch and keep the output last chosen.
    output = 1;
    setAUDControlPanelToRegistery();
  }
}

}  // namespace orvalis::audiometry

#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/ShellState.h"

namespace orvalis::audiometry {

PatientResponse pollPatientResponse() {
  const int port = shellState().audiometerPortIndex;
  sendCommand(cmdAudReadStatus, 0, {}, port);
  // The status is read only so the audiometer moves on to its data.
  (void)getReplyData(port);
  if (sendCommand(cmdAudReadData, 0, {}, port) > 0) return PatientResponse::LinkFailed;
  // Word 1 may be read only once two words have arrived.
  if (getReplyData(port).shortOf(2)) return PatientResponse::LinkFailed;
  return (static_cast<std::uint16_t>(replyBuffer()[1]) & 0x20) ? PatientResponse::Responded : PatientResponse::NotYet;
}

}  // namespace orvalis::audiometry
