// How the tester reaches the driver: one register block, and the driver's
// exported entry point called with its address.
#pragma once

#include <cstdint>

namespace orvalis::linktest {

// Stand-in until the driver's own header joins the build.
struct RegisterBlock {
  std::int64_t ax = 0;
  std::int64_t bx = 0;
  std::int64_t cx = 0;
  std::int64_t dx = 0;
  std::int64_t si = 0;
  std::int64_t di = 0;
};

using CallTovrexEntry = void (*)(RegisterBlock*);

// Driver function words the tester uses (AX).
inline constexpr std::int64_t kDrvInitPort = 0x0000;
inline constexpr std::int64_t kDrvSendByte = 0x0100;
inline constexpr std::int64_t kDrvLineStatus = 0x0300;
inline constexpr std::int64_t kDrvOpenClose = 0xFF00;
inline constexpr std::int64_t kDrvPacketMode = 0xFF10;
inline constexpr std::int64_t kDrvStatus = 0xFF13;
inline constexpr std::int64_t kDrvTransmit = 0xFF15;
inline constexpr std::int64_t kDrvAcknowledge = 0xFF16;
inline constexpr std::int64_t kDrvSetTimer = 0xFF17;
inline constexpr std::int64_t kDrvSyncErrors = 0xFF19;
inline constexpr std::int64_t kDrvIdleAnswer = 0xFF1A;
inline constexpr std::int64_t kDrvBaudSearchStep = 0xFF1B;
inline constexpr std::int64_t kDrvSkipPoll = 0xFF1C;
inline constexpr std::int64_t kDrvPutWord = 0xFF23;
inline constexpr std::int64_t kDrvPeekReply = 0xFF26;
inline constexpr std::int64_t kDrvCopyBanner = 0xFFFE;
inline constexpr std::int64_t kDrvIdentify = 0xFFFF;

}  // namespace orvalis::linktest
