// Errors as the fitting procedures trap and report them: a number and a
// description, from whatever failed (the DSL library, a conversion, a grid).
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "shell/helpers/NumberedError.h"

namespace orvalis {

inline constexpr long kErrOverflow = 6;
inline constexpr long kErrTypeMismatch = 13;
inline constexpr long kErrAutomation = 440;

struct FittingError {
  long number = 0;
  std::string description;
};

FittingError fittingError(const std::exception& e);

// description + ". " + number, the tail of most fitting boxes.
std::string descriptionAndNumber(const FittingError& error);

// An OK box with the program's title.
void fittingBox(const std::string& text);

// A handler of an operator's action on the fitting or settings window: does
// nothing while the screen loads (the load's own choices run no handler), and
// shows prefix + description for a failure.
void operatorHandler(const std::string& prefix, const std::function<void()>& body);

// A 16-bit value from a wider one, or error 6 "Overflow".
std::int16_t toInt16Checked(long long value);

}  // namespace orvalis
