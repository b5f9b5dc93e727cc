// The QPAK framing shared by the driver, the simulator and the tests.
#include "driver/QpakWire.h"

#include <gtest/gtest.h>

namespace orvalis::qpak {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A packet is its code, the number of data words, the data and the sum, each a 16-bit word. The
// sum is taken over words, not bytes: 0x3B + 2 + 1 + 0 = 0x3E, whose complement 0xFFC1 goes out as
// C1 FF.
TEST(QpakWire, PacketsEncodeLowByteFirstWithTheComplementedSum) {
  EXPECT_EQ(encode({0x003C, {}}), (Bytes{0x3C, 0x00, 0x00, 0x00, 0xC3, 0xFF}));
  EXPECT_EQ(encode({0x003B, {1, 0}}), (Bytes{0x3B, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0xC1, 0xFF}));
  EXPECT_EQ(encode({0x001C, {5}}), (Bytes{0x1C, 0x00, 0x01, 0x00, 0x05, 0x00, 0xDD, 0xFF}));
  // The polls and the null packet follow the same rule.
  EXPECT_EQ(encode({0xFFFF, {}}), Bytes(pollBytes.begin(), pollBytes.end()));
  EXPECT_EQ(encode({0xFFFA, {}}), (Bytes{0xFA, 0xFF, 0x00, 0x00, 0x05, 0x00}));
  EXPECT_EQ(encode({0x7FFF, {}}), Bytes(nullPacketBytes.begin(), nullPacketBytes.end()));
}

TEST(QpakWire, ParseTellsCompleteBadAndTooLongPackets) {
  const Bytes reply = encode({0x001C, {5, 0xFFFA}});
  // Every shorter prefix of the ten bytes, the empty one included, asks for more input and is not
  // an error.
  for (std::size_t n = 0; n < reply.size(); ++n)
    EXPECT_EQ(parse(std::span(reply.data(), n), 100).status, ParseStatus::Incomplete) << n;

  Bytes withTail = reply;
  // The extra byte could begin the next packet, so consumed must stop at 10 of the 11 bytes.
  withTail.push_back(0xFF);
  ParseResult r = parse(withTail, 100);
  EXPECT_EQ(r.status, ParseStatus::Complete);
  EXPECT_EQ(r.consumed, reply.size());
  EXPECT_EQ(r.packet, (QpakPacket{0x001C, {5, 0xFFFA}}));

  Bytes bad = reply;
  bad.back() ^= 0x40;
  r = parse(bad, 100);
  EXPECT_EQ(r.status, ParseStatus::BadChecksum);
  EXPECT_EQ(r.packet.code, 0x001C);

  // The sum is right here, so only the 101st data word, one over the limit, can be the cause.
  EXPECT_EQ(parse(encode({0x0010, std::vector<std::uint16_t>(101, 0)}), 100).status, ParseStatus::TooLong);
}

}  // namespace
}  // namespace orvalis::qpak
