// Tovrex32, the serial packet driver: the one way in and the names of
// everything that passes through it.
//
// A caller fills a RegisterBlock, calls CallTovrex (or CallTovrex_C, the same
// function) with a pointer to it and reads every result back from the block.
// ah selects the service: 0 to 3 are the BIOS-style serial services, 0xFF the
// extended driver functions chosen by the whole low word of ax. dl names the
// port, 0 to 99 (0 is COM1). Callers never get callbacks: they poll the
// driver's status word.
//
// This header is shared by the driver, the instrument link and the link
// tester; it holds no internals of the driver.
#pragma once

#include <cstdint>

namespace orvalis::tovrex {

// The call block. Each field is a signed 64-bit value, so that a caller's
// buffer address fits where one is passed. The byte views are the low bytes
// as they always were: al is byte 0 of ax and ah byte 1, and likewise for cx
// and dx. Every documented value keeps its number: -1 is all bits set, a word
// such as 0xFF00 is 0xFF00, and a 32-bit pattern such as 0xFFFFFF00 is taken
// as the signed 32-bit number it is (-256), sign-extended.
struct RegisterBlock {
  std::int64_t ax = 0;
  std::int64_t bx = 0;
  std::int64_t cx = 0;
  std::int64_t dx = 0;
  std::int64_t si = 0;
  std::int64_t di = 0;

  std::uint8_t al() const { return lowByte(ax); }
  std::uint8_t ah() const { return highByte(ax); }
  std::uint8_t cl() const { return lowByte(cx); }
  std::uint8_t ch() const { return highByte(cx); }
  std::uint8_t dl() const { return lowByte(dx); }
  std::uint8_t dh() const { return highByte(dx); }
  // The low 16 bits of ax: the extended function word when ah is 0xFF.
  std::uint16_t axWord() const { return lowWord(ax); }

  void setAl(std::uint8_t v) { ax = withLowByte(ax, v); }
  void setAh(std::uint8_t v) { ax = withHighByte(ax, v); }
  void setCl(std::uint8_t v) { cx = withLowByte(cx, v); }
  void setCh(std::uint8_t v) { cx = withHighByte(cx, v); }
  void setDl(std::uint8_t v) { dx = withLowByte(dx, v); }
  void setDh(std::uint8_t v) { dx = withHighByte(dx, v); }

  static std::uint16_t lowWord(std::int64_t r) { return static_cast<std::uint16_t>(r & 0xFFFF); }
  static std::uint8_t lowByte(std::int64_t r) { return static_cast<std::uint8_t>(r & 0xFF); }
  static std::uint8_t highByte(std::int64_t r) { return static_cast<std::uint8_t>((r >> 8) & 0xFF); }
  static std::int64_t withLowByte(std::int64_t r, std::uint8_t v) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(r) & ~std::uint64_t{0xFF}) | v);
  }
  static std::int64_t withHighByte(std::int64_t r, std::uint8_t v) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(r) & ~std::uint64_t{0xFF00}) |
                                     (std::uint64_t{v} << 8));
  }
};

// ---- Services (ah) --------------------------------------------------------

inline constexpr std::uint8_t biosInit = 0;         // al = rate code
inline constexpr std::uint8_t biosSendByte = 1;     // al = byte
inline constexpr std::uint8_t biosReceiveByte = 2;  // al = byte, ah = status high byte
inline constexpr std::uint8_t biosStatus = 3;       // ax = service status word
inline constexpr std::uint8_t serviceExtended = 0xFF;

// ---- Extended function words (low word of ax with ah = 0xFF) --------------

