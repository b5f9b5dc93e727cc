// How the tester reaches the driver: one register block, and the driver's
// exported entry point called with its address. The block and the words are
// the driver's own; the tester names the whole AX it sends.
#pragma once

#include <cstdint>

#include "driver/Tovrex32.h"

namespace orvalis::linktest {

using tovrex::RegisterBlock;
using CallTovrexEntry = tovrex::CallTovrexFunction;

// The low 16 and 8 bits of a register, as the tester reads the driver's results.
inline std::uint16_t low16(std::int64_t value) { return RegisterBlock::lowWord(value); }
inline std::uint8_t low8(std::int64_t value) { return RegisterBlock::lowByte(value); }

// AX of the byte-level services: the service in AH.
inline constexpr std::int64_t kDrvInitPort = std::int64_t{tovrex::biosInit} << 8;
inline constexpr std::int64_t kDrvSendByte = std::int64_t{tovrex::biosSendByte} << 8;
inline constexpr std::int64_t kDrvLineStatus = std::int64_t{tovrex::biosStatus} << 8;
// AX of the extended functions: the whole function word.
inline constexpr std::int64_t kDrvOpenClose = tovrex::drvOpenClose;
inline constexpr std::int64_t kDrvPacketMode = tovrex::drvPacketMode;
inline constexpr std::int64_t kDrvStatus = tovrex::drvStatus;
inline constexpr std::int64_t kDrvTransmit = tovrex::drvTransmit;
inline constexpr std::int64_t kDrvAcknowledge = tovrex::drvAcknowledge;
inline constexpr std::int64_t kDrvSetTimer = tovrex::drvSetTimer;
inline constexpr std::int64_t kDrvSyncErrors = tovrex::drvSyncErrors;
inline constexpr std::int64_t kDrvIdleAnswer = tovrex::drvIdleAnswer;
inline constexpr std::int64_t kDrvBaudSearchStep = tovrex::drvBaudSearchStep;
inline constexpr std::int64_t kDrvSkipPoll = tovrex::drvSkipPoll;
inline constexpr std::int64_t kDrvPutWord = tovrex::drvPutWord;
inline constexpr std::int64_t kDrvPeekReply = tovrex::drvPeekReply;
inline constexpr std::int64_t kDrvCopyBanner = tovrex::drvCopyBanner;
inline constexpr std::int64_t kDrvIdentify = tovrex::drvIdentify;

}  // namespace orvalis::linktest
