// The explanation pages of the link tester: a few lines in the Test Messages
// window and up to six lines of advice in the Help Information window for each
// kind of failure, the choice of page for a link error code, and the short
// texts of the error codes and driver status bits that the status field shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "linktest/TesterState.h"

namespace orvalis::linktest {

class TesterScreen;

struct MessagePage {
  std::vector<std::string> messages;  // each through addTestMessage
  std::vector<std::string> help;      // each through addHelpLine
};

// The fixed pages.
const MessagePage& receiveErrorPage();
const MessagePage& receiveOverrunPage();
const MessagePage& sendOverflowPage();
const MessagePage& sendOverrunPage();
const MessagePage& illegalPacketPage();
const MessagePage& badPacketPage();  // also the page of response and command errors
const MessagePage& noPollPage();
const MessagePage& noDriverPage();
const MessagePage& badComConfigPage();
const MessagePage& baudRateNotFoundPage();

void showPage(TesterScreen& screen, const MessagePage& page);

void explainPacketReceived(TesterScreen& screen, bool quiet);
void explainBaudRateNotFound(TesterScreen& screen);

// What a link error code shows: a page (or, for code 0, the packet-received
// note), or nothing; and whether the code then counts as the one shown last.
struct LinkErrorPage {
  enum class Kind { None, PacketReceived, Page } kind = Kind::None;
  const MessagePage* page = nullptr;
  bool remembered = true;
};
LinkErrorPage pageForLinkError(std::int32_t code);

// Status-field text of an error code; empty for 0.
std::string errorCodeText(std::int32_t code);

// Status-field text of the driver's state: "Seeking Baudrate" while it seeks
// the instrument's rate, else the text of the lowest error bit of STATUS's high
// byte; empty when none is set.
std::string statusBitsText(const LinkRecord& link);

}  // namespace orvalis::linktest
