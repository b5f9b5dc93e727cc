/*
 * Repeats a failing exchange with no limit on the tries, asking after each failure; any answer but
 * Retry ends it with false.
 */
#include "coupler/CommunicationRetry.h"

namespace orvalis {

bool askCommunicationRetry(BoxIcon icon, const std::string& text) {
  return messageBox(text, BoxButtons::RetryCancel | icon, communicationErrorTitle) == BoxAnswer::Retry;
}

bool retryExchange(const std::function<bool()>& exchange, BoxIcon icon, const std::string& text) {
  for (;;) {
    if (exchange()) return true;
    if (!askCommunicationRetry(icon, text)) return false;
  }
}

}  // namespace orvalis
