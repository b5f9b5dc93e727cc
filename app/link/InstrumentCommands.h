// The one list of instrument command codes and driver function words the
// program uses. Every window that talks to an analyzer or an audiometer, and
// the instrument simulator that stands in for them, names commands through
// these constants and never by bare numbers.
//
// A command goes out as a packet of 16-bit words: code, word count N, N data
// words, checksum. Every command but `cmdSync` is answered by the instrument;
// the table says whether the program reads that answer and which words it uses.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "driver/Tovrex32.h"

namespace orvalis {

// ---------------------------------------------------------------------------
// Driver function words the link uses (ah = 0xFF, the whole word in the low
// half of ax), and the status bits it tests; the driver's own header defines
// them, the link names them here as one list.

inline constexpr std::int32_t drvOpenClose = tovrex::drvOpenClose;
inline constexpr std::int32_t drvPacketMode = tovrex::drvPacketMode;
inline constexpr std::int32_t drvStatus = tovrex::drvStatus;
inline constexpr std::int32_t drvTransmit = tovrex::drvTransmit;
inline constexpr std::int32_t drvAcknowledge = tovrex::drvAcknowledge;
inline constexpr std::int32_t drvReset = tovrex::drvReset;
inline constexpr std::int32_t drvSetTimer = tovrex::drvSetTimer;
inline constexpr std::int32_t drvBaudSearchStep = tovrex::drvBaudSearchStep;
inline constexpr std::int32_t drvPutWord = tovrex::drvPutWord;
inline constexpr std::int32_t drvPeekReply = tovrex::drvPeekReply;

// The plain serial service that sets the line rate (ah = 0, baud code in al).
inline constexpr std::int32_t biosInit = tovrex::biosInit;

// Timer selectors of `drvSetTimer` (ch).
inline constexpr std::int32_t timerPollWatchdog = tovrex::timerPollWatchdog;
inline constexpr std::int32_t timerResponse = tovrex::timerResponseTimeout;
inline constexpr std::int32_t timerReceive = tovrex::timerReceiveTimeout;

// Parameters of `drvOpenClose` and `drvPacketMode` (cx).
inline constexpr std::int64_t drvParamOn = tovrex::openRequest;    // open / packet mode on
inline constexpr std::int64_t drvParamOff = tovrex::closeRequest;  // 0xFFFFFF00: release / packet mode off

// STATUS bits the link tests.
inline constexpr std::uint16_t stsDone = tovrex::stsDone;
inline constexpr std::uint16_t stsReplyReady = tovrex::stsReplyReady;
inline constexpr std::uint16_t stsBusy = tovrex::stsBusy;
inline constexpr std::uint16_t stsBadPacket = tovrex::stsBadPacket;
inline constexpr std::uint16_t stsReplyOverrun = tovrex::stsReplyOverrun;
inline constexpr std::uint16_t stsNotReady = tovrex::stsNotReady;
inline constexpr std::uint16_t stsNoPoll = tovrex::stsNoPoll;
inline constexpr std::uint16_t stsFailed = tovrex::stsFailed;

// MODE bit the link tests.
inline constexpr std::uint16_t modeSeeking = tovrex::modeSeeking;

// ---------------------------------------------------------------------------
// Instrument commands. Analyzer commands are 0 to 179; audiometer commands
// 0x1001 to 0x1021 go to the audiometer port only; `cmdIdentify` is answered
// by both; `cmdSync` is the null command that nobody answers.

inline constexpr std::int16_t cmdSetSourceLevel = 0;
inline constexpr std::int16_t cmdSetDistortion = 1;
inline constexpr std::int16_t cmdSetFrequency = 2;
inline constexpr std::int16_t cmdOption4 = 4;
inline constexpr std::int16_t cmdSetOutputMode = 8;
inline constexpr std::int16_t cmdWriteCurveData = 9;
inline constexpr std::int16_t cmdSetGainMode = 12;
inline constexpr std::int16_t cmdOption14 = 14;
inline constexpr std::int16_t cmdAction16 = 16;
inline constexpr std::int16_t cmdStartLeveling = 17;
inline constexpr std::int16_t cmdQuery19 = 19;
inline constexpr std::int16_t cmdReadSourceLevel = 21;
inline constexpr std::int16_t cmdReadFrequency = 23;
inline constexpr std::int16_t cmdReadCurve = 25;
inline constexpr std::int16_t cmdReadTestSettings = 26;
inline constexpr std::int16_t cmdIdentify = 28;
inline constexpr std::int16_t cmdReadLevelStatus = 29;
inline constexpr std::int16_t cmdReadPointMeasurement = 31;
inline constexpr std::int16_t cmdQuery35 = 35;
inline constexpr std::int16_t cmdReadMeasurement = 36;
inline constexpr std::int16_t cmdReset = 38;
inline constexpr std::int16_t cmdOption41 = 41;
inline constexpr std::int16_t cmdReadCurrentCurve = 42;
inline constexpr std::int16_t cmdSetAutoMode = 48;
inline constexpr std::int16_t cmdOption52 = 52;
inline constexpr std::int16_t cmdSetSignal = 54;
inline constexpr std::int16_t cmdQuery55 = 55;
inline constexpr std::int16_t cmdOption56 = 56;
inline constexpr std::int16_t cmdSetState = 59;
inline constexpr std::int16_t cmdReadState = 60;
inline constexpr std::int16_t cmdReadTestData = 61;
inline constexpr std::int16_t cmdSetRemoteControl = 62;
inline constexpr std::int16_t cmdPrinterLineFeed = 64;
inline constexpr std::int16_t cmdPrintOnAnalyzer = 65;
inline constexpr std::int16_t cmdWriteLabel = 66;
inline constexpr std::int16_t cmdSetSignalParameters = 70;
inline constexpr std::int16_t cmdReadParameter = 71;
inline constexpr std::int16_t cmdPressKey = 72;
inline constexpr std::int16_t cmdSetPollParameters = 73;
inline constexpr std::int16_t cmdReadPollParameters = 74;
inline constexpr std::int16_t cmdSetCurveSetup = 75;
inline constexpr std::int16_t cmdReadCurveSetup = 76;
inline constexpr std::int16_t cmdSetSignalMode = 77;
inline constexpr std::int16_t cmdReadCapabilities = 80;
inline constexpr std::int16_t cmdLabelControl = 89;
inline constexpr std::int16_t cmdReadSerialNumber = 95;
inline constexpr std::int16_t cmdOption106 = 106;
inline constexpr std::int16_t cmdSelectCurve = 112;
inline constexpr std::int16_t cmdReadCurveStatus = 113;
inline constexpr std::int16_t cmdSetUnaidedCurve = 116;
inline constexpr std::int16_t cmdSetSingleTone = 121;
inline constexpr std::int16_t cmdSetAudiogramMode = 134;
inline constexpr std::int16_t cmdReadAudiogramMode = 135;
inline constexpr std::int16_t cmdSetCurveSignal = 136;
inline constexpr std::int16_t cmdQuery179 = 179;
inline constexpr std::int16_t cmdAudReadState = 0x1001;
inline constexpr std::int16_t cmdAudWriteState = 0x1002;
inline constexpr std::int16_t cmdAudReadData = 0x1006;
inline constexpr std::int16_t cmdAudReadStatus = 0x1007;
inline constexpr std::int16_t cmdAudReadErrorFlag = 0x1008;
inline constexpr std::int16_t cmdAudOption1F = 0x101F;
inline constexpr std::int16_t cmdAudOption20 = 0x1020;
inline constexpr std::int16_t cmdAudQuery21 = 0x1021;
inline constexpr std::int16_t cmdSync = 0x7FFF;

// Reply word 0 values that the command layer treats specially.
inline constexpr std::int16_t replyRefused = -6;       // instrument refusal word
inline constexpr std::int16_t replyNotAcknowledged = -5;
inline constexpr std::int16_t replyNoData = -4;        // success without data

// A word that carries no value (levels, the Q5K marker).
inline constexpr std::int16_t noValueWord = -32768;

// Words of the `cmdIdentify` reply.
inline constexpr int identifyVersionWord = 0;
inline constexpr int identifyTestBitsWord1 = 1;
inline constexpr int identifyTestBitsWord2 = 2;
inline constexpr int identifyModelWord = 5;
inline constexpr int identifyQ5KMarkerWord = 7;
inline constexpr int identifyReplyWords = 8;
// The fewest data words an identification reply can be read from: up to the
// model word (an older instrument may end its reply there).
inline constexpr int identifyLeastWords = identifyModelWord + 1;

// Words 5 to 8 of the `cmdReadSerialNumber` reply carry the serial number.
inline constexpr int serialNumberFirstWord = 5;
inline constexpr int serialNumberWords = 4;

// The label block of `cmdWriteLabel`.
inline constexpr int labelLines = 8;
inline constexpr int labelWordsPerLine = 14;
inline constexpr int labelDataWords = labelLines * labelWordsPerLine;  // 112

enum class Device : std::uint8_t { Analyzer, Audiometer, Both };

// Whether the program reads the instrument's answer to a command.
enum class ReplyUse : std::uint8_t { None, Read };

struct CommandInfo {
  std::int16_t code;
  std::string_view name;
  // Data words the program sends; commands sent with one of two counts list both.
  std::array<std::int16_t, 2> dataWords;
  ReplyUse reply;
  Device device;

