// The info window's contents: the driver's version and date, the port, the
// link speed with its two option letters, and four pairs of driver status
// words; and the driver identity they come from.
#pragma once

#include <cstdint>
#include <string>

#include "linktest/DriverLink.h"
#include "linktest/TesterScreen.h"
#include "linktest/TesterState.h"

namespace orvalis::linktest {

// Asks the driver for its identity byte and banner; sets state.uartDivisor.
void queryDriverIdentity(DriverLink& driver, TesterState& state, std::uint16_t& identity, std::string& banner);

// Cuts the version word (from the first "V") and the date word (from the next
// digit) out of the banner, with fallbacks when either is missing. A word ends
// at a blank or at its line's end.
void parseDriverBanner(const std::string& banner, std::string& versionText, std::string& dateText,
                       std::uint16_t identity);

// The Speed field's text: rate padded to 7, then "Q" when polls are answered
// with the null packet and "A" when the baud search is on.
std::string speedFieldText(std::uint16_t uartDivisor, bool pollAnswerOn, bool searchFlag);

class InfoWindow {
 public:
  InfoWindow(TesterScreen& screen, DriverLink& driver, const TesterState& state, const LinkRecord& link);

  // Rewrites the eight fields when the 16-millisecond slot of the clock has
  // changed since the last rewrite; always updates the status field.
  void refresh();

 private:
  TesterScreen& screen_;
  DriverLink& driver_;
  const TesterState& state_;
  const LinkRecord& link_;
  int slot_ = 0;
};

}  // namespace orvalis::linktest
