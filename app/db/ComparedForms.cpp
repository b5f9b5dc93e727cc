#include "db/ComparedForms.h"

#include <algorithm>
#include <array>

#include "db/HeldModels.h"
#include "db/SchemaDefinition.h"
#include "jet/Connection.h"
#include "jet/DbError.h"
#include "jet/Transaction.h"
#include "textcase/LetterCase.h"
#include "textcase/NameCase.h"

namespace orvalis::db {

namespace {

constexpr const char* kComparedTable = "ClientCompared";

// Each Client column with a compared form, and the column holding it.
struct FormColumn {
  const char* client;
  const char* form;
};
constexpr std::array<FormColumn, 4> kForms = {{{"CliName", "CmpName"},
                                               {"CliLastName", "CmpLastName"},
                                               {"CliNo", "CmpNo"},
                                               {"CliSocSec", "CmpSocSec"}}};

const FormColumn& formOf(const std::string& clientColumn) {
  for (const FormColumn& f : kForms)
    if (names::sameName(f.client, clientColumn)) return f;
  throw jet::DbError(jet::ErrorKind::NoSuchColumn, "No compared form is kept of the client's " + clientColumn);
}

// A client added, or one of its texts changed, by any program (these need
// nothing of this one): its row waits for its forms. A change of letter
// case alone within A to Z, which the columns' NOCASE takes as no change,
// leaves the forms as they are. Made of the texts the file's Client table
// has (a very old file lacks some).
struct Trigger {
  std::string name;
  std::string sql;
};
std::vector<Trigger> triggersFor(const std::vector<std::string>& columns) {
  std::string of = "CliCode", changed = "OLD.CliCode IS NOT NEW.CliCode";
  for (const std::string& c : columns) {
    of += ", " + c;
    changed += " OR OLD." + c + " IS NOT NEW." + c;
  }
  return {{"ClientCompared_Added",
           "CREATE TRIGGER ClientCompared_Added AFTER INSERT ON Client BEGIN INSERT OR REPLACE INTO ClientCompared "
           "(CliCode) VALUES (NEW.CliCode); END"},
          {"ClientCompared_Changed",
           "CREATE TRIGGER ClientCompared_Changed AFTER UPDATE OF " + of + " ON Client WHEN " + changed +
               " BEGIN DELETE FROM ClientCompared WHERE CliCode = OLD.CliCode; INSERT OR REPLACE INTO ClientCompared "
               "(CliCode) VALUES (NEW.CliCode); END"},
          {"ClientCompared_Removed",
           "CREATE TRIGGER ClientCompared_Removed AFTER DELETE ON Client BEGIN DELETE FROM ClientCompared WHERE "
           "CliCode = OLD.CliCode; END"}};
}

// The texts with compared forms that the file's Client table has.
std::vector<std::string> heldColumns(jet::Connection& db) {
  std::vector<std::string> held;
  const auto info = db.findTable("Client");
  if (!info) return held;
  for (const FormColumn& f : kForms)
    if (const jet::ColumnInfo* c = info->find(f.client)) held.push_back(c->name);
  return held;
}

jet::Value formValue(const jet::Value& stored) {
  return jet::Value(stored.isNull() ? std::string() : comparedForm(stored.asText()));
}

}  // namespace

std::string comparedForm(std::string_view typed) { return letters::foldCase(typedName(typed)); }

void addComparedForms(jet::Connection& db) {
  if (db.isReadOnly() || !db.tableExists("Client")) return;
  std::vector<std::string> statements;
  const bool made = !db.tableExists(kComparedTable);
  if (made) statements = tableDefinitionStatements(kComparedTable);
  bool triggerMade = false;
  for (const Trigger& t : triggersFor(heldColumns(db))) {
    const jet::Value there =
        db.scalar("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ? COLLATE NOCASE", {t.name});
    if (!there.isNull() && there.asText() == t.sql) continue;
    if (!there.isNull()) statements.push_back("DROP TRIGGER " + t.name);
    statements.push_back(t.sql);
    triggerMade = true;
  }
  if (!statements.empty()) {
    jet::Transaction transaction(db);
    for (const std::string& sql : statements) db.execute(sql);
    // Clients written while a trigger was missing (or before the table was
    // made) wait for their forms like any other.
    if (made || triggerMade)
      db.execute("INSERT OR REPLACE INTO ClientCompared (CliCode) SELECT c.CliCode FROM Client c WHERE NOT EXISTS "
                 "(SELECT 1 FROM ClientCompared w WHERE w.CliCode = c.CliCode AND w.CmpName IS NOT NULL)");
    transaction.commit();
  }
  fillWaitingComparedForms(db);
}

bool fillWaitingComparedForms(jet::Connection& db) {
  if (db.isReadOnly() || !db.tableExists(kComparedTable)) return false;
  // Most often none waits: the index of the first form finds that at once.
  if (db.scalar("SELECT count(*) FROM (SELECT 1 FROM ClientCompared WHERE CmpName IS NULL LIMIT 1)").asInteger() == 0)
    return true;
  const std::vector<std::string> columns = heldColumns(db);
  std::string texts;
  for (const FormColumn& f : kForms) {
    const bool held = std::find_if(columns.begin(), columns.end(), [&](const std::string& c) {
                        return names::sameName(c, f.client);
                      }) != columns.end();
    texts += std::string(", ") + (held ? std::string("c.") + f.client : std::string("NULL"));
  }
  try {
    jet::WithoutLockWait notWaiting(db);
    jet::Transaction transaction(db);
    struct Filled {
      jet::Value key;
      std::array<jet::Value, 4> forms;
      bool gone = false;
    };
    std::vector<Filled> filled;
    {
      jet::Statement waiting(db, "SELECT w.CliCode, c.CliCode" + texts +
                                     " FROM ClientCompared w LEFT JOIN Client c ON c.CliCode = w.CliCode WHERE "
                                     "w.CmpName IS NULL");
      while (waiting.step()) {
        Filled f;
        f.key = waiting.column(0);
        f.gone = waiting.column(1).isNull();
        for (std::size_t i = 0; i < kForms.size(); ++i) f.forms[i] = formValue(waiting.column(static_cast<int>(i) + 2));
        filled.push_back(std::move(f));
      }
    }
    jet::Statement update(db, "UPDATE ClientCompared SET CmpName = ?, CmpLastName = ?, CmpNo = ?, CmpSocSec = ? "
                              "WHERE CliCode = ?");
    jet::Statement remove(db, "DELETE FROM ClientCompared WHERE CliCode = ?");
    for (const Filled& f : filled) {
      // The row of a client no longer here (taken out by a program that had
      // the triggers removed) goes.
      jet::Statement& s = f.gone ? remove : update;
      if (!f.gone)
        for (std::size_t i = 0; i < kForms.size(); ++i) update.bind(static_cast<int>(i) + 1, f.forms[i]);
      s.bind(f.gone ? 1 : 5, f.key);
      s.step();
      s.reset();
    }
    transaction.commit();
    return true;
  } catch (const jet::DbError& e) {
    if (e.kind() != jet::ErrorKind::Locked) throw;
    return false;
  }
}

std::string clientsHolding(jet::Connection& db, const std::string& key, const std::vector<SameText>& texts,
                           jet::Params& params) {
  const auto ownText = [&](const std::string& column, const std::string& value, jet::Params& into) {
    const std::string typed = typedName(value);
    return typed.empty() ? "IFNULL(" + column + ", '') = ''" : caseBlindText(column, Comparison::Equal, typed, into);
  };
  if (!db.tableExists(kComparedTable)) {
    std::string own;
    for (const SameText& t : texts)
      own += (own.empty() ? "" : " AND ") + ownText(std::string("Client.") + formOf(t.column).client, t.value, params);
    return key + " IN (SELECT Client.CliCode FROM Client WHERE " + own + ")";
  }
  std::string forms, waiting;
  jet::Params waitingParams;
  for (const SameText& t : texts) {
    const FormColumn& f = formOf(t.column);
    forms += std::string(forms.empty() ? "" : " AND ") + "ClientCompared." + f.form + " = ?";
    params.push_back(jet::Value(comparedForm(t.value)));
    // A client still waiting for its forms is compared through its own text.
    waiting += " AND " + ownText(std::string("Client.") + f.client, t.value, waitingParams);
  }
  params.insert(params.end(), waitingParams.begin(), waitingParams.end());
  return key + " IN (SELECT ClientCompared.CliCode FROM ClientCompared WHERE " + forms +
         " UNION ALL SELECT ClientCompared.CliCode FROM ClientCompared CROSS JOIN Client ON Client.CliCode = "
         "ClientCompared.CliCode WHERE ClientCompared.CmpName IS NULL" +
         waiting + ")";
}

}  // namespace orvalis::db
