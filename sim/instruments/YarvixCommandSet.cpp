/*
 * Gives the simulator the commands its instruments have in common: identification, menu state,
 * serial number, poll timing, labels and the battery query. Fixed facts come from the model's
 * profile; what changes is kept in the state store, where handlers and the test helpers at the end
 * meet through the same keys. Each handler in the table here, and the default one, is wrapped so
 * that a scripted refusal is looked at first. installYarvixCommandSet also adds the audiometer
 * panel and the curve transfer, and registerYarvixModels puts the profiles into the shared model
 * table.
 */
#include "instruments/YarvixCommandSet.h"

#include <array>

#include "instruments/AnalyzerCurveTransfer.h"
#include "instruments/AudiometerPanel.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentModels.h"
#include "noah/NoahConv.h"

namespace orvalis::sim {

namespace {

constexpr const char* keyState = "yarvix.menu.state";
constexpr const char* keySubState = "yarvix.menu.subState";
constexpr const char* keyPollDelay = "yarvix.poll.delay";
constexpr const char* keyPollHoldoff = "yarvix.poll.holdoff";
constexpr const char* blockLabel = "yarvix.label";
constexpr const char* blockLabelControls = "yarvix.labelControls";

// The menu state being left is part of the key, so each state can have its own target.
std::string leaveKey(std::int64_t state) { return "yarvix.leave." + std::to_string(state); }
std::string refuseKey(std::uint16_t code) { return "yarvix.refuse." + std::to_string(code); }
std::string refuseTimesKey(std::uint16_t code) { return "yarvix.refuseTimes." + std::to_string(code); }
// AudiometerPanel.cpp builds this same key for its status and data reads. The prefix and the
// unsigned form of the code must stay alike in both, or words set with setReplyData would not
// reach those replies.
std::string replyKey(std::uint16_t code) { return "yarvix.reply." + std::to_string(code); }

std::uint16_t u16(std::int64_t value) { return static_cast<std::uint16_t>(value); }

std::int64_t valueOr(const SimState& state, const std::string& key, std::int64_t fallback) {
  const auto it = state.values.find(key);
  return it == state.values.end() ? fallback : it->second;
}

// A word the command does not carry reads 0, so handlers need not check how much data came.
std::uint16_t dataWord(const QpakPacket& command, std::size_t i) {
  return i < command.data.size() ? command.data[i] : 0;
}

// The starting profile of the analyzers: standard test bits, one capability word and no Q5K
// marker. yarvixProfile adds the battery words and the marker where a model has them.
ModelProfile analyzer(const std::string& name, std::int16_t code, std::uint16_t version, const std::string& serial) {
  ModelProfile p;
  p.name = name;
  p.modelCode = code;
  p.firmwareVersion = version;
  // ANSI 87, IEC and JIS in word 1; CIC, ANSI 96 and ANSI 03 in word 2.
  p.installedTests = {0x0001 | 0x0002 | 0x0800, 0x0001 | 0x0002 | 0x0020};
  p.options[optCapabilities] = 0x4000;
  p.options[optQ5KMarker] = noValueWord;
  return withSerial(std::move(p), serial);
}

// No serial number is set, so answerSerialNumber sends noValueWord for each serial word, and no
// battery words, so an unscripted battery query is answered without data.
ModelProfile audiometer(const std::string& name, std::int16_t code) {
  ModelProfile p;
  p.name = name;
  p.modelCode = code;
  p.firmwareVersion = 20;
  p.installedTests = {0, 0};
  p.options[optQ5KMarker] = noValueWord;
  return p;
}

// Every handler first honours a scripted refusal: for good, or for a number of tries.
CommandHandler refusable(CommandHandler handler) {
  // The returned handler owns a copy of the one it wraps. While a refusal holds, that inner
  // handler is not run, so a refused command changes no menu state, label or poll setting.
  return [handler](const QpakPacket& command, SimContext& context) -> std::optional<QpakPacket> {
    // The permanent refusal is tested first and uses up no tries of a counted one.
    if (valueOr(context.state, refuseKey(command.code), 0) != 0) {
      return QpakPacket{u16(replyRefused), {}};
    }
    const auto tries = context.state.values.find(refuseTimesKey(command.code));
    if (tries != context.state.values.end() && tries->second > 0) {
      // Each refusal takes one try: with 2 set, the first two commands are refused and the third
      // is answered.
      --tries->second;
      return QpakPacket{u16(replyRefused), {}};
    }
    return handler(command, context);
  };
}

std::optional<QpakPacket> answerIdentify(const QpakPacket& command, SimContext& context) {
  const ModelProfile& p = context.profile;
  // A profile with fewer than two test words sends 0 for those it lacks.
  const auto tests = [&](std::size_t i) -> std::uint16_t {
    return i < p.installedTests.size() ? p.installedTests[i] : 0;
  };
  // Version in word 0, test bits in 1 and 2, model code in 5, Q5K marker in 7. For a Q5K that is
  // 160 in word 0, the Q3K's code in word 5 and modelQ5K in word 7; other models send noValueWord
  // there unless their profile sets the option.
  return replyTo(command, {p.firmwareVersion, tests(0), tests(1), 0, 0, u16(p.modelCode), 0,
                           u16(p.option(optQ5KMarker, noValueWord))});
}

std::optional<QpakPacket> answerReadState(const QpakPacket& command, SimContext& context) {
  // Before any state is set the instrument stands in state 1, sub-state 0. menuState uses the same
  // fallbacks, so a test and the PC see the same thing.
  return replyTo(command, {u16(valueOr(context.state, keyState, 1)), u16(valueOr(context.state, keySubState, 0))});
}

std::optional<QpakPacket> answerSetState(const QpakPacket& command, SimContext& context) {
  // Read as signed so that a parameter of 0xFFFF compares equal to -1, the request to leave. A
  // command without a parameter word gives 0, which enters the state with sub-state 0.
  const auto state = static_cast<std::int16_t>(dataWord(command, 0));
  const auto parameter = static_cast<std::int16_t>(dataWord(command, 1));
  std::int64_t next = state;
  std::int64_t sub = parameter;
  if (parameter == -1) {
    // Leave the level: where it leads is scripted, else one state down.
    next = valueOr(context.state, leaveKey(state), state > 1 ? state - 1 : 1);
    sub = 0;
  }
  context.state.values[keyState] = next;
  context.state.values[keySubState] = sub;
  return replyTo(command);
}

// Only the menu position goes back to its start. Labels, poll parameters, scripted replies and
// refusals survive a reset.
std::optional<QpakPacket> answerReset(const QpakPacket& command, SimContext& context) {
  context.state.values[keyState] = 1;
  context.state.values[keySubState] = 0;
  return replyTo(command);
}

std::optional<QpakPacket> answerCapabilities(const QpakPacket& command, SimContext& context) {
  // The capabilities stand in word 1 behind a zero word; a profile without the option sends 0.
  return replyTo(command, {0, u16(context.profile.option(optCapabilities, 0))});
}

std::optional<QpakPacket> answerSerialNumber(const QpakPacket& command, SimContext& context) {
  // Starts with serialNumberFirstWord zeros so that the serial words land at the index the PC
  // reads them from.
  std::vector<std::uint16_t> data(static_cast<std::size_t>(serialNumberFirstWord), 0);
  for (int i = 0; i < serialNumberWords; ++i) {
    data.push_back(u16(context.profile.option(optSerialWord + std::to_string(i), noValueWord)));
  }
  return replyTo(command, std::move(data));
}

std::optional<QpakPacket> answerSetPollParameters(const QpakPacket& command, SimContext& context) {
  // Both words are replaced together and kept signed, so a command that carries only the delay
  // sets the holdoff to 0.
  context.state.values[keyPollDelay] = static_cast<std::int16_t>(dataWord(command, 0));
  context.state.values[keyPollHoldoff] = static_cast<std::int16_t>(dataWord(command, 1));
  return replyTo(command);
}

std::optional<QpakPacket> answerReadPollParameters(const QpakPacket& command, SimContext& context) {
  // 40 and 20 hold until the PC sets its own pair. pollParameters repeats these defaults, and the
  // two must be changed together.
  return replyTo(command,
                 {u16(valueOr(context.state, keyPollDelay, 40)), u16(valueOr(context.state, keyPollHoldoff, 20))});
}

std::optional<QpakPacket> answerWriteLabel(const QpakPacket& command, SimContext& context) {
  // A new label replaces the whole of the last one; only the latest is kept.
  context.state.blocks[blockLabel] = command.data;
  return replyTo(command);
}

std::optional<QpakPacket> answerLabelControl(const QpakPacket& command, SimContext& context) {
  // Control words are collected instead, one per command, so labelControls can show their order. A
  // command without data adds a 0.
  context.state.blocks[blockLabelControls].push_back(dataWord(command, 0));
  return replyTo(command);
}

// The battery the ANSI session's result read asks after (cmdQuery179): the
// words scripted for it, else the model's own pair.
std::optional<QpakPacket> answerBattery(const QpakPacket& command, SimContext& context) {
  const auto it = context.state.blocks.find(replyKey(command.code));
  if (it != context.state.blocks.end()) return replyTo(command, it->second);
  const std::string key = optBatteryWord;
  // The first battery word decides whether the model has a pair at all; without it the query is
  // only echoed.
  if (!context.profile.options.count(key + "0")) return replyTo(command);
  return replyTo(command, {u16(context.profile.option(key + "0")), u16(context.profile.option(key + "1"))});
}

// Commands without an answer of their own echo their code, with any data
// words scripted for them.
std::optional<QpakPacket> answerScripted(const QpakPacket& command, SimContext& context) {
  const auto it = context.state.blocks.find(replyKey(command.code));
  if (it == context.state.blocks.end()) return replyTo(command);
  return replyTo(command, it->second);
}

}  // namespace

// This and the two below take the profile by value and return the changed copy, so calls can be
// nested and the caller's own profile stays as it was.
ModelProfile withVersion(ModelProfile profile, std::uint16_t version) {
  profile.firmwareVersion = version;
  return profile;
}

ModelProfile withTestBits(ModelProfile profile, std::uint16_t words1, std::uint16_t words2) {
  profile.installedTests = {words1, words2};
  return profile;
}

// Packs the text two characters to a word under the option names answerSerialNumber reads.
// Characters missing from a short text count as 0, and those beyond the last word are ignored.
ModelProfile withSerial(ModelProfile profile, const std::string& eightCharacters) {
  for (int i = 0; i < serialNumberWords; ++i) {
    const auto at = [&](std::size_t k) -> std::uint8_t {
      return k < eightCharacters.size() ? static_cast<std::uint8_t>(eightCharacters[k]) : 0;
    };
    // Word i takes characters 2i and 2i+1: for "KL820042", word 0 is made from 'K' and 'L' and
    // word 1 from '8' and '2'. Which of the two is the high byte is left to byteToInt.
    profile.options[optSerialWord + std::to_string(i)] =
        noah::byteToInt(at(static_cast<std::size_t>(2 * i)), at(static_cast<std::size_t>(2 * i + 1)));
  }
  return profile;
}

// Builds the profile for a model name. Names are compared exactly, so "q9k" is not "Q9K".
ModelProfile yarvixProfile(const std::string& name) {
  if (name == "Q9K") return analyzer(name, modelQ9K, 480, "Q9000001");
  if (name == "KL82") {
    // Its battery reply is a code of its own: 13 is the 13 silver cell.
    ModelProfile p = analyzer(name, modelKL82, 310, "KL820042");
    p.options[optBatteryWord + std::string("0")] = 13;
    return p;
  }
  if (name == "KL86") return analyzer(name, modelKL86, 120, "KL860007");
  // The Q3K family answers the battery query with chemistry (3 silver) and size (4: 13).
  if (name == "Q3K") {
    ModelProfile p = analyzer(name, modelQ3K, 150, "Q3000123");
    p.options[optBatteryWord + std::string("0")] = 3;
    p.options[optBatteryWord + std::string("1")] = 4;
    return p;
  }
  if (name == "Q2K") return analyzer(name, modelQ2K, 110, "Q2000001");
  if (name == "Q5K") {
    // The Q5K answers with the Q3K's code and marks itself in word 7.
    ModelProfile p = analyzer(name, modelQ3K, 160, "Q5000456");
    // Written over the noValueWord that analyzer put there. With the shared model code in word 5,
    // this marker is what sets a Q5K apart from a Q3K.
    p.options[optQ5KMarker] = modelQ5K;
    p.options[optBatteryWord + std::string("0")] = 3;
    p.options[optBatteryWord + std::string("1")] = 4;
    return p;
  }
  if (name == "AU47") return audiometer(name, modelAU47);
  if (name == "AU49") return audiometer(name, modelAU49);
  if (name == "AU-other") return audiometer(name, modelUnsupportedAudiometer);
  // An unknown name is not an error: the result carries the name and otherwise only what
  // ModelProfile starts with.
  ModelProfile unknown;
  unknown.name = name;
  return unknown;
}

void registerYarvixModels() {
  // Each name here needs its branch in yarvixProfile, or a bare profile would be added under it.
  for (const char* name : {"Q9K", "KL82", "KL86", "Q3K", "Q5K", "Q2K", "AU47", "AU49", "AU-other"}) {
    ModelTable::shared().add(yarvixProfile(name));
  }
}

void installYarvixCommandSet(InstrumentSimulator& simulator) {
  // The array size is written out by hand: a new handler needs the 11 raised too. Too many entries
  // do not compile, while too few would leave an empty handler under code 0.
  const std::array<std::pair<std::int16_t, CommandHandler>, 11> handlers = {{
      {cmdQuery179, answerBattery},
      {cmdIdentify, answerIdentify},
      {cmdReadState, answerReadState},
      {cmdSetState, answerSetState},
      {cmdReset, answerReset},
      {cmdReadCapabilities, answerCapabilities},
      {cmdReadSerialNumber, answerSerialNumber},
      {cmdSetPollParameters, answerSetPollParameters},
      {cmdReadPollParameters, answerReadPollParameters},
      {cmdWriteLabel, answerWriteLabel},
      {cmdLabelControl, answerLabelControl},
  }};
  for (const auto& [code, handler] : handlers) simulator.setHandler(u16(code), refusable(handler));
  // Takes the commands that have no handler of their own, so an unknown code is echoed and can
  // still be scripted or refused.
  simulator.setDefaultHandler(refusable(answerScripted));
  // Installed without a sound field: states the PC writes are stored, but no tone is presented for
  // an analyzer to read.
  installAudiometerPanel(simulator);
  installAnalyzerCurveTransfer(simulator);
}

// Sets the position directly, without the leave rule of answerSetState: a sub-state of -1 is
// stored as it is.
void setMenuState(InstrumentSimulator& simulator, SimMenuState state) {
  simulator.withState([&](SimState& s) {
    s.values[keyState] = state.state;
    s.values[keySubState] = state.subState;
  });
}

SimMenuState menuState(InstrumentSimulator& simulator) {
  SimMenuState result;
  simulator.withState([&](SimState& s) {
    result.state = static_cast<std::int16_t>(valueOr(s, keyState, 1));
    result.subState = static_cast<std::int16_t>(valueOr(s, keySubState, 0));
  });
  return result;
}

// Used only when the PC leaves the state from with parameter -1; entering a state is not affected.
void setLeaveTarget(InstrumentSimulator& simulator, std::int16_t from, std::int16_t to) {
  simulator.withState([&](SimState& s) { s.values[leaveKey(from)] = to; });
}

// The refusal stays until its key is changed and outranks a count set with refuseCommandTimes.
void refuseCommand(InstrumentSimulator& simulator, std::uint16_t code) {
  simulator.withState([&](SimState& s) { s.values[refuseKey(code)] = 1; });
}

// Replaces what was left of an earlier count instead of adding to it; 0 ends the counted refusal.
void refuseCommandTimes(InstrumentSimulator& simulator, std::uint16_t code, int tries) {
  simulator.withState([&](SimState& s) { s.values[refuseTimesKey(code)] = tries; });
}

// Read by the default handler, the battery query and the audiometer's status and data reads.
// Handlers that build their answer from the profile or the menu state, such as answerIdentify, do
// not look at these words.
void setReplyData(InstrumentSimulator& simulator, std::uint16_t code, std::vector<std::uint16_t> words) {
  simulator.withState([&](SimState& s) { s.blocks[replyKey(code)] = std::move(words); });
}

void setAudiometerStatusAndData(InstrumentSimulator& simulator, std::vector<std::uint16_t> status,
                                std::vector<std::uint16_t> data) {
  setReplyData(simulator, u16(cmdAudReadStatus), std::move(status));
  // The data words are filled up to 15 when they are sent and may get the response bit added; the
  // status words go out as given. A block script or the front panel takes the place of these data
  // words.
  setReplyData(simulator, u16(cmdAudReadData), std::move(data));
}

std::vector<std::uint16_t> labelWords(InstrumentSimulator& simulator) {
  std::vector<std::uint16_t> words;
  // Empty when the PC has written no label.
  simulator.withState([&](SimState& s) { words = s.blocks[blockLabel]; });
  return words;
}

std::vector<std::uint16_t> labelControls(InstrumentSimulator& simulator) {
  std::vector<std::uint16_t> words;
  simulator.withState([&](SimState& s) { words = s.blocks[blockLabelControls]; });
  return words;
}

std::pair<std::int16_t, std::int16_t> pollParameters(InstrumentSimulator& simulator) {
  // Starts with the defaults and is overwritten inside withState, which applies the same fallback
  // to each value on its own.
  std::pair<std::int16_t, std::int16_t> result{40, 20};
  simulator.withState([&](SimState& s) {
    result = {static_cast<std::int16_t>(valueOr(s, keyPollDelay, 40)),
              static_cast<std::int16_t>(valueOr(s, keyPollHoldoff, 20))};
  });
  return result;
}

}  // namespace orvalis::sim
