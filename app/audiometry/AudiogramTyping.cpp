#include "audiometry/AudiogramTyping.h"

#include <cctype>

#include "shell/TextConversion.h"

namespace orvalis::audiometry {

CellMove curveGridKey(GridModel& grid, char key, bool& replaceOnNextKey) {
  std::string text = grid.text();
  if (replaceOnNextKey) {
    text.clear();
    replaceOnNextKey = false;
  }
  CellMove move = CellMove::None;
  if (text.size() >= 4 && key != kBackspace) {
    // The cell is full: nothing, not even Tab or Enter.
  } else if (key == kBackspace) {
    if (!text.empty()) text.pop_back();
  } else if (key == kTab) {
    move = CellMove::Right;
  } else if (key == kEnter) {
    move = CellMove::Down;
  } else if (std::isdigit(static_cast<unsigned char>(key))) {
    text += key;
  } else if (key == '*') {
    if (text.find('*') == std::string::npos) text = "*" + text;
  } else if (key == '-') {
    if (text.find('-') == std::string::npos) {
      if (!text.empty() && text.front() == '*')
        text = "*-" + text.substr(1);
      else
        text = "-" + text;
    }
  }
  grid.setText(text);
  return move;
}

bool isSpeechTextBox(const std::string& arrayName, int index) {
  if (arrayName == "spcTxt1") return index == 11 || index == 12;
  if (arrayName == "spcTxt2") return index == 8 || index == 9;
  return index >= 14 && index <= 17;
}

bool speechBoxKey(std::string& text, char key, bool textBox, bool& down) {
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
  if (key == '-') {
    if (text.find('-') == std::string::npos) text = "-" + text;
    return false;
  }
  if (!std::isdigit(static_cast<unsigned char>(key))) return false;
  const auto minus = text.find('-');
  if (minus == std::string::npos) {
    if (text.size() < limit) text += key;
  } else if (minus == 0) {
    text += key;
  } else {
    std::string rest = text;
    rest.erase(minus, 1);
    text = "-" + rest + key;
  }
  return false;
}

void speechBoxLeave(std::string& text) {
  const auto number = parseNumber(text);
  if (!number || *number < -99 || *number > 200 || roundToEvenWhole(*number) != *number) text.clear();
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
