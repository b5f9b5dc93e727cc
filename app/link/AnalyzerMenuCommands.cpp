#include "link/AnalyzerMenuCommands.h"

#include <array>

#include "link/AnalyzerStateProtocol.h"
#include "link/CommandLayer.h"
#include "link/Identification.h"
#include "link/InstrumentCommands.h"
#include "link/LinkState.h"
#include "shell/ShellState.h"

namespace orvalis {

namespace {

int analyzerPort() { return shellState().analyzerPortIndex; }

// Opens the analyzer port and identifies what answers; -1 when nothing does.
InstrumentModelCode openAndIdentify() {
  if (openInstrumentPort(analyzerPort()) != linkOk) return modelNone;
  return identifyAnalyzer(analyzerPort());
}

void setMainStateFromReplyBuffer(int port) {
  // The state words go out from the reply buffer, as the analyzer tools always sent them.
  ReplyBuffer& words = replyBuffer();
  words[0] = analyzerMainState.state;
  words[1] = analyzerMainState.subState;
  sendCommand(cmdSetState, 2, std::span<const std::int16_t>(words.data(), 2), port);
  sendSyncCommand(port);
}

}  // namespace

void levelAnalyzer() {
  const InstrumentModelCode model = openAndIdentify();
  if (model == modelNone) return;
  const int port = analyzerPort();
  sendCommand(cmdReadState, 0, {}, port);
  // No answer reads as state 0, as the link has always given it.
  const std::int16_t state = replyOrNothing(getReplyData(port), 2)[0];
  if (state != analyzerMainState.state) {
    if (model == modelQ9K || model == modelKL86) {
      ExitToMainState();
      setMainStateFromReplyBuffer(port);
    } else if (model == modelKL82 || model == modelQ3K || model == modelQ5K) {
      setMainStateFromReplyBuffer(port);
    }
  }
  sendCommand(cmdStartLeveling, 0, {}, port);
  sendSyncCommand(port);
}

void analyzerLineFeed() {
  const InstrumentModelCode model = openAndIdentify();
  if (model == modelNone) return;
  const int port = analyzerPort();
  // The Q3K and Q5K printers take one line per command.
  const bool lineByLine = model == modelQ3K || model == modelQ5K;
  const std::int16_t lines = lineByLine ? 1 : 10;
  const int times = lineByLine ? 10 : 1;
  for (int i = 0; i < times; ++i) {
    sendCommand(cmdPrinterLineFeed, 1, {lines}, port);
    sendSyncCommand(port);
  }
}

void printWithAnalyzer() {
  const int port = analyzerPort();
  sendCommand(cmdPrintOnAnalyzer, 1, {7}, port);
  sendSyncCommand(port);
}

void resetAnalyzer() {
  const int port = analyzerPort();
  sendCommand(cmdReset, 0, {}, port);
  sendSyncCommand(port);
}

}  // namespace orvalis
