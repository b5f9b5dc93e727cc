#include "coupler/CouplerTestSequences.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "link/InstrumentCommands.h"
#include "link/InstrumentModels.h"

namespace orvalis::sim {

namespace {

// The menu and refusal keys of the Yarvix command set, whose behaviour
// these handlers keep.
constexpr const char* keyState = "yarvix.menu.state";
constexpr const char* keySubState = "yarvix.menu.subState";
std::string leaveKey(std::int64_t state) { return "yarvix.leave." + std::to_string(state); }
std::string refuseKey(std::uint16_t code) { return "yarvix.refuse." + std::to_string(code); }

constexpr const char* blockTestData = "coupler.testData";
constexpr const char* keyResultAsked = "coupler.resultAsked";  // the state whose block the next read answers
constexpr std::uint16_t kAnsi96Result = 17;
constexpr std::int64_t kAnsi96State = 18;
constexpr const char* keyReadsAtSubState = "coupler.readsAtSubState";
std::string advanceKey(std::int64_t state, std::int64_t sub) {
  return "coupler.advance." + std::to_string(state) + "." + std::to_string(sub);
}
std::string advanceAfterKey(std::int64_t state, std::int64_t sub) {
  return "coupler.advanceAfter." + std::to_string(state) + "." + std::to_string(sub);
}
std::string stallKey(std::int64_t state) { return "coupler.stall." + std::to_string(state); }
constexpr const char* keyLocked = "coupler.locked";  // the panel is in a person's hands: no test is entered
std::string onEnterPrefix(std::int64_t state) { return "coupler.onEnter." + std::to_string(state) + "."; }

// What entering a state starts afresh (a RECD measurement's curve status):
// the values set for it under onEnterPrefix(state) are copied to their keys.
void applyEntryValues(SimState& s, std::int64_t state) {
  const std::string prefix = onEnterPrefix(state);
  std::vector<std::pair<std::string, std::int64_t>> entries;
  for (auto it = s.values.lower_bound(prefix); it != s.values.end() && it->first.rfind(prefix, 0) == 0; ++it)
    entries.emplace_back(it->first.substr(prefix.size()), it->second);
  for (const auto& [key, value] : entries) s.values[key] = value;
}

std::int64_t valueOr(const SimState& state, const std::string& key, std::int64_t fallback) {
  const auto it = state.values.find(key);
  return it == state.values.end() ? fallback : it->second;
}

std::uint16_t u16(std::int64_t v) { return static_cast<std::uint16_t>(v); }

std::int16_t dataWord(const QpakPacket& packet, std::size_t i) {
  return i < packet.data.size() ? static_cast<std::int16_t>(packet.data[i]) : 0;
}

// Sequence state of each standard test and where its installed bit lies.
struct TestBit {
  int word;  // 0: identification word 1, 1: word 2
  std::uint16_t mask;
};

bool installedBit(const ModelProfile& p, TestBit bit) {
  const std::size_t i = static_cast<std::size_t>(bit.word);
  return i < p.installedTests.size() && (p.installedTests[i] & bit.mask) != 0;
}

std::optional<QpakPacket> answerSetState(const QpakPacket& command, SimContext& context) {
  SimState& s = context.state;
  const std::int16_t requested = dataWord(command, 0);
  const std::int16_t parameter = dataWord(command, 1);
  const std::int64_t current = valueOr(s, keyState, 1);
  std::int64_t next = requested;
  std::int64_t sub = parameter;
  if (parameter == -1) {
    next = valueOr(s, leaveKey(requested), requested > 1 ? requested - 1 : 1);
    sub = 0;
  }
  // A test the model lacks cannot be entered, nor any test while its panel
  // is locked: the analyzer stays where it is.
  if (next != current && next != 1 &&
      (!sequenceStateInstalled(context.profile, static_cast<std::int16_t>(next)) || valueOr(s, keyLocked, 0) != 0)) {
    return replyTo(command);
  }
  const auto stall = s.values.find(stallKey(next));
  if (stall != s.values.end() && next == current && sub > stall->second) sub = valueOr(s, keySubState, 0);
  if (next != current || sub != valueOr(s, keySubState, 0)) s.values[keyReadsAtSubState] = 0;
  if (next != current) applyEntryValues(s, next);
  s.values[keyState] = next;
  s.values[keySubState] = sub;
  return replyTo(command);
}

// A Q9K or Q2K measures the first stage of every standard sequence by itself
// (ANSI S3.22-1987, -1996 and -2003, ACIC, ANSI S3.42-1992, IEC and JIS) and
// then waits at sub-state 1: the PC, once it has asked for the sequence,
// says nothing more until the analyzer stands there.
bool firstStageRunsItself(const ModelProfile& p, std::int64_t state, std::int64_t sub) {
  const bool selfRunning = p.modelCode == modelQ9K || p.modelCode == modelQ2K;
  const bool standardSequence =
      state == 2 || state == 18 || state == 33 || state == 15 || state == 12 || state == 3 || state == 4;
  return selfRunning && sub == 0 && standardSequence;
}

std::optional<QpakPacket> answerReadState(const QpakPacket& command, SimContext& context) {
  SimState& s = context.state;
  const std::int64_t state = valueOr(s, keyState, 1);
  const std::int64_t sub = valueOr(s, keySubState, 0);
  const auto advance = s.values.find(advanceKey(state, sub));
  if (advance == s.values.end() && s.values.find(stallKey(state)) == s.values.end() &&
      firstStageRunsItself(context.profile, state, sub)) {
    s.values[keySubState] = 1;
    s.values[keyReadsAtSubState] = 0;
  } else if (advance != s.values.end()) {
    const std::int64_t reads = valueOr(s, keyReadsAtSubState, 0) + 1;
    if (reads >= valueOr(s, advanceAfterKey(state, sub), 1)) {
      s.values[keySubState] = advance->second;
      s.values[keyReadsAtSubState] = 0;
    } else {
      s.values[keyReadsAtSubState] = reads;
    }
  }
  return replyTo(command, {u16(valueOr(s, keyState, 1)), u16(valueOr(s, keySubState, 0))});
}

std::string stateBlockKey(std::int64_t state) { return std::string(blockTestData) + "." + std::to_string(state); }

// The block of the test whose sequence state the analyzer stands in, then
// the block set for every test; without either, an empty block in tests and
// a refusal with a notice when a person runs the simulator.
std::optional<QpakPacket> answerReadTestData(const QpakPacket& command, SimContext& context) {
  const auto& blocks = context.state.blocks;
  // A result asked for by cmdOption41 comes first, once.
  auto it = blocks.end();
  if (const auto asked = context.state.values.find(keyResultAsked); asked != context.state.values.end()) {
    it = blocks.find(stateBlockKey(asked->second));
    context.state.values.erase(asked);
  }
  if (it == blocks.end()) it = blocks.find(stateBlockKey(valueOr(context.state, keyState, 1)));
  if (it == blocks.end()) it = blocks.find(blockTestData);
  if (it != blocks.end()) return replyTo(command, it->second);
  // No block for this test: a person running the simulator is told so, and
  // the PC gets a refusal rather than a block of zeros it would take for a test.
  if (context.state.notice) {
    context.state.notice("no test data block for state " + std::to_string(valueOr(context.state, keyState, 1)) +
                         "; the PC's read is refused (--test-data FILE serves a block of your own)");
    return QpakPacket{u16(replyRefused), {}};
  }
  return replyTo(command, std::vector<std::uint16_t>(1001, 0));
}

// cmdOption41 tells the analyzer which result the next cmdReadTestData is
// for: 17 the ANSI S3.22-1996 test last run, whatever the analyzer shows
// now (window I's capture); 18 the result of the sequence it stands in (the
// ANSI session's read). Its one-word answer carries nothing.
std::optional<QpakPacket> answerOption41(const QpakPacket& command, SimContext& context) {
  if (!command.data.empty() && command.data[0] == kAnsi96Result) context.state.values[keyResultAsked] = kAnsi96State;
  return replyTo(command, {0});
}

// Commands the test script told the analyzer to refuse get the refusal word,
// as with the rest of the command set.
CommandHandler refusable(CommandHandler handler) {
  return [handler](const QpakPacket& command, SimContext& context) -> std::optional<QpakPacket> {
    if (valueOr(context.state, refuseKey(command.code), 0) != 0) return QpakPacket{u16(replyRefused), {}};
    return handler(command, context);
  };
}

}  // namespace

bool sequenceStateInstalled(const ModelProfile& p, std::int16_t state) {
  const bool q3kFamily = p.modelCode == modelQ3K || p.modelCode == modelQ5K;
  const bool kl82New = p.modelCode == modelKL82 && p.firmwareVersion > 300;
  switch (state) {
    case 2:  // ANSI S3.22-1987
      if (q3kFamily) return installedBit(p, {1, 0x0002});
      return !kl82New && installedBit(p, {0, 0x0001});
    case 18:  // ANSI S3.22-1996
      return installedBit(p, {1, 0x0002});
    case 33:  // ANSI S3.22-2003
      if (q3kFamily) return installedBit(p, {1, 0x0002});
      if (p.modelCode == modelKL82) return kl82New && installedBit(p, {1, 0x0020});
      return installedBit(p, {1, 0x0002}) || installedBit(p, {0, 0x0001});
    case 12:  // ANSI S3.42-1992
      if (q3kFamily) return installedBit(p, {1, 0x0002});
      return installedBit(p, {1, 0x0002}) || installedBit(p, {0, 0x0001});
    case 3:  // IEC 118-7
      return installedBit(p, {0, 0x0002});
    case 4:  // JIS
      return installedBit(p, {0, 0x0800});
    case 15:  // CIC/ACIC sequence
      return installedBit(p, {1, 0x0001});
    default:
      return true;
  }
}

const std::vector<std::uint16_t>* currentTestDataBlock(const SimState& state) {
  auto it = state.blocks.find(stateBlockKey(valueOr(state, keyState, 1)));
  if (it == state.blocks.end()) it = state.blocks.find(blockTestData);
  return it == state.blocks.end() ? nullptr : &it->second;
}

void installCouplerTestSequences(InstrumentSimulator& simulator) {
  simulator.setHandler(u16(cmdSetState), refusable(answerSetState));
  simulator.setHandler(u16(cmdReadState), refusable(answerReadState));
  simulator.setHandler(u16(cmdReadTestData), refusable(answerReadTestData));
  simulator.setHandler(u16(cmdOption41), refusable(answerOption41));
}

void setTestData(InstrumentSimulator& simulator, const std::vector<std::int16_t>& words) {
  std::vector<std::uint16_t> block(words.begin(), words.end());
  simulator.withState([&](SimState& s) { s.blocks[blockTestData] = block; });
}

void setTestDataOfState(InstrumentSimulator& simulator, std::int16_t state, const std::vector<std::int16_t>& words) {
  std::vector<std::uint16_t> block(words.begin(), words.end());
  simulator.withState([&](SimState& s) { s.blocks[stateBlockKey(state)] = block; });
}

const std::vector<FixtureBlockFile>& fixtureBlockFiles() {
  // Model files come after the general file of their state, so that they
  // take its place. The '03 sequence leaves its result in the '96 layout.
  static const std::vector<FixtureBlockFile> files{
      {2, "ansi87.words"}, {15, "acic.words"},  {18, "ansi96.words"}, {33, "ansi96.words"}, {12, "ansi92.words"},
      {3, "iec.words"},    {4, "jis.words"},    {4, "jis-kl86.words", modelKL86}};
  return files;
}

namespace {

// What of a finished block a test that measured nothing still holds: its
// test id, its set-up words (the test frequencies, the aid type) and the
// header words of its curves (point layout, source level). By test id.
struct KeptWords {
  std::vector<std::int16_t> testIds;
  std::vector<std::pair<int, int>> ranges;  // first and last word, inclusive
};
const std::vector<KeptWords>& keptWordsOfUnmeasuredBlocks() {
  static const std::vector<KeptWords> kept{
      {{213}, {{2, 9}, {14, 21}, {104, 111}}},                                       // ANSI S3.22-1987, ACIC
      {{362}, {{2, 9}, {14, 21}, {104, 111}, {273, 280}}},                           // ANSI S3.22-1996 and -2003
      {{454}, {{2, 2}, {9, 17}, {97, 105}, {185, 193}, {273, 281}, {361, 369}}},     // ANSI S3.42-1992
      {{289, 277, 291, 279}, {{2, 4}, {9, 16}, {97, 104}, {187, 194}}}};             // IEC 118-7, JIS
  return kept;
}

}  // namespace

std::vector<std::int16_t> unmeasuredTestBlock(const std::vector<std::int16_t>& finished) {
  constexpr std::size_t kTestIdWord = 2;
  std::vector<std::int16_t> block(finished.size(), static_cast<std::int16_t>(-32768));
  if (finished.size() <= kTestIdWord) return block;
  block[kTestIdWord] = finished[kTestIdWord];
  for (const KeptWords& kind : keptWordsOfUnmeasuredBlocks()) {
    if (std::find(kind.testIds.begin(), kind.testIds.end(), finished[kTestIdWord]) == kind.testIds.end()) continue;
    for (const auto& [first, last] : kind.ranges)
      for (int w = first; w <= last && w < static_cast<int>(finished.size()); ++w)
        block[static_cast<std::size_t>(w)] = finished[static_cast<std::size_t>(w)];
  }
  return block;
}

int installFixtureBlocks(InstrumentSimulator& simulator, const std::filesystem::path& folder,
                         InstrumentModelCode model, bool measured) {
  std::set<std::int16_t> states;
  for (const FixtureBlockFile& file : fixtureBlockFiles()) {
    if (file.onlyFor != modelNone && file.onlyFor != model) continue;
    std::error_code ec;
    const std::filesystem::path path = folder / file.name;
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    const std::vector<std::int16_t> block = readTestDataFixture(path);
    setTestDataOfState(simulator, file.state, measured ? block : unmeasuredTestBlock(block));
    states.insert(file.state);
  }
  return static_cast<int>(states.size());
}

std::vector<std::int16_t> readTestDataFixture(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::int16_t> words;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.front() == '#') continue;
    std::istringstream fields(line);
    long value = 0;
    while (fields >> value) words.push_back(static_cast<std::int16_t>(value));
  }
  return words;
}

