// The one Retry/Cancel loop of the analyzer exchanges: an exchange that fails
// shows "Could not communicate with a Yarvix instrument." titled
// "Communication Error", and runs again for as long as the operator answers
// Retry. A failed or short exchange is never taken as data.
#pragma once

#include <functional>
#include <string>

#include "shell/MessageBox.h"

namespace orvalis {

inline constexpr const char* communicationErrorText = "Could not communicate with a Yarvix instrument.";
inline constexpr const char* communicationErrorTitle = "Communication Error";

// The box of a failed exchange: true when the operator answers Retry. Some
// windows show it without the error icon, and a few with a text of their own.
bool askCommunicationRetry(BoxIcon icon = BoxIcon::Critical, const std::string& text = communicationErrorText);

// Runs `exchange` (true when it went through) until it goes through or the
// operator answers Cancel; false then.
bool retryExchange(const std::function<bool()>& exchange, BoxIcon icon = BoxIcon::Critical,
                   const std::string& text = communicationErrorText);

}  // namespace orvalis
