// The one message box of the program. Every question or notice a window or a
// procedure puts to the operator goes through `messageBox`, with the button
// sets, icons and titles the operator knows from the program. The box itself
// is drawn by whichever responder is installed: the Qt windows install the
// real one, tests install a responder that answers and records the questions.
#pragma once

#include <cstdint>
#include "jet/CallPlace.h"
#include <string>

namespace orvalis {

// Button sets, numbered as in the program's 16-bit box style word.
enum class BoxButtons : std::uint16_t {
  OK = 0,
  OKCancel = 1,
  AbortRetryIgnore = 2,
  YesNoCancel = 3,
  YesNo = 4,
  RetryCancel = 5,
};

// Icons, numbered as in the box style word.
enum class BoxIcon : std::uint16_t {
  None = 0,
  Critical = 16,
  Question = 32,
  Exclamation = 48,
  Information = 64,
};

// The answer: which button was pressed (numbered as the program's answers).
enum class BoxAnswer : int {
  OK = 1,
  Cancel = 2,
  Abort = 3,
  Retry = 4,
  Ignore = 5,
  Yes = 6,
  No = 7,
};

// A box style: button set, icon and which button (1 to 3) is the default.
// Combine with `|`: `BoxButtons::RetryCancel | BoxIcon::Critical`.
struct BoxStyle {
  BoxButtons buttons = BoxButtons::OK;
  BoxIcon icon = BoxIcon::None;
  int defaultButton = 1;

  constexpr BoxStyle() = default;
  constexpr BoxStyle(BoxButtons b) : buttons(b) {}
  constexpr BoxStyle(BoxIcon i) : icon(i) {}
  constexpr BoxStyle(BoxButtons b, BoxIcon i, int def = 1) : buttons(b), icon(i), defaultButton(def) {}

  // Default button as the second or third one.
  constexpr BoxStyle withDefaultButton(int n) const { return BoxStyle(buttons, icon, n); }

  friend bool operator==(const BoxStyle&, const BoxStyle&) = default;
};

constexpr BoxStyle operator|(BoxButtons b, BoxIcon i) { return BoxStyle(b, i); }
constexpr BoxStyle operator|(BoxIcon i, BoxButtons b) { return BoxStyle(b, i); }

// The buttons of a set in their order on the box, and the answer each gives.
int boxButtonCount(BoxButtons buttons);
BoxAnswer boxButtonAnswer(BoxButtons buttons, int position);  // position 1..count
// The answer of the style's default button (the first when out of range).
BoxAnswer defaultAnswer(const BoxStyle& style);
// The caption of an answer's button ("OK", "Cancel", "Abort", "Retry", ...).
const char* boxAnswerCaption(BoxAnswer answer);

// One question as put to the operator.
struct MessageBoxRequest {
  std::string text;
  BoxStyle style;
  std::string title;  // already resolved: never empty
};

// Whatever shows boxes: the Qt windows, or a test's scripted answers.
class MessageBoxResponder {
 public:
  virtual ~MessageBoxResponder() = default;
  virtual BoxAnswer respond(const MessageBoxRequest& request) = 0;
};

// The title a box carries when it is given none: the application title.
std::string applicationTitle();

// Shows a modal box and returns the button pressed. An empty title means the
// application title ("Orvalis"). `caller` is where the box was raised from,
// named when it is raised while the office is held (below).
BoxAnswer messageBox(const std::string& text, BoxStyle style = BoxStyle(), const std::string& title = std::string(),
                     jet::CallPlace caller = jet::CallPlace::here());
// A notice the operator acknowledges with OK.
inline void showNotice(const std::string& text, jet::CallPlace caller = jet::CallPlace::here()) {
  messageBox(text, BoxButtons::OK, std::string(), caller);
}

// A box waits for a person, who may be away from the desk for minutes.
// Raised while this program holds a write transaction on the office, it
// would keep every other workstation from saving all that time: every
// question and refusal is asked before the transaction that writes begins.
// The box knows when one is open; it is shown all the same, and the
// handler is told first, with a line naming the box, where it was raised
// and the transaction that holds the office. The program's own handler
// writes that line on the standard error stream; the test suites install
// one that fails the running test. Gives the handler it replaces.
using BoxInsideWriteHandler = void (*)(const std::string& said);
BoxInsideWriteHandler failBoxesInsideWrites(BoxInsideWriteHandler handler);

// How many boxes are open right now (a box shown from within another box's
// wait counts too). Live loops driven by window timers only re-arm while a
// box is open, so a pass never runs under a question the operator is reading.
int openMessageBoxCount();

// The program's own responder (the Qt box); set once by the window layer.
// With none set and no override installed, a box is written to the standard
// error stream and answered with its default button, so a program without
// windows never blocks on a question nobody can see.
void setPlatformMessageBoxResponder(MessageBoxResponder* responder);
MessageBoxResponder* platformMessageBoxResponder();

// Overrides the platform responder while the returned guard lives; guards nest.
// Tests use this to answer boxes.
class MessageBoxResponderOverride {
 public:
  explicit MessageBoxResponderOverride(MessageBoxResponder* responder);
  ~MessageBoxResponderOverride();
  MessageBoxResponderOverride(const MessageBoxResponderOverride&) = delete;
  MessageBoxResponderOverride& operator=(const MessageBoxResponderOverride&) = delete;

 private:
  MessageBoxResponder* previous_;
};

}  // namespace orvalis
