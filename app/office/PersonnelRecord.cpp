/*
 * Shows one staff row, finds what was changed in it, and saves or deletes it. The bound boxes go
 * through shared helpers (boundChanged, boundFields, clearBound), while dates, social security
 * number, gender and picture are moved by hand. Showing, comparing and saving must therefore treat
 * the same unbound columns alike. A save puts its questions first and writes afterwards, and
 * `adding` tells it whether the row is a new one.
 */
#include "jet/Transaction.h"
#include "db/QueryBuilder.h"
#include "office/KindRecords.h"
#include "office/OfficeDeletes.h"
#include "office/OfficeManager.h"
#include "shell/MessageBox.h"
#include "shell/helpers/DateFieldChecks.h"
#include "shell/helpers/FieldValidators.h"

namespace orvalis::office {
namespace {
// Picker i shows column i of the next array, so both keep the same order and the three entries
// that the loops below count on.
const char* const kPersonnelPickers[] = {"TDate1(4)", "TDate1(5)", "TDate1(6)"};
const char* const kPersonnelDateColumns[] = {"PerBirthDate", "PerStartDate", "PerFinishDate"};
}  // namespace

PersonnelRecord::PersonnelRecord(OfficeManager& manager) : OfficeKind(manager, kPersonnel) {}

// Blanks the controls that are not bound. The number and the dates are emptied only for
// `atBeginning`, which showUnbound passes when there is no row at all; beginNew passes false and
// empties them itself.
void PersonnelRecord::showNobody(bool atBeginning) {
  c().setTag("Pic2", "");
  c().setVisible("showPerPic", true);
  c().setText("PicText2", "");
  c().setPressed("mchk2", false);
  c().setPressed("fchk2", false);
  if (atBeginning) {
    c().setText("SSec(1)", kEmptySocSec);
    for (const char* picker : kPersonnelPickers) c().setText(picker, "");
  }
}

// `row` only tells whether there is a row, as the values come from source(). A row whose PerName
// is NULL is shown as nobody.
void PersonnelRecord::showUnbound(const jet::Row* row) {
  if (!row || source().value("PerName").isNull()) {
    showNobody(!row);
    return;
  }
  // Reached only once a real person is shown, so showing nobody does not end an adding in
  // progress.
  adding = false;
  const std::string gender = source().value("PerGender").asText();
  c().setPressed("fchk2", gender == "0");
  c().setPressed("mchk2", gender == "1");
  const std::string picture = source().value("PerPicture").asText();
  c().setText("PicText2", picture);
  // The tag is what hasChanged compares and save writes; the text box only displays the path.
  c().setTag("Pic2", picture);
  // showPerPic stays visible when there is no path, when no loader is set, and when the loader
  // turns the file down.
  const bool shows = !picture.empty() && m_.view.pictureLoads && m_.view.pictureLoads(picture);
  c().setVisible("showPerPic", !shows);
  for (int i = 0; i < 3; ++i) c().setText(kPersonnelPickers[i], storedIsoDate(source().value(kPersonnelDateColumns[i])));
  const std::string socSec = source().value("PerSocSec").asText();
  // A stored number in another format is shown as the empty one, not as it stands.
  c().setText("SSec(1)", socSec.empty() || !checkSocSecFormat(socSec) ? kEmptySocSec : socSec);
}

bool PersonnelRecord::hasChanged() {
  // With no current row there is nothing to compare with, so the answer is no whatever was typed.
  if (source().bof()) return false;
  if (boundChanged()) return true;
  for (int i = 0; i < 3; ++i)
    if (dateDiffers(c().text(kPersonnelPickers[i]), source().value(kPersonnelDateColumns[i]))) return true;
  if (socSecDiffers(c().text("SSec(1)"), source().value("PerSocSec"), true)) return true;
  if (genderDiffers(source().value("PerGender"), c().pressed("fchk2"), c().pressed("mchk2"))) return true;
  return textDiffers(c().tag("Pic2"), source().value("PerPicture"));
}

void PersonnelRecord::beginNew() {
  // An empty source has no key, and the code kept earlier then stands.
  if (auto key = source().currentKey()) codeBeforeNew = *key;
  clearBound();
  showNobody(false);
  adding = true;
  if (m_.view.focus) m_.view.focus("PName");
  for (const char* picker : kPersonnelPickers) c().setText(picker, "");
  c().setText("SSec(1)", kEmptySocSec);
  c().setText("PText1(4)", "");
  c().setText("PText1(5)", "");
}

void PersonnelRecord::emptyBeforeMove() {
  c().setText("PText1(4)", "");
  c().setText("PText1(5)", "");
  c().setText("SSec(1)", kEmptySocSec);
}

bool PersonnelRecord::save() {
  // An empty source is refused only outside adding, since the first person of an empty table is
  // saved in just that state.
  if (source().bof() && !adding) {
    messageBox("There is no personnel record to update. Please create a new personnel. ");
    return false;
  }
  if (!adding) codeBeforeNew = source().currentKey().value_or(codeBeforeNew);
  // Names and the social security number without the blanks at their ends.
  trimTypedNames();
  trimTypedBox("SSec(1)");
  // Tested after the trimming, so a name made of blanks counts as missing.
  if (c().text("PLastName").empty() || c().text("PName").empty()) {
    messageBox("Personel; Name and Last Name ; must be entered", BoxIcon::Exclamation, "Can Not Save");
    return false;
  }
  // Kept now because showing a row clears `adding`, and showSaved must still know which kind of
  // save this was.
  const bool wasAdding = adding;
  std::int64_t code = 0;
  try {
    // Returning nothing stops the save. Otherwise the answer carries the finding that there is no
    // namesake.
    const auto ask = [&](const db::RowAsRead& asRead) -> std::optional<db::StillAsShown> {
      // The database compares the names letter case aside, for every letter.
      std::optional<db::StillAsShown> answered =
          refusedForSameNames({{"PerName", c().text("PName")}, {"PerLastName", c().text("PLastName")}},
                              " Another Personel already have the same full name: Can Not Save!");
      if (!answered) return std::nullopt;
      if (!checkSocSecFormat(c().text("SSec(1)"))) {
        messageBox("You should enter soc.sec. # in this format: '333-33-3333'. The record is not saved!");
        return std::nullopt;
      }
      static const char* const kDateNames[] = {"You should enter 'Personnel Birthdate' in this format: '",
                                               "You should enter 'Personnel start date' in this format: '",
                                               "You should enter 'Personnel finish date' in this format: '"};
      for (int i = 0; i < 3; ++i)
        if (!pickedDateAccepted(c().text(kPersonnelPickers[i]), kDateNames[i], "'. The record is not saved!",
                                kPersonnelPickers[i]))
          return std::nullopt;
      // Only a changed birth date is held against today, so a row that already has a later date
      // can still have its other fields saved.
      if (dateDiffers(c().text("TDate1(4)"), asRead["PerBirthDate"]) &&
          !birthDateNotAfterToday(c().text("TDate1(4)"), "Personnel Birthdate", "TDate1(4)"))
        return std::nullopt;
      return answered;
    };
    const bool written = saveRecord("personnel record", ask, [&](const db::RowAsRead& asRead) {
      // What the operator left alone goes back exactly as it was read.
      std::vector<jet::Field> fields = boundFields(asRead);
      addGenderField(fields, asRead, "PerGender", "fchk2", "mchk2");
      const std::string& socSec = c().text("SSec(1)");
      fields.push_back(
          asRead.field("PerSocSec", socSecDiffers(socSec, asRead["PerSocSec"], true), jet::Value(socSec)));
      addPickerFields(fields, asRead,
                      {{"TDate1(4)", "PerBirthDate"}, {"TDate1(5)", "PerStartDate"}, {"TDate1(6)", "PerFinishDate"}});
      const std::string& picture = c().tag("Pic2");
      // A picture taken away is stored as NULL, not as an empty text.
      fields.push_back(asRead.field("PerPicture", textDiffers(picture, asRead["PerPicture"]), textOrNull(picture)));
      code = writeRecord(asRead, fields);
      return true;
    });
    if (!written) return false;
  } catch (const jet::DbError& e) {
    messageBox("Personnel Save Error: " + std::to_string(e.number()) + ". " + e.description());
    return false;
  }
  m_.refreshPersonnelList();
  showSaved(code, wasAdding);
  return true;
}

void PersonnelRecord::remove() {
  if (!softDeleteCurrent("Do you really want to delete the current personnel?", personnelDelete(), "Personnel"))
    return;
  // The source is read again before the list and totals are rebuilt, so that they agree on the
  // person being gone.
  source().refresh();
  m_.refreshPersonnelList();
  m_.Totalrecs();
  messageBox(" The personnel record has been deleted. ", BoxIcon::Exclamation);
}

}  // namespace orvalis::office
