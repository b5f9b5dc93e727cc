// The box that asks a person for one line of text (a curve's label, a new
// database's name): its prompt, a text box holding the answer, OK and
// Cancel. The text box holds at most what the answer may be: a key past
// that is refused and said where the box stands (RefusedKeys.h), so that
// the answer shown is the answer used, never cut after OK.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace orvalis::ui {

// The window's name and its text box's name, by which a person's walk and
// the tests find them.
inline constexpr const char* kInputBoxWindow = "InputBox";
inline constexpr const char* kInputBoxText = "InputBoxText";

// Asks in a modal box over `parent`; the answer, or nothing for Cancel.
// `maxLength` 0 sets no limit of its own.
std::optional<QString> askForText(QWidget* parent, const QString& title, const QString& prompt,
                                  const QString& answer = {}, int maxLength = 0);

}  // namespace orvalis::ui
