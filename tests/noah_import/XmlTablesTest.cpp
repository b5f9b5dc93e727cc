// The tables of the XML import: measurement conditions, point status texts,
// and the date and time texts.
#include <gtest/gtest.h>

#include "ImportFixture.h"
#include "noah/MeasCondFromXml.h"
#include "noah/XmlAidsAndDates.h"

namespace orvalis::testing {
namespace {

using namespace noahxml;
using namespace noahmodule;

// The field of the record an attribute of the cases below fills.
std::int32_t storedField(const TMeasCond& m, std::string_view attribute) {
  // The names are spelled as the attributes are, "SignalOuput1" included, because the lookup
  // compares whole strings. A new attribute in the cases below needs its own pair here.
  const std::pair<std::string_view, std::int32_t> fields[] = {
      {"SignalType1", m.SignalType1},       {"SignalType2", m.SignalType2},   {"SignalOuput1", m.SignalOuput1},
      {"SignalOuput2", m.SignalOuput2},     {"PresentType1", m.PresentType1}, {"PresentType2", m.PresentType2},
      {"TransType1", m.TransType1},         {"dBWeighting1", m.dBWeighting1}, {"Condition2", m.Condition2},
      {"TransCalStand2", m.TransCalStand2}, {"AUXParm1", m.AUXParm1},
  };
  for (const auto& [name, value] : fields)
    if (name == attribute) return value;
  // The failure is recorded without ending the test, so a value must still be returned; no case
  // expects -1, so the comparison in the caller fails as well.
  ADD_FAILURE() << "no field for " << attribute;
  return -1;
}

TEST(XmlTables, MeasurementConditionTexts) {
  struct Case {
    const char* attribute;
    const char* text;  // nullptr: attribute absent
    std::int32_t value;
  };
  // Texts match exactly, so case and spaces count: "user3" gives 23 but "User3" gives 0, and "
  // TDH39" with its leading space gives 0 where "TDH39" gives 2. A number is not taken as a code
  // either, as "2" gives 0. Both misspellings of the continuous presentation give 2.
  const Case cases[] = {
      {"SignalOuput1", "ACBin", 4},   {"SignalOuput1", "Unknown", 21}, {"SignalOuput2", "", 21},
      {"SignalOuput1", nullptr, 0},   {"PresentType1", "user3", 23},   {"PresentType1", "User3", 0},
      {"PresentType2", "Continuos", 2}, {"PresentType2", "Continous", 2}, {"SignalType1", "user2", 22},
      {"SignalType1", "User2", 0},    {"SignalType2", "UnKnown", 0},   {"TransType1", " TDH39", 0},
      {"TransType1", "tdh39", 0},     {"TransType1", "TDH39", 2},      {"TransType1", "2", 0},
      {"dBWeighting1", "SL", 5},      {"Condition2", "Aided", 3},      {"TransCalStand2", "ANSIS36_FFEQ", 11},
      {"AUXParm1", "BodyParts", 12},
  };
  for (const Case& c : cases) {
    // A null text has to be replaced before it is joined, since adding a null pointer to a
    // std::string is undefined.
    SCOPED_TRACE(std::string(c.attribute) + "=" + (c.text ? c.text : "(absent)"));
    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("MeasCond");
    if (c.text) element.append_attribute(c.attribute) = c.text;
    TMeasCond m = initMeasCond;
    // No case names SiSiParm1, so the 77 survives only if the reader writes into the record it is
    // given and does not reset it first.
    m.SiSiParm1 = 77;
    readMeasCondToAudSession(m, element);
    EXPECT_EQ(storedField(m, c.attribute), c.value);
    EXPECT_EQ(m.SiSiParm1, 77);  // fields without an attribute are not touched
  }
  // An element without attributes leaves the starting values alone, and these are not all zero:
  // WarbleModFreq1 starts as kNoValue.
  pugi::xml_document doc;
  TMeasCond m = initMeasCond;
  readMeasCondToAudSession(m, doc.append_child("MeasCond"));
  EXPECT_EQ(m.SignalType1, 0);
  EXPECT_EQ(m.Condition2, 0);
  EXPECT_EQ(m.WarbleModFreq1, kNoValue);
}

TEST_F(ImportFixture, PointStatusTextsAndPointRules) {
  // MeasCond is the first child of the threshold audiogram, so its six points land in Curve[0] to
  // Curve[5] in file order.
  const std::string file = writeExport("points.xml", R"(<CLIENTS><CLIENT ClientNo="1" FirstName="P" LastName="Q"><S><SESSION>
    <ACTION DataTypeCode="1" DataFmtCodeStd="200"><Audiogram2xx>
      <ToneTHRAudiogram><MeasCond SignalOuput1="ACL"/>
        <TonePoint Freq1="250" Intensity1="100" Status="NoResponse"/>
        <TonePoint Freq1="500" Intensity1="100" Status="noresponse"/>
        <TonePoint Freq1="750" Intensity1="100"/>
        <TonePoint Freq1="1000" Intensity1="100" Status="User2"/>
        <TonePoint Intensity1="100"/>
        <TonePoint Freq1="2000" Freq2="2000" Intensity2="300" Status="NoResponse"/>
      </ToneTHRAudiogram>
      <ToneUCLAudiogram><TonePoint Freq1="9"/><TonePoint Freq1="1000" Freq2="1000" Intensity2="300" Status="NoResponse"/></ToneUCLAudiogram>
    </Audiogram2xx></ACTION></SESSION></S></CLIENT></CLIENTS>)");
  ClientCheckList list;
  listXmlFile(list, file);
  import(list);
  const TAudioSession200& r = importAudioRecord();
  const auto& t = r.ToneTHRAudiogram[0].Curve;
  EXPECT_EQ(t[0].Status, ps_NoResponse);
  // A status text that matches nothing gives ps_NoStatus, while a missing attribute, as on the
  // next point, gives ps_UnKnown. Here "User2" is matched with its capital, unlike in the
  // measurement conditions.
  EXPECT_EQ(t[1].Status, ps_NoStatus);
  EXPECT_EQ(t[2].Status, ps_UnKnown);
  EXPECT_EQ(t[3].Status, ps_user2);
  // Without Freq1 the point's Intensity1 of 100 is dropped too, yet the point still uses up its
  // slot, so the 2000 Hz point follows at index 5.
  EXPECT_EQ(t[4], (TTonePoint{kNoValue, kNoValue, kNoValue, kNoValue, static_cast<EnTPointStatus>(kNoValue)}));
  // In a threshold audiogram a missing Intensity1 does not stop the reading: the second frequency,
  // its level and the status still arrive.
  EXPECT_EQ(t[5], (TTonePoint{2000, kNoValue, 2000, 300, ps_NoResponse}));
  // A UCL point without Intensity1 ends there; the first child is never a point.
  const auto& u = r.ToneUCLAudiogram[0];
  // This audiogram has no MeasCond, so the point with Freq1="9" stands in the first child's place
  // and is passed over. The conditions keep their initial values, and Curve[0] holds the 1000 Hz
  // point.
  EXPECT_EQ(u.measCond, initMeasCond);
  // Freq2 is filled although Intensity1 is missing, but Intensity2 and Status are not, so the 300
  // and "NoResponse" of the file are lost.
  EXPECT_EQ(u.Curve[0], (TTonePoint{1000, kNoValue, 1000, kNoValue, static_cast<EnTPointStatus>(kNoValue)}));
}

TEST_F(ImportFixture, DatesAndTimesOfTheExport) {
  EXPECT_EQ(xmlDateText("19500412"), (LocalDateTime{1950, 4, 12, 0, 0, 0, 0}));
  // The date reader drops the time, so 14:30 becomes midnight; the time reader below takes the
  // hour from the same text.
  EXPECT_EQ(xmlDateText("20040315 14:30:00"), (LocalDateTime{2004, 3, 15, 0, 0, 0, 0}));
  // Eight digits are not enough: 31 February is no calendar day and gives no value.
  EXPECT_FALSE(xmlDateText("20040231"));
  EXPECT_FALSE(xmlDateText("2004"));
  EXPECT_EQ(xmlTimeText("20040315 14:30:00")->hour, 14);
  EXPECT_FALSE(xmlTimeText(""));
  EXPECT_FALSE(xmlTimeText("25:00:00"));
  // The shown date follows the shell's format, so it is set here to make the expected text
  // independent of the default.
  shellState().generalDateFormat = "dd/mm/yyyy";
  EXPECT_EQ(shownXmlDate(xmlDateText("20040315")), "15/03/2004");
}

}  // namespace
}  // namespace orvalis::testing
