/*
 * Answers the PC's audiometer commands from the simulator's state store and lets tests or an
 * operator shape those answers. Two sets of data live side by side: the 14-word state the PC reads
 * and writes, and a text-driven front panel with its own keys. A counter of data reads ties the
 * scripting together: it picks the block to serve, decides when the response bit appears and when
 * front panel script lines fall due. Panel scripts are checked whole before they are stored, since
 * errors are not reported while they run.
 */
#include "instruments/AudiometerPanel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "decimal/DecimalText.h"
#include "instruments/SoundField.h"
#include "link/InstrumentCommands.h"
#include "textcase/NameCase.h"

namespace orvalis::sim {
namespace {

constexpr const char* kState = "aud.panel.state";
constexpr const char* kWrites = "aud.panel.writes";
constexpr const char* kErrorWord = "aud.errorWord";
constexpr const char* kResponseFrom = "aud.responseFromRead";
constexpr const char* kDataReads = "aud.dataReads";
constexpr const char* kScriptLength = "aud.script.length";
// The block's index is appended, and kScriptLength says how many of them count.
const std::string kScriptBlock = "aud.script.";

// The status and data words scripted with setReplyData for these codes.
std::string scriptedKey(std::int16_t c) { return "yarvix.reply." + std::to_string(static_cast<std::uint16_t>(c)); }

// A panel at rest: 1000 Hz at 0 dB on both channels, phone outputs.
std::vector<std::uint16_t> restingState() {
  // Words 2 to 7 and 8 to 13 hold the same layout for the two channels; word 0, the channel flags,
  // is 0, so neither tone is on.
  return {0x0000, 0, 1000, 0, 0, 1, 0, 0, 1000, 0, 0, 1, 0, 0};
}

// Returns the stored block itself, so assigning through the reference changes the state. A block
// that is absent or not 14 words long is first replaced by the resting state, which lets callers
// index all 14 words.
std::vector<std::uint16_t>& stateBlock(SimState& s) {
  auto& block = s.blocks[kState];
  if (block.size() != 14) block = restingState();
  return block;
}

std::int64_t value(const SimState& s, const std::string& key, std::int64_t fallback = 0) {
  const auto it = s.values.find(key);
  return it == s.values.end() ? fallback : it->second;
}

// The audiometer's data block is always whole: words not scripted go out as 0.
constexpr std::size_t kDataBlockWords = 15;
// Only ever lengthens: 3 scripted words go out as those 3 and 12 zeros, while a block longer than
// 15 words keeps its length. The response bit is set in word 1 without a size check and relies on
// this.
std::vector<std::uint16_t> wholeDataBlock(std::vector<std::uint16_t> words) {
  if (words.size() < kDataBlockWords) words.resize(kDataBlockWords, 0);
  return words;
}

// Without a response script the data words go out as scripted.
bool responseUnscripted(const SimState& s) { return value(s, kResponseFrom) <= 0; }

// ---- The front panel ----
constexpr const char* kFrontInUse = "aud.front.inUse";
// Kept between commands, so "right" on one line still directs a "level 40" on a later one.
constexpr const char* kFrontChannel = "aud.front.channel";  // 1 or 2: what the commands set
constexpr const char* kFrontFrequency = "aud.front.frequency";
constexpr const char* kFrontResponse = "aud.front.response";
constexpr const char* kScript = "aud.front.script";
constexpr const char* kScriptNext = "aud.front.script.next";
// The number of the data read at which the next script line may run, compared with kDataReads.
constexpr const char* kScriptDueAt = "aud.front.script.dueAt";

// Builds the key of one channel's setting, such as "aud.front.ch2.level". applyOne writes these
// keys and frontPanelWords reads them, so the item names must agree in both.
std::string channelKey(std::int64_t channel, const char* item) {
  return "aud.front.ch" + std::to_string(channel) + "." + item;
}

std::string lowered(std::string text) {
  text = names::lowerName(text);
  return text;
}

// Splits on white space and lowers each word, so "  Tone ON " gives "tone" and "on". A blank
// command gives no words, which applyOne accepts as nothing to do.
std::vector<std::string> wordsOf(const std::string& command) {
  std::istringstream in(command);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(lowered(w));
  return words;
}

// "on", "off" or nothing (toggle): the new setting.
bool switched(const std::vector<std::string>& words, bool now, bool& ok) {
  // A word other than on or off clears ok and hands back the present setting; callers must look at
  // ok before they store the result.
  ok = true;
  if (words.size() < 2) return !now;
  if (words[1] == "on") return true;
  if (words[1] == "off") return false;
  ok = false;
  return now;
}

// The whole word must be a decimal number: "1000" is accepted, "1000Hz" and an empty word are not.
// A minus sign passes here, so range limits are left to the caller.
std::optional<std::int64_t> number(const std::string& text) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0') return std::nullopt;
  return v;
}

// Carries out one command and returns an empty string, or the error text. Arguments are checked
// before anything is stored, so a command that is refused leaves the panel as it was.
std::string applyOne(SimState& s, const std::string& command) {
  const std::vector<std::string> w = wordsOf(command);
  if (w.empty()) return {};
  // Until left or right is given, commands set channel 1. Frequency and response ignore the
  // channel, as they have one key for the whole panel.
  const std::int64_t ch = value(s, kFrontChannel, 1);
  const std::string& verb = w[0];
  if (verb == "left" || verb == "right") {
    s.values[kFrontChannel] = verb == "left" ? 1 : 2;
  } else if (verb == "frequency" || verb == "f") {
    const auto hz = w.size() > 1 ? number(w[1]) : std::nullopt;
    if (!hz || *hz < 125 || *hz > 12000) return "frequency needs a number of Hz: " + command;
    s.values[kFrontFrequency] = *hz;
  } else if (verb == "level" || verb == "l") {
    const std::optional<double> level = w.size() > 1 ? decimal::readWhole(w[1]) : std::nullopt;
    const double db = level.value_or(0.0);
    // The range is tested before rounding to hundredths, which keeps the stored level within a
    // 16-bit signed word.
    if (!level || db < -10 || db > 130)
      return "level needs a number of dB: " + command;
    // A half step is sent as the next whole 5 dB step with the half-step flag.
    const long hundredths = std::lround(db * 100);
    // 32.5 dB is 3250, which leaves 250 over a multiple of 500, so 3500 is stored with the half
    // flag 1. 33 dB leaves 300 and is stored as 3300 without the flag. abs covers levels below
    // zero: -7.5 dB leaves -250 and becomes -500 with the flag.
    const bool half = hundredths % 500 != 0 && std::abs(hundredths % 500) == 250;
    s.values[channelKey(ch, "level")] = half ? hundredths + 250 : hundredths;
    // Written for whole levels too, or the flag of an earlier half step would stay with the new
    // level.
    s.values[channelKey(ch, "half")] = half ? 1 : 0;
  } else if (verb == "tone") {
    bool ok = true;
    const bool on = switched(w, value(s, channelKey(ch, "on")) != 0, ok);
    if (!ok) return "tone takes on or off: " + command;
    s.values[channelKey(ch, "on")] = on ? 1 : 0;
  } else if (verb == "response") {
    bool ok = true;
    // Unlike tone, a bare "response" does not toggle: it switches the response on, however often
    // it is given.
    const bool on = w.size() < 2 ? true : switched(w, value(s, kFrontResponse) != 0, ok);
    if (!ok) return "response takes on or off: " + command;
    s.values[kFrontResponse] = on ? 1 : 0;
  } else if (verb == "input" && w.size() > 1) {
    // The number beside each name is the word frontPanelWords sends for it. A bare "input" or
    // "output" misses its branch because of the size test and ends as "not a panel command".
    static const std::pair<const char*, int> inputs[] = {
        {"tone", 0}, {"mic", 1}, {"white", 5}, {"speech", 6}, {"narrowband", 7}};
    const auto it = std::find_if(std::begin(inputs), std::end(inputs), [&](const auto& p) { return w[1] == p.first; });
    if (it == std::end(inputs)) return "input is tone, mic, white, speech or narrowband: " + command;
    s.values[channelKey(ch, "input")] = it->second;
  } else if (verb == "output" && w.size() > 1) {
    static const std::pair<const char*, int> outputs[] = {{"phone", 1}, {"bone", 2}, {"speaker", 3}, {"external", 4}};
    const auto it = std::find_if(std::begin(outputs), std::end(outputs), [&](const auto& p) { return w[1] == p.first; });
    if (it == std::end(outputs)) return "output is phone, bone, speaker or external: " + command;
    s.values[channelKey(ch, "output")] = it->second;
  } else {
    return "not a panel command: " + command;
  }
  return {};
}

// Cuts the line at the first '#', then at each ';'. "tone on; l 40 # loud" gives "tone on" and " l
// 40 "; a line that is only a comment gives no commands.
std::vector<std::string> commandsOf(const std::string& line) {
  std::string text = line.substr(0, line.find('#'));
  std::vector<std::string> commands;
  std::istringstream in(text);
  for (std::string c; std::getline(in, c, ';');) commands.push_back(c);
  return commands;
}

// "reads N": the number of data reads to let pass, or nullopt for another line.
std::optional<std::int64_t> readsToPass(const std::string& line) {
  // The count must stand alone on its line. "reads 2; tone on" has four words and "reads x" has no
  // number, so both fall through to the command parser, which rejects "reads" as an error.
  const std::vector<std::string> w = wordsOf(line.substr(0, line.find('#')));
  if (w.size() != 2 || w[0] != "reads") return std::nullopt;
  return number(w[1]);
}

// Builds the 16-word data reply from the front panel's keys. Settings not yet made fall back to
// 1000 Hz, 40 dB, input 0, output 1 and everything off. The PC's 14-word state plays no part here.
std::vector<std::uint16_t> frontPanelWords(const SimState& s) {
  std::vector<std::uint16_t> w(16, 0);
  const auto u = [](std::int64_t v) { return static_cast<std::uint16_t>(v); };
  std::uint16_t flags = 0;
  if (value(s, channelKey(1, "on")) != 0) flags |= 0x0001;
  if (value(s, channelKey(2, "on")) != 0) flags |= 0x0100;
  if (value(s, kFrontResponse) != 0) flags |= 0x0020;
  w[1] = flags;
  w[3] = u(value(s, kFrontFrequency, 1000));
  for (std::int64_t ch = 1; ch <= 2; ++ch) {
    // Both channels share one layout from their base word: level at +0, input at +1, output at +2,
    // half step at +4. Channel 2 thus has its half step in word 14.
    const std::size_t base = ch == 1 ? 4 : 10;
    w[base] = u(value(s, channelKey(ch, "level"), 4000));
    w[base + 1] = u(value(s, channelKey(ch, "input"), 0));
    w[base + 2] = u(value(s, channelKey(ch, "output"), 1));
    w[base + 4] = u(value(s, channelKey(ch, "half"), 0));
  }
  return w;
}

// The script's lines that are due by this read take effect.
void runDueScriptLines(SimState& s, std::int64_t reads) {
  const auto script = s.scripts.find(kScript);
  if (script == s.scripts.end()) return;
  std::int64_t next = value(s, kScriptNext);
  // Runs lines until one sets a later due read or the script ends. If "reads 2" is met at read 5,
  // the next line is due at 7, so reads 5 and 6 are answered before it takes effect. "reads 0"
  // lets the loop go on within the same read.
  while (static_cast<std::size_t>(next) < script->second.size() && reads >= value(s, kScriptDueAt)) {
    const std::string& line = script->second[static_cast<std::size_t>(next++)];
    if (const auto pass = readsToPass(line)) {
      s.values[kScriptDueAt] = reads + *pass;
    } else {
      // The error text is dropped because setAudiometerPanelScript stores a script only after
      // every line has passed the check.
      for (const std::string& c : commandsOf(line)) applyOne(s, c);
    }
  }
  // Saved so that the next read resumes after the last line taken; a script that has run out stays
  // at its end and changes nothing more.
  s.values[kScriptNext] = next;
}

}  // namespace

