/*
 * Turns link error codes and driver status bits into text for the operator. pageForLinkError only
 * chooses; its caller shows the chosen page through showPage, which feeds the two text windows,
 * and decides from the result whether to remember the code. The pages are function-local statics,
 * built on first use and kept until the program ends, so the page pointers handed out stay valid
 * and nobody frees them. The short status texts are made separately and share nothing with the
 * pages but the error codes.
 */
#include "linktest/MessagePages.h"

#include "linktest/TesterScreen.h"

namespace orvalis::linktest {

const MessagePage& receiveErrorPage() {
  // Each string is one window line, and the commas matter: without one, the compiler joins
  // neighbouring literals into a single longer line. This page has two message lines where the
  // others have one.
  static const MessagePage page{
      {"Receive Error", "** Error: Receive Error **"},
      {"A receive error usually indicates bad cabling between the instrument",
       "the computer. The computer is receiving the poll request from the ",
       "instrument, but the instrument is not seeing the commands being",
       "sent by the computer. Check the cabling for proper connections.",
       "If the cabling checks OK, then you may have an internal wiring",
       "or component failure in your computer or the Yarvix instrument."}};
  return page;
}

// Blames software first and the RS232 card only if the error repeats, unlike the receive error
// page, which starts with the cabling.
const MessagePage& receiveOverrunPage() {
  static const MessagePage page{
      {"** Error: Receive Overrun **"},
      {"A receive overrun is an unusual error to get. It normally is only caused",
       "by a software failure. If the error is not repeated, it can probably be",
       "ignored. If the error repeats itself, the RS232 card in your computer", "may be failing."}};
  return page;
}

const MessagePage& sendOverflowPage() {
  static const MessagePage page{
      {"** Error: Send Overflow **"},
      {"A send Overflow is an unusual error to get. It normally is only caused",
       "by a software failure. If the error is not repeated, it can probably be",
       "ignored. If the error repeats itself, the RS232 card in your computer", "may be failing."}};
  return page;
}

// The counterpart of the receive error page: there the computer gets the polls but the instrument
// misses the commands, here the computer gets no proper poll.
const MessagePage& sendOverrunPage() {
  static const MessagePage page{
      {"** Error: Send Overrun **"},
      {"A send Overrun error usually indicates bad cabling between the instrument",
       "the computer. The computer is not receiving a proper poll request from the",
       "instrument. Check the cabling for proper connections.",
       "If the cabling checks OK, then you may have an internal wiring",
       "or component failure in your computer or the Yarvix instrument."}};
  return page;
}

// Differs from the bad packet page in leaving out poor connections as a possible cause.
const MessagePage& illegalPacketPage() {
  static const MessagePage page{
      {"** Error: Illegal Packet **"},
      {"An Illegal Packet is an unusual error to get. It normally is only caused",
       "by a software failure. If the error is not repeated, it can probably be",
       "ignored. If the error repeats itself, the software in the computer or",
       "the Yarvix instrument may be failing."}};
  return page;
}

// Three error codes lead here, so the wording has to stay general enough for all of them. Its help
// text already uses six lines, the most a page has.
const MessagePage& badPacketPage() {
  static const MessagePage page{
      {"** Error: Bad Packet **"},
      {"A Bad Packet is an unusual error to get. It normally is only caused",
       "by a software failure. If the error is not repeated, it can probably be",
       "ignored. If the error repeats itself, the software in the computer or",
       "the Yarvix instrument may be failing. When there is an extremly bad",
       "connection, or an intermitent hardware failure, this error can", "appear occasionally."}};
  return page;
}

// Covers polls that don't arrive at all, whereas the send overrun page speaks of polls that aren't
// proper.
const MessagePage& noPollPage() {
  static const MessagePage page{
      {"** Error: No Poll being received **"},
      {"Not receiving a poll is an indication that the Yarvix instrument is not",
       "sending poll requests to the computer. This can be caused by either not",
       "having the RS232 option installed in the instrument, or incorrect",
       "cabling attaching the two. Verify that the instrument is properly",
       "connected and that it has the RS232 option correctly installed."}};
  return page;
}

// Shown when a link error code reports the missing driver; the driver presence test writes its own
// text for that case.
const MessagePage& noDriverPage() {
  static const MessagePage page{
      {"*** Error: TOVREX.COM not loaded ***"},
      {"Please check to insure that TOVREX.COM is correctly installed.",
       "The Tovrex driver must be loaded before the computer can communicate",
       "with a Yarvix instrument. Run the TOVREX.COM program provided on the",
       "supplied program disk to load the Tovrex driver into your computer."}};
  return page;
}

const MessagePage& badComConfigPage() {
  static const MessagePage page{
      {"** Error: Incorrectly configured COM port **"},
      {"The selected com port could not be configured in the specified manner.",
       "The selected interrupt was probably incorrect for the port."}};
  return page;
}

// Reached in two ways: through its own link error code, and directly from the monitoring pass
// after 99 seeking passes.
const MessagePage& baudRateNotFoundPage() {
  static const MessagePage page{
      {"** Error: Unable to find external device baudrate **"},
      {"The attached device may not be configured properly, or is not setup to use",
       "the QPAK protocol. Alternately, there may be a problem with the selected",
       "COM port.  Verify that the instrument is properly connected and that it has",
       "the RS232 option correctly installed."}};
  return page;
}

// Lines are added to both windows without clearing them, so a page follows whatever is already
// there.
void showPage(TesterScreen& screen, const MessagePage& page) {
  for (const std::string& line : page.messages) screen.addTestMessage(line);
  for (const std::string& line : page.help) screen.addHelpLine(line);
}

void explainPacketReceived(TesterScreen& screen, bool quiet) {
  // Only the text is held back: showLinkErrorPage still remembers code 0 after a quiet call.
  if (quiet) return;
  screen.addTestMessage("Packet Received - Testing Packet Transfer");
  screen.showOneMomentPlease();
}

// Bypasses the choice by code, so lastShownError stays as it was and a later link error can still
// show its page.
void explainBaudRateNotFound(TesterScreen& screen) { showPage(screen, baudRateNotFoundPage()); }

LinkErrorPage pageForLinkError(std::int32_t code) {
  using Kind = LinkErrorPage::Kind;
  // Keeps the address of its argument, so it may only be given pages that outlive the result, as
  // the static ones do; a temporary would leave a dangling pointer.
  auto page = [](const MessagePage& p) { return LinkErrorPage{Kind::Page, &p, true}; };
  switch (code) {
    case errNone: return {Kind::PacketReceived, nullptr, true};
    case errReceiveError: return page(receiveErrorPage());
    case errReceiveOverrun: return page(receiveOverrunPage());
    case errSendOverflow: return page(sendOverflowPage());
    case errSendOverrun: return page(sendOverrunPage());
    case errIllegalPacket: return page(illegalPacketPage());
    case errBadPacket:
    case errResponseError:
    // The codes share a page but stay different to showLinkErrorPage, so a change from bad packet
    // to response error adds the same page again.
    case errCommandError: return page(badPacketPage());
    case errNoDriver: return page(noDriverPage());
    case errNoPoll: return page(noPollPage());
    case errNoBios:
    case errNoHardware:
    case errNoInterrupt:
    case errBadDriver:
    // Not remembered, so these codes leave the last shown one in place: a receive error, then
    // errNoHardware, then a receive error shows the receive error page once.
    case errSerialTooSlow: return {Kind::None, nullptr, false};
    case errBadComConfig: return page(badComConfigPage());
    case errBaudRateNotFound: return page(baudRateNotFoundPage());
    // An unlisted code shows nothing but is remembered, so an earlier error that returns after it
    // is explained again.
    default: return {Kind::None, nullptr, true};
  }
}

std::string errorCodeText(std::int32_t code) {
  switch (code) {
    case errNone: return "";
    case errReceiveError: return "RECEIVE ERROR";
    case errReceiveOverrun: return "RECEIVE OVERRUN";
    case errSendOverflow: return "SEND OVERFLOW";
    case errSendOverrun: return "SEND OVERRUN";
    case errIllegalPacket: return "ILLEGAL PACKET";
    case errBadPacket: return "BAD PACKET";
    case errResponseError: return "RESPONSE ERROR";
    case errCommandError: return "COMMAND ERROR";
    case errNoDriver: return "NO COMM DRIVER";
    case errNoPoll: return "NO POLL";
    case errNoBios: return "NO BIOS";
    case errNoHardware: return "NO HARDWARE";
    case errNoInterrupt: return "NO INTERRUPT";
    case errBadDriver: return "BAD COMM DRIVER";
    case errBadComConfig: return "BAD COMM CONFIG";
    // The number is kept in the text so that a code without a name can still be told apart.
    default: return "UNKNOWN ERROR: " + std::to_string(code) + " ";
  }
}

std::string statusBitsText(const LinkRecord& link) {
  // Seeking hides the error bits, whatever statusHigh holds.
  if (link.mode & 0x20) return "Seeking Baudrate";
  // The position in the table is the bit number, so entries can't be reordered.
  static const char* const kBitTexts[8] = {"CheckSum Error", "Poll as Rsp", "NAK Rsp",   "Rcv Ovrflow",
                                           "Rcv Timeout",    "Rsp Timeout", "I/O Error", "Retry Error"};
  for (int bit = 0; bit < 8; ++bit) {
    // The first hit ends the search: 0x14 has bits 2 and 4 set and gives "NAK Rsp", the text of
    // bit 2.
    if (link.statusHigh & (1u << bit)) return kBitTexts[bit];
  }
  return "";
}

}  // namespace orvalis::linktest
