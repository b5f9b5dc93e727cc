#include "office/aids/QuickClientEntry.h"

#include "jet/Transaction.h"
#include "office/ClientDuplicates.h"
#include "shell/MessageBox.h"
#include "shell/ShellState.h"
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

bool QuickClientEntry::save(const QuickClientValues& v) {
  if (v.firstName.empty() || v.lastName.empty()) {
    messageBox(kQuickClientNamesText, BoxIcon::Exclamation, "Can Not Save");
    return false;
  }
  try {
    if (!clientDuplicatesAccepted(db_, {v.firstName, v.lastName, {}, v.number}, saved_ ? clientCode_ : 0))
      return false;
    if (!isValidDate(v.birthDate)) {
      messageBox("You should enter 'Client Birthdate' in this format: " + shellState().generalDateFormat +
                 " . The record is not saved!");
      return false;
    }
    std::vector<jet::Field> fields = {
        {"CliName", v.firstName},  {"CliLastName", v.lastName}, {"CliNo", v.number},
        {"CliAddress", v.address}, {"CliCity", v.city},         {"CliState", v.state},
        {"CliZipCode", v.zip},     {"CliCountry", v.country},   {"CliPhone1", v.phone},
        {"CliBirthDate", v.birthDate.empty() ? jet::Value() : jet::Value(v.birthDate)},
    };
    jet::Transaction tx(db_);
    std::int64_t code = clientCode_;
    if (saved_) {
      // An update leaves the gender as the Office Manager may have set it.
      if (db_.scalar("SELECT COUNT(*) FROM Client WHERE CliDel = 0 AND CliCode = ?", {clientCode_}).asInteger() ==
          0) {
        tx.rollback();
        saved_ = false;
        clientCode_ = 0;
        messageBox(kQuickClientGoneText);
        return false;
      }
      db_.update("Client", fields, "CliCode", clientCode_);
    } else {
      code = db_.insert("Client", fields);
    }
    tx.commit();
    saved_ = true;
    clientCode_ = code;
    copy_ = v;
    return true;
  } catch (const jet::DbError& e) {
    // The transaction took back what it had written; the entry keeps the
    // client it saved before, so the next Save does not add a second one.
    messageBox("ClientSave_Error: An error occured while saving the record." + std::to_string(e.number()) + ". " +
               e.description());
    return false;
  }
}

void QuickClientEntry::startNew() {
  saved_ = false;
  clientCode_ = 0;
  copy_ = {};
}

}  // namespace orvalis::office
