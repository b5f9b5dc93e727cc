// An export whose audiograms all bear one moment, as one made the day an
// office moved its records into NOAH dates them, imported as one whose
// audiograms each have a day of their own: each audiogram is held once,
// imported again nothing is added, and the links an earlier version kept
// (the moment and place alone, which every client's audiograms of one
// moment shared) are found under their client and kept anew.
#include <algorithm>

#include "ImportFixture.h"
#include "support/XmlExportOfWholeClients.h"

namespace orvalis::testing {
namespace {

constexpr int kCrowdedClients = 20, kAudiograms = 6;

class CrowdedAudiogramsTest : public ImportFixture, public ::testing::WithParamInterface<bool> {
 protected:
  noahxml::ImportOutcome importAll(const std::string& file) {
    noahxml::ClientCheckList list;
    noahxml::listXmlFile(list, file);
    return import(list);
  }
  // Every audiogram the office holds, by its client and values, sorted.
  std::vector<std::string> audiograms() {
    std::vector<std::string> lines;
    for (const jet::Row& row : db()->query(
             "SELECT c.CliNo || ' ' || IFNULL(t.TstDate, '-') || ' ' || IFNULL(t.TstTime, '-') || ' ' || "
             "IFNULL((SELECT group_concat(d.CurDatXVal || ':' || d.CurDatYVal, ',') FROM CurveParam p JOIN CurveData d "
             "USING (CurCode) WHERE p.TstCode = t.TstCode), '') FROM Test t JOIN Client c USING (CliCode) WHERE "
             "t.TstDel = 0"))
      lines.push_back(row.at(0).asText());
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

TEST_P(CrowdedAudiogramsTest, EachAudiogramIsHeldOnceAndFoundAgainByItsLink) {
  const std::string file = writeExport("crowded.xml", xmlExportOfAudiograms(kCrowdedClients, kAudiograms, GetParam()));
  const auto first = importAll(file);
  ASSERT_TRUE(first.completed);
  EXPECT_EQ(first.audiogramsStored, kCrowdedClients * kAudiograms);
  const std::vector<std::string> held = audiograms();
  ASSERT_EQ(held.size(), static_cast<std::size_t>(kCrowdedClients * kAudiograms));
  // Each client's link keys are its own.
  EXPECT_EQ(db()->scalar("SELECT COUNT(DISTINCT SrcKey) FROM CopiedRecords WHERE SrcTable = 'Audiogram'").asInteger(),
            kCrowdedClients * kAudiograms);

  const auto again = importAll(file);
  EXPECT_EQ(again.audiogramsStored, 0);
  EXPECT_EQ(again.audiogramsHeld, kCrowdedClients * kAudiograms);
  EXPECT_EQ(audiograms(), held);

  // The links as an earlier version kept them: the moment and place alone.
  db()->execute("UPDATE CopiedRecords SET SrcKey = substr(SrcKey, length(SrcClient) + 2) WHERE SrcTable = "
                "'Audiogram'");
  const auto former = importAll(file);
  EXPECT_EQ(former.audiogramsStored, 0);
  EXPECT_EQ(former.audiogramsHeld, kCrowdedClients * kAudiograms);
  EXPECT_EQ(audiograms(), held);
  EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM CopiedRecords WHERE SrcTable = 'Audiogram' AND SrcKey = SrcClient || "
                         "'|' || substr(SrcKey, length(SrcClient) + 2)")
                .asInteger(),
            kCrowdedClients * kAudiograms);
  EXPECT_EQ(db()->scalar("SELECT COUNT(*) FROM CopiedRecords WHERE SrcTable = 'Audiogram'").asInteger(),
            kCrowdedClients * kAudiograms);
}

INSTANTIATE_TEST_SUITE_P(Moments, CrowdedAudiogramsTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("OneMoment") : std::string("DaysOfTheirOwn");
                         });

}  // namespace
}  // namespace orvalis::testing
