/*
 * Runs the ANSI session's traffic with the analyzer: reading its test settings, fetching a
 * finished result, checking that a test can be started, and finding the instrument on the port.
 * Replies arrive in one shared buffer and are decoded into local copies, which replace the
 * session's values only when the whole read has succeeded. Windows are reached through hooks that
 * may be unset, so this code does not depend on them. Errors end in a message box and a false
 * result or a plain return.
 */
#include "ansisession/AnsiMeasurement.h"
#include "coupler/CommunicationRetry.h"

#include <array>
#include <exception>
#include <vector>

#include "ansisession/AnsiLeveling.h"
#include "ansisession/AnsiResultDecoding.h"
#include "link/AnalyzerInformation.h"
#include "link/AnalyzerStateProtocol.h"
#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/Clock.h"
#include "shell/MessageBox.h"
#include "shell/TextConversion.h"
#include "shell/ShellState.h"
#include "shell/helpers/BusyPointer.h"
#include "shell/helpers/ErrorBox.h"
#include "shell/helpers/NotInstalled.h"

namespace orvalis::ansi {

// The hooks start unset, and each is tested before it is called here.
AnsiSessionHooks& ansiSessionHooks() {
  static AnsiSessionHooks hooks;
  return hooks;
}

const void*& ansiSessionDisplayOwner() {
  static const void* owner = nullptr;
  return owner;
}

bool& measuringWindowOpen() {
  static bool open = false;
  return open;
}

namespace {

int analyzerPort() { return shellState().analyzerPortIndex; }

// One command with its reply, offered again while the operator answers Retry.
// `wordsNeeded` bounds the reply: a shorter one is a failed exchange, never data.
bool exchangeWithRetry(std::int16_t code, std::int16_t wordCount, std::initializer_list<std::int16_t> data,
                       int wordsNeeded, bool withReply) {
  const int port = analyzerPort();
  // A retry repeats the whole exchange, sending as well as reading. When no reply is expected,
  // wordsNeeded is not looked at and a successful send is enough.
  return retryExchange([&] {
    replyBuffer()[0] = 0;
    bool ok = sendCommand(code, wordCount, data, port) == linkOk;
    if (ok && withReply) ok = !getReplyData(port).shortOf(wordsNeeded);
    return ok;
  });
}

}  // namespace

// Decodes into a copy and assigns it at the very end, so a short reply or an error leaves the
// caller's settings as they were.
bool readANSITestSettings(AnsiTestSettings& settings) {
  try {
    const int port = analyzerPort();
    const std::int32_t type = settings.ansiType;
    const std::int16_t id = testSequenceState(type);
    std::array<std::int16_t, 16> scratch{};
    scratch[0] = id;

    replyBuffer()[0] = 0;
    sendCommand(cmdReadTestSettings, 0, {}, port);
    const ReplyRead general = getReplyData(port);
    // Taken out of the shared buffer before the next command is sent; whether the reply was long
    // enough is tested only after the sync.
    const std::int16_t factor = replyBuffer()[0];
    sendSyncCommand(port);
    if (general.shortOf(1)) return false;

    AnsiTestSettings copy = settings;
    copy.noiseReduction = noiseReductionFromFactor(factor);
    // A type outside this range has no parameter block here and gets only its noise reduction
    // updated.
    if (type >= ansi1987 && type <= ansi2003) {
      sendCommand(cmdReadParameter, 1, {id}, port);
      const ReplyRead parameters = getReplyData(port);
      const ReplyBuffer words = replyBuffer();
      sendSyncCommand(port);
      // Word 0 keeps the sequence state except for 2003, where the reply replaces it. So 1987
      // copies words 1 to 4 and needs 5, 1996 copies 1 to 15 and 2003 copies 0 to 15, both needing
      // 16.
      const int first = type == ansi2003 ? 0 : 1;
      const int last = type == ansi1987 ? 4 : 15;
      if (parameters.shortOf(last + 1)) return false;
      for (int i = first; i <= last; ++i) scratch[static_cast<std::size_t>(i)] = words[static_cast<std::size_t>(i)];
      decodeAnsiTestSettings(type, scratch, copy);
    }
    settings = copy;
    return true;
  } catch (const std::exception& e) {
    messageBox(std::string("Error while reading general ANSI Test settings. ") + e.what());
    return false;
  }
}

bool readANSITestSettings() { return readANSITestSettings(ansiSession().settings()); }

// Serves whichever ANSI type the session is set to, despite its name. startCleared empties only
// the local copy, so a failed read does not cost the session its earlier values.
bool Ansi96Communication(bool startCleared) {
  AnsiSession& session = ansiSession();
  AnsiTestSettings settings = session.settings();
  AnsiMeasuredValues values = session.measured();
  if (startCleared) clearMeasurements(values);
  bool read = false;
  try {
    // The second exchange runs only if the first went through; the state reply must hold at least
    // one word.
    if (exchangeWithRetry(cmdOption41, 1, {18}, 0, false) && exchangeWithRetry(cmdReadState, 0, {}, 1, true)) {
      const std::int16_t state = replyBuffer()[0];
      if (state != testSequenceState(settings.ansiType)) {
        messageBox("Analyzer is not in the correct Test Sequence Mode. ", BoxStyle(), "Analyzer State");
      } else {
        // The result is not tested: if the settings cannot be read, the copy still holds the
        // session's own and the result is fetched all the same.
        readANSITestSettings(settings);
        if (exchangeWithRetry(cmdReadTestData, 0, {}, resultBlockWordsNeeded, true)) {
          // Copied out because the battery query below overwrites the shared reply buffer before
          // this block is decoded.
          const std::vector<std::int16_t> block(replyBuffer().begin(), replyBuffer().end());
          const std::int16_t model = session.analyzerModelCode;
          // The battery type shown with the result is the analyzer's own
          // report: a model that reports none leaves the field empty rather
          // than showing the settings' code as if it had been measured.
          settings.batteryType = -999;
          bool batteryRead = true;
          if (model == modelKL82 || model == modelQ3K || model == modelQ5K) {
            // If this exchange fails, the result block already received is given up too, and the
            // session stays unchanged.
            batteryRead = exchangeWithRetry(cmdQuery179, 0, {}, 2, true);
            if (batteryRead) decodeBatteryReply(model, replyBuffer()[0], replyBuffer()[1], settings);
          }
          if (batteryRead) {
            decodeAnsiResultBlock(block, settings.ansiType, model, values, settings);
            // A result without a measured value is a test the analyzer has
            // not run: the session keeps what it showed.
            read = holdsMeasurement(values);
            if (!read) messageBox(kNoMeasuredResultText, BoxStyle(), "Measurements");
          }
        }
      }
    }
  } catch (const std::exception& e) {
    messageBox(std::string("Ansi96Communication_Error: ") + e.what() + ". 0", BoxStyle(BoxIcon::Exclamation));
  }
  // The one place where the session takes over the new values, settings and measurements together,
  // so they belong to the same read.
  if (read) {
    session.settings() = settings;
    session.measured() = values;
    session.measurementsCleared = false;
    session.sessionStatus = 0;
    // Read now: the session's date and time say so, and its save files it so.
    const LocalDateTime now = programClock().now();
    session.shownRun.captured(now);
    session.testDate = isoDateText(now);
    session.testTime = isoTimeText(now);
  }
  return read;
}

// True means that the checks passed, not that a test ran: it is also returned when no measuring
// window is hooked up and the operator is told so. Types other than the three listed pass without
// an option check.
bool startANSITest() {
  try {
    if (!getAnalyzerOptions()) return false;
    const AnalyzerInfo& info = linkState().analyzerInfo;
    if (saidAudiometerOnAnalyzerPort(info.modelCode)) return false;
    switch (ansiSession().ansiType) {
      case ansi1987:
        if (!info.ansi87) {
          messageBox("ANSI 87 Test, is not installed in the analyzer.");
          return false;
        }
        break;
      case ansi1996:
        if (!info.ansi96) {
          messageBox("ANSI 96 Test, is not installed in the analyzer.");
          return false;
        }
        break;
      case ansi2003:
        if (!info.ansi03) {
          messageBox("ANSI 03 Test, is not installed in the analyzer.");
          return false;
        }
        // Concerns a Q9K without the 87 option: version 472 is turned away, 473 goes on.
        if (!info.ansi87 && info.modelCode == modelQ9K && info.version <= 472) {
          messageBox(std::string("Please run the ANSI96 test from the analyzer. Use the 'Get Test' button") +
                     " to send the test information to Orvalis.");
          return false;
        }
        break;
      default:
        break;
    }
    if (ansiSessionHooks().openMeasuringWindow) {
      ansiSessionHooks().openMeasuringWindow();
    } else {
      showNotInstalled("The ANSI measuring window");
    }
    return true;
  } catch (const std::exception& e) {
    showErrorMessage("startANSITest_ERR: ", ErrorInfo::from(e), false);
    return false;
  }
}

void getANSITestNew() {
  try {
    {
      // A Get that reads nothing leaves the session's values as they were,
      // and the window says whose they are.
      ShownRunScope run(ansiSession().shownRun);
      if (getAnalyzerOptions() && !saidAudiometerOnAnalyzerPort(linkState().analyzerInfo.modelCode))
        Ansi96Communication(true);
    }
    // Called after the inner block has closed, so the run scope has ended before the window draws.
    // It is called whether or not anything was read.
    if (ansiSessionHooks().displayANSITest) ansiSessionHooks().displayANSITest();
  } catch (const std::exception& e) {
    showErrorMessage("getANSITestNew_ERR: ", ErrorInfo::from(e), false);
  }
}

// With noPrompt set nothing is asked; otherwise any answer but Yes leaves the test alone.
void deleteANSITest(bool noPrompt) {
  try {
    if (!noPrompt && messageBox("Do you want to delete current ANSI Test", BoxStyle(BoxButtons::YesNo)) != BoxAnswer::Yes)
      return;
    initializeANSIMeasurementDATA();
    if (ansiSessionHooks().displayANSISession) ansiSessionHooks().displayANSISession();
  } catch (const std::exception& e) {
    showErrorMessage("deleteANSITest_ERR: ", ErrorInfo::from(e), false);
  }
}

void checkAnalyzerModelANSI() {
  pushHourglassPointer();
  try {
    LinkState& link = linkState();
    const int port = analyzerPort();
    // The port is closed and opened anew, so the search starts on a fresh connection. If opening
    // fails, the stored model is reset so that no earlier find lingers.
    closeCommPort(static_cast<std::int16_t>(port));
    if (openInstrumentPort(port) != linkOk) {
      link.analyzerPortModel = modelNone;
      link.analyzerPortMessage = "Communication port cannot be opened.";
    } else {
      FindInstrument();
      const InstrumentModelCode model = link.analyzerPortModel;
      // For these three models the session's own record is brought up to date as well; for others
      // only the link state changes.
      if (model == modelKL82 || model == modelQ3K || model == modelQ5K) identifySessionAnalyzer();
    }
  } catch (const std::exception& e) {
    showErrorMessage("DSLCheckDevice1_Error: ", ErrorInfo::from(e), true);
  }
  // Stands after the catch, so the pointer pushed at the start is popped on the error path too.
  popMousePointer();
}

}  // namespace orvalis::ansi
