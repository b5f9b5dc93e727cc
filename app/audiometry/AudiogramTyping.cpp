#include "audiometry/AudiogramTyping.h"


#include "audiometry/AudioTestFields.h"
#include "audiometry/AudiogramCurveCodes.h"
#include "audiometry/SpeechBoxTables.h"
#include "audiometry/TransducerLimits.h"
#include "shell/AudiogramScale.h"
#include "shell/TextConversion.h"

namespace orvalis::audiometry {

namespace {

constexpr std::size_t kCellLength = 4;
constexpr int kTargetKind = 8;

// The level a no-response mark typed without one stands at in a column: its
// curve's transducer limit at that frequency; in the sound field's "Both"
// columns, drawn on neither ear, the loudspeaker's, as in the sound field's
// other columns. Nothing where the column has none (a masking level).
std::optional<double> columnNoResponseLimit(AudGrid grid, int offset, int frequencyColumn,
                                           const LimitsAudiometer& limits) {
  if (const auto curve = columnCurveKind(grid, offset)) return noResponseLimit(curve->kind, frequencyColumn, limits);
  if (grid == AudGrid::Grid3) return transducerLimit(Transducer::Speaker, frequencyColumn, limits);
  return std::nullopt;
}

}  // namespace

NumberField curveCellField(AudGrid grid, int offset, int frequencyColumn) {
  NumberField field = audiogramScaleField();
  field.maxLength = kCellLength;
  // An ear's columns that are no curve hold its masking levels: a level of
  // the masking noise, not a hearing level.
  if (grid != AudGrid::Grid3 && !columnCurveKind(grid, offset)) field.unit = "dB";
  if (const auto curve = columnCurveKind(grid, offset); curve && curve->kind == kTargetKind) field.noResponseMark = false;
  // Read once a cell: a grid's refresh asks for every cell's field.
  const LimitsAudiometer limits = limitsAudiometer();
  if (const auto limit = columnNoResponseLimit(grid, offset, frequencyColumn, limits)) {
    field.noResponseHighest = *limit;
    field.noResponseHighestOwner = limitsOwnerWords(limits);
  } else if (field.noResponseMark && limits.source == LimitsSource::AudiogramScale &&
             (columnCurveKind(grid, offset) || grid == AudGrid::Grid3)) {
    // No audiometer's limit bounds the test: the audiogram's scale does,
    // and the words say why.
    field.noResponseHighestOwner = limitsOwnerWords(limits);
  }
  return field;
}

CellMove curveGridKey(GridModel& grid, char key, const NumberField& field, bool& replaceOnNextKey,
                      bool& refusingDigits, std::string* refusal) {
  if (refusal) refusal->clear();
  std::string text = grid.text();
  CellMove move = CellMove::None;
  if (key == kBackspace || key == kTab || key == kEnter) {
    if (replaceOnNextKey) {
      text.clear();
      replaceOnNextKey = false;
    }
    refusingDigits = false;
    if (key == kBackspace) {
      if (!text.empty()) text.pop_back();
    } else if (text.size() < kCellLength) {
      // A full cell takes neither Tab nor Enter.
      move = key == kTab ? CellMove::Right : CellMove::Down;
    }
  } else {
    const NumberKeyResult typed = typeNumberKey(text, key, field, replaceOnNextKey, refusingDigits);
    if (!typed.refused || typed.refusingDigits) replaceOnNextKey = false;
    refusingDigits = typed.refusingDigits;
    text = typed.text;
    if (refusal) *refusal = refusalWords(typed, key, field);
  }
  grid.setTypedText(text);
  return move;
}

std::optional<NumberField> curveCellFieldAt(AudGrid which, const GridModel& grid, int row, int col) {
  if (row < grid.fixedRows() || col < grid.fixedCols() || row >= grid.rows() || col >= grid.cols()) return std::nullopt;
  const int frequencyCol = grid.fixedCols() - 1;
  if (frequencyCol < 0 || grid.textMatrix(row, frequencyCol).empty()) return std::nullopt;
  return curveCellField(which, col - grid.fixedCols(), row - grid.fixedRows() + 1);
}

namespace {

// A cell as a person reads it: the grid, the column's headings and the
// row's frequency ("Right ear Air HTL at 2000 Hz").
std::string curveCellCaption(AudGrid which, const GridModel& grid, int row, int col) {
  std::string caption = which == AudGrid::CrvGrid2 ? "Right ear" : which == AudGrid::CrvGrid1 ? "Left ear" : "Sound field";
  for (int heading = 0; heading < grid.fixedRows(); ++heading)
    if (const std::string& text = grid.textMatrix(heading, col);
        !text.empty() && caption.find(" " + text) == std::string::npos)
      caption += " " + text;
  return caption + " at " + grid.textMatrix(row, grid.fixedCols() - 1) + " Hz";
}

}  // namespace

bool cellHoldsOutsideValue(AudGrid which, const GridModel& grid, int row, int col) {
  const std::optional<NumberField> field = curveCellFieldAt(which, grid, row, col);
  return field && outsideOfField(grid.textMatrix(row, col), *field, true);
}

std::optional<OutsideValue> firstOutsideAudiogramValue(const AudiogramScreen& screen) {
  const std::pair<AudGrid, const char*> grids[] = {
      {AudGrid::CrvGrid2, "CrvGrid2"}, {AudGrid::CrvGrid1, "CrvGrid1"}, {AudGrid::Grid3, "Grid3"}};
  for (const auto& [which, name] : grids) {
    const GridModel& grid = screen.grid(which);
    const AudGrid w = which;
    if (auto outside = outsideCellValue(
            grid, name, [&](int row, int col) { return curveCellFieldAt(w, grid, row, col); },
            [&](int row, int col) { return curveCellCaption(w, grid, row, col); }))
      return outside;
  }
  for (const std::string& name : numericSpeechBoxes()) {
    const std::string* text = const_cast<AudiogramScreen&>(screen).box(name);
    if (!text) continue;
    if (auto outside = outsideBoxValue(name, speechBoxCaption(name), *text, speechBoxField(name))) return outside;
  }
  return std::nullopt;
}

std::string settleCurveCell(GridModel& grid, AudGrid which, int row, int col) {
  if (row < grid.fixedRows() || col < grid.fixedCols() || row >= grid.rows() || col >= grid.cols()) return {};
  const int frequencyCol = grid.fixedCols() - 1;
  if (frequencyCol < 0 || grid.textMatrix(row, frequencyCol).empty()) return {};
  const std::string text = grid.textMatrix(row, col);
  if (text.empty() || parseNumber(text.find('*') == 0 ? text.substr(1) : text)) return {};
  const bool noResponse = text.find('*') != std::string::npos;
  std::optional<double> limit;
  LimitsAudiometer limits;
  if (noResponse) {
    limits = limitsAudiometer();
    limit = columnNoResponseLimit(which, col - grid.fixedCols(), row - grid.fixedRows() + 1, limits);
  }
  if (limit) {
    const std::string level = numberText(*limit);
    grid.setTextMatrix(row, col, "*" + level);
    return "No response up to " + level + " dB HL, " + limitsOwnerWords(limits) + ". The cell reads \"*" + level + "\".";
  }
  grid.setTextMatrix(row, col, std::string());
  return "\"" + text + "\" holds no level and is not kept: type a level" +
         (noResponse ? " after the \"*\"." : ".");
}

bool settleTypedValues(AudiogramScreen& screen) {
  bool changed = false;
  for (AudGrid which : {AudGrid::CrvGrid2, AudGrid::CrvGrid1, AudGrid::Grid3}) {
    GridModel& grid = screen.grid(which);
    for (int row = grid.fixedRows(); row < grid.rows(); ++row)
      for (int col = grid.fixedCols(); col < grid.cols(); ++col)
        changed = !settleCurveCell(grid, which, row, col).empty() || changed;
  }
  for (const std::string& name : numericSpeechBoxes())
    if (std::string* box = screen.box(name)) changed = !speechBoxLeave(*box, speechBoxField(name)).empty() || changed;
  return changed;
}

std::optional<int> showTypedCurve(AudiogramScreen& screen, AudGrid grid, int offset, const std::string& cellText) {
  const auto curve = columnCurveKind(grid, offset);
  if (!curve) return std::nullopt;
  if (!cellText.empty())
    (curve->ear == kRightEar ? screen.CrvLblR : screen.CrvLblL)[static_cast<std::size_t>(curve->kind)].checked = true;
  return curve->ear;
}

bool isSpeechTextBox(const std::string& arrayName, int index) {
  if (arrayName == "spcTxt1") return index == 11 || index == 12;
  if (arrayName == "spcTxt2") return index == 8 || index == 9;
  return index >= 14 && index <= 17;
}

const std::vector<std::string>& numericSpeechBoxes() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> found;
    for (const SpeechTable& table : {speechAudiometryTable(), speechDiscriminationTable("spcDiscTxt1"),
                                     speechDiscriminationTable("spcDiscTxt2")})
      for (const SpeechBox& box : table.boxes)
        if (!isSpeechTextBox(box.array, box.index))
          found.push_back(std::string(box.array) + "(" + std::to_string(box.index) + ")");
    return found;
  }();
  return names;
}

