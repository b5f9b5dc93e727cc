/*
 * Answers the level status, leveling, current curve, frequency and source level commands from the
 * simulator's keyed state, and gives tests setters that fill that state. Handlers and setters meet
 * only through the string keys, several of which the curve store spells out too, so a key changed
 * here must change there as well. A scripted level status takes precedence over the kept one. The
 * RECD setters prepare a curve and a status that climbs to its ready value, both of which the
 * curve store's handlers then report.
 */
#include "fitting/FittingMeasurement.h"

#include <algorithm>
#include <string>

#include "coupler/CouplerTestSequences.h"
#include "curves/CurveStore.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentModels.h"

namespace orvalis::sim {

namespace {

constexpr const char* blockLevelStatus = "fitting.levelStatus";
constexpr const char* keyLevelStatusNext = "fitting.levelStatus.next";
constexpr const char* keyLevelStatusNow = "fitting.levelStatus.now";
constexpr const char* keyCurrentCurve = "fitting.currentCurve";
// Shared with the front panel and the point reading: what the PC set last.
constexpr const char* keyFrequency = "panel.frequency";
constexpr const char* keyLevel = "panel.level";
constexpr const char* blockPointTable = "point.table";
// The same bit pattern as the curve store's -32768, held unsigned because reply words are
// unsigned.
constexpr std::uint16_t kNoValue = 0x8000;

std::uint16_t u16(std::int64_t v) { return static_cast<std::uint16_t>(v); }

// A script of status words answers first; without one the chamber keeps the
// status it was left in (levelled unless told otherwise).
std::optional<QpakPacket> answerLevelStatus(const QpakPacket& command, SimContext& context) {
  // An empty script counts as none, so setting one brings the kept status back.
  const auto it = context.state.blocks.find(blockLevelStatus);
  if (it == context.state.blocks.end() || it->second.empty()) {
    const auto now = context.state.values.find(keyLevelStatusNow);
    return replyTo(command, {u16(now == context.state.values.end() ? kLevelled : now->second)});
  }
  // The counter starts at 0 and keeps growing past the end; the clamp holds the last word. A
  // script of three words answers indexes 0, 1, 2, 2 and so on.
  std::int64_t& next = context.state.values[keyLevelStatusNext];
  const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(next), it->second.size() - 1);
  ++next;
  return replyTo(command, {it->second[index]});
}

// The stored curve without its id word: header words 0 to 7, points from word 8.
std::optional<QpakPacket> answerCurrentCurve(const QpakPacket& command, SimContext& context) {
  const auto number = context.state.values.find(keyCurrentCurve);
  const std::int64_t curve = number == context.state.values.end() ? 0 : number->second;
  // One word fewer than kCurveWords, as the id is dropped: stored word 5, the source level, lands
  // at 4 and the first level, stored word 9, at 8. Longer curves are cut off here.
  std::vector<std::uint16_t> words(88, kNoValue);
  const auto it = context.state.blocks.find("curves.curve." + std::to_string(curve));
  if (it != context.state.blocks.end())
    for (std::size_t i = 1; i < it->second.size() && i - 1 < words.size(); ++i) words[i - 1] = it->second[i];
  // The 8 also locates the source level, four words earlier at word 4. In the gain display a level
  // of 9500 measured at 6000 answers 3500.
  showAsDisplayed(words, 8, context);
  return replyTo(command, std::move(words));
}

// Leveling the chamber leaves it levelled, whatever it was before.
std::optional<QpakPacket> answerStartLeveling(const QpakPacket& command, SimContext& context) {
  // A level status script stays in place and still answers first.
  context.state.values[keyLevelStatusNow] = kLevelled;
  return replyTo(command);
}

std::optional<QpakPacket> keepWord(const QpakPacket& command, SimContext& context, const char* key) {
  // The signed cast keeps negative words negative, 0xFFFF as -1; a command without data leaves the
  // last value standing.
  if (!command.data.empty()) context.state.values[key] = static_cast<std::int16_t>(command.data[0]);
  return replyTo(command);
}

}  // namespace

void installFittingMeasurement(InstrumentSimulator& simulator) {
  simulator.setHandler(u16(cmdReadLevelStatus), answerLevelStatus);
  simulator.setHandler(u16(cmdStartLeveling), answerStartLeveling);
  simulator.setHandler(u16(cmdReadCurrentCurve), answerCurrentCurve);
  simulator.setHandler(u16(cmdSetFrequency),
                       [](const QpakPacket& c, SimContext& ctx) { return keepWord(c, ctx, keyFrequency); });
  simulator.setHandler(u16(cmdSetSourceLevel),
                       [](const QpakPacket& c, SimContext& ctx) { return keepWord(c, ctx, keyLevel); });
}