inline constexpr std::uint16_t drvOpenClose = 0xFF00;
inline constexpr std::uint16_t drvNoOperation = 0xFF06;
inline constexpr std::uint16_t drvRawTiming = 0xFF07;
inline constexpr std::uint16_t drvPortState = 0xFF0F;
inline constexpr std::uint16_t drvPacketMode = 0xFF10;
inline constexpr std::uint16_t drvTransmitFrom = 0xFF11;
inline constexpr std::uint16_t drvReceiveTo = 0xFF12;
inline constexpr std::uint16_t drvStatus = 0xFF13;
inline constexpr std::uint16_t drvReset = 0xFF14;
inline constexpr std::uint16_t drvTransmit = 0xFF15;
inline constexpr std::uint16_t drvAcknowledge = 0xFF16;
inline constexpr std::uint16_t drvSetTimer = 0xFF17;
inline constexpr std::uint16_t drvBufferSize = 0xFF18;
inline constexpr std::uint16_t drvSyncErrors = 0xFF19;
inline constexpr std::uint16_t drvIdleAnswer = 0xFF1A;
inline constexpr std::uint16_t drvBaudSearchStep = 0xFF1B;
inline constexpr std::uint16_t drvSkipPoll = 0xFF1C;
inline constexpr std::uint16_t drvTrace = 0xFF1F;
inline constexpr std::uint16_t drvLoadPacket = 0xFF20;
inline constexpr std::uint16_t drvCopySendBuffer = 0xFF21;
inline constexpr std::uint16_t drvCopyReply = 0xFF22;
inline constexpr std::uint16_t drvPutWord = 0xFF23;
inline constexpr std::uint16_t drvPutReplyWord = 0xFF24;
inline constexpr std::uint16_t drvPeekSend = 0xFF25;
inline constexpr std::uint16_t drvPeekReply = 0xFF26;
inline constexpr std::uint16_t drvBannerByte = 0xFFFD;
inline constexpr std::uint16_t drvCopyBanner = 0xFFFE;
inline constexpr std::uint16_t drvIdentify = 0xFFFF;

// Selectors (ch) of drvSetTimer.
inline constexpr std::uint8_t timerPollWatchdog = 0;
inline constexpr std::uint8_t timerResponseTimeout = 1;
inline constexpr std::uint8_t timerReceiveTimeout = 2;
inline constexpr std::uint8_t timerFreeTicks = 3;
inline constexpr std::uint8_t timerPacketTick = 4;

// Selectors (ch) of drvRawTiming.
inline constexpr std::uint8_t rawTick = 0;
inline constexpr std::uint8_t rawSendWaitFactor = 1;
inline constexpr std::uint8_t rawReceiveWaitFactor = 2;
inline constexpr std::uint8_t rawDelay = 3;
inline constexpr std::uint8_t rawFreeTicks = 4;

// The cx values the main program opens and closes with.
inline constexpr std::int64_t openRequest = -1;      // ch = 0xFF, cl = 0xFF
inline constexpr std::int64_t closeRequest = -256;   // 0xFFFFFF00: ch = 0xFF, cl = 0

// drvIdentify and drvCopyBanner answer this in ax; drvCopyBanner the version in bx.
inline constexpr std::int64_t driverIdentity = 82;
inline constexpr std::int64_t driverVersion = 520;
inline constexpr int bannerLength = 93;

// ---- STATUS bits (drvStatus ax) -------------------------------------------

inline constexpr std::uint16_t stsDone = 0x0001;
inline constexpr std::uint16_t stsReplyReady = 0x0002;
inline constexpr std::uint16_t stsBusy = 0x0004;
inline constexpr std::uint16_t stsBadPacket = 0x0008;
inline constexpr std::uint16_t stsReplyOverrun = 0x0010;
inline constexpr std::uint16_t stsNotReady = 0x0020;
inline constexpr std::uint16_t stsNoPoll = 0x0040;
inline constexpr std::uint16_t stsFailed = 0x0080;
inline constexpr std::uint16_t stsChecksum = 0x0100;
inline constexpr std::uint16_t stsPollAsReply = 0x0200;
inline constexpr std::uint16_t stsNak = 0x0400;
inline constexpr std::uint16_t stsOverflow = 0x0800;
inline constexpr std::uint16_t stsRecvTimeout = 0x1000;
inline constexpr std::uint16_t stsRespTimeout = 0x2000;
inline constexpr std::uint16_t stsIoError = 0x4000;
inline constexpr std::uint16_t stsRetryLimit = 0x8000;

// ---- MODE bits (drvStatus cx, drvBaudSearchStep cx) ------------------------

inline constexpr std::uint16_t modePollStarted = 0x0001;
inline constexpr std::uint16_t modeSent = 0x0002;
inline constexpr std::uint16_t modeDraining = 0x0004;
inline constexpr std::uint16_t modeAwaitReply = 0x0008;
inline constexpr std::uint16_t modeReceiving = 0x0010;
inline constexpr std::uint16_t modeSeeking = 0x0020;
inline constexpr std::uint16_t modeNoReplyPacket = 0x0040;
inline constexpr std::uint16_t modeAborted = 0x0080;
inline constexpr std::uint16_t modeTryingRate = 0x0100;
inline constexpr std::uint16_t modeNoPollYet = 0x0200;
inline constexpr std::uint16_t modeSkipPoll = 0x0400;
inline constexpr std::uint16_t modeNoPollSinceOn = 0x0800;
inline constexpr std::uint16_t modeAltPoll = 0x4000;
inline constexpr std::uint16_t modeWriteFailed = 0x8000;

