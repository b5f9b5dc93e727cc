#include "coupler/StoredCurveInfo.h"

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <map>
#include <string>

#include "coupler/CurveHeaderDecoder.h"
#include "db/OfficeDatabaseFile.h"
#include "coupler/StoredNumbers.h"
#include "shell/TextConversion.h"

namespace orvalis {

namespace {

using jet::Value;

void step(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception&) {
    // One step that fails costs only itself.
  }
}

// Plain decimal text of a stored value.
std::string plain(const Value& v) {
  if (const std::optional<double> n = storedNumber(v)) return numberText(*n);
  return v.asText();
}

struct TextCode {
  const char* code;
  const char* text;
};

void textField(CurveInfoEntry& entry, int field, const Value& stored, std::initializer_list<TextCode> table) {
  if (!stored.isText()) return;
  const std::string s = stored.asText();
  for (const TextCode& tc : table) {
    if (s == tc.code) {
      entry.field(field).text = tc.text;
      entry.field(field).code = stored;
      return;
    }
  }
}

bool isBareLabelType(long long t) {
  return (t >= 15 && t <= 59) || (t >= 70 && t <= 75) || t == 97 || (t >= 101 && t <= 106);
}

}  // namespace

void loadHitCurveParams(CurveInfoTable& table, std::int16_t curveNumber, const jet::Row& row, jet::Connection& db,
                        std::int32_t testState) {
  CurveInfoEntry* entryPtr = nullptr;
  try {
    entryPtr = &table.entry(curveNumber);
  } catch (const std::exception&) {
    return;
  }
  CurveInfoEntry& entry = *entryPtr;
  bool is80Points = false;
  std::string shortDescription;
  std::string unitSuffix = " dB.";
  const std::string n = std::to_string(curveNumber);

  step([&] {
    const std::optional<double> v = storedNumber(row["HcSignalType"]);
    const std::map<int, const char*> texts{{1, "Tone"}, {3, "Tone"}, {4, "Tone"}, {2, "Comp"},
                                           {5, "Comp"}, {6, "DSPA"}, {7, "DSPI"}, {0, "Undefined"}};
    const auto it = v ? texts.find(static_cast<int>(*v)) : texts.end();
    if (it != texts.end() && *v == static_cast<int>(*v)) {
      entry.field(1).text = it->second;
      entry.field(1).code = row["HcSignalType"];
    } else {
      entry.field(1).text = "Undefined";
      entry.field(1).code = 0;
    }
  });
  step([&] {
    const std::optional<double> v = storedNumber(row["HcSrcType"]);
    const std::map<int, const char*> texts{{1, "64 data points"}, {2, "80 data points"}, {3, "24/40 data points"},
                                           {0, "Undefined"}};
    const auto it = v ? texts.find(static_cast<int>(*v)) : texts.end();
    if (it != texts.end() && *v == static_cast<int>(*v)) {
      entry.field(13).text = it->second;
      entry.field(13).code = row["HcSrcType"];
      is80Points = *v == 2;
    } else {
      entry.field(13).text = "Undefined";
      entry.field(13).code = 0;
    }
  });
  step([&] {
    textField(entry, 2, row["HcDistStat"],
              {{"No", "No Distortion meas."}, {"2nd", "2nd Harmonic Dist."}, {"3rd", "3rd Harmonic Dist."},
               {"Total", "Total Harmonic Dist."}});
  });
  step([&] { textField(entry, 3, row["HcInsitu"], {{"Std", "Stnd. Crv."}, {"Insitu", "insitu Crv."}}); });
  step([&] { textField(entry, 4, row["HcRefMic"], {{"OFF", "OFF"}, {"ON", "ON"}}); });
  step([&] { textField(entry, 5, row["HcSmooth"], {{"OFF", "OFF"}, {"ON", "ON"}}); });
  step([&] {
    textField(entry, 6, row["HcEnv"], {{"Chmb", "Chamber(Coupler)"}, {"Tcoil", "Telecoil"}, {"Probe", "Probe(Real Ear)"}});
  });
  step([&] {
    const Value& stored = row["HcFiltering"];
    const std::string s = stored.isText() ? stored.asText() : std::string();
    if (stored.isText() && s == "SPL") {
      entry.field(7).text = "No Filtering(SPL)";
      entry.field(7).code = stored;
    } else if (stored.isText() && s == "SFD") {
      entry.field(7).text = "SFD Filtering";
      entry.field(7).code = stored;
    } else if (stored.isText() && (s == "wp" || s == "wg")) {
      if (is80Points) {
        entry.field(7).text = s == "wp" ? "Weighted Power" : "Weighted Gain";
        entry.field(7).code = stored;
      }
    } else {
      entry.field(7).text = "None";
      entry.field(7).code = "n";
    }
  });
  step([&] { textField(entry, 8, row["HcLevelStat"], {{"No", "Not Leveled"}, {"Yes", "Leveled"}}); });
  step([&] {
    textField(entry, 9, row["HcCurveVal"], {{"SPL", "SPL Values"}, {"Gain", "Gain Values"}, {"Diff.", "Difference Values"}});
  });
  step([&] { textField(entry, 10, row["HcOesCorrect"], {{"No", "No OES Compensation."}, {"Yes", "OES Compensation applied."}}); });
  step([&] { textField(entry, 11, row["HcEar"], {{"L", "Left/Not Specified"}, {"R", "Right Ear"}}); });
  step([&] { textField(entry, 12, row["HcCrvModify"], {{"No", "Not Modified"}, {"Yes", "Modified"}}); });
  step([&] { textField(entry, 14, row["HcCicCorrect"], {{"No", "No CIC Compensation."}, {"Yes", "CIC Compensation."}}); });

  step([&] { shortDescription = entry.field(1).text.value_or("") + ". " + entry.field(9).code.asText(); });

  // Field 15: the curve kind named in CurveType gives the label.
  step([&] { entry.field(15).code = row["HcCurType"]; });
  step([&] {
    const Value curCode = row["CurCode"];
    const std::vector<jet::Row> found = db.query(
        "SELECT DISTINCT CurveType.CType, CurveParam.CurCode, CurveParam.CurType "
        "FROM CurveParam LEFT JOIN CurveType ON CurveType.CCode = CurveParam.CurType "
        "WHERE CurveParam.CurCode = ?",
        {curCode});
    if (found.empty()) {
      entry.field(15).text = n + "." + "Curve(Other)" + ". " + shortDescription;
      entry.field(15).code = 19;
      return;
    }
    const jet::Row& r = found.front();
    const std::string cType = r["CType"].asText();
    const long long curType = r["CurType"].asInteger(0);
    entry.field(15).code = r["CurType"];
    if (isBareLabelType(curType)) entry.field(15).text = cType;
    else entry.field(15).text = n + "." + cType + ". " + shortDescription;
    if ((curType == 77 || curType == 81 || curType == 91) &&
        (testState == testStateAnsi96 || testState == testStateIec || testState == testStateJis)) {
      entry.field(15).text = n + "." + "OSPL90" + ". " + shortDescription;
    }
  });

  step([&] {
    const std::optional<double> c = storedNumber(row["HcCType"]);
    struct Category {
      int a, b;
      const char* text;
      int code;
    };
    static constexpr Category categories[] = {
        {6, 21, "NAL-R", 6},       {7, 22, "POGO", 7},    {8, 23, "BERGER", 8},          {9, 24, "1/3 Gain", 9},
        {10, 25, "1/2 Gain", 10},  {11, 26, "2/3 Gain", 11}, {12, 27, "Other", 12},      {13, 28, "Direct", 13},
        {4, 31, "Generic Curve", 4}, {5, 32, "Leveling Curve", 5}, {14, 29, "UnKnown", 14}};
    for (const Category& k : categories) {
      if (c && (*c == k.a || *c == k.b)) {
        entry.field(16).text = k.text;
        entry.field(16).code = k.code;
        return;
      }
    }
    entry.field(16).text = "UnKnown";
    entry.field(16).code = 14;
  });

  step([&] {
    const std::optional<double> t = storedNumber(entry.field(15).code);
    unitSuffix = (t && *t == 76) ? " " : " dB.";
  });

  step([&] {
    const Value& stored = row["HcSrcAmp"];
    const std::optional<double> v = storedNumber(stored);
    if (stored.isNull() || (stored.isText() && stored.asText().empty())) {
      entry.field(17).text = " " + unitSuffix;
      entry.field(17).code = " ";
    } else if (v && *v > 0) {
      entry.field(17).text = numberText(*v) + unitSuffix;
      entry.field(17).code = stored;
    }
  });
  step([&] {
    CurveInfoField& label = entry.field(15);
    label.text = label.text.value_or("") + ". " + entry.field(17).text.value_or("");
  });

  step([&] {
    const Value& stored = row["HcPkVal"];
    entry.field(18).text = (stored.isNull() ? std::string() : plain(stored)) + " dB.";
    entry.field(18).code = stored;
  });
  step([&] {
    const Value& stored = row["HcCrvRms"];
    const std::optional<double> v = storedNumber(stored);
    if (!stored.isNull() && v && *v >= 0) {
      entry.field(19).text = numberText(*v) + " dB.";
    } else {
      entry.field(19).text = "N/A";
    }
    // The stored value stays the code, shown or not, so a save writes it back.
    entry.field(19).code = stored;
  });
  step([&] {
    const Value& stored = row["HcNsRed"];
    const std::optional<double> v = storedNumber(stored);
    entry.field(20).text = (!v || *v == 0) ? std::string("OFF") : numberText(*v) + "X";
    entry.field(20).code = stored;
  });
  auto bias = [&](int field, const char* column, const char* unit) {
    step([&] {
      const Value& stored = row[column];
      const std::optional<double> v = stored.isNull() ? std::nullopt : storedNumber(stored);
      entry.field(field).text = (!v || *v == -32768) ? std::string("N/A") : numberText(*v) + unit;
      entry.field(field).code = stored;
    });
  };
  bias(21, "HcBiasSrc", " dB.");
  bias(22, "HcBiasFreq", " Hz.");
}