// Rewinding the counter makes a new script start at its first word even after an earlier one was
// partly read.
void setLevelStatusScript(InstrumentSimulator& simulator, std::vector<std::int16_t> words) {
  simulator.withState([&](SimState& s) {
    s.blocks[blockLevelStatus] = std::vector<std::uint16_t>(words.begin(), words.end());
    s.values[keyLevelStatusNext] = 0;
  });
}

void setAnalyzerLevelled(InstrumentSimulator& simulator, bool levelled) {
  simulator.withState([&](SimState& s) { s.values[keyLevelStatusNow] = levelled ? kLevelled : kUnlevelled; });
}

void setCurrentCurveNumber(InstrumentSimulator& simulator, std::int16_t number) {
  simulator.withState([&](SimState& s) { s.values[keyCurrentCurve] = number; });
}

// Flattened to three words a point, in the order frequency, level, value, with no count or
// terminator.
void setPointTable(InstrumentSimulator& simulator, const std::vector<PointReading>& table) {
  std::vector<std::uint16_t> words;
  for (const PointReading& p : table) {
    words.push_back(u16(p.frequency));
    words.push_back(u16(p.levelHundredths));
    words.push_back(u16(p.value));
  }
  simulator.withState([&](SimState& s) { s.blocks[blockPointTable] = std::move(words); });
}

void setRecdCurveReadyAfterPresses(InstrumentSimulator& simulator, int presses, std::int16_t readyStatus) {
  simulator.withState([&](SimState& s) {
    s.blocks.erase("curves.statusScript");  // a scripted status would answer ahead of the panel's
    // The status starts one below ready for each press: ready 4 with 3 presses starts at 1.
    s.values["curves.status"] = readyStatus - presses;
    s.values["panel.key2.readyStatus"] = readyStatus;
  });
}

void serveRecdMeasurement(InstrumentSimulator& simulator, const ModelProfile& profile,
                          const std::vector<std::int16_t>& hundredths, int presses, std::int16_t levelHundredths) {
  constexpr std::int16_t kRecdCurve = 4;
  constexpr std::int16_t kRecdPointFormat = 0x0800;
  constexpr std::size_t kSourceLevelWord = 5;  // header word 4
  std::vector<std::int16_t> words(kCurveWords, static_cast<std::int16_t>(kNoValue));
  words[0] = kRecdCurve;
  words[1] = kRecdPointFormat;
  words[kSourceLevelWord] = levelHundredths;
  // Ten levels at most, in words 10 to 19; word 9 and any level not given stay absent.
  for (std::size_t i = 0; i < hundredths.size() && i < 10; ++i) words[10 + i] = hundredths[i];
  // Kept under the RECD state's own key, so an ordinary curve 4 is not overwritten and still
  // answers in other states.
  setCurveOfState(simulator, kRecdState, kRecdCurve, words);
  // A KL82 of version 220 counts its stages one lower.
  const std::int16_t ready = profile.modelCode == modelKL82 && profile.firmwareVersion == 220 ? 3 : 4;
  // These models advance on status reads, so `presses` is ignored: from 2, with ready at 4,
  // successive reads answer 2, 3, 4, 4.
  const bool stepsByItself = profile.modelCode == modelQ3K || profile.modelCode == modelQ5K;
  const int stages = stepsByItself ? 2 : presses;
  setOnEnteringState(simulator, kRecdState, "curves.status", ready - stages);
  // The 0 is written too, so a flag left by a self-stepping model does not carry over.
  setOnEnteringState(simulator, kRecdState, "curves.status.stepOnRead", stepsByItself ? 1 : 0);
  simulator.withState([&](SimState& s) { s.values["panel.key2.readyStatus"] = ready; });
}

void setSourceLevelByFrequency(InstrumentSimulator& simulator, const std::vector<LevelAtFrequency>& table) {
  std::vector<std::uint16_t> words;
  for (const LevelAtFrequency& p : table) {
    words.push_back(u16(p.frequency));
    words.push_back(u16(p.value));
  }
  simulator.withState([&](SimState& s) { s.blocks["panel.sourceLevelByFrequency"] = std::move(words); });
}

}  // namespace orvalis::sim
