// The command layer: the only code of the main program that calls the driver
// for instrument traffic. One request (send command C with N data words to the
// instrument on port P, read its reply) becomes a fixed sequence of driver
// calls through the one register block, and the reply's data words land in the
// one `ReplyBuffer`.
//
// Callers follow one pattern: open the port (or identify or search), then per
// command `sendCommand`, `getReplyData` when the command has a reply, and
// `sendSyncCommand`.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>

#include "link/LinkErrors.h"
#include "link/LinkState.h"

namespace orvalis {

// Opens the link on a port in packet mode; isAudiometer = 1 chooses the
// shorter audiometer time-outs (only the audiometer search passes it).
LinkErrorCode openInstrumentPort(int port, int isAudiometer = 0);

// Packet mode off and the port released.
void closeInstrumentPort(int port);

// Sends one command packet; elements 0 to wordCount-1 of data are sent (words
// missing from a shorter array go out as 0). timeoutMs > 0 sets the poll
// watchdog for this command. With getReply the reply is read too.
LinkErrorCode sendCommand(std::int16_t code, std::int16_t wordCount, std::span<const std::int16_t> data, int port,
                          bool getReply = false, std::int32_t timeoutMs = 0);
LinkErrorCode sendCommand(std::int16_t code, std::int16_t wordCount, std::initializer_list<std::int16_t> data,
                          int port, bool getReply = false, std::int32_t timeoutMs = 0);

// What reading a reply gave. The data words themselves are in `ReplyBuffer`.
struct ReplyRead {
  LinkErrorCode error = linkOk;
  // Data words the instrument sent (0 after a failure or a no-data reply).
  int wordCount = 0;
  // More data words came than `ReplyBuffer` holds; the first 1001 are kept.
  bool truncated = false;

  bool ok() const { return error == linkOk; }
  // True when the reply failed or brought fewer than `expected` data words.
  bool shortOf(int expected) const { return !ok() || wordCount < expected; }
};

// Waits for the reply of the last command on the port and reads it into
// `ReplyBuffer`: words 0 to N-1 the data, word N the checksum, zeros after.
// After a failed exchange or a refusal word (-6, -5, -4) the buffer is all
// zero.
[[nodiscard]] ReplyRead getReplyData(int port);

// The words of the reply just read when it came whole, with at least
// `wordsNeeded` data words; else the all-zero words that stand for "no
// answer". For readers whose zero reading is defined (no instrument, state
// 0): a failed or short exchange then lends them neither stale nor partial
// words.
const ReplyBuffer& replyOrNothing(const ReplyRead& read, int wordsNeeded);

// The reply read behind `sendCommand`'s getReply: works on the current port
// and gives 0, 9002 to 9007, 9010 or 9011.
LinkErrorCode receiveReply();

// `cmdSync` with no data and no reply.
LinkErrorCode sendSyncCommand(int port);

// Sets the port's line to the code of the rate (see `lineCodeForRate`).
LinkErrorCode setBaudRate(int port, std::int32_t rate);

// A check made on every turn of the link's waits on the line while it is
// set: true ends the wait at once, the exchange failing with linkNotReady.
// A port search sets it, so the operator can end a search that waits on a
// silent port. An empty function clears it.
void setLinkWaitInterrupt(std::function<bool()> interrupted);

// Waits between instrument steps; they do not return to the window loop.
void wait100ms();
void wait300ms();
void waitMilliseconds(float ms);
void waitSeconds(float seconds);

}  // namespace orvalis