void installAudiometerPanel(InstrumentSimulator& simulator, std::shared_ptr<SoundField> field) {
  simulator.setHandler(commandCode(cmdAudReadState), [](const QpakPacket& command, SimContext& c) {
    return std::optional<QpakPacket>(replyTo(command, stateBlock(c.state)));
  });
  simulator.setHandler(commandCode(cmdAudWriteState), [field](const QpakPacket& command, SimContext& c) {
    std::vector<std::uint16_t> words = command.data;
    // Brought to exactly 14 words before use: the sound field treats a shorter state as silence,
    // and audiometerPanelWrites splits the history by that length.
    words.resize(14, 0);
    if (field) field->presentState(words);
    stateBlock(c.state) = words;
    // The writes are appended to one flat block, 14 words each, because a state block holds plain
    // words and not lists.
    auto& writes = c.state.blocks[kWrites];
    writes.insert(writes.end(), words.begin(), words.end());
    return std::optional<QpakPacket>(replyTo(command));
  });
  simulator.setHandler(commandCode(cmdAudQuery21), [](const QpakPacket& command, SimContext&) {
    return std::optional<QpakPacket>(replyTo(command, {0, 0}));
  });
  simulator.setHandler(commandCode(cmdAudReadStatus), [](const QpakPacket& command, SimContext& c) {
    // Looked up under the key setReplyData writes for this code. With nothing scripted the reply
    // carries no data.
    const auto it = c.state.blocks.find(scriptedKey(cmdAudReadStatus));
    return std::optional<QpakPacket>(
        replyTo(command, it == c.state.blocks.end() ? std::vector<std::uint16_t>{} : it->second));
  });
  simulator.setHandler(commandCode(cmdAudReadErrorFlag), [](const QpakPacket& command, SimContext& c) {
    return std::optional<QpakPacket>(
        replyTo(command, {0, static_cast<std::uint16_t>(value(c.state, kErrorWord)), 0}));
  });
  simulator.setHandler(commandCode(cmdAudReadData), [](const QpakPacket& command, SimContext& c) {
    // Counted before it is used, so the first read is number 1. The counter moves on in each mode,
    // also while the front panel answers.
    const std::int64_t reads = value(c.state, kDataReads) + 1;
    c.state.values[kDataReads] = reads;
    // The panel a person works answers with what it presents.
    if (value(c.state, kFrontInUse) != 0) {
      // Due lines run before the words are built, so a tone they switch on is already in this very
      // reply.
      runDueScriptLines(c.state, reads);
      return std::optional<QpakPacket>(replyTo(command, frontPanelWords(c.state)));
    }
    // A script of blocks, one per read, the last repeated.
    const std::int64_t scripted = value(c.state, kScriptLength);
    if (scripted > 0) {
      // Reads count from 1 and blocks from 0. With three blocks, read 2 takes block 1, and read 5
      // is held at block 2, the last.
      const std::int64_t index = std::min(reads, scripted) - 1;
      return std::optional<QpakPacket>(
          replyTo(command, wholeDataBlock(c.state.blocks[kScriptBlock + std::to_string(index)])));
    }
    const auto it = c.state.blocks.find(scriptedKey(cmdAudReadData));
    std::vector<std::uint16_t> words =
        it == c.state.blocks.end() ? std::vector<std::uint16_t>{} : it->second;
    words = wholeDataBlock(std::move(words));
    if (responseUnscripted(c.state)) return std::optional<QpakPacket>(replyTo(command, words));
    const std::int64_t from = value(c.state, kResponseFrom);
    // Only the plain scripted reply gets the bit added. The front panel sends its own response
    // flag, and a block script goes out exactly as written.
    if (from > 0 && reads >= from) words[1] = static_cast<std::uint16_t>(words[1] | 0x20);
    return std::optional<QpakPacket>(replyTo(command, words));
  });
}

