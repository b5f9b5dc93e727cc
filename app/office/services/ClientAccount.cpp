/*
 * Turns a client's stored charges and payments into one list of display rows, and writes or
 * deletes single rows of the two tables. Each list row carries the stored row it came from; the
 * saves take such a reading together with the entry as first shown, so that untouched fields keep
 * their stored values. Every write opens a transaction first and commits last, so leaving early
 * writes nothing.
 */
#include "office/services/ClientAccount.h"

#include <cmath>

#include "jet/Transaction.h"
#include "office/services/AmountText.h"
#include "shell/Clock.h"
#include "shell/GeneralFormats.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "shell/TextConversion.h"

namespace orvalis::office {

namespace {

// A value that holds no amount leaves the cell empty, while an amount of zero shows as "0".
std::string amountCell(const jet::Value& v) {
  const auto amount = storedAmount(v);
  return amount ? amountText(*amount) : std::string();
}

// Null is tested first and becomes an empty cell, so asText() is asked of real values only.
std::string textCell(const jet::Value& v) { return v.isNull() ? std::string() : v.asText(); }

// A stored date in the general date format; a text that is no date as it is.
std::string dateCell(const jet::Value& v) { return storedDateShown(textCell(v)); }

// ISO form, because the queries sort the stored dates and the general format would not sort by
// day.
std::string today() { return isoDateText(programClock().now()); }

std::string timeOfSave() {
  return generalTimeText(programClock().now());
}

}  // namespace

// Rows of one date are ordered by their code, so the order is the same at each reading. A charge
// fills the charge cell and a payment the credit cell, the other staying empty. Codes come from
// two tables and may coincide: a row is known only by its key together with `service`.
std::vector<AccountRow> accountRows(jet::Connection& db, std::int64_t cliCode) {
  std::vector<AccountRow> rows;
  for (auto& r : db.query("SELECT * FROM Services WHERE CliCode = ? ORDER BY SerDate, SerCode", {jet::Value(cliCode)})) {
    // A braced list is read from left to right: the cells come from the row
    // before it is moved into the row as read.
    rows.push_back({true, r["SerCode"].asInteger(), kChargeType, dateCell(r["SerDate"]), "", amountCell(r["SerCharge"]),
                    textCell(r["SerType"]), db::RowAsRead("Services", "SerCode", "", std::move(r))});
  }
  for (auto& r : db.query("SELECT * FROM Payments WHERE CliCode = ? ORDER BY payDate, payCode", {jet::Value(cliCode)})) {
    rows.push_back({false, r["payCode"].asInteger(), kPaymentType, dateCell(r["payDate"]), amountCell(r["payAmount"]),
                    "", textCell(r["payComments"]), db::RowAsRead("Payments", "payCode", "", std::move(r))});
  }
  return rows;
}

std::optional<std::int64_t> saveService(jet::Connection& db, const ServiceRecord& e, const ServiceRecord& shown,
                                        const db::RowAsRead& asRead) {
  jet::Transaction tx(db);
  // The changed flag compares the dates as entered, before today's date stands in for an empty
  // one. A stored charge without a date that is left empty is therefore unchanged and is not dated
  // today.
  std::vector<jet::Field> fields = {
      asRead.field("SerType", e.type != shown.type, e.type),
      asRead.field("SerDate", e.isoDate != shown.isoDate, e.isoDate.empty() ? today() : e.isoDate),
      asRead.field("SerComments", e.comments != shown.comments, e.comments),
      asRead.field("SerCharge", e.charge != shown.charge, e.charge)};
  // Without an aid the column is left out of the statement altogether, so an update does not clear
  // it.
  if (e.aidCode) fields.push_back(asRead.field("AidCode", e.aidCode != shown.aidCode, *e.aidCode));
  std::int64_t code = 0;
  if (e.serCode) {
    // No row updated means the charge was deleted meanwhile; returning before the commit leaves
    // nothing written.
    if (db.update("Services", fields, "SerCode", jet::Value(*e.serCode)) == 0) return std::nullopt;
    code = *e.serCode;
  } else {
    // The client is written with a new row only, so editing cannot move a charge to another
    // client.
    fields.push_back({"CliCode", e.cliCode});
    code = db.insert("Services", fields);
  }
  tx.commit();
  return code;
}

std::optional<std::int64_t> savePayment(jet::Connection& db, const PaymentRecord& e, const PaymentRecord& shown,
                                        const db::RowAsRead& asRead) {
  jet::Transaction tx(db);
  // An edited payment stays with the client it was made by.
  const bool changed = e.amount != shown.amount || e.comments != shown.comments || e.isoDate != shown.isoDate;
  // The record holds no time, so payTime is judged by the three entered fields together: changing
  // just the comments renews it too.
  std::vector<jet::Field> fields = {
      asRead.field("payAmount", e.amount != shown.amount, e.amount),
      asRead.field("payComments", e.comments != shown.comments, e.comments),
      asRead.field("payDate", e.isoDate != shown.isoDate, e.isoDate.empty() ? today() : e.isoDate),
      asRead.field("payTime", changed, timeOfSave())};
  std::int64_t code = 0;
  if (e.payCode) {
    if (db.update("Payments", fields, "payCode", jet::Value(*e.payCode)) == 0) return std::nullopt;
    code = *e.payCode;
  } else {
    fields.push_back({"CliCode", e.cliCode});
    code = db.insert("Payments", fields);
  }
  tx.commit();
  return code;
}

// The count of deleted rows tells whether the charge was still there; a second delete of the same
// code commits nothing and returns false.
bool deleteService(jet::Connection& db, std::int64_t serCode) {
  jet::Transaction tx(db);
  const bool found = db.execute("DELETE FROM Services WHERE SerCode = ?", {jet::Value(serCode)}) > 0;
  tx.commit();
  return found;
}

bool deletePayment(jet::Connection& db, std::int64_t payCode) {
  jet::Transaction tx(db);
  const bool found = db.execute("DELETE FROM Payments WHERE payCode = ?", {jet::Value(payCode)}) > 0;
  tx.commit();
  return found;
}

}  // namespace orvalis::office