bool loadTestDataFixture(InstrumentSimulator& simulator, const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return false;
  setTestData(simulator, readTestDataFixture(path));
  return true;
}

void setSubStateAdvance(InstrumentSimulator& simulator, std::int16_t state, std::int16_t fromSub, std::int16_t toSub,
                        int afterReads) {
  simulator.withState([&](SimState& s) {
    s.values[advanceKey(state, fromSub)] = toSub;
    s.values[advanceAfterKey(state, fromSub)] = afterReads;
  });
}

void setOnEnteringState(InstrumentSimulator& simulator, std::int16_t state, const std::string& key,
                        std::int64_t value) {
  simulator.withState([&](SimState& s) { s.values[onEnterPrefix(state) + key] = value; });
}

void lockTestSequences(InstrumentSimulator& simulator, bool locked) {
  simulator.withState([&](SimState& s) {
    if (locked) {
      s.values[keyLocked] = 1;
      s.values[keyState] = 1;
      s.values[keySubState] = 0;
    } else {
      s.values.erase(keyLocked);
    }
  });
}

void stallSequenceAt(InstrumentSimulator& simulator, std::int16_t state, std::int16_t subState) {
  simulator.withState([&](SimState& s) { s.values[stallKey(state)] = subState; });
}

}  // namespace orvalis::sim
