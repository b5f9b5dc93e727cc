// A format-200 record written as NOAH writes an audiogram action into its
// XML export (conditions as member names, points as attributes), for one
// client, Ann Lee (ClientNo 1001): what the XML import reads.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "mapping/AudioSession200.h"
#include "mapping/ResetTemplates.h"

namespace orvalis::testing {

namespace noahexport {

using namespace noahmodule;

// Member names as a NOAH export writes them, by the values they stand for.
using Names = std::vector<std::pair<std::int32_t, const char*>>;
// These tables hold part of the possible values. A new row in the table of audiograms that uses
// another value needs its name added here, or named() fails the test.
inline const Names kSignals{{0, "UnKnown"}, {1, "NoSignal"}, {2, "Tone"}, {3, "Warble"}, {4, "NBN"}, {5, "SN"}, {6, "WN"},
                     {7, "PN"},      {8, "AUX"},      {9, "MIC"},  {21, "user1"}, {22, "user2"}, {23, "user3"}};
inline const Names kOutputs{{1, "NoSignalOutput"}, {2, "ACL"},  {3, "ACR"},  {4, "ACBin"}, {5, "BCL"},   {6, "BCR"},
                     {7, "BCBin"},          {8, "FFL"},  {9, "FFR"},  {10, "FFBin"}, {11, "IPL"}, {12, "IPR"},
                     {13, "IPBin"},         {21, "User1"}, {22, "User2"}, {23, "User3"}};
inline const Names kAuxParms{{0, "Unknown"}, {1, "NoAUXParm"}, {2, "MonoSyllabicWords"}, {3, "MultiSyllabicWords"},
                      {8, "SpondaicWords"}, {21, "User1"}};
inline const Names kConditions{{0, "Unknown"}, {1, "NoCondition"}, {2, "UnAided"}, {3, "Aided"}, {21, "User1"}};
inline const Names kPresentTypes{{0, "Unknown"}, {1, "NoPresentType"}, {2, "Continous"}, {3, "Pulse"}, {21, "User1"}};
// The numbers have gaps, here from 2 to 7, so a name is found by comparing values and not by its
// position.
inline const Names kTransTypes{{0, "Unknown"}, {1, "NoTransType"}, {2, "TDH39"}, {7, "B71"}, {21, "User1"}};
inline const Names kCalStands{{0, "Unknown"}, {1, "NoTransCalStand"}, {2, "ISO389"}, {21, "User1"}};
inline const Names kWeightings{{0, "Unknown"}, {1, "NodBWeighting"}, {2, "HTL"}, {3, "SPL"}, {5, "SL"}, {21, "User1"}};
inline const Names kStatuses{{0, "UnKnown"},      {1, "NoStatus"},   {2, "AlwaysResponse"}, {3, "NoResponse"},
                      {4, "NotMeasurable"}, {5, "DidNotTest"}, {6, "CouldNotTest"},   {21, "User1"}};

// A value without a name fails the running test but does not stop it: the attribute is left out
// and the rest of the XML is still built. The message gives the attribute and the number to add.
inline void named(std::string& xml, const char* attribute, std::int32_t value, const Names& names) {
  for (const auto& [v, name] : names)
    if (v == value) {
      xml += std::string(" ") + attribute + "=\"" + name + "\"";
      return;
    }
  ADD_FAILURE() << attribute << " " << value << " has no name in the export";
}

// A field at kNoValue is left out, while zero is written. A point made by at(1000, 300) therefore
// has Freq1 1000, Freq2 0 and Intensity1 300, and no Intensity2. Numbers stay in the record's own
// units, tenths of a decibel included.
inline void number(std::string& xml, const char* attribute, std::int16_t value) {
  if (value != kNoValue) xml += std::string(" ") + attribute + "=\"" + std::to_string(value) + "\"";
}

// Writes the sixteen fields whether set or not, so the values of a reset condition need names in
// the tables too. The word list is not among them.
inline std::string measCondElement(const TMeasCond& m) {
  std::string xml = "<MeasCond";
  named(xml, "SignalType1", m.SignalType1, kSignals);
  named(xml, "SignalType2", m.SignalType2, kSignals);
  named(xml, "SignalOuput1", m.SignalOuput1, kOutputs);
  named(xml, "SignalOuput2", m.SignalOuput2, kOutputs);
  named(xml, "AUXParm1", m.AUXParm1, kAuxParms);
  named(xml, "AUXParm2", m.AUXParm2, kAuxParms);
  named(xml, "Condition1", m.Condition1, kConditions);
  named(xml, "Condition2", m.Condition2, kConditions);
  named(xml, "PresentType1", m.PresentType1, kPresentTypes);
  named(xml, "PresentType2", m.PresentType2, kPresentTypes);
  named(xml, "TransType1", m.TransType1, kTransTypes);
  named(xml, "TransType2", m.TransType2, kTransTypes);
  named(xml, "TransCalStand1", m.TransCalStand1, kCalStands);
  named(xml, "TransCalStand2", m.TransCalStand2, kCalStands);
  named(xml, "dBWeighting1", m.dBWeighting1, kWeightings);
  named(xml, "dBWeighting2", m.dBWeighting2, kWeightings);
  return xml + "/>";
}

inline std::string pointElement(const TTonePoint& p) {
  std::string xml = "<TonePoint";
  number(xml, "Freq1", p.Freq1);
  number(xml, "Freq2", p.Freq2);
  number(xml, "Intensity1", p.Intensity1);
  number(xml, "Intensity2", p.Intensity2);
  // An unset status holds kNoValue, which is in no table; passing it to named() would fail the
  // test for a point that is merely blank.
  if (p.Status != static_cast<EnTPointStatus>(kNoValue)) named(xml, "Status", p.Status, kStatuses);
  return xml + "/>";
}

inline std::string pointElement(const TSpeechPoint& p) {
  std::string xml = "<SpeechPoint";
  number(xml, "Intensity1", p.Intensity1);
  number(xml, "Intensity2", p.Intensity2);
  number(xml, "ScorePct", p.ScorePct);
  number(xml, "Words", p.Words);
  return xml + "/>";
}

// The argument serves to choose the overload, so that kindElements can compare tone points and
// speech points with the same code.
inline const TTonePoint& resetPointOf(const TTonePoint&) { return initTonePoint; }
inline const TSpeechPoint& resetPointOf(const TSpeechPoint&) { return initSpeechPoint; }

// The audiograms of one kind, up to the last that holds anything; one that
// holds nothing before it stands empty, keeping the places of those after.
template <class Audiograms>
std::string kindElements(const char* kind, const Audiograms& audiograms) {
  using Point = typename Audiograms::value_type::PointType;
  // Both parts must be at reset: an audiogram with a condition but no points, or with points and a
  // reset condition, is still written.
  auto empty = [&](const auto& a) {
    return a.measCond == initMeasCond &&
           std::all_of(a.Curve.begin(), a.Curve.end(), [](const Point& p) { return p == resetPointOf(p); });
  };
  // Cuts the unused places off the end. With places 0 and 2 filled, count stops at 3, and place 1
  // is written as an empty element so that the third does not move up to second.
  std::size_t count = audiograms.size();
  while (count > 0 && empty(audiograms[count - 1])) --count;
  std::string xml;
  for (std::size_t i = 0; i < count; ++i) {
    const auto& a = audiograms[i];
    if (empty(a)) {
      xml += std::string("<") + kind + "/>";
      continue;
    }
    xml += std::string("<") + kind + ">" + measCondElement(a.measCond);
    // Blank points are dropped from the end alone. One between two filled points keeps its
    // element, and with it the places of those after.
    std::size_t points = a.Curve.size();
    while (points > 0 && a.Curve[points - 1] == resetPointOf(a.Curve[points - 1])) --points;
    for (std::size_t j = 0; j < points; ++j) xml += pointElement(a.Curve[j]);
    xml += std::string("</") + kind + ">";
  }
  return xml;
}

}  // namespace noahexport

// The export of one client's one audiogram action, last modified at
// `modified` ("yyyymmdd hh:mm:ss").
inline std::string exportOf(const noahmodule::TAudioSession200& record, const std::string& modified) {
  using noahexport::kindElements;
  // The date is put in as it is given, without escaping, so it must hold no quotation marks or
  // other characters that XML reserves.
  std::string xml = R"(<?xml version="1.0" encoding="utf-8"?><NOAH><CLIENTS>)"
                    R"(<CLIENT ClientNo="1001" FirstName="Ann" LastName="Lee"><SESSIONS><SESSION>)"
                    R"(<ACTION DataTypeCode="1" DataFmtCodeStd="200" LastModifiedDate=")" +
                    modified + R"("><Audiogram2xx>)";
  // These six arrays are the ones noahValues reads its audiograms from. The tone and speech notes
  // are not written, which agrees with the table, where lines about a test method or a serial
  // number belong to Road::Module.
  xml += kindElements("ToneTHRAudiogram", record.ToneTHRAudiogram);
  xml += kindElements("ToneUCLAudiogram", record.ToneUCLAudiogram);
  xml += kindElements("SpeechSRTAudiogram", record.SpeechSRTAudiogram);
  xml += kindElements("SpeechUCLAudiogram", record.SpeechUCLAudiogram);
  xml += kindElements("SpeechMCLAudiogram", record.SpeechMCLAudiogram);
  xml += kindElements("SpeechDLAudiogram", record.SpeechDLAudiogram);
  return xml + "</Audiogram2xx></ACTION></SESSION></SESSIONS></CLIENT></CLIENTS></NOAH>";
}

}  // namespace orvalis::testing
