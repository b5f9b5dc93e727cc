/*
 * Builds the simulator's test data blocks in memory and writes a block as a text file of decimal
 * words. writtenFixtureBlocks pairs each file name with its comment lines and the words from the
 * block builders. writeFixtureBlockFile turns comment and words into the form readTestDataFixture
 * reads back: '#' lines first, then the words. Neither calls the other, so the caller carries each
 * entry across.
 */
#include "coupler/ShippedTestBlocks.h"

#include <fstream>

#include "coupler/Ansi87TestBlock.h"
#include "coupler/Ansi92TestBlock.h"
#include "coupler/Ansi96TestBlock.h"
#include "coupler/IecJisTestBlocks.h"

namespace orvalis::sim {

namespace {
const char* const kBlockLines[] = {
    "The test data block a Yarvix analyzer holds after this test: 1001 words,",
    "word 0 first, decimal, as cmdReadTestData returns them."};

// The shared lines go in after the title, so `lines` must hold at least one entry: with an empty
// vector, begin() + 1 is past the end.
std::vector<std::string> commentOf(std::vector<std::string> lines) {
  lines.insert(lines.begin() + 1, std::begin(kBlockLines), std::end(kBlockLines));
  return lines;
}
}  // namespace

// The file names must match those in fixtureBlockFiles(), since installFixtureBlocks silently
// skips a listed file it does not find.
std::vector<WrittenFixtureBlock> writtenFixtureBlocks() {
  const std::vector<std::string> ansi87Lines = {
      "Word 2 is the test id (213), word 9 the aid type (1: AGC), words 14 and 104",
      "the two curve headers: the OSPL90 curve (64 points, HFA 105.5 dB SPL in word",
      "102) and the response at 60 dB SPL (reference test gain 35.25 dB in word 103);",
      "words 202 to 210 the input/output curve at 2000 Hz."};
  // Both entries carry the same block and description; only the title put in front differs.
  std::vector<std::string> ansi87 = ansi87Lines, acic = ansi87Lines;
  ansi87.insert(ansi87.begin(), "ANSI S3.22-1987 test of an AGC aid");
  acic.insert(acic.begin(), "ACIC sequence of an AGC aid");
  return {
      {"ansi87.words", commentOf(ansi87), ansi87TestBlock()},
      {"acic.words", commentOf(acic), ansi87TestBlock()},
      {"ansi96.words",
       commentOf({"ANSI S3.22-1996 test of an AGC aid",
                  "Word 2 is the test id (362), word 12 the reference test gain target (32.36 dB),",
                  "80-point curves at words 22 (OSPL90), 112 (response) and 281 (SPLITS), the",
                  "I/O curves at 250 to 4000 Hz from word 214, attack and release times in",
                  "words 263 to 272. The ANSI session reads it after the '96 and '03 sequences."}),
       ansi96TestBlock()},
      {"ansi92.words",
       commentOf({"ANSI S3.42-1992 test", "Word 2 is the test id (454), word 5 the NSPL90 (109.04 dB SPL), five",
                  "88-word curves from word 9, outputs at 50 to 90 dB SPL in words 449 to 453."}),
       ansi92TestBlock()},
      {"iec.words",
       commentOf({"IEC 118-7 test", "Word 2 is the test id (289), words 3 and 4 the reference and distortion",
                  "frequencies (1600 Hz), curve headers at words 9, 97 and 187 (OSPL90, full-on",
                  "gain with distortion, response), outputs at 50 to 90 dB SPL in words 278 to 286."}),
       iecFixtureBlock().words()},
      {"jis.words",
       commentOf({"JIS test", "Word 2 is the test id (291), word 3 the reference frequency (1000 Hz),",
                  "curve headers at words 9, 97 and 187 (OSPL90, full-on gain, response),",
                  "outputs at 50 to 90 dB SPL in words 280 to 288."}),
       jisFixtureBlock(false).words()},
      {"jis-kl86.words",
       commentOf({"JIS test of a KL86", "As jis.words, with the curves in the KL86's reverse block order:",
                  "the response curve at word 9, the OSPL90 curve at word 187."}),
       jisFixtureBlock(true).words()},
  };
}

// A comment entry must not contain a line break: the text after it would lack the '#' and be read
// as words. An existing file is overwritten.
bool writeFixtureBlockFile(const std::filesystem::path& path, const std::vector<std::string>& comment,
                           const std::vector<std::int16_t>& words) {
  std::ofstream out(path);
  if (!out) return false;
  for (const std::string& line : comment) out << "# " << line << '\n';
  // Sixteen words to a line, with the last word always ending its line: 1001 words make 62 full
  // lines and one of 9.
  for (std::size_t i = 0; i < words.size(); ++i) out << words[i] << (i % 16 == 15 || i + 1 == words.size() ? '\n' : ' ');
  // Closing flushes the buffer, so a write that fails only then still shows in the returned stream
  // state.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace orvalis::sim
