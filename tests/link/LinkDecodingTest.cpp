// The link's decoding rules that need no instrument: baud codes, the meaning
// of identification replies, installed tests, serial numbers, label words.
#include <gtest/gtest.h>

#include <array>

#include "link/AnalyzerLabel.h"
#include "link/BaudCodes.h"
#include "link/InstrumentCommands.h"
#include "link/InstrumentIdentity.h"
#include "link/LinkErrors.h"
#include "noah/NoahConv.h"

using namespace orvalis;

namespace {

using Reply = std::array<std::int16_t, identifyReplyWords>;

// Every word not named here stays zero, and the marker defaults to noValueWord so that a plain
// call does not claim to be a Q5K. The Q5K has no model word of its own in these tests:
// identifyReply(modelQ3K, 140, modelQ5K) has the Q3K's model word, and only the marker makes it
// decode as modelQ5K.
Reply identifyReply(std::int16_t model, std::int16_t version, std::int16_t marker = noValueWord,
                    std::int16_t w1 = 0, std::int16_t w2 = 0) {
  Reply r{};
  r[identifyVersionWord] = version;
  r[identifyTestBitsWord1] = w1;
  r[identifyTestBitsWord2] = w2;
  r[identifyModelWord] = model;
  r[identifyQ5KMarkerWord] = marker;
  return r;
}

TEST(LinkBaudCodes, CodesAndRatesAgreeWithTheLine) {
  // 163 and 195 are 2400 and 4800 bit/s, as older settings files hold them.
  EXPECT_EQ(getBaudFromCode(163), 2400);
  EXPECT_EQ(getBaudFromCode(195), 4800);
  EXPECT_EQ(getBaudFromCode(67), 38400);
  // Reading and writing a code are not inverse: 5 reads as 9600, while 9600 is written as 227.
  // Likewise 163 reads as 2400, but 2400 is written as 227.
  EXPECT_EQ(getBaudFromCode(5), 9600);
  // A line is never set below 9600; a rate the table cannot name (a search
  // that settled at 230400) is kept as 227.
  struct Case { std::int32_t rate, code; } cases[] = {
      {1200, 227}, {2400, 227}, {4800, 227}, {9600, 227}, {9601, 3}, {19200, 3}, {28800, 35}, {38400, 67},
      {57600, 99}, {115200, 131}, {230400, 227}, {460800, 227},
  };
  // 9601 takes 3, the code of 19200, while 9600 itself still takes 227, so the limit between the
  // two codes belongs to the lower rate.
  for (const Case& c : cases) EXPECT_EQ(lineCodeForRate(c.rate), c.code) << c.rate;
}

TEST(LinkCatalogue, WordCountsAndReplies) {
  // This check must be fatal, as the next line dereferences the result.
  ASSERT_TRUE(findCommand(cmdSetState));
  EXPECT_TRUE(findCommand(cmdSetState)->acceptsDataWords(2));
  // 112 words are eight label lines of 14 words each, the layout that packLabelWords produces.
  EXPECT_TRUE(findCommand(cmdWriteLabel)->acceptsDataWords(112));
  EXPECT_TRUE(findCommand(cmdWriteCurveData)->acceptsDataWords(89));
  EXPECT_EQ(findCommand(cmdReadState)->reply, ReplyUse::Read);
  EXPECT_EQ(findCommand(cmdAudReadStatus)->device, Device::Audiometer);
  // A code outside the catalogue gives a result that tests as false, so callers have to check it
  // before use.
  EXPECT_FALSE(findCommand(3));
  EXPECT_FALSE(instrumentReplies(cmdSync));
  EXPECT_TRUE(instrumentReplies(cmdReset));
}

// Each reply is judged twice, once per kind of search. An instrument of the other kind is reported
// by a result of its own and keeps its model, so a search can tell it from a port with nothing
// usable. The Q9K rows sit on either side of its version limit: 2 counts, 1 does not.
TEST(LinkIdentifyReplies, VerdictsForAnalyzerAndAudiometerSearches) {
  struct Case {
    Reply reply;
    LinkErrorCode analyzerResult;
    InstrumentModelCode analyzerModel;
    // Only the AU47 and AU49 give linkOk here. The unsupported audiometer is linkNotIdentified in
    // this search but linkAudiometerFound in the analyzer search, and it keeps its model code in
    // both.
    LinkErrorCode audiometerResult;
    InstrumentModelCode audiometerModel;
  } cases[] = {
      {identifyReply(modelQ9K, 2), linkOk, modelQ9K, linkAnalyzerFound, modelQ9K},
      {identifyReply(modelQ9K, 1), linkNotIdentified, modelNone, linkNotIdentified, modelNone},
      {identifyReply(modelKL82, 250), linkOk, modelKL82, linkAnalyzerFound, modelKL82},
      {identifyReply(modelKL86, 100), linkOk, modelKL86, linkAnalyzerFound, modelKL86},
      {identifyReply(modelQ3K, 140), linkOk, modelQ3K, linkAnalyzerFound, modelQ3K},
      {identifyReply(modelQ3K, 140, modelQ5K), linkOk, modelQ5K, linkAnalyzerFound, modelQ5K},
      {identifyReply(modelAU47, 10), linkAudiometerFound, modelAU47, linkOk, modelAU47},
      {identifyReply(modelAU49, 10), linkAudiometerFound, modelAU49, linkOk, modelAU49},
      {identifyReply(modelUnsupportedAudiometer, 10), linkAudiometerFound, modelUnsupportedAudiometer,
       linkNotIdentified, modelUnsupportedAudiometer},
      {identifyReply(77, 10), linkNotIdentified, modelNone, linkNotIdentified, modelNone},
      // The crest-factor-10 codes have no model of their own in the identification.
      {identifyReply(modelCrest10A, 10), linkNotIdentified, modelNone, linkNotIdentified, modelNone},
      {identifyReply(modelCrest10B, 10), linkNotIdentified, modelNone, linkNotIdentified, modelNone},
  };
  for (const Case& c : cases) {
    // The second argument picks the search: false looks for an analyzer, true for an audiometer.
    const IdentifyVerdict a = classifyIdentifyReply(c.reply, false);
    const IdentifyVerdict b = classifyIdentifyReply(c.reply, true);
    // The message shows the model word alone, which the two Q9K rows share, as do the Q3K and Q5K
    // rows. The version or the marker tells them apart.
    EXPECT_EQ(a.result, c.analyzerResult) << c.reply[identifyModelWord];
    EXPECT_EQ(a.model, c.analyzerModel) << c.reply[identifyModelWord];
    EXPECT_EQ(b.result, c.audiometerResult) << c.reply[identifyModelWord];
    EXPECT_EQ(b.model, c.audiometerModel) << c.reply[identifyModelWord];
  }
}

TEST(LinkIdentifyReplies, LabelsPerModelAndStyle) {
  struct Case {
    Reply reply;
    // The unsupported audiometer decodes to modelNone here, although classifyIdentifyReply keeps
    // its code.
    InstrumentModelCode model;
    // Trailing blanks are part of the expected text, since the label is shown to the operator with
    // more words after it. The KL86 label has none, unlike its neighbours.
    const char* find;
    // This style names the audiometer's model, where the Find style says just "Yarvix Audiometer
    // ".
    const char* options;
    const char* shortLabel;
  } cases[] = {
      {identifyReply(modelQ9K, 5), modelQ9K, "Yarvix Q9K ", "Yarvix Q9K ", "Yarvix Q9K"},
      {identifyReply(modelQ9K, 1), modelNone, "No Instrument ", "No Instrument ", "No Instrument"},
      {identifyReply(modelQ2K, 5), modelQ2K, "Yarvix Q2K Analyzer ", "Yarvix Q2K Analyzer ", "Yarvix Q2K"},
      {identifyReply(modelKL82, 5), modelKL82, "Yarvix KL82 Analyzer ", "Yarvix KL82 Analyzer ", "Yarvix KL82"},
      {identifyReply(modelKL86, 5), modelKL86, "Yarvix KL86 Analyzer", "Yarvix KL86 Analyzer", "Yarvix KL86"},
      {identifyReply(modelAU47, 5), modelAU47, "Yarvix Audiometer ", "Yarvix AU47 Audiometer ", "Yarvix AU47"},
      {identifyReply(modelAU49, 5), modelAU49, "Yarvix Audiometer ", "Yarvix AU49 Audiometer ", "Yarvix AU49"},
      {identifyReply(modelQ3K, 5), modelQ3K, "Yarvix Q3K Analyzer ", "Yarvix Q3K Analyzer ", "Yarvix Q3K"},
      {identifyReply(modelQ3K, 5, modelQ5K), modelQ5K, "Yarvix Q5K Analyzer ", "Yarvix Q5K Analyzer ",
       "Yarvix Q5K"},
      {identifyReply(modelUnsupportedAudiometer, 5), modelNone, "No instruments found", "No instruments found",
       "No instrument"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodePortIdentity(c.reply, PortLabelStyle::Find).label, c.find);
    EXPECT_EQ(decodePortIdentity(c.reply, PortLabelStyle::Options).label, c.options);
    EXPECT_EQ(decodePortIdentity(c.reply, PortLabelStyle::Short).label, c.shortLabel);
    EXPECT_EQ(decodePortIdentity(c.reply, PortLabelStyle::Find).model, c.model);
  }
  EXPECT_EQ(getInstrumentModelName(modelUnsupportedAudiometer), "Unknown");
  EXPECT_EQ(getInstrumentModelName(modelQ5K), "Yarvix Q5K");
  EXPECT_EQ(getInstrumentModelName(modelCrest10A), "Unknown");
  EXPECT_EQ(getInstrumentModelName(modelCrest10B), "Unknown");
  // A Q9K that is too old and a working analyzer both fail the audiometer check, but with
  // different texts.
  EXPECT_EQ(audiometerCheckName(identifyReply(modelQ9K, 1)), "No Instrument ");
  EXPECT_EQ(audiometerCheckName(identifyReply(modelKL82, 300)), "No instruments found");
  EXPECT_EQ(audiometerCheckName(identifyReply(modelAU49, 3)), "Yarvix Audiometer ");
}

// Model and version must be set before decoding, because the same bits mean different tests for
// different models and versions.
AnalyzerInfo installed(InstrumentModelCode model, int version, std::int16_t w1, std::int16_t w2) {
  AnalyzerInfo info;
  info.modelCode = model;
  info.version = version;
  decodeInstalledTests(info, w1, w2);
  return info;
}

TEST(LinkInstalledTests, FlagsByModel) {
  // Q3K and Q5K: one bit stands for all four ANSI tests, whatever W1 says.
  for (InstrumentModelCode model : {modelQ3K, modelQ5K}) {
    const AnalyzerInfo on = installed(model, 150, 0, 0x0002);
    EXPECT_TRUE(on.ansi87 && on.ansi92 && on.ansi96 && on.ansi03);
    // All of W1 is set and W2 holds only its lowest bit, which shows that 0x0002 in W2 alone
    // decides. The cast keeps the bit pattern, as 0xFFFF is beyond the range of a signed 16-bit
    // word.
    const AnalyzerInfo off = installed(model, 150, static_cast<std::int16_t>(0xFFFF), 0x0001);
    EXPECT_FALSE(off.ansi87 || off.ansi92 || off.ansi96 || off.ansi03);
    // IEC, JIS and CIC are on even though the ANSI bit is clear.
    EXPECT_TRUE(off.iec && off.jis && off.cic);
  }
  // KL82 up to version 300 reads ANSI 87 from W1; later versions read ANSI 03 from W2.
  const AnalyzerInfo old82 = installed(modelKL82, 300, 0x0001, 0x0022);
  EXPECT_TRUE(old82.ansi87);
  EXPECT_TRUE(old82.ansi92);
  EXPECT_FALSE(old82.ansi03);
  // The words are the same as for version 300, so the version alone causes the differences. The W1
  // bit that gave ANSI 87 is still set but no longer counts.
  const AnalyzerInfo new82 = installed(modelKL82, 301, 0x0001, 0x0022);
  EXPECT_FALSE(new82.ansi87);
  EXPECT_FALSE(new82.ansi92);
  EXPECT_TRUE(new82.ansi03);
  EXPECT_TRUE(new82.ansi96);
  // KL86: ANSI 92 and 03 follow either of the two bits.
  EXPECT_FALSE(installed(modelKL86, 10, 0, 0).ansi92);
  EXPECT_TRUE(installed(modelKL86, 10, 0x0001, 0).ansi03);
  EXPECT_TRUE(installed(modelKL86, 10, 0, 0x0002).ansi92);
  // An audiometer gets no ANSI flag.
  const AnalyzerInfo au = installed(modelAU47, 10, static_cast<std::int16_t>(0xFFFF), static_cast<std::int16_t>(0xFFFF));
  EXPECT_FALSE(au.ansi87 || au.ansi92 || au.ansi96 || au.ansi03);
  EXPECT_TRUE(au.iec && au.cic && au.jis);
}

// The serial number is eight characters in words 5 to 8, two to a word with the high byte first.
// Here Y X, 1 2, and 3 with a zero byte are followed by noValueWord; the zero byte and the missing
// word become three blanks, giving "YX123   ".
TEST(LinkSerialNumber, TextFromWordsByModelAndVersion) {
  std::array<std::int16_t, 9> reply{};
  reply[5] = noah::byteToInt('Y', 'X');
  reply[6] = noah::byteToInt('1', '2');
  reply[7] = noah::byteToInt('3', 0);
  reply[8] = noValueWord;
  // A KL82 below version 300, and a KL86 even at version 900, give eight blanks whatever the words
  // hold, so the length stays the same.
  EXPECT_EQ(serialTextFromReply(reply, modelKL82, 299), "        ");
  EXPECT_EQ(serialTextFromReply(reply, modelKL82, 300), "YX123   ");
  EXPECT_EQ(serialTextFromReply(reply, modelQ5K, 1), "YX123   ");
  EXPECT_EQ(serialTextFromReply(reply, modelKL86, 900), "        ");

  // Bytes above 0x7E keep their letters of the code page; a byte the page has
  // no character for, and a control code, are blanks.
  reply[5] = noah::byteToInt(0xC9, 0xE9);  // É é
  reply[6] = noah::byteToInt(0x80, 0x8A);  // € Š
  reply[7] = noah::byteToInt(0x81, 0xFF);  // (none) ÿ
  reply[8] = noah::byteToInt(0x0A, 0x7F);  // line feed, delete
  EXPECT_EQ(serialTextFromReply(reply, modelQ3K, 1), "Éé€Š ÿ  ");
}

TEST(LinkNoahConv, WordAndBytesAreInverse) {
  // The negative values have the top bit set: -1 is 0xFFFF and -32768 is 0x8000. They would come
  // back wrong if a low byte were sign-extended into the high one.
  for (int w : {0, 1, 0x4142, 0x7FFF, -1, -32768}) {
    const auto [high, low] = noah::intToByte(static_cast<std::int16_t>(w));
    EXPECT_EQ(noah::byteToInt(high, low), static_cast<std::int16_t>(w));
  }
  // The round trip would also pass if both functions swapped the bytes, so this fixes the order:
  // the high byte comes first.
  EXPECT_EQ(noah::intToByte(0x4142).first, 0x41);
}

TEST(LinkLabelWords, PacksTwentySixCharactersPerLine) {
  LabelLines lines;
  lines[0] = "AB";
  lines[1] = "123456789012345678901234567";  // 27 characters: the last is not sent
  const LabelWords words = packLabelWords(lines);
  // Label words carry the earlier character in the low byte, the reverse of the serial number's
  // order.
  EXPECT_EQ(words[0], noah::byteToInt('B', 'A'));
  for (int k = 1; k < 13; ++k) EXPECT_EQ(words[static_cast<std::size_t>(k)], noah::byteToInt(' ', ' '));
  // Thirteen words hold the 26 characters and a zero word closes the line, so line n starts at
  // word 14 * n.
  EXPECT_EQ(words[13], 0);
  EXPECT_EQ(words[14], noah::byteToInt('2', '1'));
  // Word 26 is 14 + 12, the last text word of the second line, with characters 25 and 26. The 27th
  // would have fallen into word 27, which has to stay the closing zero.
  EXPECT_EQ(words[26], noah::byteToInt('6', '5'));
  EXPECT_EQ(words[27], 0);
  // A line left empty goes out as blanks.
  EXPECT_EQ(words[7 * 14], noah::byteToInt(' ', ' '));
}

TEST(LinkErrorCodes, RetryRule) {
  // Not every failure is worth a repeat: linkNotReady and linkNotAcknowledged are final, whereas
  // linkNoReply and linkInstrumentRefused below are tried again.
  for (LinkErrorCode code : {linkOk, linkPortOpenFailed, linkNotOpen, linkNotReady, linkNotAcknowledged})
    EXPECT_FALSE(shouldRetryLinkError(code)) << code;
  for (LinkErrorCode code : {linkNoPoll, linkTransmitRefused, linkNoReply, linkExchangeFailed, linkInstrumentRefused,
                             linkBaudSearchFailed})
    EXPECT_TRUE(shouldRetryLinkError(code)) << code;
}

}  // namespace
