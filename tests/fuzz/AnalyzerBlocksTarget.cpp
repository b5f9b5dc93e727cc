// What an analyzer sends as a test's results, whatever its words hold: the
// 1001-word test data block of a coupler test (ANSI S3.22-1987 and ACIC,
// -1996, S3.42-1992, IEC and JIS) with the curve headers in it, the ANSI
// session's settings, result and battery replies, and the directional test's
// curve blocks. The first byte picks the reader and the second the
// analyzer; the rest are the words, low byte first. A reader may refuse a
// block with its verdict or its own numbered error ("Subscript out of
// range"), never read outside the words nor fail any other way.
#include "FuzzTarget.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "coupler/Ansi87Capture.h"
#include "coupler/CouplerTestState.h"
#include "coupler/CouplerWindowModels.h"
#include "coupler/CurveHeaderDecoder.h"
#include "coupler/ansi92/Ansi92Capture.h"
#include "coupler/ansi96/Ansi96Capture.h"
#include "coupler/ansisession/AnsiResultDecoding.h"
#include "coupler/directional/PolarMeasurement.h"
#include "coupler/iecjis/IecJisCapture.h"
#include "link/InstrumentModels.h"
#include "shell/helpers/NumberedError.h"

namespace {

using namespace orvalis;
using namespace orvalis::ansi96;
using namespace orvalis::iecjis;
using namespace orvalis::ansi92;
using namespace orvalis::directional;

constexpr std::int16_t kModels[] = {modelNone, modelQ9K, modelKL82, modelKL86, modelQ3K, modelQ2K, modelQ5K};

std::vector<std::int16_t> wordsOf(std::span<const std::uint8_t> bytes) {
  std::vector<std::int16_t> words(bytes.size() / 2);
  for (std::size_t i = 0; i < words.size(); ++i)
    words[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return words;
}

// The test data block as the capture holds it: the words read, the rest of
// the block as the reply buffer left it (zeros here).
AnalyzerTestData blockOf(const std::vector<std::int16_t>& words) {
  AnalyzerTestData block{};
  std::copy_n(words.begin(), std::min(words.size(), block.size()), block.begin());
  return block;
}

ansi92::BatteryReading batteryReply() { return {1.2f, 13.0f}; }
std::optional<int> levelSetting() { return 50; }

void readCouplerBlock(int reader, std::int16_t model, const std::vector<std::int16_t>& words) {
  const AnalyzerTestData block = blockOf(words);
  switch (reader) {
    case 0:
    case 1: {
      Ansi87Inputs inputs;
      inputs.testState = reader == 0 ? testStateAnsi87 : testStateAcic;
      inputs.analyzerModel = model;
      CurveTables tables;
      CouplerTestWindowModel testWindow;
      TestDataWindowModel dataWindow;
      (void)decodeAnsi87Block(block, inputs, tables, testWindow, dataWindow);
      break;
    }
    case 2: {
      Ansi96Capture capture;
      (void)decodeAnsi96Block(block, model, capture);
      break;
    }
    case 3:
    case 4: {
      IecJisCapture capture;
      (void)decodeIecJisBlock(block, reader == 3 ? testStateIec : testStateJis, model, capture);
      break;
    }
    case 5: {
      if (!ansi92BlockAccepted(block, model)) break;
      Ansi92Exchanges exchanges;
      exchanges.analyzerModel = model;
      exchanges.readBattery = &batteryReply;
      exchanges.readLevelSetting = &levelSetting;
      Ansi92Capture capture;
      decodeAnsi92Block(block, exchanges, capture);
      break;
    }
  }
}

void readCurveHeader(std::int16_t model, const std::vector<std::int16_t>& words) {
  if (words.size() < 3) return;
  CurveTables tables;
  CurveDecodeContext context{tables};
  context.testState = words[0] & 0x0F;
  context.analyzerModel = model;
  context.readLevelSetting = &levelSetting;
  std::array<double, 3> targets{65, 70, 75};
  context.realEarTargetLevels = &targets;
  const std::vector<std::int16_t> block(words.begin() + 3, words.end());
  decodeCurveHeader(context, TestDataWords(block), words[1], static_cast<std::int16_t>(words[2] & 0x1F),
                    static_cast<std::uint8_t>((words[2] >> 5) & 3), static_cast<std::uint8_t>(words[2] >> 8),
                    static_cast<std::int16_t>(words[0] >> 4));
}

void readAnsiSession(std::int16_t model, const std::vector<std::int16_t>& words) {
  ansi::AnsiTestSettings settings;
  ansi::AnsiMeasuredValues values;
  const std::int32_t ansiType = words.empty() ? ansi::ansi1996 : 1 + (words[0] & 3) % 3;
  std::array<std::int16_t, 16> settingWords{};
  std::copy_n(words.begin(), std::min<std::size_t>(words.size(), 16), settingWords.begin());
  ansi::decodeAnsiTestSettings(ansiType, settingWords, settings);
  if (words.size() >= 2) ansi::decodeBatteryReply(model, words[0], words[1], settings);
  std::vector<std::int16_t> block(words);
  if (block.size() < static_cast<std::size_t>(ansi::resultBlockWordsNeeded)) block.resize(ansi::resultBlockWordsNeeded);
  ansi::decodeAnsiResultBlock(block, ansiType, model, values, settings);
}

void readPolarBlocks(const std::vector<std::int16_t>& words) {
  if (words.empty()) return;
  PolarTestSession session;
  const std::vector<std::int16_t> rest(words.begin() + 1, words.end());
  for (int n = 1; n <= kPolarCurves; ++n) applyCurveSettingsReply(session, n, rest);
  const int curve = (words[0] & 0xFF) % kPolarCurves;
  switch ((words[0] >> 8) & 3) {
    case 0: decodeOutputBlock(session, curve, rest); break;
    case 1: decodeAngleBlock(session, curve, rest, false); break;
    case 2: decodeAngleBlock(session, curve, rest, true); break;
    default: decodeDifferenceBlock(session, curve, rest); break;
  }
}

}  // namespace

ORVALIS_FUZZ_TARGET(analyzer_blocks) {
  if (bytes.size() < 2) return;
  const int reader = bytes[0] % 9;
  const std::int16_t model = kModels[bytes[1] % std::size(kModels)];
  const std::vector<std::int16_t> words = wordsOf(bytes.subspan(2));
  // The capture windows show a reader's own error in their box; a refused
  // block is a verdict. Neither is a fault of the reader; anything else is.
  try {
    if (reader <= 5) readCouplerBlock(reader, model, words);
    else if (reader == 6) readCurveHeader(model, words);
    else if (reader == 7) readAnsiSession(model, words);
    else readPolarBlocks(words);
  } catch (const orvalis::NumberedError&) {
  }
}