namespace {

// A discrimination frame's "Score (%)" boxes: the share of the list's words
// the patient repeated.
bool isScoreBox(const std::string& controlName) {
  for (const char* array : {"spcDiscTxt1", "spcDiscTxt2"}) {
    const SpeechTable table = speechDiscriminationTable(array);
    for (const SpeechBox& box : table.boxes)
      if (box.column == 0 && controlName == std::string(array) + "(" + std::to_string(box.index) + ")") return true;
  }
  return false;
}

}  // namespace

NumberField speechBoxField(const std::string& controlName) {
  NumberField field;
  field.lowest = -99;
  field.highest = 200;
  field.decimals = 0;
  // The levels in dB, as the discrimination frames' captions say.
  field.unit = "dB";
  // A word score is a share of the list: no more than all of it, no less
  // than none.
  if (isScoreBox(controlName)) {
    field.lowest = 0;
    field.highest = 100;
    field.unit = "%";
  }
  return field;
}

bool speechBoxKey(std::string& text, char key, bool textBox, bool& down, bool& refusingDigits,
                  TextSelection selected, std::string* refusal, const NumberField& field) {
  down = false;
  if (refusal) refusal->clear();
  const std::size_t limit = textBox ? 15 : 3;
  // A key typed over the text the box shows selected replaces it (Backspace
  // removes it): a box reached by Tab shows its whole text selected, and the
  // person who types there types a new value.
  std::size_t at = text.size();
  const std::string before = text;
  if (selected.length > 0 && key != kEnter && selected.start < text.size()) {
    text.erase(selected.start, selected.length);
    at = selected.start;
    refusingDigits = false;
    if (key == kBackspace) return false;
  }
  if (text.size() > 3 && key != kBackspace) {
    if (textBox && text.size() < limit) {
      text.insert(at, 1, key);
    }
    return false;
  }
  if (key == kBackspace) {
    if (!text.empty()) text.pop_back();
    refusingDigits = false;
    return false;
  }
  if (key == kEnter) {
    down = true;
    return false;
  }
  if (textBox) {
    if (text.size() < limit) text.insert(at, 1, key);
    return false;
  }
  // A minus that stands after the digits (pasted there) goes in front of
  // them before the key is read.
  std::string number = text;
  if (const auto minus = number.find('-'); minus != std::string::npos && minus > 0 &&
                                           numberKeyKind(key) == NumberKeyKind::Digit) {
    number.erase(minus, 1);
    number = "-" + number;
  }
  const NumberKeyResult typed = typeNumberKey(number, key, field, false, refusingDigits);
  refusingDigits = typed.refusingDigits;
  // A refused key leaves the box as it was, a selection it was typed over too.
  text = typed.refused ? before : typed.text;
  if (refusal) *refusal = refusalWords(typed, key, field);
  return false;
}