std::vector<std::uint16_t> audiometerPanelState(InstrumentSimulator& simulator) {
  std::vector<std::uint16_t> words;
  simulator.withState([&](SimState& s) { words = stateBlock(s); });
  return words;
}

void setAudiometerPanelState(InstrumentSimulator& simulator, std::vector<std::uint16_t> words) {
  words.resize(14, 0);
  simulator.withState([&](SimState& s) { s.blocks[kState] = std::move(words); });
}

std::vector<std::vector<std::uint16_t>> audiometerPanelWrites(InstrumentSimulator& simulator) {
  std::vector<std::vector<std::uint16_t>> writes;
  simulator.withState([&](SimState& s) {
    const auto& all = s.blocks[kWrites];
    // Steps through the flat history one state at a time: 42 words give three states. The bound
    // keeps both iterators inside the block.
    for (std::size_t i = 0; i + 14 <= all.size(); i += 14)
      writes.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(i), all.begin() + static_cast<std::ptrdiff_t>(i + 14));
  });
  return writes;
}

void setAudiometerErrorWord(InstrumentSimulator& simulator, std::uint16_t word) {
  simulator.withState([&](SimState& s) { s.values[kErrorWord] = word; });
}

void setAudiometerDataScript(InstrumentSimulator& simulator, std::vector<std::vector<std::uint16_t>> blocks) {
  simulator.withState([&](SimState& s) {
    // Blocks left from a longer earlier script may stay in the store, but the length set below
    // keeps them from being served.
    for (std::size_t i = 0; i < blocks.size(); ++i) s.blocks[kScriptBlock + std::to_string(i)] = blocks[i];
    s.values[kScriptLength] = static_cast<std::int64_t>(blocks.size());
    // The count starts again so that the next read gets block 0.
    s.values[kDataReads] = 0;
  });
}

