// The one table of every control of the program a person could type into,
// window by window: the reader that takes its keys, what it takes in words,
// and the keys the walk types there (TypingWalkTest.cpp).
#pragma once

#include <string>
#include <vector>

#include "TypingControls.h"

namespace orvalis::testing {

// What takes a control's keys.
enum class Reader {
  Number,   // the program's one reader of typed numbers (shell/TypedNumber)
  Text,     // free text, up to the control's length
  Choice,   // a drop-down list that takes a typed name too: free text
  Pattern,  // a box with a pattern of its own (the social-security number)
  Date,     // a date, read by the office's date reader
  Amount,   // money, read whole by the amount reader when the box is left
  Search,   // words a search or a list looks for: free text, stored nowhere
  Derived,  // shown only: a value the window works out or reads; takes no typing
  Hidden,   // never shown: takes no typing
};
const char* readerName(Reader reader);

// How the window keeps what a control showed once left.
enum class Kept {
  Reopened,  // the window's Save stores it, and the window opened again shows it
  Stored,    // the window's Save stores it where `stored` reads it (a new record another window shows)
  Nothing,   // nothing is kept (search words, shown-only values)
};

struct TypingRow {
  const char* window;
  // The page of the window the control stands on, where the window's road
  // goes to it by a command of its own (the Office Manager's record kinds).
  const char* page = nullptr;
  // Its name; "Name(" stands for every element of the array, "Name*" for
  // every control whose name begins so, "*" for every read-only box of the
  // window not named in a row of its own.
  const char* control;
  Reader reader;
  // What it takes and where it goes, in words; a mend made for it.
  const char* about;
  Kept kept = Kept::Nothing;
  // The cell the walk types into, for a grid, and the characters a grid cell
  // of free text holds (a box's own length is its limit).
  int row = -1, col = -1;
  int length = 0;
  // For a number: a value, another typed over it, and a key refused after
  // the second ('.' stands for the key of the workstation's decimal mark).
  const char* first = nullptr;
  const char* second = nullptr;
  const char* refused = nullptr;
  // The text a number or pattern shows once the second is typed, where it is
  // not the keys themselves ("987-65-4321").
  const char* shows = nullptr;
  // For Kept::Stored: the query that reads back the text the Save stored.
  const char* stored = nullptr;
  // Where the row waits on a mend made beside this one: the walk names it
  // and types nothing there until it lands.
  const char* waits = nullptr;
};

const std::vector<TypingRow>& typingTable();

// The row of the table for a control of `window`; nullptr where none is.
const TypingRow* rowFor(const std::string& window, const TypingControl& control);

}  // namespace orvalis::testing
