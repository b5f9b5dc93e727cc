#include "fitting/GridEditing.h"

#include <optional>
#include <string>

#include "decimal/DecimalText.h"
#include "fitting/FittingState.h"
#include "fitting/FittingWindowModel.h"
#include "fitting/GridTransfer.h"
#include "fitting/MeasuredCurves.h"
#include "shell/TextConversion.h"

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

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool hasDigit(const std::string& text) {
  for (char c : text)
    if (isDigit(c)) return true;
  return false;
}

// The keys people put between digits: a decimal mark of some language or a
// digit-group separator. One the cell cannot take must not let the digits
// around it run together.
bool separatorLike(char c) { return c == '.' || c == ',' || c == ' ' || c == '\'' || c == decimal::workstationDecimalMark(); }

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
  if (auto number = plainNumber(text)) {
    // Transforms are measured in tenths of a dB: the tenth typed is kept.
    entry = roundHalfEven(*number, 1);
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

LastKeyCell& lastKeyCellAssessment() {
  static LastKeyCell cell;
  return cell;
}

void gridValueEnds(LastKeyCell& cell) {
  cell.valueEnded = true;
  cell.refusingDigits = false;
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

bool assessmentColumnTakesTenths(int column) { return column == 12 || column == 13 || column == 14; }

namespace {

struct AssessmentEdit {
  std::optional<std::string> text;  // nothing: the key is refused
  bool refusingDigits = false;      // the digits after this key are refused
};

// The assessment cell's text after one editing key. Thresholds, limits and
// exponents are whole numbers; the transforms take one decimal.
AssessmentEdit assessmentEdit(const std::string& text, int keyCode, bool afresh, bool refusingDigits, bool tenths) {
  switch (keyCode) {
    case kKeyDelete:
      return {std::string(), false};
    case kKeyBackspace:
      return {text.empty() ? text : text.substr(0, text.size() - 1), false};
    case kKeyMinus:
      // A minus starts a new value, or goes in front of the one being typed.
      if (afresh) return {std::string("-"), false};
      return {text.find('-') == std::string::npos ? "-" + text : text, refusingDigits};
    case kKeySeparator:
      if (tenths && !afresh && hasDigit(text) && text.find('.') == std::string::npos)
        return {text + ".", false};
      // A separator the cell cannot take: it joins no digits.
      return {std::nullopt, true};
    case kKeyOtherSeparator:
      return {std::nullopt, true};
    default:
      break;
  }
  if (!afresh && refusingDigits) return {std::nullopt, true};
  const std::string next = (afresh ? std::string() : text) + static_cast<char>(keyCode);
  // One decimal and no more.
  const std::size_t point = next.find('.');
  if (point != std::string::npos && next.size() - point - 1 > 1) return {std::nullopt, refusingDigits};
  // A digit that takes the value past its range is refused, never held at
  // the limit: the cell never shows a number the person did not type.
  if (const auto number = plainNumber(next); number && (*number < -100 || *number > 200))
    return {std::nullopt, refusingDigits};
  return {next, false};
}

}  // namespace

void assessmentKeyDown(int keyCode) {
  GridModel& grid = fittingWindowModel().Gr_DSLAssessment;
  if (grid.row() < grid.fixedRows() || grid.col() < grid.fixedCols()) return;
  if (!assessmentColumnEditable(grid.col())) return;
  LastKeyCell& last = lastKeyCellAssessment();
  if (endsGridValue(keyCode)) {
    // The value typed here is complete. The cell's transform is stored
    // again, as every key in the cell does.
    gridValueEnds(last);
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
  const AssessmentEdit edit = assessmentEdit(grid.text(), keyCode, afresh, !afresh && last.refusingDigits,
                                             assessmentColumnTakesTenths(grid.col()));
  typedInto(last, grid, edit.refusingDigits);
  if (edit.text && *edit.text != grid.text()) {
    grid.setText(*edit.text);
    fittingState().session.DSLTestChanged = true;
  }
  storeTransformCell(grid);
}

int gridCharacterCode(char character) {
  if (isDigit(character)) return character;
  if (character == '-') return kKeyMinus;
  if (character == '.' || character == decimal::workstationDecimalMark()) return kKeySeparator;
  if (separatorLike(character)) return kKeyOtherSeparator;
  return 0;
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
    case 9:
    case 13:
      move = character == 9 ? GridMove::Right : GridMove::Down;
      // Also where the grid has no cell further on: the next digit starts anew.
      typedInto(last, grid, false);
      gridValueEnds(last);
      break;
    default: {
      const int code = gridCharacterCode(character);
      if (isDigit(character)) {
        // The first digit in a cell just reached replaces its old content.
        if (!afresh && last.refusingDigits) break;
        text = (afresh ? std::string() : text) + character;
        typedInto(last, grid, false);
      } else if (code == kKeySeparator || code == kKeyOtherSeparator) {
        // The workstation's decimal mark, or the point, after the first
        // digit of the value; any other separator is refused with the
        // digits after it.
        if (code == kKeySeparator && !afresh && hasDigit(text) && text.find('.') == std::string::npos) {
          text += '.';
          typedInto(last, grid, false);
        } else {
          typedInto(last, grid, true);
        }
      }
      // Any other key (a letter, a sign) is refused: the cell keeps its text.
    }
  }
  if (text != grid.text()) {
    grid.setText(text);
    fittingState().session.DSLTestChanged = true;
    storeVerificationCell(grid);
  }
  return move;
}

}  // namespace orvalis
