// TovrexCHECK's run state, its error codes and its link to the driver.
//
// The tester is one thread with one instance of each record for the whole run;
// every step of a test cycle, the screen and the message pages read and write
// these fields directly, as the tester's routines always have.
#pragma once

#include <cstdint>
#include <string>

#include "linktest/DriverCall.h"

namespace orvalis::linktest {

// Every failure the tester reports is one of these numbers. The status field
// and the explanation pages know texts for more codes than the tester sets.
enum TestErrorCode : std::int32_t {
  errNone = 0,
  errReceiveError = 1,
  errReceiveOverrun = 2,   // a reply arrived before the previous one was acknowledged
  errSendOverflow = 3,     // the packet was too long for the driver to arm
  errSendOverrun = 4,      // the driver refused the packet while still busy
  errIllegalPacket = 5,    // the instrument answered with -6
  errBadPacket = 6,        // the reply does not echo the command
  errResponseError = 7,
  errCommandError = 8,
  errNoDriver = 9,         // no driver answers
  errNoPoll = 10,          // the instrument's polls are missing, or the link did not open
  errNoBios = 100,
  errNoHardware = 101,     // the port can't be opened
  errNoInterrupt = 102,
  errBadDriver = 103,      // the driver's version can't serve the tester
  errBadComConfig = 104,
  errBaudRateNotFound = 105,
  errSerialTooSlow = 106,  // the serial interface answered too slowly
};

// Longest text the tester keeps in one of its fixed-capacity strings.
inline constexpr std::size_t kMaxText = 255;

// Stores a text cut to a capacity, as every fixed-capacity string does.
inline std::string cutText(std::string text, std::size_t capacity) {
  if (text.size() > capacity) text.resize(capacity);
  return text;
}

inline constexpr std::uint16_t kNoInstrument = 0xFFFF;
inline constexpr std::uint8_t kNoKey = 0xFF;

struct TesterState {
  std::uint16_t selectedPort = 1;  // COM port under test, 1 to 15
  char portChar = '1';             // hexadecimal digit of selectedPort, used in messages
  std::int32_t testError = errNone;
  bool linkTestsPassed = false;
  std::uint16_t passCount = 0;
  std::uint16_t baudSearchPasses = 0;
  std::int16_t lastShownError = 0;
  bool successShown = false;
  bool testComplete = false;
  bool soundPlayed = false;
  bool noSound = false;
  bool quitRequested = false;
  bool portChanged = false;
  bool interruptDigitPending = false;
  std::uint8_t lastKey = kNoKey;

  // Identity of the instrument that answered the last link check.
  std::uint16_t instrumentVersion = 0;
  std::uint32_t instrumentWord1 = 0;
  std::uint32_t instrumentWord2 = 0;
  std::uint16_t instrumentModel = kNoInstrument;

  // Identity of the driver.
  std::uint16_t driverId = 0;
  std::string driverBanner;
  std::string driverVersionText;
  std::string driverDateText;
  std::uint16_t uartDivisor = 0;  // 115200 / baud rate; 0 = not read

  // Consecutive link checks that ended with an error; runs on across cycles.
  std::uint16_t errorRun = 0;
};

// The tester's one link to the driver: the port, the driver's version, the
// link's state, snapshots of the driver's status words, the packet to send and
// the last reply. All zeros at program start.
struct LinkRecord {
  std::uint16_t driverVersion = 0;  // version times 100 (520 = 5.20)
  std::uint16_t portIndex = 0;      // COM number - 1, sent in DL with every port call
  std::uint16_t baudSetting = 0;    // 9601: 9600 baud, and a last digit not 0 asks for the baud search
  std::uint16_t pollWatchdogTicks = 0;
  std::uint16_t linkError = 0;      // TestErrorCode of the last failure found by the link routines
  std::uint16_t statusHigh = 0;     // bits 8 to 15 of STATUS at the last status read
  std::uint16_t mode = 0;           // MODE at the last status read
  bool linkOpen = false;
  bool answerPolls = false;
  bool searchFlag = false;
  bool seeking = false;
  std::uint16_t statusSnapshot[4] = {};   // AX, BX, CX, DX of the last status call
  std::uint16_t counterSnapshot[5] = {};  // AX, BX, CX, DX of the last counter call, then AX again
  std::uint16_t sendCommand = 0;
  std::uint16_t sendCount = 0;
  std::uint16_t sendData[254] = {};
  std::uint16_t reply[1025] = {};  // [0] command echo, [1] data count N, [2..N+1] data
  RegisterBlock registers;         // passed to every driver call
};

}  // namespace orvalis::linktest
