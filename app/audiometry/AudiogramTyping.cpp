#include "audiometry/AudiogramTyping.h"


#include "audiometry/AudiogramCurveCodes.h"
#include "audiometry/TransducerLimits.h"
#include "shell/TextConversion.h"

namespace orvalis::audiometry {

namespace {

constexpr double kFrameTop = -20;
constexpr double kFrameBottom = 120;
constexpr std::size_t kCellLength = 4;

}  // namespace

NumberField curveCellField(AudGrid grid, int offset, int frequencyColumn) {
  NumberField field;
  field.lowest = kFrameTop;
  field.highest = kFrameBottom;
  field.decimals = 0;
  field.noResponseMark = true;
  field.noResponseHighest = kFrameBottom;
  field.maxLength = kCellLength;
  if (const auto curve = columnCurveKind(grid, offset))
    if (const auto limit = noResponseLimit(curve->kind, frequencyColumn)) field.noResponseHighest = *limit;
  return field;
}

CellMove curveGridKey(GridModel& grid, char key, const NumberField& field, bool& replaceOnNextKey,
                      bool& refusingDigits) {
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
  }
  grid.setText(text);
  return move;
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

NumberField speechBoxField() {
  NumberField field;
  field.lowest = -99;
  field.highest = 200;
  field.decimals = 0;
  field.maxLength = 3;
  return field;
}

bool speechBoxKey(std::string& text, char key, bool textBox, bool& down, bool& refusingDigits) {
  down = false;
  const std::size_t limit = textBox ? 15 : 3;
  if (text.size() > 3 && key != kBackspace) {
    if (textBox && text.size() < limit) {
      text += key;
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
    if (text.size() < limit) text += key;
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
  const NumberKeyResult typed = typeNumberKey(number, key, speechBoxField(), false, refusingDigits);
  refusingDigits = typed.refusingDigits;
  text = typed.text;
  return false;
}

void speechBoxLeave(std::string& text) {
  // The range of the box's own field, the one its keys are read by.
  const NumberField field = speechBoxField();
  const auto number = parseNumber(text);
  if (!number || *number < field.lowest || *number > field.highest || roundToEvenWhole(*number) != *number)
    text.clear();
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

CellMove reflexKey(GridModel& grid, char key, bool& replaceOnNextKey) {
  std::string text = grid.text();
  CellMove move = CellMove::None;
  if (text.size() >= 4 && key != kBackspace) return move;
  if (key == kBackspace) {
    if (!text.empty()) text.pop_back();
  } else if (key == kTab) {
    move = CellMove::Right;
  } else if (key == kEnter) {
    move = CellMove::Down;
  } else {
    if (replaceOnNextKey) {
      text.clear();
      replaceOnNextKey = false;
    }
    text += key;
  }
  grid.setText(text);
  return move;
}

}  // namespace orvalis::audiometry