CurveInfoEntry decodeStoredHeader(const CurveHeaderWords& header, std::int16_t curveNumber, std::int32_t testState,
                                  std::optional<int> levelSetting) {
  CurveTables scratch;
  scratch.curveInfoTable.redim(curveNumber);
  scratch.curveHeaderTable.redim(curveNumber);
  std::array<std::int16_t, 8> words{};
  std::copy(header.begin(), header.end(), words.begin());
  CurveDecodeContext context{scratch, testState, -1, nullptr, nullptr};
  context.knownLevelSetting = levelSetting;
  decodeCurveHeader(context, TestDataWords(words), 0, curveNumber, 0, 0, 0);
  return scratch.curveInfoTable.entry(curveNumber);
}

void loadStoredCurveInfo(CurveTables& tables, std::int16_t curveNumber, const CurveHeaderWords* header,
                         const jet::Row* hitCurveRow, jet::Connection& db, std::int32_t testState) {
  if (hitCurveRow) loadHitCurveParams(tables.curveInfoTable, curveNumber, *hitCurveRow, db, testState);
  if (!header) return;
  CurveInfoEntry* entry = nullptr;
  try {
    entry = &tables.curveInfoTable.entry(curveNumber);
  } catch (const std::exception&) {
    return;
  }
  const CurveInfoEntry stored = *entry;
  // An ANSI S3.42-1992 curve's kind keeps the analyzer's level setting it
  // was labelled with (kind = setting / 10 + 56 + curve number).
  std::optional<int> levelSetting;
  if (testState == testStateAnsi92)
    if (const std::optional<double> kind = storedNumber(stored.field(15).code))
      levelSetting = (static_cast<int>(*kind) - 56 - curveNumber) * 10;
  *entry = decodeStoredHeader(*header, curveNumber, testState, levelSetting);
  try {
    tables.curveHeaderTable.at(curveNumber) = *header;
  } catch (const std::exception&) {
    // A table without a row for the curve keeps no words; the entry stands.
  }
  // The digital-speech bias is in no header word.
  for (int field : {21, 22})
    if (entry->field(field).text.value_or("").empty()) entry->field(field) = stored.field(field);
}

}  // namespace orvalis
