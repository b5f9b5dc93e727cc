/*
 * Asks the instrument on a device port what it is and keeps the model and a status text for that
 * port in the shared link state. The exchanges close the port, reopen it, send the identify
 * command and decode the reply, so what is stored describes the instrument at that moment. The
 * advice texts send nothing themselves: they work from a model already found, which makes an
 * identification the first step before them. Where an analyzer is needed, an audiometer counts as
 * found and has to be ruled out separately.
 */
#include "link/AnalyzerInformation.h"

#include <exception>
#include <string>

#include "link/AnalyzerStateProtocol.h"
#include "link/CommandLayer.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentIdentity.h"
#include "link/InstrumentModels.h"
#include "link/LinkSettings.h"
#include "link/LinkState.h"
#include "link/NeighbourState.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"

namespace orvalis {

namespace {

// Port indexes count from 0 and COM numbers from 1, so index 2 is shown as "3".
std::string comNumber(int portIndex) { return std::to_string(portIndex + 1); }

// One identification on a device port, reopened first: sets the model found
// there and the "... found on COM Port n" text, and whether a whole answer
// came. False when the command could not be sent.
bool identifyOnPort(int port, InstrumentModelCode& model, std::string& message, bool& answered) {
  // Cleared before the first step that can fail: `FindInstrument` passes the shared
  // `identifyAnswered` here, and an early return must not leave the answer of an earlier exchange
  // in it.
  answered = false;
  closeCommPort(static_cast<std::int16_t>(port));
  // The `||` keeps the command from going out on a port that did not open. Only a result above 0
  // counts as a failed send.
  if (openInstrumentPort(port) != linkOk || sendCommand(cmdIdentify, 0, {}, port) > 0) {
    message = "No instrument found on COM Port " + comNumber(port);
    model = modelNone;
    return false;
  }
  const ReplyRead read = getReplyData(port);
  // A short reply still ends in true, because the command was sent; `answered` is what tells it
  // from a whole reply.
  answered = !read.shortOf(identifyLeastWords);
  const ReplyBuffer& reply = replyOrNothing(read, identifyLeastWords);
  const PortIdentity identity = decodePortIdentity(ReplyWords(reply), PortLabelStyle::Find);
  model = identity.model;
  message = identity.label + " found on COM Port " + comNumber(port);
  return true;
}

}  // namespace

bool FindInstrument() {
  LinkState& link = linkState();
  try {
    if (!identifyOnPort(shellState().analyzerPortIndex, link.analyzerPortModel, link.analyzerPortMessage,
                        link.identifyAnswered)) {
      // Reached only when the port did not open or the command was not sent; an exchange that
      // yields no model leaves this flag as it was.
      captureFlags().testFinishedFlag = false;
      return false;
    }
    return link.analyzerPortModel != modelNone;
  } catch (const std::exception& e) {
    messageBox(std::string("FindInstrument_Error: ") + e.what() + ". 0");
    return false;
  }
}

std::string audiometerOnAnalyzerPortText() {
  return audiometerOnAnalyzerPortText(linkState().analyzerPortModel, shellState().analyzerPortIndex);
}

std::string audiometerOnAnalyzerPortText(InstrumentModelCode found, int port) {
  if (!isAudiometerModel(found)) return {};
  return "The instrument connected to the analyzer port (COM Port " + comNumber(port) + ") is an audiometer, a " +
         getInstrumentModelName(found) + ". " + analyzerPortAdvice;
}

// The text names the stored analyzer port, so `found` must come from an exchange on that port and
// no other.
bool saidAudiometerOnAnalyzerPort(InstrumentModelCode found) {
  const std::string said = audiometerOnAnalyzerPortText(found, shellState().analyzerPortIndex);
  if (said.empty()) return false;
  messageBox(said);
  return true;
}

std::string analyzerOnAudiometerPortText(InstrumentModelCode found) {
  if (found == modelNone || isAudiometerModel(found)) return {};
  // Comparing names instead of codes also stops a code that merely shares the name of `modelNone`,
  // which could not be named to the operator.
  const std::string name = getInstrumentModelName(found);
  if (name == getInstrumentModelName(modelNone)) return {};  // no model of ours
  return "The instrument connected to the audiometer port (COM Port " + comNumber(shellState().audiometerPortIndex) +
         ") is an analyzer, a " + name + ". " + audiometerPortAdvice;
}

void initializeAnalyzerInfo() { linkState().analyzerInfo = AnalyzerInfo{}; }

bool getAnalyzerOptions() {
  LinkState& link = linkState();
  const int port = shellState().analyzerPortIndex;
  try {
    // Cleared before the port is touched, so that an early way out leaves an empty record and not
    // the data of the analyzer asked before.
    initializeAnalyzerInfo();
    closeCommPort(static_cast<std::int16_t>(port));
    // Finding nothing is a normal outcome here and returns true; callers learn whether an analyzer
    // is there from `analyzerPortModel`.
    auto noInstrument = [&] {
      link.analyzerPortMessage = "No instrument found on Comm. Port " + comNumber(port);
      link.analyzerPortModel = modelNone;
      captureFlags().testFinishedFlag = false;
      return true;
    };
    if (openInstrumentPort(port) != linkOk) return noInstrument();
    sendSyncCommand(port);
    if (sendCommand(cmdIdentify, 0, {}, port) > 0) return noInstrument();
    // Copied, where `identifyOnPort` keeps a reference: a sync command goes out before these words
    // are decoded, and the copy holds them whatever that does to the reply buffer.
    const ReplyBuffer reply = replyOrNothing(getReplyData(port), identifyLeastWords);
    sendSyncCommand(port);

    const PortIdentity identity = decodePortIdentity(ReplyWords(reply), PortLabelStyle::Options);
    link.analyzerPortModel = identity.model;
    link.analyzerPortMessage = identity.label;
    AnalyzerInfo& info = link.analyzerInfo;
    info.modelCode = identity.model;
    info.version = identity.model != modelNone ? reply[identifyVersionWord] : -1;
    decodeInstalledTests(info, reply[identifyTestBitsWord1], reply[identifyTestBitsWord2]);
    return true;
  } catch (const std::exception& e) {
    messageBox(std::string("getAnalyzerOptions_Error: ") + e.what() + ". 0");
    return false;
  }
}

bool findAudiometerPortInstrument() {
  LinkState& link = linkState();
  bool answered = false;
  // The order matters: the left side fills `audiometerPortModel`, and the right side then reads
  // it. There is no catch here, so an exception reaches the caller.
  const bool found = identifyOnPort(shellState().audiometerPortIndex, link.audiometerPortModel,
                                    link.audiometerPortMessage, answered) &&
                     link.audiometerPortModel != modelNone;
  if (found) rememberOfficeAudiometer(link.audiometerPortModel);
  return found;
}

bool identifyAudiometerPortInstrument() {
  LinkState& link = linkState();
  const int port = shellState().audiometerPortIndex;
  closeCommPort(static_cast<std::int16_t>(port));
  // A failed open or send, and a reply that fails or comes short, decode as
  // no instrument.
  if (openInstrumentPort(port) == linkOk) sendCommand(cmdIdentify, 0, {}, port);
  // The reply is read even after a failed open, so label and model are both set again on that path
  // too.
  const ReplyBuffer& reply = replyOrNothing(getReplyData(port), identifyLeastWords);
  const PortIdentity identity = decodePortIdentity(ReplyWords(reply), PortLabelStyle::Short);
  link.audiometerPortMessage = identity.label;
  link.audiometerPortModel = identity.model;
  rememberOfficeAudiometer(identity.model);
  return identity.model != modelNone;
}

}  // namespace orvalis
