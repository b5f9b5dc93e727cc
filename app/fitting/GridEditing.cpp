#include "fitting/GridEditing.h"

#include <optional>
#include <string>

#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridTransfer.h"
#include "fitting/MeasuredCurves.h"
#include "shell/TextConversion.h"
#include "shell/TypedNumber.h"

namespace orvalis {

namespace {

// The value typed into the cell starts afresh: the cell was just reached, or
// the value there ended.
bool startsAfresh(const LastKeyCell& last, const GridModel& grid) {
  return last.valueEnded || last.col != grid.col() || last.row != grid.row();
}

void typedInto(LastKeyCell& last, const GridModel& grid, bool refusingDigits) {
  last.col = static_cast<std::int16_t>(grid.col());
  last.row = static_cast<std::int16_t>(grid.row());
  last.refusingDigits = refusingDigits;
  last.valueEnded = false;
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
  // Transforms are measured in tenths of a dB: the tenth typed is kept. A
  // text that is no number (a lone "-") gives the table no value there, as
  // every read of the cell does: never an older value the cell no longer
  // shows.
  const auto number = typedNumberValue(text, assessmentField(column));
  entry = number ? roundHalfEven(*number, 1) : kNalNoValue;
}

// A value that ends as no number (a lone "-" or ".") holds none: the cell
// shows it empty, as every read takes it.
void endValueShownAsTyped(GridModel& grid) {
  if (!grid.text().empty() && !gridCellNumber(grid.text())) grid.setText(std::string());
}

// A typed measured value goes to the measured-curve table at once; a value
// outside the cell's field is none there.
void storeVerificationCell(GridModel& grid) {
  FittingWindowModel& w = fittingWindowModel();
  const DslGrid which = &grid == &w.Gr_DSLMidVerification ? DslGrid::MidVerification : DslGrid::HighLowVerification;
  const bool outside = outsideOfField(grid.text(), verificationField(), true).has_value();
  storeTypedMeasurement(which, grid.col(), grid.row() - grid.fixedRows(), outside ? std::string() : grid.text());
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

LastKeyCell& lastKeyCellAssessment() {
  static LastKeyCell cell;
  return cell;
}

std::optional<double> gridCellNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const auto value = parseNumber(text);
  if (!value) return std::nullopt;
  return roundHalfEven(*value, 1);
}

void gridValueEnds(LastKeyCell& cell) {
  cell.valueEnded = true;
  cell.refusingDigits = false;
}

bool assessmentColumnEditable(int column) {
  // A column the view does not show takes no keys: the value would be lost
  // to the eye, and stored as a curve the person never chose.
  if (!fittingWindowModel().Gr_DSLAssessmentLook.shows(column)) return false;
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

bool assessmentColumnTakesTenths(int column) { return column == 12 || column == 13 || column == 14; }

namespace {

// The character the reader takes for an assessment key code; 0 for none.
char assessmentKeyCharacter(int keyCode) {
  if (keyCode >= '0' && keyCode <= '9') return static_cast<char>(keyCode);
  if (keyCode == kKeyMinus) return '-';
  if (keyCode == kKeySeparator) return '.';
  if (keyCode == kKeyOtherSeparator) return ' ';
  return 0;
}

}  // namespace

void assessmentKeyDown(int keyCode) {
  GridModel& grid = fittingWindowModel().Gr_DSLAssessment;
  if (grid.row() < grid.fixedRows() || grid.col() < grid.fixedCols()) return;
  if (!assessmentColumnEditable(grid.col())) return;
  LastKeyCell& last = lastKeyCellAssessment();
  last.refusal.clear();
  // A letter is refused as a separator is, with the digits after it.
  if (keyCode >= 'A' && keyCode <= 'Z') keyCode = kKeyOtherSeparator;
  if (endsGridValue(keyCode)) {
    // The value typed here is complete. The cell's transform is stored
    // again, as every key in the cell does.
    gridValueEnds(last);
    endValueShownAsTyped(grid);
    storeTransformCell(grid);
    return;
  }
  const bool editing = (keyCode >= '0' && keyCode <= '9') || keyCode == kKeyDelete || keyCode == kKeyBackspace ||
                       keyCode == kKeyMinus || keyCode == kKeySeparator || keyCode == kKeyOtherSeparator;
  if (!editing) {
    // A letter or any other key: refused, and the value goes on.
    storeTransformCell(grid);
    return;
  }
  const bool afresh = startsAfresh(last, grid);
  std::string text = grid.text();
  if (keyCode == kKeyDelete) {
    text.clear();
    typedInto(last, grid, false);
  } else if (keyCode == kKeyBackspace) {
    if (!text.empty()) text.pop_back();
    typedInto(last, grid, false);
  } else {
    const char character = assessmentKeyCharacter(keyCode);
    const NumberField field = assessmentField(grid.col());
    const NumberKeyResult typed = typeNumberKey(text, character, field, afresh, last.refusingDigits);
    typedInto(last, grid, typed.refusingDigits);
    last.refusal = refusalWords(typed, character, field);
    text = typed.text;
  }
  if (text != grid.text()) {
    grid.setTypedText(text);
    fittingState().session.DSLTestChanged = true;
  }
  storeTransformCell(grid);
}

int gridCharacterCode(char character) {
  if (static_cast<unsigned char>(character) < 32 || character == 127) return 0;
  switch (numberKeyKind(character)) {
    case NumberKeyKind::Digit: return character;
    case NumberKeyKind::Minus: return kKeyMinus;
    case NumberKeyKind::DecimalMark: return kKeySeparator;
    // A letter or any other sign is refused as a separator is, with the
    // digits after it: they never join those before it.
    default: return kKeyOtherSeparator;
  }
}

NumberField assessmentField(int column) {
  NumberField field;
  field.lowest = -100;
  field.highest = 200;
  field.decimals = assessmentColumnTakesTenths(column) ? 1 : 0;
  // The unit of the column's curve: hearing levels, levels in the ear or
  // the coupler, the transforms' differences; the exponent has none.
  switch (dslCurveOfColumn(DslGrid::Assessment, column).value_or(0)) {
    case DSLAudThHL:
    case DSLAudThBCHL:
    case DSLAudULHLp:
    case DSLAudULHLm: field.unit = "dB HL"; break;
    case DSLAudExponent: break;
    case DSLAudRECD:
    case DSLAudREUG:
    case DSLAudREDD: field.unit = "dB"; break;
    default: field.unit = "dB SPL"; break;
  }
  return field;
}

NumberField verificationField() {
  // Measured levels and gains, never negative, to the tenth the grid keeps.
  NumberField field;
  field.lowest = 0;
  field.highest = 200;
  field.decimals = 1;
  field.unit = "dB";
  return field;
}

bool verificationColumnEditable(const GridModel& grid, int column) {
  const FittingWindowModel& w = fittingWindowModel();
  // The columns the view shows that have a place to keep what is typed
  // there and show it again: the measured aided sound-field threshold, kept
  // in the ear's record, and the measured curve of each stimulus row the
  // grids show, kept in the measured-curve table (in a real-ear view the
  // coupler columns are hidden, in a coupler view the real-ear ones, the
  // maximum output never shows, and the measured columns of a row whose
  // measured curve is not shown show nothing typed there).
  const bool mid = &grid == &w.Gr_DSLMidVerification;
  if (!mid && &grid != &w.Gr_DSLH_LVerification) return false;
  if (!(mid ? w.Gr_DSLMidVerificationLook : w.Gr_DSLH_LVerificationLook).shows(column)) return false;
  if (!mid && column == kAidedThresholdMeasuredColumn) return true;
  const int row = measuredRowOfColumn(mid ? DslGrid::MidVerification : DslGrid::HighLowVerification, column);
  return row >= 0 && measuredRowShown(currentEarCode(), row);
}

GridMove verificationKeyPress(GridModel& grid, char character) {
  if (grid.row() < grid.fixedRows()) return GridMove::None;
  LastKeyCell& last = &grid == &fittingWindowModel().Gr_DSLMidVerification ? lastKeyCellMid() : lastKeyCellHL();
  last.refusal.clear();
  if (character == 9 || character == 13) {
    // Tab and Enter move on from every cell, a target's too, and end the
    // value typed; also where the grid has no cell further on, the next
    // digit starts anew.
    typedInto(last, grid, false);
    gridValueEnds(last);
    return character == 9 ? GridMove::Right : GridMove::Down;
  }
  if (!verificationColumnEditable(grid, grid.col())) return GridMove::None;
  const bool afresh = startsAfresh(last, grid);
  std::string text = grid.text();
  GridMove move = GridMove::None;
  switch (character) {
    case 7:
      break;
    case 8:
      if (!text.empty()) text.pop_back();
      typedInto(last, grid, false);
      break;
    default: {
      // Digits and the decimal mark; the first digit in a cell just reached
      // replaces its old content. Any other key (a letter, a sign, another
      // separator) is refused: the cell keeps its text.
      const NumberKeyResult typed = typeNumberKey(text, character, verificationField(), afresh, last.refusingDigits);
      if (!typed.refused || typed.refusingDigits) typedInto(last, grid, typed.refusingDigits);
      last.refusal = refusalWords(typed, character, verificationField());
      text = typed.text;
    }
  }
  if (text != grid.text()) {
    grid.setTypedText(text);
    fittingState().session.DSLTestChanged = true;
    storeVerificationCell(grid);
  }
  return move;
}

}  // namespace orvalis
