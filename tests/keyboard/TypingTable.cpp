/*
 * Holds the walk's data: one row for each control, or group of like-named controls, with the
 * reader that takes its keys and the keys to type there. The walk finds the controls of a window,
 * asks rowFor for the row of each, and then types, checks or skips by that row's reader, keeping a
 * pointer to the row until the window has been saved and reopened. Both the walk and rowFor read
 * the one static table, so a row's address identifies it for the whole run. readerName puts a
 * row's reader into words for the list the walk writes out.
 */
#include "TypingTable.h"

namespace orvalis::testing {

// The words go into typing-controls.txt between the control's kind and the row's `about`, and the
// writer adds the full stop, so none of them ends with one. They are string literals, so the
// caller frees nothing.
const char* readerName(Reader reader) {
  switch (reader) {
    case Reader::Number: return "typed number";
    case Reader::Text: return "free text";
    case Reader::Choice: return "a list that takes a typed name: free text";
    case Reader::Pattern: return "a pattern of its own";
    // Rows of this kind are matched to a control but not typed into: walkRoad breaks out at them
    // and the check of every window passes them by.
    case Reader::Date: return "date, read by the date reader";
    case Reader::Search: return "search words: free text, stored nowhere";
    // Unlike a hidden control, one of these is still sent a key, "7" in typeIntoNothing, and has
    // to show the same text afterwards.
    case Reader::Derived: return "derived: shown only, takes no typing";
    case Reader::Hidden: return "never shown: takes no typing";
  }
  return "";
}

// Built once, on the first call, and returned by reference. Callers keep pointers into it and the
// table test compares row addresses, so a copy would match nothing. Designated initializers must
// follow the order of TypingRow's fields. Numbers: 45 is typed, 50 replaces it, then the refused 0
// makes 500, which must stay as typed and be marked. A row without `first` gets made-up text: with
// length 4, as for "ImpGrid(", that is "klmn", then "WXY", then "abcd" with a "z" that must be
// refused.
const std::vector<TypingRow>& typingTable() {

  using R = Reader;
  using K = Kept;
  // A number typed into a cell or box: 45, then 50 over it; the 0 after the
  // 50 would take the value past the field's top.
  static const std::vector<TypingRow> rows = {
      // ---- the audiogram window ----
      {.window = "frmujoaud", .control = "CrvGrid2", .reader = R::Number,
       .about = "right ear's levels, -20 to 120 dB HL, \"*\" no response up to the transducer's limit; a lone \"*\" "
                "takes that limit as it is drawn (mended)",
       .kept = K::Reopened, .row = 6, .col = 1, .first = "45", .second = "50", .refused = "0"},
      {.window = "frmujoaud", .control = "CrvGrid1", .reader = R::Number, .about = "left ear's levels, as the right's",
       .kept = K::Reopened, .row = 6, .col = 5, .first = "45", .second = "50", .refused = "0"},
      {.window = "frmujoaud", .control = "Grid3", .reader = R::Number, .about = "sound-field levels, as the ears'",
       .kept = K::Reopened, .row = 6, .col = 1, .first = "45", .second = "50", .refused = "0"},
      {.window = "frmujoaud", .control = "ImpGrid(", .reader = R::Text,
       .about = "acoustic reflexes: any four characters (NR, 105); a fifth refused and said (mended)",
       .kept = K::Reopened, .row = 0, .col = 1, .length = 4},
      {.window = "frmujoaud", .control = "spcTxt1(", .reader = R::Number,
       .about = "speech levels, -99 to 200; a key over the selection replaces it (mended), a refused key is said "
                "(mended)",
       .kept = K::Reopened, .first = "45", .second = "50", .refused = "0"},
      {.window = "frmujoaud", .control = "spcTxt2(", .reader = R::Number, .about = "sound-field speech levels, as above",
       .kept = K::Reopened, .first = "45", .second = "50", .refused = "0"},
      {.window = "frmujoaud", .control = "spcDiscTxt1(", .reader = R::Number,
       .about = "discrimination scores and levels, as above", .kept = K::Reopened, .first = "45", .second = "50",
       .refused = "0"},
      {.window = "frmujoaud", .control = "spcDiscTxt2(", .reader = R::Number, .about = "as above", .kept = K::Reopened,
       .first = "45", .second = "50", .refused = "0"},
      {.window = "frmujoaud", .control = "spcTxt1(11)", .reader = R::Text, .about = "word list, 15 characters",
       .kept = K::Reopened},
      {.window = "frmujoaud", .control = "spcTxt1(12)", .reader = R::Text, .about = "method, 15 characters",
       .kept = K::Reopened},
      {.window = "frmujoaud", .control = "spcTxt2(8)", .reader = R::Text, .about = "word list", .kept = K::Reopened},
      {.window = "frmujoaud", .control = "spcTxt2(9)", .reader = R::Text, .about = "method", .kept = K::Reopened},
      {.window = "frmujoaud", .control = "spcDiscTxt1(14)", .reader = R::Text, .about = "word list", .kept = K::Reopened},
      {.window = "frmujoaud", .control = "spcDiscTxt1(15)", .reader = R::Text, .about = "method", .kept = K::Reopened},
      {.window = "frmujoaud", .control = "spcDiscTxt1(16)", .reader = R::Text, .about = "word list", .kept = K::Reopened},
      {.window = "frmujoaud", .control = "spcDiscTxt1(17)", .reader = R::Text, .about = "method", .kept = K::Reopened},
      {.window = "frmujoaud", .control = "spcDiscTxt2(14)", .reader = R::Text, .about = "word list", .kept = K::Reopened},
      {.window = "frmujoaud", .control = "spcDiscTxt2(15)", .reader = R::Text, .about = "method", .kept = K::Reopened},
      {.window = "frmujoaud", .control = "spcDiscTxt2(16)", .reader = R::Text, .about = "word list", .kept = K::Reopened},
      {.window = "frmujoaud", .control = "spcDiscTxt2(17)", .reader = R::Text, .about = "method", .kept = K::Reopened},
      {.window = "frmujoaud", .control = "Dsc1Val", .reader = R::Text, .about = "discrimination I value, 10 characters",
       .kept = K::Reopened},
      {.window = "frmujoaud", .control = "Dsc2Val", .reader = R::Text, .about = "discrimination II value",
       .kept = K::Reopened},
      {.window = "frmujoaud", .control = "TMedia", .reader = R::Text, .about = "word list media, 50 characters",
       .kept = K::Reopened},
      {.window = "frmujoaud", .control = "STtext1", .reader = R::Text, .about = "special test 1, 50 characters",
       .kept = K::Reopened},
      {.window = "frmujoaud", .control = "STtext2", .reader = R::Text, .about = "special test 2", .kept = K::Reopened},
      {.window = "frmujoaud", .control = "Text14", .reader = R::Text, .about = "right pure-tone average 2",
       .kept = K::Reopened},
      {.window = "frmujoaud", .control = "Text13", .reader = R::Text, .about = "right pure-tone average 3",
       .kept = K::Reopened},
      {.window = "frmujoaud", .control = "Text12", .reader = R::Text, .about = "left pure-tone average 2",
       .kept = K::Reopened},
      {.window = "frmujoaud", .control = "Text11", .reader = R::Text, .about = "left pure-tone average 3",
       .kept = K::Reopened},
      {.window = "frmujoaud", .control = "CRText", .reader = R::Text, .about = "right notes, 250 characters",
       .kept = K::Reopened},
      {.window = "frmujoaud", .control = "Text8", .reader = R::Text, .about = "left notes, 250 characters",
       .kept = K::Reopened},
      {.window = "frmujoaud", .control = "Text4", .reader = R::Text, .about = "right reliability", .kept = K::Reopened},
      {.window = "frmujoaud", .control = "Text5", .reader = R::Text, .about = "left reliability", .kept = K::Reopened},
      {.window = "frmujoaud", .control = "Tympo*", .reader = R::Text, .about = "tympanometry, free text",
       .kept = K::Reopened},
      {.window = "frmujoaud", .control = "AudNoteTxt", .reader = R::Text, .about = "general notes", .kept = K::Reopened},
      {.window = "frmujoaud", .control = "Dtext1", .reader = R::Date, .about = "test date"},
      {.window = "frmujoaud", .control = "TText1", .reader = R::Date, .about = "test time, read with the test date"},
      {.window = "frmujoaud", .control = "CliNo", .reader = R::Hidden, .about = "the client's code, kept by the window"},
      {.window = "frmujoaud", .control = "AidNo", .reader = R::Hidden, .about = "the aid's code, kept by the window"},
      {.window = "frmujoaud", .control = "*", .reader = R::Derived, .about = "the client's names and birth date"},
  };

  return rows;
}

// Returns a pointer into the static table, never one to free. A new row has to win here for at
// least one control, since the table test fails a row that no control was given; an array row
// whose elements all have rows of their own would fail that way.
const TypingRow* rowFor(const std::string& window, const TypingControl& control) {
  // A row of its own first, then a row of its array or of its name's
  // beginning ("Tympo"), then the window's read-only boxes.
  const TypingRow* array = nullptr;
  // Held back until the loop ends, because a row naming the control itself may stand further down.
  const TypingRow* any = nullptr;
  for (const TypingRow& row : typingTable()) {
    // Only the window is compared, not the row's `page`; walkRoad checks the page on the row it
    // gets back. Of two rows with the same window and control name, the first is therefore the one
    // returned.
    if (window != row.window) continue;
    const std::string name = row.control;
    // An exact name ends the search even when an array row has matched already: "spcTxt1(11)"
    // meets the number row "spcTxt1(" first, but gets its own free-text row from further down.
    if (name == control.name) return &row;
    // The size test keeps a bare "*" out. Cut to an empty beginning, it would match every control
    // of the window, typed ones included.
    const bool prefix = name.size() > 1 && (name.back() == '(' || name.back() == '*');
    // The star is cut off but the bracket stays: "Tympo*" looks for "Tympo", while "spcTxt1("
    // still needs its bracket and so cannot take a name such as "spcTxt10(0)". back() needs at
    // least one character, so a row's control must not be empty.
    const std::string start = name.back() == '*' ? name.substr(0, name.size() - 1) : name;
    // rfind from position 0 tests only the beginning of the name. The first array row that fits is
    // kept, so of two overlapping beginnings the earlier one in the table counts.
    if (prefix && control.name.rfind(start, 0) == 0 && !array) array = &row;
    if (name == "*" && control.readOnly && control.kind != ControlKind::Grid) any = &row;
  }
  // A read-only control that fits an array row takes that row, not the window's "*" row. With
  // neither, the result is nullptr, which the walk reports as a control missing from the table.
  return array ? array : any;
}

}  // namespace orvalis::testing