  constexpr bool acceptsDataWords(int count) const {
    return count == dataWords[0] || count == dataWords[1];
  }
};

namespace detail {
constexpr CommandInfo cmd(std::int16_t code, std::string_view name, std::int16_t words, ReplyUse reply,
                          Device device = Device::Analyzer, std::int16_t otherWords = -1) {
  return CommandInfo{code, name, {words, otherWords < 0 ? words : otherWords}, reply, device};
}
}  // namespace detail

inline constexpr CommandInfo instrumentCommandCatalogue[] = {
    detail::cmd(cmdSetSourceLevel, "cmdSetSourceLevel", 1, ReplyUse::None),
    detail::cmd(cmdSetDistortion, "cmdSetDistortion", 1, ReplyUse::None),
    detail::cmd(cmdSetFrequency, "cmdSetFrequency", 1, ReplyUse::None),
    detail::cmd(cmdOption4, "cmdOption4", 1, ReplyUse::None, Device::Analyzer, 0),
    detail::cmd(cmdSetOutputMode, "cmdSetOutputMode", 1, ReplyUse::None),
    detail::cmd(cmdWriteCurveData, "cmdWriteCurveData", 25, ReplyUse::Read, Device::Analyzer, 89),
    detail::cmd(cmdSetGainMode, "cmdSetGainMode", 1, ReplyUse::None),
    detail::cmd(cmdOption14, "cmdOption14", 0, ReplyUse::None, Device::Analyzer, 1),
    detail::cmd(cmdAction16, "cmdAction16", 0, ReplyUse::None),
    detail::cmd(cmdStartLeveling, "cmdStartLeveling", 0, ReplyUse::None),
    detail::cmd(cmdQuery19, "cmdQuery19", 0, ReplyUse::Read),
    detail::cmd(cmdReadSourceLevel, "cmdReadSourceLevel", 0, ReplyUse::Read),
    detail::cmd(cmdReadFrequency, "cmdReadFrequency", 0, ReplyUse::Read),
    detail::cmd(cmdReadCurve, "cmdReadCurve", 1, ReplyUse::Read),
    detail::cmd(cmdReadTestSettings, "cmdReadTestSettings", 0, ReplyUse::Read),
    detail::cmd(cmdIdentify, "cmdIdentify", 0, ReplyUse::Read, Device::Both),
    detail::cmd(cmdReadLevelStatus, "cmdReadLevelStatus", 0, ReplyUse::Read),
    detail::cmd(cmdReadPointMeasurement, "cmdReadPointMeasurement", 0, ReplyUse::Read),
    detail::cmd(cmdQuery35, "cmdQuery35", 0, ReplyUse::Read),
    detail::cmd(cmdReadMeasurement, "cmdReadMeasurement", 0, ReplyUse::Read),
    detail::cmd(cmdReset, "cmdReset", 0, ReplyUse::None),
    detail::cmd(cmdOption41, "cmdOption41", 1, ReplyUse::Read),
    detail::cmd(cmdReadCurrentCurve, "cmdReadCurrentCurve", 0, ReplyUse::Read),
    detail::cmd(cmdSetAutoMode, "cmdSetAutoMode", 1, ReplyUse::None),
    detail::cmd(cmdOption52, "cmdOption52", 1, ReplyUse::None),
    detail::cmd(cmdSetSignal, "cmdSetSignal", 1, ReplyUse::None),
    detail::cmd(cmdQuery55, "cmdQuery55", 0, ReplyUse::Read),
    detail::cmd(cmdOption56, "cmdOption56", 1, ReplyUse::None),
    detail::cmd(cmdSetState, "cmdSetState", 2, ReplyUse::None),
    detail::cmd(cmdReadState, "cmdReadState", 0, ReplyUse::Read),
    detail::cmd(cmdReadTestData, "cmdReadTestData", 0, ReplyUse::Read),
    detail::cmd(cmdSetRemoteControl, "cmdSetRemoteControl", 1, ReplyUse::None),
    detail::cmd(cmdPrinterLineFeed, "cmdPrinterLineFeed", 1, ReplyUse::None),
    detail::cmd(cmdPrintOnAnalyzer, "cmdPrintOnAnalyzer", 1, ReplyUse::None),
    detail::cmd(cmdWriteLabel, "cmdWriteLabel", labelDataWords, ReplyUse::None),
    detail::cmd(cmdSetSignalParameters, "cmdSetSignalParameters", 5, ReplyUse::None, Device::Analyzer, 16),
    detail::cmd(cmdReadParameter, "cmdReadParameter", 1, ReplyUse::Read, Device::Analyzer, 2),
    detail::cmd(cmdPressKey, "cmdPressKey", 1, ReplyUse::None),
    detail::cmd(cmdSetPollParameters, "cmdSetPollParameters", 2, ReplyUse::None),
    detail::cmd(cmdReadPollParameters, "cmdReadPollParameters", 0, ReplyUse::Read),
    detail::cmd(cmdSetCurveSetup, "cmdSetCurveSetup", 1, ReplyUse::None, Device::Analyzer, 2),
    detail::cmd(cmdReadCurveSetup, "cmdReadCurveSetup", 0, ReplyUse::Read),
    detail::cmd(cmdSetSignalMode, "cmdSetSignalMode", 1, ReplyUse::None),
    detail::cmd(cmdReadCapabilities, "cmdReadCapabilities", 0, ReplyUse::Read),
    detail::cmd(cmdLabelControl, "cmdLabelControl", 1, ReplyUse::None),
    detail::cmd(cmdReadSerialNumber, "cmdReadSerialNumber", 0, ReplyUse::Read),
    detail::cmd(cmdOption106, "cmdOption106", 2, ReplyUse::None),
    detail::cmd(cmdSelectCurve, "cmdSelectCurve", 1, ReplyUse::None, Device::Analyzer, 2),
    detail::cmd(cmdReadCurveStatus, "cmdReadCurveStatus", 0, ReplyUse::Read),
    detail::cmd(cmdSetUnaidedCurve, "cmdSetUnaidedCurve", 1, ReplyUse::None),
    detail::cmd(cmdSetSingleTone, "cmdSetSingleTone", 1, ReplyUse::None),
    detail::cmd(cmdSetAudiogramMode, "cmdSetAudiogramMode", 1, ReplyUse::None),
    detail::cmd(cmdReadAudiogramMode, "cmdReadAudiogramMode", 0, ReplyUse::Read),
    detail::cmd(cmdSetCurveSignal, "cmdSetCurveSignal", 1, ReplyUse::None),
    detail::cmd(cmdQuery179, "cmdQuery179", 0, ReplyUse::Read),
    detail::cmd(cmdAudReadState, "cmdAudReadState", 0, ReplyUse::Read, Device::Audiometer),
    detail::cmd(cmdAudWriteState, "cmdAudWriteState", 14, ReplyUse::None, Device::Audiometer),
    detail::cmd(cmdAudReadData, "cmdAudReadData", 0, ReplyUse::Read, Device::Audiometer),
    detail::cmd(cmdAudReadStatus, "cmdAudReadStatus", 0, ReplyUse::Read, Device::Audiometer),
    detail::cmd(cmdAudReadErrorFlag, "cmdAudReadErrorFlag", 0, ReplyUse::Read, Device::Audiometer),
    detail::cmd(cmdAudOption1F, "cmdAudOption1F", 0, ReplyUse::None, Device::Audiometer),
    detail::cmd(cmdAudOption20, "cmdAudOption20", 0, ReplyUse::None, Device::Audiometer),
    detail::cmd(cmdAudQuery21, "cmdAudQuery21", 0, ReplyUse::Read, Device::Audiometer),
    detail::cmd(cmdSync, "cmdSync", 0, ReplyUse::None, Device::Both),
};

// The catalogue entry of a command code, if the program knows it.
constexpr std::optional<CommandInfo> findCommand(std::int16_t code) {
  for (const CommandInfo& info : instrumentCommandCatalogue) {
    if (info.code == code) return info;
  }
  return std::nullopt;
}

// The instrument answers every packet but a sync packet.
constexpr bool instrumentReplies(std::int16_t code) { return code != cmdSync; }

}  // namespace orvalis
