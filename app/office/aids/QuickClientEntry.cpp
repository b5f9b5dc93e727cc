#include "office/aids/QuickClientEntry.h"

#include "db/ComparedForms.h"

#include "db/HeldModels.h"
#include "office/GuardedSave.h"
#include "office/ClientDuplicates.h"
#include "shell/ErrorNumberText.h"
#include "shell/MessageBox.h"
#include "shell/helpers/DateFieldChecks.h"
#include "shell/helpers/FieldValidators.h"

namespace orvalis::office {

bool QuickClientValues::anythingEntered() const {
  for (const std::string* s :
       {&firstName, &lastName, &number, &address, &city, &state, &zip, &country, &phone, &birthDate})
    if (!s->empty()) return true;
  return false;
}

bool QuickClientEntry::needsSaving(const QuickClientValues& now) const {
  return saved_ ? !(now == copy_) : now.anythingEntered();
}

bool QuickClientEntry::save(const QuickClientValues& typed) {
  // The names and the number are stored without the blanks at their ends
  // (db::typedName).
  QuickClientValues v = typed;
  v.firstName = db::typedName(typed.firstName);
  v.lastName = db::typedName(typed.lastName);
  v.number = db::typedName(typed.number);
  if (v.firstName.empty() || v.lastName.empty()) {
    messageBox(kQuickClientNamesText, BoxIcon::Exclamation, "Can Not Save");
    return false;
  }
  try {
    // Every question and refusal is put before the save's transaction; the
    // transaction checks that the clients the questions found are still
    // the ones there are.
    const auto ask = [&]() -> std::optional<db::StillAsShown> {
      std::optional<db::StillAsShown> answered =
          clientDuplicateQuestions(db_, {v.firstName, v.lastName, {}, v.number}, saved_ ? clientCode_ : 0);
      if (!answered) return std::nullopt;
      if (!pickedDateAccepted(v.birthDate, "You should enter 'Client Birthdate' in this format: ",
                              " . The record is not saved!", "cbDate"))
        return std::nullopt;
      // The birth date saved before is left as it stands; one typed after
      // today is not taken.
      if ((!saved_ || v.birthDate != copy_.birthDate) &&
          !birthDateNotAfterToday(v.birthDate, "Client Birthdate", "cbDate"))
        return std::nullopt;
      return answered;
    };
    std::int64_t code = clientCode_;
    if (saved_ && db_.scalar("SELECT COUNT(*) FROM Client WHERE CliDel = 0 AND CliCode = ?", {clientCode_})
                          .asInteger() == 0) {
      saved_ = false;
      clientCode_ = 0;
      written_ = {};
      messageBox(kQuickClientGoneText);
      return false;
    }
    const db::RowAsRead asRead = saved_ ? written_ : db::RowAsRead();
    const SaveResult result = saveOverRowAsRead(db_, asRead, "client", ask, [&] {
      // A second Save leaves what it did not change as it stored it, and
      // the gender as the Office Manager may have set it.
      QuickClientValues was = copy_;
      was.number = db::typedName(was.number);
      std::vector<jet::Field> fields = {
          asRead.field("CliName", v.firstName != was.firstName, v.firstName),
          asRead.field("CliLastName", v.lastName != was.lastName, v.lastName),
          asRead.field("CliNo", v.number != was.number, v.number),
          asRead.field("CliAddress", v.address != was.address, v.address),
          asRead.field("CliCity", v.city != was.city, v.city),
          asRead.field("CliState", v.state != was.state, v.state),
          asRead.field("CliZipCode", v.zip != was.zip, v.zip),
          asRead.field("CliCountry", v.country != was.country, v.country),
          asRead.field("CliPhone1", v.phone != was.phone, v.phone),
          asRead.field("CliBirthDate", v.birthDate != was.birthDate,
                       v.birthDate.empty() ? jet::Value() : jet::Value(v.birthDate)),
      };
      if (saved_) db_.update("Client", fields, "CliCode", clientCode_);
      else code = db_.insert("Client", fields);
      // The compared forms go in the same write as the client.
      db::fillWaitingComparedForms(db_);
      return true;
    });
    if (result == SaveResult::Removed) {
      saved_ = false;
      clientCode_ = 0;
      written_ = {};
    }
    if (result != SaveResult::Written) return false;
    written_ = db::RowAsRead::read(db_, "Client", "CliCode", "CliDel", code).value_or(db::RowAsRead());
    saved_ = true;
    clientCode_ = code;
    copy_ = typed;  // as the window holds it, so that an unchanged window needs no save
    return true;
  } catch (const jet::DbError& e) {
    // The transaction took back what it had written; the entry keeps the
    // client it saved before, so the next Save does not add a second one.
    messageBox(followedByNumber("ClientSave_Error: An error occured while saving the record.", e.number()) + ". " +
               e.description());
    return false;
  }
}

void QuickClientEntry::startNew() {
  saved_ = false;
  clientCode_ = 0;
  copy_ = {};
  written_ = {};
}

}  // namespace orvalis::office