std::string speechBoxLeave(std::string& text, const NumberField& field) {
  // A number outside it stays as typed, for the person to correct.
  if (outsideOfField(text, field, true)) return outsideWords(text, field, true);
  const auto number = parseNumber(text);
  if (!number || *number < field.lowest || *number > field.highest || roundToEvenWhole(*number) != *number) {
    if (text.empty()) return {};
    const std::string words = "\"" + text + "\" is no value and is not kept: " + numberFieldRule(field) + ".";
    text.clear();
    return words;
  }
  return {};
}

void decayClick(DecayButton& button) {
  const auto tag = parseNumber(button.tag);
  if (tag && *tag == 0) {
    button = {"+", "1"};
  } else if (tag && *tag == 1) {
    button = {"-", "2"};
  } else {
    button = {"", "0"};
  }
}

CellMove reflexKey(GridModel& grid, char key, bool& replaceOnNextKey, std::string* refusal) {
  if (refusal) refusal->clear();
  std::string text = grid.text();
  CellMove move = CellMove::None;
  // The first key typed in a cell just reached replaces what it held, a
  // full cell too (Backspace empties it).
  if (replaceOnNextKey && key != kTab && key != kEnter) {
    text.clear();
    replaceOnNextKey = false;
    if (key == kBackspace) {
      grid.setText(text);
      return move;
    }
  }
  if (text.size() >= 4 && key != kBackspace) {
    if (refusal && key != kTab && key != kEnter) *refusal = "At most 4 characters here.";
    return move;
  }
  if (key == kBackspace) {
    if (!text.empty()) text.pop_back();
  } else if (key == kTab) {
    move = CellMove::Right;
  } else if (key == kEnter) {
    move = CellMove::Down;
  } else {
    text += key;
  }
  grid.setText(text);
  return move;
}

}  // namespace orvalis::audiometry
