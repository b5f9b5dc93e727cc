// Routing of every message box to the installed responder.
#include "shell/MessageBox.h"

#include <iostream>

#include "jet/Transaction.h"
#include "shell/ShellState.h"

namespace orvalis {

namespace {

// Neither pointer is owned here. messageBox tries g_override before g_platform, so an installed
// override hides the platform responder without removing it.
MessageBoxResponder* g_platform = nullptr;
MessageBoxResponder* g_override = nullptr;
int g_openBoxes = 0;
void toStandardError(const std::string& said) { std::cerr << said << "\n"; }
// Never null, since failBoxesInsideWrites turns a null handler into toStandardError; messageBox
// therefore calls it unchecked.
BoxInsideWriteHandler g_insideWrite = toStandardError;

std::string shortFileName(const char* path) {
  std::string name = path;
  if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  return name;
}

// Rows follow the numeric values of BoxButtons, columns the position less one. Shorter sets repeat
// their last button to fill the row, and kCountOf must stay in step so that boxButtonAnswer does
// not reach the padding.
constexpr BoxAnswer kButtonsOf[6][3] = {
    {BoxAnswer::OK, BoxAnswer::OK, BoxAnswer::OK},           {BoxAnswer::OK, BoxAnswer::Cancel, BoxAnswer::Cancel},
    {BoxAnswer::Abort, BoxAnswer::Retry, BoxAnswer::Ignore}, {BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::Cancel},
    {BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::No},          {BoxAnswer::Retry, BoxAnswer::Cancel, BoxAnswer::Cancel},
};
constexpr int kCountOf[6] = {1, 2, 3, 3, 2, 2};

}  // namespace

int boxButtonCount(BoxButtons buttons) { return kCountOf[static_cast<int>(buttons)]; }

BoxAnswer boxButtonAnswer(BoxButtons buttons, int position) {
  int count = boxButtonCount(buttons);
  // For YesNo the count is 2, so position 3 becomes 1 and the answer is Yes.
  if (position < 1 || position > count) position = 1;
  return kButtonsOf[static_cast<int>(buttons)][position - 1];
}

BoxAnswer defaultAnswer(const BoxStyle& style) { return boxButtonAnswer(style.buttons, style.defaultButton); }

const char* boxAnswerCaption(BoxAnswer answer) {
  switch (answer) {
    case BoxAnswer::OK:
      return "OK";
    case BoxAnswer::Cancel:
      return "Cancel";
    case BoxAnswer::Abort:
      return "Abort";
    case BoxAnswer::Retry:
      return "Retry";
    case BoxAnswer::Ignore:
      return "Ignore";
    case BoxAnswer::Yes:
      return "Yes";
    case BoxAnswer::No:
      return "No";
  }
  return "OK";
}

std::string applicationTitle() {
  const std::string& name = shellState().productName;
  return name.empty() ? std::string("Orvalis") : name;
}

int openMessageBoxCount() { return g_openBoxes; }

// Null brings back the standard error handler. Passing the returned handler in again later
// restores the earlier state.
BoxInsideWriteHandler failBoxesInsideWrites(BoxInsideWriteHandler handler) {
  const BoxInsideWriteHandler before = g_insideWrite;
  g_insideWrite = handler ? handler : toStandardError;
  return before;
}

BoxAnswer messageBox(const std::string& text, BoxStyle style, const std::string& title, jet::CallPlace caller) {
  // The title is resolved before anything else, so the handler and the responders see the same
  // one.
  MessageBoxRequest request{text, style, title.empty() ? applicationTitle() : title};
  if (const std::string holding = jet::openWriteTransaction(); !holding.empty())
    g_insideWrite("The box \"" + request.title + ": " + text + "\" was raised at " + shortFileName(caller.file) +
                  ":" + std::to_string(caller.line) + " (" + caller.function +
                  ") while the write transaction begun at " + holding + " holds the office.");
  // Counts the box until messageBox is left, by a return or by an exception from the responder. It
  // is made after the handler has run, so a handler that throws leaves the count as it was.
  struct OpenBox {
    OpenBox() { ++g_openBoxes; }
    ~OpenBox() { --g_openBoxes; }
  } open;
  if (g_override) return g_override->respond(request);
  if (g_platform) return g_platform->respond(request);
  BoxAnswer answer = defaultAnswer(style);
  std::cerr << request.title << ": " << text << " [" << boxAnswerCaption(answer) << "]\n";
  return answer;
}

void setPlatformMessageBoxResponder(MessageBoxResponder* responder) { g_platform = responder; }
MessageBoxResponder* platformMessageBoxResponder() { return g_platform; }

// Each guard remembers the override it replaces, so guards must end in the reverse order of their
// making. With A, then B, ending B puts A back.
MessageBoxResponderOverride::MessageBoxResponderOverride(MessageBoxResponder* responder) : previous_(g_override) {
  g_override = responder;
}

MessageBoxResponderOverride::~MessageBoxResponderOverride() { g_override = previous_; }

}  // namespace orvalis
