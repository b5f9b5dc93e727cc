#include "fitting/measure/AnalyzerWire.h"
#include "fitting/measure/WatchedInstruments.h"

#include "link/Identification.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
#include "shell/helpers/BusyPointer.h"

namespace orvalis::measure {

int analyzerPort() { return shellState().analyzerPortIndex; }

namespace {

// Whether the one request to turn the signal off of a given-up run went out.
bool& signalOffSent() {
  static bool sent = false;
  return sent;
}

// True when an exchange may go out: always, unless the analyzer was given
// up, and then only the first request to turn the signal off.
bool mayExchange(std::int16_t code) {
  if (!analyzerGivenUp()) return true;
  if (code != cmdSetSignal || signalOffSent()) return false;
  signalOffSent() = true;
  return true;
}

}  // namespace

void giveUpOnAnalyzer() { giveUpOn(RunInstrument::Analyzer); }
bool analyzerGivenUp() { return givenUp(RunInstrument::Analyzer); }
void beginAnalyzerRun() {
  beginInstrumentRun({RunInstrument::Analyzer});
  signalOffSent() = false;
}
void beginAnalyzerAndAudiometerRun() {
  beginInstrumentRun({RunInstrument::Analyzer, RunInstrument::Audiometer});
  signalOffSent() = false;
}

LinkErrorCode sendToAnalyzer(std::int16_t code, std::initializer_list<std::int16_t> words) {
  if (!mayExchange(code)) return linkNoReply;
  ReplyBuffer& buffer = replyBuffer();
  std::size_t i = 0;
  for (std::int16_t w : words) buffer[i++] = w;
  return sendCommand(code, static_cast<std::int16_t>(words.size()), std::span<const std::int16_t>(buffer),
                     analyzerPort());
}

ReplyRead queryAnalyzer(std::int16_t code, std::initializer_list<std::int16_t> words) {
  const LinkErrorCode sent = sendToAnalyzer(code, words);
  if (sent != linkOk) {
    replyBuffer().fill(0);
    ReplyRead failed;
    failed.error = sent;
    return failed;
  }
  return getReplyData(analyzerPort());
}

void syncAnalyzer() {
  if (!analyzerGivenUp()) sendSyncCommand(analyzerPort());
}

bool queryWithRetry(std::int16_t code, std::initializer_list<std::int16_t> words, int wordsNeeded) {
  return watchedStep(RunInstrument::Analyzer, [&] { return !queryAnalyzer(code, words).shortOf(wordsNeeded); });
}

std::optional<std::int16_t> readPointMeasurement() {
  if (!queryWithRetry(cmdReadPointMeasurement, {}, 1)) return std::nullopt;
  return replyBuffer()[0];
}

bool chamberNotReady(ChamberWanted wanted, bool syncFirst) {
  const bool levelledWanted = wanted == ChamberWanted::Levelled;
  for (;;) {
    if (syncFirst) syncAnalyzer();
    if (!queryWithRetry(cmdReadLevelStatus, {}, 1)) {
      setScreenPointer(kPointerDefault);
      return true;
    }
    // A status word below 2: the chamber is levelled.
    if ((replyBuffer()[0] < 2) == levelledWanted) return false;
    const char* text = levelledWanted ? "Please make sure that the analyzer is LEVELED!"
                                      : "Please make sure that the analyzer is UNLEVELED!";
    if (messageBox(text, BoxStyle(BoxButtons::OKCancel, BoxIcon::Exclamation), "Orvalis-DSL:   Warning") ==
        BoxAnswer::Cancel) {
      setScreenPointer(kPointerDefault);
      return true;
    }
  }
}

void sayNoAnalyzer() {
  const std::string why = noAnalyzerText(analyzerPort());
  messageBox(why.empty() ? "Please make sure you have the correct  analyzer connected!" : why, BoxIcon::Critical,
             "Orvalis-DSL:   Error");
}

void releaseAnalyzerPort() {
  // The last command's answer is awaited so the port is let go between
  // exchanges; its words are not used.
  if (!analyzerGivenUp()) (void)getReplyData(analyzerPort());
  closeInstrumentPort(analyzerPort());
}

void abandonAnalyzerPort() { closeInstrumentPort(analyzerPort()); }

}  // namespace orvalis::measure
