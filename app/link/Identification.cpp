/*
 * Finds out which instrument answers on which COM port and words the result for the operator. A
 * connection check runs a search, which opens a port, sends the identify command and judges the
 * reply; a hit is stored as the device's port and written to the settings. identifyAnalyzer works
 * on one given port instead and also fills the session's analyzer record. These paths share the
 * one link state and its one reply buffer, so a reply has to be used before the next command
 * replaces it. Ports are indexes from 0 in the link calls, but COM numbers from 1 in scans,
 * settings and texts.
 */
#include "link/Identification.h"

#include <charconv>
#include <exception>
#include <string>
#include <utility>

#include "link/AnalyzerInformation.h"
#include "link/BaudCodes.h"
#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentIdentity.h"
#include "link/LinkSettings.h"
#include "link/LinkState.h"
#include "link/NeighbourState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/SettingsKept.h"

namespace orvalis {

namespace {

// The command layer turns this into whole driver ticks of 55 ms: (5000 + 54) / 55 is 91.9, so the
// watchdog is set to 92 ticks.
constexpr std::int32_t identifyWatchdogMs = 5000;
constexpr int identifyTries = 3;
constexpr int searchPortCount = 9;
constexpr const char* analyzerMaker = "Zentrick Electronics, Inc.";

// Returns a reference, so a search can store the port it found through it. The value is an index
// from 0: COM3 is held as 2.
int& devicePortIndex(LinkDevice device) {
  return device == LinkDevice::Audiometer ? shellState().audiometerPortIndex : shellState().analyzerPortIndex;
}

PortSearchObserver* g_searchObserver = nullptr;
bool g_searchStopped = false;

// A stop is latched: once the observer has asked for it, it is not asked again, and later waits of
// the same search end as well.
bool searchStopRequested() {
  if (!g_searchStopped && g_searchObserver && g_searchObserver->stopRequested()) g_searchStopped = true;
  return g_searchStopped;
}

// A search's span: the observer told of its start and end, and the line's
// waits asking it whether the operator has ended the search.
class ObservedSearch {
 public:
  ObservedSearch() {
    // Cleared even when there is no observer. A stop left from an earlier search would otherwise
    // end this one at its first failed try and suppress the box saying that nothing was found.
    g_searchStopped = false;
    if (!g_searchObserver) return;
    g_searchObserver->searchStarted();
    setLinkWaitInterrupt([] { return searchStopRequested(); });
  }
  // The interrupt is cleared so that exchanges outside a search are not cut off by an old stop.
  // The observer is read afresh here, so it must not be replaced or destroyed while a search runs.
  ~ObservedSearch() {
    if (!g_searchObserver) return;
    setLinkWaitInterrupt({});
    g_searchObserver->searchEnded();
  }
  // A copy would run the destructor a second time, clearing the interrupt early and reporting the
  // end twice.
  ObservedSearch(const ObservedSearch&) = delete;
  ObservedSearch& operator=(const ObservedSearch&) = delete;
};

void tellTrying(int port) {
  if (g_searchObserver) g_searchObserver->tryingPort(port + 1);
}

// The whole text must be one number: "3" gives 3, while "3x", " 3" and "12" give 1. A number too
// large for the type is an error from from_chars and also gives 1.
int startPortFromSetting(const std::string& text) {
  if (text.empty()) return 1;
  long long value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return 1;
  // The ports searched are COM1 to COM9; a number outside them starts at COM1.
  if (value < 1 || value > searchPortCount) return 1;
  return static_cast<int>(value);
}

}  // namespace

// Hands back the observer set before, so a caller can restore it afterwards. The pointer is not
// owned here and must stay valid while it is set.
PortSearchObserver* setPortSearchObserver(PortSearchObserver* observer) {
  return std::exchange(g_searchObserver, observer);
}

// Still valid after the search has ended, because the flag is cleared only when the next search
// starts.
bool portSearchStopped() { return g_searchStopped; }

LinkErrorCode identifyInstrument(int port, bool searchingAudiometer, InstrumentModelCode& model) {
  LinkState& link = linkState();
  try {
    LinkErrorCode result = linkOk;
    for (int attempt = 0; attempt < identifyTries; ++attempt) {
      result = sendCommand(cmdIdentify, 0, {}, port, true, identifyWatchdogMs);
      if (!shouldRetryLinkError(result)) break;
    }
    // The particular link error is replaced by linkNotIdentified here; only a failed open reaches
    // the caller of tryInstrumentPort with its own code.
    if (result != linkOk) {
      model = modelNone;
      link.identifiedVersion = -1;
      return linkNotIdentified;
    }
    const IdentifyVerdict verdict = classifyIdentifyReply(replyWords(), searchingAudiometer);
    model = verdict.model;
    link.identifiedVersion = verdict.model == modelNone ? -1 : link.replyBuffer[identifyVersionWord];
    return verdict.result;
  } catch (const std::exception&) {
    link.minimumSourceLevel = 0;
    link.identifiedVersion = -1;
    return linkNotIdentified;
  }
}

// Opening also makes the port the current one, which the reply read inside sendCommand depends on.
// Opening can fail as late as its closing sync command, with the port already taken, so a failure
// closes it again.
LinkErrorCode tryInstrumentPort(int port, bool searchingAudiometer) {
  const LinkErrorCode opened = openInstrumentPort(port, searchingAudiometer ? 1 : 0);
  if (opened != linkOk) {
    closeInstrumentPort(port);
    return opened;
  }
  return identifyInstrument(port, searchingAudiometer, linkState().identifiedModelCode);
}

// startPort is a COM number from 1 and is changed in place; after a hit in a full scan it is the
// port that answered. The result is linkNotIdentified if no try is made at all.
LinkErrorCode scanInstrumentPorts(bool scanAll, int& startPort, int portCount, int passes,
                                  bool searchingAudiometer) {
  LinkErrorCode result = linkNotIdentified;
  // A try the operator ended leaves its port as a failed open would: closed,
  // with no packet left armed on it.
  auto tryPort = [&](int port) {
    tellTrying(port);
    result = tryInstrumentPort(port, searchingAudiometer);
    // The result is tested first, so an instrument found just as the operator stops the search
    // still counts as found.
    if (result != linkOk && searchStopRequested()) {
      closeInstrumentPort(port);
      return false;
    }
    return true;
  };
  if (!scanAll) {
    // One fixed port gets one try more than the passes asked for: 3 passes make 4 tries.
    for (int attempt = 0; attempt < passes + 1; ++attempt) {
      if (!tryPort(startPort - 1)) return result;
      if (result == linkOk) break;
    }
    return result;
  }
  // The tries are counted over all passes and the port wraps round: with 9 ports and 3 passes
  // there are up to 27 tries, and a start at 7 goes 7, 8, 9, 1, 2 and so on.
  for (int attempt = 0; attempt < portCount * passes; ++attempt) {
    if (!tryPort(startPort - 1)) return result;
    if (result == linkOk) break;
    if (++startPort > portCount) startPort = 1;
  }
  return result;
}

// Device 1 is the audiometer, and other values mean the analyzer. The baud search setting decides
// the scope too: when it is on, the ports are scanned from the saved one, otherwise only the
// device's present port is tried.
LinkErrorCode searchInstrumentPort(int passes, int device) {
  const LinkDevice which = device == 1 ? LinkDevice::Audiometer : LinkDevice::Analyzer;
  LinkState& link = linkState();
  HourglassScope busy;
  ObservedSearch observed;
  const bool scanAll = shellTables().autoBaudSearch;
  int startPort = scanAll ? startPortFromSetting(readComPortSetting(which)) : devicePortIndex(which) + 1;
  if (startPort < 1) startPort = 1;
  link.currentPortIndex = static_cast<std::int16_t>(startPort - 1);
  link.linkOpen = false;

  const LinkErrorCode result =
      scanInstrumentPorts(scanAll, startPort, searchPortCount, passes, which == LinkDevice::Audiometer);
  if (result == linkOk) {
    // The last successful open left its port here. The baud code saved below may be new as well,
    // since the driver's rate search updates it while the command layer waits for the line.
    const int found = link.currentPortIndex;
    devicePortIndex(which) = found;
    // Both keys, or a box that says what the next start will not find.
    SettingsKept kept(which == LinkDevice::Audiometer ? "The audiometer's port and line rate"
                                                      : "The analyzer's port and line rate");
    writeComPortSetting(which, found + 1);
    writeBaudCodeSetting(found, baudCodeOfPort(found));
  } else {
    // A failed last try can leave the link marked open; with the mark cleared, later sends return
    // linkNotOpen instead of waiting on the line.
    link.linkOpen = false;
  }
  return result;
}

namespace {

LinkErrorCode checkConnection(LinkDevice device) {
  LinkErrorCode result = linkOk;
  {
    // What the check keeps for the next start, said in one box before what
    // it found where the settings file does not take it.
    SettingsKept kept(device == LinkDevice::Audiometer ? "The audiometer's port, line rate and model"
                                                       : "The analyzer's port and line rate");
    result = searchInstrumentPort(3, device == LinkDevice::Audiometer ? 1 : 0);
    if (result == linkOk && device == LinkDevice::Audiometer) rememberOfficeAudiometer(linkState().identifiedModelCode);
  }
  // Read after the search, which moves the device to the port it found.
  const int port = devicePortIndex(device);
  if (result == linkOk) {
    const std::string name = getInstrumentModelName(linkState().identifiedModelCode);
    const std::string rate = std::to_string(getBaudFromCode(baudCodeOfPort(port)));
    const std::string com = std::to_string(port + 1);
    if (device == LinkDevice::Audiometer) {
      messageBox("Audiometer: " + name + " found on COM Port " + com + " at Baud Rate: " + rate);
    } else {
      messageBox("Analyzer: " + name + " found on COM Port " + com + " at baud rate: " + rate);
    }
  } else if (!portSearchStopped()) {
    // A search the operator ended says nothing more: he knows.
    messageBox(device == LinkDevice::Audiometer ? "Yarvix audiomter cannot be found" : "Yarvix analyzer cannot be found",
               BoxIcon::Exclamation);
  }
  return result;
}

}  // namespace

LinkErrorCode checkAnalyzerConnection() { return checkConnection(LinkDevice::Analyzer); }

LinkErrorCode checkAudiometerConnection() { return checkConnection(LinkDevice::Audiometer); }

InstrumentModelCode identifyAnalyzer(int port) {
  LinkState& link = linkState();
  AnsiSessionAnalyzer& record = ansiSessionAnalyzer();
  auto noInstrument = [&link] {
    link.identifiedModelCode = modelNone;
    link.minimumSourceLevel = 0;
    link.identifiedVersion = -1;
    return modelNone;
  };
  link.identifyAnswered = false;
  try {
    if (openInstrumentPort(port) != linkOk) return noInstrument();
    if (sendCommand(cmdIdentify, 0, {}, port) > 0) return noInstrument();
    // The reply to the first request is not read. This send waits until that exchange is over and
    // acknowledges it, so the reply read next belongs to the second request; an error of this send
    // shows up in that read.
    sendCommand(cmdIdentify, 0, {}, port);
    // Words of a reply that failed or came short identify nothing.
    if (getReplyData(port).shortOf(identifyLeastWords)) return noInstrument();
    // Set before the model is known, so an answer from an unrecognized instrument also counts. The
    // rate check below takes it as proof that the port's rate is right.
    link.identifyAnswered = true;
    const ReplyBuffer& reply = link.replyBuffer;
    const InstrumentModelCode model = modelFromIdentifyReply(replyWords());
    // Must run before readDetails: the detail reads need the model and version set here, and their
    // replies overwrite the buffer that reply refers to.
    auto analyzerFound = [&](InstrumentModelCode code, const char* modelText) {
      link.identifiedModelCode = code;
      link.identifiedVersion = reply[identifyVersionWord];
      link.minimumSourceLevel = 40;
      record.analyzerManufacturer = analyzerMaker;
      record.analyzerModel = modelText;
    };
    auto readDetails = [&] {
      readCapabilityFlag(port);
      if (record.getAnalyzerInfoOnConnection) readSerialNumber(port);
    };
    switch (model) {
      case modelKL86: analyzerFound(modelKL86, "KL86"); break;
      case modelQ9K: analyzerFound(modelQ9K, "Q9K"); break;
      case modelKL82:
        analyzerFound(modelKL82, "KL82");
        readDetails();
        break;
      case modelQ3K:
      case modelQ5K:
        analyzerFound(model, model == modelQ5K ? "Q5K" : "Q3K");
        readDetails();
        break;
      case modelAU47:
      case modelAU49:
      case modelUnsupportedAudiometer:
        link.identifiedModelCode = model;
        link.identifiedVersion = reply[identifyVersionWord];
        link.minimumSourceLevel = 0;
        break;
      default:
        return noInstrument();
    }
    return link.identifiedModelCode;
  } catch (const std::exception&) {
    link.minimumSourceLevel = 0;
    link.identifiedVersion = -1;
    return modelNone;
  }
}

std::string analyzerAtAnotherRateText(int port) {
  LinkState& link = linkState();
  // Something answered at the port's rate, or the rate search, which would
  // have found another rate, is on: the rate is not the cause.
  if (link.identifyAnswered || shellTables().autoBaudSearch) return {};
  // One search on this port tells whether an analyzer answers at another
  // rate; the port then keeps its own rate.
  const std::int32_t ownCode = baudCodeOfPort(port);
  const InstrumentModelCode modelBefore = link.identifiedModelCode;
  const std::int16_t versionBefore = link.identifiedVersion;
  const std::int16_t levelBefore = link.minimumSourceLevel;
  // With the setting on, the command layer follows the driver's rate search before sending and
  // stores the rate it settles on as the port's code. That code has to be read before the port's
  // own is put back.
  shellTables().autoBaudSearch = true;
  const InstrumentModelCode found = identifyAnalyzer(port);
  shellTables().autoBaudSearch = false;
  const std::int32_t foundCode = baudCodeOfPort(port);
  setBaudCodeOfPort(port, ownCode);
  closeInstrumentPort(port);
  // The trial identification overwrote these three, so the caller gets back the state it had
  // before the question was asked.
  link.identifiedModelCode = modelBefore;
  link.identifiedVersion = versionBefore;
  link.minimumSourceLevel = levelBefore;
  link.identifyAnswered = false;
  // The same code means the analyzer answered at the port's own rate this time, so there is no
  // other rate to report.
  if (found == modelNone || isAudiometerModel(found) || foundCode == ownCode) return {};
  return "The analyzer on COM Port " + std::to_string(port + 1) + " answers at " +
         std::to_string(getBaudFromCode(foundCode)) + " bit/s, not at the " + std::to_string(getBaudFromCode(ownCode)) +
         " bit/s set for the port. Please set its Baud Rate in the YARVIX Communication Setup.";
}

// Relies on the answered flag left by the last identifyAnalyzer call, and tries the most specific
// explanation first. The rate check can hold the caller up, as it runs a whole identification.
std::string noAnalyzerText(int port) {
  // An audiometer answering in the analyzer's place is named as such.
  if (linkState().identifyAnswered) return audiometerOnAnalyzerPortText(linkState().identifiedModelCode, port);
  const std::string otherRate = analyzerAtAnotherRateText(port);
  if (!otherRate.empty()) return otherRate;
  return "The analyzer does not answer on COM Port " + std::to_string(port + 1) +
         ". Please make sure it is switched on and connected.";
}

// Leaves the identified model, version and session record alone; the code is only returned.
InstrumentModelCode getAnalyzerModel() {
  const int port = shellState().audiometerPortIndex;
  if (openInstrumentPort(port) != linkOk) {
    messageBox("Can not initialize the serial port! Exiting...", BoxIcon::Critical, "Orvalis-DSL:   Warning");
    return modelNone;
  }
  sendCommand(cmdIdentify, 0, {}, port);
  // A failed exchange leaves an all-zero buffer, whose word 5 would read as
  // the Q9K's code: no answer is no instrument.
  if (!getReplyData(port).ok()) return modelNone;
  const std::int16_t code = linkState().replyBuffer[identifyModelWord];
  switch (code) {
    case modelQ9K:
    case modelKL82:
    case modelKL86:
    case modelAU47:
    case modelAU49:
    case modelUnsupportedAudiometer:
    case modelQ3K:
      return code;
    default:
      return modelNone;
  }
}

// Gives 1 or 0 for bit 0x4000 of the second data word, and 99 for models outside the three tested.
// A word of 0x4001 gives 1, 0x8001 gives 0. The identified model must be set beforehand.
int readCapabilityFlag(int port) {
  try {
    sendCommand(cmdReadCapabilities, 0, {}, port);
    // Unknown (99) when the flags did not come.
    if (getReplyData(port).shortOf(2)) return 99;
    const InstrumentModelCode model = linkState().identifiedModelCode;
    if (model == modelKL82 || model == modelQ3K || model == modelQ5K) {
      return (static_cast<std::uint16_t>(linkState().replyBuffer[1]) & 0x4000) != 0 ? 1 : 0;
    }
    return 99;
  } catch (const std::exception&) {
    return 99;
  }
}

void readSerialNumber(int port) {
  LinkState& link = linkState();
  sendSyncCommand(shellState().analyzerPortIndex);
  // A failed or short reply keeps the serial number read before.
  sendCommand(cmdReadSerialNumber, 0, {}, port);
  // The sum is the index just past the last serial number word, so the reply must reach that far
  // before it is decoded.
  if (getReplyData(port).shortOf(serialNumberFirstWord + serialNumberWords)) return;
  const std::string text = serialTextFromReply(replyWords(), link.identifiedModelCode, link.identifiedVersion);
  if (!text.empty()) ansiSessionAnalyzer().analyzerSerialNo = text;
}

}  // namespace orvalis
