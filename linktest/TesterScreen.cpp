/*
 * Draws the tester's framed windows and keeps their changing texts up to date. Each draw routine
 * writes its frame and then enters its window and fields in the place tables, so it has to run
 * before anything is written to those fields. New messages and help lines scroll through stored
 * arrays, from which the whole area is written again. A new message also refreshes the status
 * field, which picks between error text, status bits and progress from the shared state and link
 * records.
 */
#include "linktest/TesterScreen.h"

#include "linktest/Cp437.h"
#include "linktest/MessagePages.h"
#include "linktest/NumberText.h"

namespace orvalis::linktest {

namespace {

// n must not be negative: the cast would turn it into an enormous length.
std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// Text as wide as the column or wider comes back uncut; testing this first also keeps the unsigned
// subtraction from wrapping.
std::string rightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

// Keeps references only, so the console, state and link must outlive the screen; later changes to
// the records show at the next update.
TesterScreen::TesterScreen(Console& console, const TesterState& state, const LinkRecord& link)
    : console_(console), state_(state), link_(link) {}

void TesterScreen::defineWindow(int window, int left, int top) {
  windows_.at(static_cast<std::size_t>(window)) = {left, top};
}

// Offsets count from the window's top left corner, frame included, so 0 is the border itself. An
// index outside the tables makes at() throw.
void TesterScreen::defineField(int window, int field, int columnOffset, int rowOffset) {
  fields_.at(static_cast<std::size_t>(window)).at(static_cast<std::size_t>(field)) = {columnOffset, rowOffset};
}

// Adds the field's offset to the window's origin: info field 1 is at 1 + 11 and 1 + 3, so column
// 12, row 4. A field never defined has offset zero and leads to the window's corner.
void TesterScreen::gotoField(int window, int field) {
  const Place& origin = windows_.at(static_cast<std::size_t>(window));
  const Place& offset = fields_.at(static_cast<std::size_t>(window)).at(static_cast<std::size_t>(field));
  console_.moveCursorTo(origin.column + offset.column, origin.row + offset.row);
}

void TesterScreen::writeRows(int left, int top, const std::string* rows, int count) {
  for (int i = 0; i < count; ++i) {
    console_.moveCursorTo(left, top + i);
    console_.write(rows[i]);
  }
}

void TesterScreen::drawInfoWindow() {
  static const char* const kLabels[8] = {"Version", "Date", "Port", "Speed",
                                         "Stat.AX", "Stat.BX", "Stat.CX", "Stat.DX"};
  std::string rows[12];
  rows[0] = kFrameTopLeft + repeat(kFrameDoubleH, 20) + kFrameTopRight;
  rows[1] = kFrameDoubleV + std::string(" Tovrex Information ") + kFrameDoubleV;
  rows[2] = kFrameTeeLeft + repeat(kFrameSingleH, 8) + kFrameSingleTeeDown + repeat(kFrameSingleH, 11) + kFrameTeeRight;
  for (int i = 0; i < 8; ++i) {
    // Label, divider and value take 8 + 1 + 11 cells, the same 20 as the title row, so the right
    // border lines up.
    rows[3 + i] = kFrameDoubleV + rightAligned(kLabels[i], 8) + kFrameSingleV + repeat(' ', 11) + kFrameDoubleV;
  }
  rows[11] = kFrameBottomLeft + repeat(kFrameDoubleH, 8) + kFrameTeeUp + repeat(kFrameDoubleH, 11) + kFrameBottomRight;
  writeRows(1, 1, rows, 12);
  defineWindow(kInfoWindow, 1, 1);
  // Offset 11 leaves one blank after the divider at offset 9; field 1 belongs to the fourth row,
  // the first with a label.
  for (int f = 1; f <= 8; ++f) defineField(kInfoWindow, f, 11, f + 2);
}

void TesterScreen::drawMessagesWindow() {
  std::string rows[10];
  rows[0] = kFrameTopLeft + repeat(kFrameDoubleH, 26) + kFrameTeeDown + repeat(kFrameDoubleH, 28) + kFrameTopRight;
  rows[1] = kFrameDoubleV + std::string("     Test  Messages       ") + kFrameSingleV +
            std::string(" Status:   TESTING ---      ") + kFrameDoubleV;
  rows[2] = kFrameTeeLeft + repeat(kFrameSingleH, 26) + kFrameSingleTeeUp + repeat(kFrameSingleH, 28) + kFrameTeeRight;
  // The divider ends above these rows, so they are one cell of 26 + 1 + 28 = 55 columns.
  for (int i = 3; i < 9; ++i) rows[i] = kFrameDoubleV + repeat(' ', 55) + kFrameDoubleV;
  rows[9] = kFrameBottomLeft + repeat(kFrameDoubleH, 55) + kFrameBottomRight;
  writeRows(24, 3, rows, 10);
  defineWindow(kMessagesWindow, 24, 3);
  for (int f = 1; f <= 6; ++f) defineField(kMessagesWindow, f, 2, f + 2);
  // Just behind the word Status: in the title row; 18 cells remain from here to the right border.
  defineField(kMessagesWindow, kStatusField, 38, 1);
}

void TesterScreen::drawHelpWindow() {
  std::string rows[12];
  rows[0] = kFrameTopLeft + repeat(kFrameDoubleH, 23) + kFrameTeeDown + repeat(kFrameDoubleH, 29) + kFrameTeeDown +
            repeat(kFrameDoubleH, 24) + kFrameTopRight;
  rows[1] = kFrameDoubleV + repeat(' ', 23) + kFrameSingleV + std::string("       Help Information      ") +
            kFrameSingleV + repeat(' ', 24) + kFrameDoubleV;
  rows[2] = kFrameTeeLeft + repeat(kFrameSingleH, 23) + kFrameSingleTeeUp + repeat(kFrameSingleH, 29) +
            kFrameSingleTeeUp + repeat(kFrameSingleH, 24) + kFrameTeeRight;
  for (int i = 3; i < 11; ++i) rows[i] = kFrameDoubleV + repeat(' ', 78) + kFrameDoubleV;
  rows[11] = kFrameBottomLeft + repeat(kFrameDoubleH, 78) + kFrameBottomRight;
  writeRows(1, 13, rows, 12);
  defineWindow(kHelpWindow, 1, 13);
  defineField(kHelpWindow, 1, 2, 1);
  defineField(kHelpWindow, 2, 56, 1);
  // Help text fields are numbered by their row offset, 3 to 10, because 1 and 2 are the two
  // instrument fields in the title row.
  for (int f = 3; f <= 10; ++f) defineField(kHelpWindow, f, 2, f);

  struct Prompt {
    int column;
    const char* text;
  };
  static const Prompt kPrompt[] = {{3, "Press 1 to select COM1,"}, {28, "2 for COM2,"}, {41, "3 for COM3,"},
                                   {54, "4 for COM4,"}, {67, "or Q to Quit"}};
  for (const Prompt& p : kPrompt) {
    // Row 25 is the first one below the help window, which covers rows 13 to 24.
    console_.moveCursorTo(p.column, 25);
    console_.write(p.text);
  }
}

// Returns the cursor to the start of the field, so that the caller can write the new value
// straight away. The other two clear routines do the same.
void TesterScreen::clearInfoField(int field) {
  gotoField(kInfoWindow, field);
  console_.write(repeat(' ', 8));
  gotoField(kInfoWindow, field);
}

void TesterScreen::clearMessageLine(int line) {
  gotoField(kMessagesWindow, line);
  console_.write(repeat(' ', 52));
  gotoField(kMessagesWindow, line);
}

// Not for fields 1 and 2: 76 blanks from there would wipe out the title and dividers of the top
// row.
void TesterScreen::clearHelpLine(int field) {
  gotoField(kHelpWindow, field);
  console_.write(repeat(' ', 76));
  gotoField(kHelpWindow, field);
}

// Blanks each line before writing it, since a shorter text would leave the tail of the longer one
// it replaces. Line numbers start at 1, array indexes at 0.
void TesterScreen::redrawMessageLines() {
  for (int line = 1; line <= static_cast<int>(kMessageLineCount); ++line) {
    clearMessageLine(line);
    console_.write(messageLines_[static_cast<std::size_t>(line - 1)]);
  }
}

// The oldest line drops off the top and the new one enters at the bottom. Each message also moves
// the status field on by one step, so the spinner turns as messages arrive.
void TesterScreen::addTestMessage(const std::string& text) {
  for (std::size_t i = 0; i + 1 < kMessageLineCount; ++i) messageLines_[i] = messageLines_[i + 1];
  messageLines_.back() = cutText(text, kMessageLineCapacity);
  redrawMessageLines();
  updateStatusField();
}

void TesterScreen::redrawHelpLines() {
  for (int field = 3; field <= 10; ++field) {
    clearHelpLine(field);
    console_.write(helpLines_[static_cast<std::size_t>(field - 3)]);
  }
}

void TesterScreen::addHelpLine(const std::string& text) {
  for (std::size_t i = 0; i + 1 < kHelpLineCount; ++i) helpLines_[i] = helpLines_[i + 1];
  helpLines_.back() = cutText(text, kHelpLineCapacity);
  // The instrument line is in the title row, outside the scrolling fields, so it is written
  // separately and only once an instrument is known.
  if (state_.instrumentModel != kNoInstrument) writeInstrumentLine();
  redrawHelpLines();
}

// Replaces the top line without scrolling, so the other seven stay; the next added help line
// pushes the notice out.
void TesterScreen::showOneMomentPlease() {
  helpLines_.front() = "+++ One Moment Please +++";
  redrawHelpLines();
}

void TesterScreen::writeInstrumentLine() {
  gotoField(kHelpWindow, 1);
  console_.write(instrumentModelName(state_.instrumentModel) + "  Ver " +
                 instrumentVersionText(state_.instrumentVersion));
  gotoField(kHelpWindow, 2);
  // Both words always give 8 digits, so this text is 22 characters long and ends inside the frame.
  console_.write("S:" + hexLongText(state_.instrumentWord1) + "  C:" + hexLongText(state_.instrumentWord2));
}

void TesterScreen::updateStatusField() {
  gotoField(kMessagesWindow, kStatusField);
  console_.write(repeat(' ', 18));

  // Runs through 0 to 10 and is stepped before use. Values 0 to 5 try the error text first and 6
  // to 10 the status bits, so when both have something to say they take turns on the screen.
  preferenceCounter_ = preferenceCounter_ + 1 > 10 ? 0 : preferenceCounter_ + 1;
  bool found = false;
  std::string text;
  auto tryErrorText = [&] {
    if (state_.testError != errNone) {
      text = errorCodeText(state_.testError);
      found = true;
    }
  };
  auto tryStatusBits = [&] {
    std::string bits = statusBitsText(link_);
    if (!bits.empty()) {
      text = bits;
      found = true;
    }
  };
  if (preferenceCounter_ <= 5) {
    tryErrorText();
    if (!found) tryStatusBits();
  } else {
    tryStatusBits();
    // The second source is tried only when the first had nothing, so a lone error or status text
    // shows at every count.
    if (!found) tryErrorText();
  }
  if (!found) {
    // Reached only with no error and no status text, so a problem found after success still takes
    // the place of TEST COMPLETE.
    if (state_.successShown || state_.testComplete) {
      text = "TEST COMPLETE";
    } else {
      static const char* const kPrefixes[4] = {"TESTING  - ", "TESTING  / ", "TESTING  | ", "TESTING  \\ "};
      // Moves on only when the progress text is shown; the phase goes 1, 2, 3, 0 from the start.
      spinnerPhase_ = spinnerPhase_ + 1 > 3 ? 0 : spinnerPhase_ + 1;
      text = kPrefixes[spinnerPhase_] + numberText(state_.passCount) + " ";
    }
  }
  statusText_ = cutText(text, kMessageLineCapacity);

  gotoField(kMessagesWindow, kStatusField);
  console_.write(statusText_);
}

// Empties the stored texts only: the screen keeps the old ones until the next redraw, and the two
// counters run on.
void TesterScreen::emptyTextAreas() {
  for (auto& line : messageLines_) line.clear();
  for (auto& line : helpLines_) line.clear();
  statusText_.clear();
}

}  // namespace orvalis::linktest
