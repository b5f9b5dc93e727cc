/*
 * Joins and splits the two ears' reliability, and turns an instrument row into note texts or
 * searches the instrument table for the row such texts fit. The two reliability functions share
 * the marks below, so a joined text can be split again. The instrument functions only query the
 * database, and the search compares names after the same clean-up and case folding on both sides.
 */
#include "mapping/AudiogramNotes.h"
#include "mapping/OfficeColumns.h"

#include <vector>

#include "db/HeldModels.h"
#include "jet/Connection.h"
#include "shell/TextConversion.h"
#include "textcase/LetterCase.h"

namespace orvalis::noahmodule {

namespace {

constexpr const char* kRight = "R: ";
// The split below skips these marks by fixed lengths, 3 for the right mark and 5 for this one, so
// a changed mark needs its number changed too.
constexpr const char* kBetween = "; L: ";

bool sameWords(const std::string& a, const std::string& b) {
  return letters::foldCase(db::typedName(a)) == letters::foldCase(db::typedName(b));
}

}  // namespace

std::string reliabilityText(const std::string& right, const std::string& left) {
  if (right == left || left.empty()) return right;
  if (right.empty()) return left;
  return kRight + right + kBetween + left;
}

std::pair<std::string, std::string> earReliabilities(const std::string& text) {
  const std::size_t between = text.find(kBetween);
  // "R: good; L: fair" has the second mark at 7, so the right ear is the 4 characters from 3 and
  // the left starts at 12.
  if (text.rfind(kRight, 0) == 0 && between != std::string::npos)
    return {text.substr(3, between - 3), text.substr(between + 5)};
  return {text, text};
}

std::optional<AudiometerNotes> audiometerNotesOf(jet::Connection& db, std::int64_t instrument) {
  // Deleted instruments are not filtered out here, unlike in the search below; the left join keeps
  // an instrument without a manufacturer row.
  const auto rows = db.query(
      "SELECT Instrument.InsModel, Instrument.InsSerialNo, Instrument.InsCalibDate, Manufacturer.ManName "
      "FROM Instrument LEFT JOIN Manufacturer ON Manufacturer.ManCode = Instrument.ManCode "
      "WHERE Instrument.InsCode = ? ORDER BY Instrument.InsCode LIMIT 1",
      {instrument});
  if (rows.empty()) return std::nullopt;
  const jet::Row& row = rows.front();
  AudiometerNotes notes;
  const std::string maker = db::typedName(textOf(row["ManName"]));
  const std::string model = db::typedName(textOf(row["InsModel"]));
  notes.makeModel = maker.empty() ? model : model.empty() ? maker : maker + " " + model;
  notes.serial = db::typedName(textOf(row["InsSerialNo"]));
  if (const auto calibrated = readStoredDate(textOf(row["InsCalibDate"]))) notes.calibration = isoDateText(*calibrated);
  return notes;
}

std::optional<std::int64_t> instrumentOfNotes(jet::Connection& db, const AudiometerNotes& notes) {
  // A calibration date alone identifies nothing: with both texts empty every instrument would pass
  // the tests below.
  if (notes.makeModel.empty() && notes.serial.empty()) return std::nullopt;
  std::vector<std::int64_t> found;
  for (const jet::Row& row :
       db.query("SELECT Instrument.InsCode, Instrument.InsModel, Instrument.InsSerialNo, Manufacturer.ManName "
                "FROM Instrument LEFT JOIN Manufacturer ON Manufacturer.ManCode = Instrument.ManCode "
                "WHERE Instrument.InsDel = 0 ORDER BY Instrument.InsCode")) {
    const std::string maker = db::typedName(textOf(row["ManName"]));
    const std::string model = db::typedName(textOf(row["InsModel"]));
    if (!notes.makeModel.empty() && !sameWords(notes.makeModel, maker.empty() ? model : maker + " " + model) &&
        !sameWords(notes.makeModel, model))
      continue;
    if (!notes.serial.empty() && !sameWords(notes.serial, textOf(row["InsSerialNo"]))) continue;
    found.push_back(row["InsCode"].asInteger());
  }
  if (found.size() != 1) return std::nullopt;
  return found.front();
}

}  // namespace orvalis::noahmodule
