#include "fitting/GridEditing.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "decimal/DecimalText.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridTransfer.h"
#include "fitting/MeasuredCurves.h"

namespace orvalis {

namespace {

constexpr double kNalNoValue = 999;

// A whole text that reads as a plain decimal number (digits, one optional
// point, an optional leading sign); "-" and "." alone are not numbers.
std::optional<double> plainNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') digits = true;
    else if (c == '.' && !point) point = true;
    else return std::nullopt;
  }
  if (!digits) return std::nullopt;
  return decimal::readFront(text).value;
}

int currentEarCode() { return fittingState().session.DSLCurrentEar == 1 ? 1 : 2; }

// The correction table column 12, 13 or 14 writes for the ear, or none.
NALEarTransforms::Points* tableOfColumn(int column) {
  FittingState& state = fittingState();
  const int ear = currentEarCode();
  switch (column) {
    case 12:
      if (state.nal.NALmeasRECDType[static_cast<std::size_t>(ear)] == 1) return &state.transforms.recdIndividualHA1;
      if (state.nal.NALmeasRECDType[static_cast<std::size_t>(ear)] == 2) return &state.transforms.recdIndividualHA2;
      return nullptr;
    case 13:
      return &state.transforms.reurIndividual;
    case 14:
      return &state.transforms.reddIndividual;
    default:
      return nullptr;
  }
}

void storeTransformCell(GridModel& grid) {
  const int column = grid.col();
  const int index = grid.row() - grid.fixedRows();
  if (index < 0 || index >= 10 || grid.row() >= grid.rows()) return;
  NALEarTransforms::Points* table = tableOfColumn(column);
  if (!table) return;
  const std::string& text = grid.text();
  double& entry = (*table)[static_cast<std::size_t>(currentEarCode())][static_cast<std::size_t>(index)];
  if (auto number = plainNumber(text)) {
    entry = static_cast<std::int16_t>(std::nearbyint(*number));
  } else if (column == 12 && text == "-") {
    return;
  } else {
    entry = kNalNoValue;
  }
}

// A typed measured value goes to the measured-curve table at once.
void storeVerificationCell(GridModel& grid) {
  FittingWindowModel& w = fittingWindowModel();
  const DslGrid which = &grid == &w.Gr_DSLMidVerification ? DslGrid::MidVerification : DslGrid::HighLowVerification;
  storeTypedMeasurement(which, grid.col(), grid.row() - grid.fixedRows(), grid.text());
}

}  // namespace

LastKeyCell& lastKeyCellMid() {
  static LastKeyCell cell;
  return cell;
}

LastKeyCell& lastKeyCellHL() {
  static LastKeyCell cell;
  return cell;
}

bool assessmentColumnEditable(int column) {
  const NALSettings& nal = fittingState().nal;
  const auto ear = static_cast<std::size_t>(currentEarCode());
  switch (column) {
    case 1:
    case 2:
    case 6:
    case 11:
      return true;
    case 12:
      return nal.NALRECDEntryType[ear] != 0;
    case 13:
      return nal.NALREUGEntryType[ear] != 0;
    case 14:
      return nal.NALREDDEntryType[ear] != 0;
    default:
      return false;
  }
}

void assessmentKeyDown(int keyCode) {
  GridModel& grid = fittingWindowModel().Gr_DSLAssessment;
  if (grid.row() < grid.fixedRows() || grid.col() < grid.fixedCols()) return;
  if (!assessmentColumnEditable(grid.col())) return;
  std::string text = grid.text();
  if (keyCode == kKeyDelete) {
    text.clear();
  } else if (keyCode == kKeyMinus) {
    if (text.find('-') == std::string::npos) text.insert(text.begin(), '-');
  } else if (keyCode >= '0' && keyCode <= '9') {
    text.push_back(static_cast<char>(keyCode));
  } else if (keyCode == kKeyBackspace) {
    if (!text.empty()) text.pop_back();
  }
  if (auto number = plainNumber(text)) {
    if (*number < -100) text = "-100";
    else if (*number > 200) text = "200";
  }
  if (text != grid.text()) {
    grid.setText(text);
    fittingState().session.DSLTestChanged = true;
  }
  storeTransformCell(grid);
}

bool verificationColumnEditable(const GridModel& grid, int column) {
  const FittingWindowModel& w = fittingWindowModel();
  if (&grid == &w.Gr_DSLMidVerification)
    return column == 3 || column == 4 || column == 7 || column == 8 || column == 11 || column == 12;
  if (&grid == &w.Gr_DSLH_LVerification)
    return column == 3 || column == 4 || column == 7 || column == 8 || column == 10;
  return false;
}

GridMove verificationKeyPress(GridModel& grid, char character) {
  if (grid.row() < grid.fixedRows() || !verificationColumnEditable(grid, grid.col())) return GridMove::None;
  LastKeyCell& last = &grid == &fittingWindowModel().Gr_DSLMidVerification ? lastKeyCellMid() : lastKeyCellHL();
  GridMove move = GridMove::None;
  std::string text = grid.text();
  switch (character) {
    case 7:
      break;
    case 8:
      if (!text.empty()) text.pop_back();
      break;
    case 9:
      move = GridMove::Right;
      break;
    case 13:
      move = GridMove::Down;
      break;
    default:
      if (last.col != grid.col() || last.row != grid.row()) text.clear();
      text.push_back(character);
  }
  last.col = static_cast<std::int16_t>(grid.col());
  last.row = static_cast<std::int16_t>(grid.row());
  if (!plainNumber(text) || text[0] == '-' || text[0] == '+') text.clear();
  if (text != grid.text()) {
    grid.setText(text);
    fittingState().session.DSLTestChanged = true;
    storeVerificationCell(grid);
  }
  return move;
}

}  // namespace orvalis
