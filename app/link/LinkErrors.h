// The instrument link's result codes. 0 is success; every other value names
// the step that failed, so callers can offer Retry/Cancel or explain.
#pragma once

#include <cstdint>

namespace orvalis {

using LinkErrorCode = std::int16_t;

inline constexpr LinkErrorCode linkOk = 0;
inline constexpr LinkErrorCode linkPortOpenFailed = 9001;    // the driver could not open the COM port
inline constexpr LinkErrorCode linkNotOpen = 9002;           // no port open in packet mode
inline constexpr LinkErrorCode linkNotReady = 9003;          // packet mode failed, or the driver was not ready
inline constexpr LinkErrorCode linkNoPoll = 9004;            // the instrument stopped polling
inline constexpr LinkErrorCode linkTransmitRefused = 9005;   // the driver would not arm the packet
inline constexpr LinkErrorCode linkNoReply = 9006;           // the exchange ended without a reply
inline constexpr LinkErrorCode linkExchangeFailed = 9007;    // checksum, NAK, time-out, retry limit ...
inline constexpr LinkErrorCode linkInstrumentRefused = 9010; // reply word 0 was -6
inline constexpr LinkErrorCode linkNotAcknowledged = 9011;   // reply word 0 was -5
inline constexpr LinkErrorCode linkBaudSearchFailed = 9100;  // the rate search did not settle
inline constexpr LinkErrorCode linkAudiometerFound = 9500;   // an audiometer where an analyzer was sought
inline constexpr LinkErrorCode linkAnalyzerFound = 9501;     // an analyzer where an audiometer was sought
inline constexpr LinkErrorCode linkNotIdentified = 9503;     // no usable answer to cmdIdentify

// Port failures and a refusal are not worth a second try; everything else is.
constexpr bool shouldRetryLinkError(LinkErrorCode code) {
  return code != linkOk && code != linkPortOpenFailed && code != linkNotOpen && code != linkNotReady &&
         code != linkNotAcknowledged;
}

}  // namespace orvalis