// ---- CONTROL bits (drvIdleAnswer ax) --------------------------------------

inline constexpr std::uint8_t ctlAnswerIdle = 0x01;
inline constexpr std::uint8_t ctlNullSent = 0x02;
inline constexpr std::uint8_t ctlAltPoll = 0x04;
inline constexpr std::uint8_t ctlSyncSent = 0x08;
inline constexpr std::uint8_t ctlAltPollCounter = 0x30;
inline constexpr std::uint8_t ctlAltPollCounterFull = 0x80;

// ---- Line error bits (drvStatus dl) ----------------------------------------

inline constexpr std::uint8_t lineIoError = 0x01;
inline constexpr std::uint8_t lineOverrun = 0x02;
inline constexpr std::uint8_t lineParity = 0x04;
inline constexpr std::uint8_t lineFraming = 0x08;
inline constexpr std::uint8_t lineBreak = 0x10;
inline constexpr std::uint8_t lineTransmitFull = 0x20;

// ---- Service status word (services 0 to 3) --------------------------------

inline constexpr std::uint16_t svcReady = 0x6000;
inline constexpr std::uint16_t svcBytesWaiting = 0x0100;
inline constexpr std::uint16_t svcFailure = 0x8000;
inline constexpr std::uint16_t svcTransmitFull = 0x0400;
inline constexpr std::uint16_t svcReceiveTimeout = 0xE000;

// ---- Rate codes of service 0 (al; bits 5 to 7 choose the rate) -------------

inline constexpr std::uint8_t rateCode19200 = 3;
inline constexpr std::uint8_t rateCode28800 = 35;
inline constexpr std::uint8_t rateCode38400 = 67;
inline constexpr std::uint8_t rateCode57600 = 99;
inline constexpr std::uint8_t rateCode115200 = 131;
inline constexpr std::uint8_t rateCode230400 = 163;
inline constexpr std::uint8_t rateCode460800 = 195;
inline constexpr std::uint8_t rateCode9600 = 227;

// The line rate a rate code sets (only bits 5 to 7 count).
constexpr std::int32_t rateOfCode(std::uint8_t code) {
  constexpr std::int32_t rates[8] = {19200, 28800, 38400, 57600, 115200, 230400, 460800, 9600};
  return rates[(code >> 5) & 7];
}

// The rates the baud search steps through, and the codes it sets for them.
// The sixth step sets 28800 bit/s, a rate the program offers for a port,
// rather than the table's 230400, which no port can be set to: an analyzer
// at any rate a person can choose is found.
inline constexpr int rateTableSize = 6;
inline constexpr std::int32_t rateTable[rateTableSize] = {9600, 19200, 38400, 57600, 115200, 230400};
inline constexpr std::uint8_t rateCodeTable[rateTableSize] = {227, 3, 67, 99, 131, 35};

// ---- Wire constants ---------------------------------------------------------

inline constexpr std::uint16_t syncCommand = 0x7FFF;     // command of a sync packet: no reply
inline constexpr std::uint16_t replyNak = 0xFFFB;        // reply code of a refusal by checksum
inline constexpr std::uint16_t replyPoll = 0xFFFF;       // a poll where the reply was due
inline constexpr int portCount = 100;

// Timer defaults.
inline constexpr int defaultPacketTickMs = 55;
inline constexpr int defaultRawTickMs = 10;
inline constexpr int defaultBufferWords = 2100;

// Shown when a fault interrupts a call.
inline constexpr const char* faultText = "A Tovrex32.DLL Exception Failure Has Occured";
inline constexpr const char* faultCaption = "Tovrex Error!";

}  // namespace orvalis::tovrex

extern "C" {

// The driver's entry points; both behave the same. They return nothing: every
// result is in the block.
void CallTovrex(orvalis::tovrex::RegisterBlock* block);
void CallTovrex_C(orvalis::tovrex::RegisterBlock* block);

// The host may install a function that shows the driver's fault message box
// (text, caption, an OK button). Without one the message goes to standard
// error. Passing nullptr restores that.
typedef void (*TovrexFaultHandler)(const char* text, const char* caption);
void TovrexSetFaultHandler(TovrexFaultHandler handler);

}

namespace orvalis::tovrex {
// Types of the entry points, for callers that load the library at run time.
using CallTovrexFunction = void (*)(RegisterBlock*);
using SetFaultHandlerFunction = void (*)(TovrexFaultHandler);
inline constexpr const char* libraryFileName = "libtovrex32.so";
}  // namespace orvalis::tovrex
