// The tester's link to the driver: every driver call passes through the one
// register block of the LinkRecord. Opens and closes the QPAK link, reads the
// driver's state into the record's snapshots, steps the driver's baud search,
// exchanges one packet with the instrument and watches one poll cycle.
//
// No wait here spins: each sleeps a millisecond between driver calls, and
// each gives up after twice the poll watchdog the driver was given, so a
// driver that never reports done or no poll ends in a link error (10) instead
// of a hung tester.
#pragma once

#include <cstdint>

#include "linktest/Console.h"
#include "linktest/DriverCall.h"
#include "linktest/TesterState.h"

namespace orvalis::linktest {

// Instrument commands of the link check.
inline constexpr std::uint16_t cmdLinkProbe = 33;
inline constexpr std::uint16_t cmdIdentify = 28;

class DriverLink {
 public:
  DriverLink(LinkRecord& link, Console& console);

  void setEntry(CallTovrexEntry entry) { entry_ = entry; }

  // One driver call with the record's register block.
  RegisterBlock& call(std::int64_t function, std::int64_t dx);
  // One driver call with a block of the caller's own.
  void call(RegisterBlock& block);
  RegisterBlock& registers() { return link_.registers; }
  std::uint16_t portIndex() const { return link_.portIndex; }

  bool openLink(int port);
  void closeLink();
  std::uint8_t readLinkStatus();
  bool checkNoPoll();
  void stepBaudSearch();
  bool isExchangeReady();
  void waitExchangeReady();
  void acknowledgeReply();
  bool sendLinkPacket();
  bool readLinkReply();
  bool checkReplyEcho();
  bool exchangePacket();
  bool waitPollCycle();
  std::uint16_t readTickCounter();
  bool isPollAnswerOn();

  // Longest a wait on the driver may last before it counts as a link error.
  std::uint32_t waitLimitMs() const { return waitLimitMs_; }

 private:
  bool timeIsUp(std::uint64_t startMs) const;
  std::uint64_t nowMs() const;

  LinkRecord& link_;
  Console& console_;
  CallTovrexEntry entry_ = nullptr;
  std::uint32_t waitLimitMs_ = 2 * 100 * 55;
};

}  // namespace orvalis::linktest