void setPatientResponseFromRead(InstrumentSimulator& simulator, int n) {
  simulator.withState([&](SimState& s) {
    s.values[kResponseFrom] = n;
    // Without this, reads made before the call would count towards n and the response would come
    // too early.
    s.values[kDataReads] = 0;
  });
}

// Stops at the first command that fails, but the ones before it on the line have taken effect:
// "tone on; level x" returns an error and leaves the tone on.
std::string applyAudiometerPanelCommand(SimState& state, const std::string& line) {
  for (const std::string& command : commandsOf(line)) {
    const std::string error = applyOne(state, command);
    if (!error.empty()) return error;
  }
  return {};
}

// Runs the overload above inside withState and carries its error text out through the captured
// variable.
std::string applyAudiometerPanelCommand(InstrumentSimulator& simulator, const std::string& line) {
  std::string error;
  simulator.withState([&](SimState& s) { error = applyAudiometerPanelCommand(s, line); });
  return error;
}

void useAudiometerFrontPanel(InstrumentSimulator& simulator) {
  // From now on data reads take the front panel branch, ahead of a block script or scripted reply
  // words.
  simulator.withState([](SimState& s) { s.values[kFrontInUse] = 1; });
}

std::string checkAudiometerPanelScript(const std::vector<std::string>& lines) {
  // Every line is tried on a scratch panel, so a bad script is refused whole.
  SimState scratch;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Waiting lines set nothing and are passed over. The other lines run in order on one scratch
    // state, and the error names the line counted from 1.
    if (readsToPass(lines[i])) continue;
    const std::string error = applyAudiometerPanelCommand(scratch, lines[i]);
    if (!error.empty()) return "line " + std::to_string(i + 1) + ": " + error;
  }
  return {};
}

std::string setAudiometerPanelScript(InstrumentSimulator& simulator, const std::vector<std::string>& lines) {
  // A script with an error returns before anything is stored, so the script already in place keeps
  // running.
  if (std::string error = checkAudiometerPanelScript(lines); !error.empty()) return error;
  simulator.withState([&](SimState& s) {
    s.scripts[kScript] = lines;
    s.values[kScriptNext] = 0;
    // Counts on from the reads already made: after four reads the first lines run at read 5. The
    // counter is left alone, since a block script or a response wait may depend on it.
    s.values[kScriptDueAt] = value(s, kDataReads) + 1;
  });
  return {};
}

}  // namespace orvalis::sim
