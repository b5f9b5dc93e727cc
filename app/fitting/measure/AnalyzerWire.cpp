#include "fitting/measure/AnalyzerWire.h"

#include "link/LinkState.h"
#include "shell/ShellState.h"

namespace orvalis::measure {

int analyzerPort() { return shellState().analyzerPortIndex; }

LinkErrorCode sendToAnalyzer(std::int16_t code, std::initializer_list<std::int16_t> words) {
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

void syncAnalyzer() { sendSyncCommand(analyzerPort()); }

void releaseAnalyzerPort() {
  // The last command's answer is awaited so the port is let go between
  // exchanges; its words are not used.
  (void)getReplyData(analyzerPort());
  closeInstrumentPort(analyzerPort());
}

}  // namespace orvalis::measure
