#include "jet/Connection.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <filesystem>

#include "jet/ConnectionRegistry.h"

namespace fs = std::filesystem;

namespace orvalis::jet {

const Value& Row::operator[](std::string_view name) const {
  for (std::size_t i = 0; i < names_->size(); ++i)
    if (sameName((*names_)[i], name)) return values_[i];
  throw DbError(ErrorKind::NoSuchColumn, "Item not found in this collection: " + std::string(name));
}

namespace {

// Refuses a path that cannot name a database file, before SQLite sees it.
void checkPathForOpen(const std::string& path) {
  if (path.empty()) throw DbError(ErrorKind::InvalidPath, "'' is not a valid path");
  std::error_code ec;
  fs::path p(path);
  auto status = fs::status(p, ec);
  if (!fs::exists(status)) {
    fs::path parent = p.parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec))
      throw DbError(ErrorKind::InvalidPath, "'" + path + "' is not a valid path: its folder does not exist");
    throw DbError(ErrorKind::FileNotFound, "Could not find file '" + path + "'");
  }
  if (fs::is_directory(status)) throw DbError(ErrorKind::InvalidPath, "'" + path + "' is a folder, not a database file");
}

}  // namespace

Connection::Connection(std::unique_ptr<SQLite::Database> db, std::string path)
    : db_(std::move(db)), path_(std::move(path)) {}

Connection::~Connection() = default;

void Connection::rethrow(const std::exception& e) {
  if (auto sq = dynamic_cast<const SQLite::Exception*>(&e)) throw translateSqliteError(*sq, path_);
  if (auto de = dynamic_cast<const DbError*>(&e)) throw *de;
  throw DbError(ErrorKind::Other, e.what());
}

std::shared_ptr<Connection> Connection::openFile(const std::string& path, OpenMode mode) {
  checkPathForOpen(path);
  const int flags = mode == OpenMode::ReadOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE;
  try {
    auto db = std::make_unique<SQLite::Database>(path, flags, ConnectionRegistry::busyTimeoutMs());
    // SQLite reads a file lazily; read its header now so that a file which
    // is not a database is refused here rather than by the first query.
    SQLite::Statement probe(*db, "PRAGMA schema_version");
    probe.executeStep();
    probe.reset();
    if (mode == OpenMode::ReadWrite && !sqlite3_db_readonly(db->getHandle(), "main")) {
      SQLite::Statement wal(*db, "PRAGMA journal_mode=WAL");
      wal.executeStep();
    }
    return std::shared_ptr<Connection>(new Connection(std::move(db), path));
  } catch (const SQLite::Exception& e) {
    throw translateSqliteError(e, path);
  }
}

std::shared_ptr<Connection> Connection::createFile(const std::string& path) {
  if (path.empty()) throw DbError(ErrorKind::InvalidPath, "'' is not a valid path");
  std::error_code ec;
  fs::path p(path);
  if (fs::exists(p, ec)) throw DbError(ErrorKind::AlreadyExists, "Database '" + path + "' already exists");
  if (!p.parent_path().empty() && !fs::is_directory(p.parent_path(), ec))
    throw DbError(ErrorKind::InvalidPath, "'" + path + "' is not a valid path: its folder does not exist");
  try {
    auto db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                 ConnectionRegistry::busyTimeoutMs());
    SQLite::Statement wal(*db, "PRAGMA journal_mode=WAL");
    wal.executeStep();
    return std::shared_ptr<Connection>(new Connection(std::move(db), path));
  } catch (const SQLite::Exception& e) {
    throw translateSqliteError(e, path);
  }
}

std::shared_ptr<Connection> Connection::createInMemory() {
  try {
    auto db = std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    return std::shared_ptr<Connection>(new Connection(std::move(db), ":memory:"));
  } catch (const SQLite::Exception& e) {
    throw translateSqliteError(e, ":memory:");
  }
}

bool Connection::isReadOnly() const { return sqlite3_db_readonly(db_->getHandle(), "main") == 1; }

void Connection::prepare(SQLite::Statement& statement, const Params& params) {
  int index = 1;
  for (const auto& v : params) v.bindTo(statement, index++);
}

int Connection::execute(std::string_view sql, const Params& params) {
  try {
    SQLite::Statement statement(*db_, std::string(sql));
    prepare(statement, params);
    const auto before = sqlite3_total_changes64(db_->getHandle());
    while (statement.executeStep()) {
    }
    return static_cast<int>(sqlite3_total_changes64(db_->getHandle()) - before);
  } catch (const std::exception& e) {
    rethrow(e);
  }
}

void Connection::executeScript(std::string_view sql) {
  try {
    db_->exec(std::string(sql));
    schemaChanged();
  } catch (const std::exception& e) {
    rethrow(e);
  }
}

void Connection::forEach(std::string_view sql, const Params& params, const std::function<bool(const Row&)>& onRow) {
  try {
    SQLite::Statement statement(*db_, std::string(sql));
    prepare(statement, params);
    auto names = std::make_shared<std::vector<std::string>>();
    const int count = statement.getColumnCount();
    for (int i = 0; i < count; ++i) names->push_back(statement.getColumnName(i));
    while (statement.executeStep()) {
      std::vector<Value> values;
      values.reserve(count);
      for (int i = 0; i < count; ++i) values.push_back(Value::fromColumn(statement.getColumn(i)));
      if (!onRow(Row(names, std::move(values)))) break;
    }
  } catch (const std::exception& e) {
    rethrow(e);
  }
}

std::vector<Row> Connection::query(std::string_view sql, const Params& params) {
  std::vector<Row> rows;
  forEach(sql, params, [&](const Row& row) {
    rows.push_back(row);
    return true;
  });
  return rows;
}

Value Connection::scalar(std::string_view sql, const Params& params) {
  Value out;
  forEach(sql, params, [&](const Row& row) {
    if (row.size() > 0) out = row.at(0);
    return false;
  });
  return out;
}

std::int64_t Connection::lastInsertKey() const { return db_->getLastInsertRowid(); }

const TableInfo& Connection::cachedTable(std::string_view table) {
  // The cache follows the file's schema version, so columns added by another
  // connection or another program are seen.
  const std::int64_t version = scalar("PRAGMA schema_version").asInteger(-1);
  if (version != catalogueVersion_) {
    catalogue_.clear();
    catalogueVersion_ = version;
  }
  const std::string key = lowerName(table);
  auto it = catalogue_.find(key);
  if (it != catalogue_.end()) return it->second;
  auto info = findTable(table);
  if (!info) throw DbError(ErrorKind::NoSuchTable, "Cannot find the input table or query '" + std::string(table) + "'");
  return catalogue_.emplace(key, std::move(*info)).first->second;
}

void Connection::checkFields(std::string_view table, const std::vector<Field>& fields) {
  const TableInfo& info = cachedTable(table);
  for (const auto& f : fields) {
    const ColumnInfo* column = info.find(f.name);
    if (!column)
      throw DbError(ErrorKind::NoSuchColumn,
                    "Item not found in this collection: the table " + info.name + " has no column " + f.name);
    if (column->textSize && f.value.isText()) {
      const std::size_t length = characterCount(f.value.asText());
      if (length > static_cast<std::size_t>(*column->textSize))
        throw DbError(ErrorKind::TextTooLong, "The field " + info.name + "." + column->name +
                                                  " is too small to accept the amount of data you attempted to add (" +
                                                  std::to_string(length) + " characters, at most " +
                                                  std::to_string(*column->textSize) + ")");
    }
  }
}

std::int64_t Connection::insert(std::string_view table, const std::vector<Field>& fields) {
  checkFields(table, fields);
  const std::string& name = cachedTable(table).name;
  std::string sql = "INSERT INTO " + quoteName(name);
  Params params;
  if (fields.empty()) {
    sql += " DEFAULT VALUES";
  } else {
    std::string columns, marks;
    for (const auto& f : fields) {
      if (!columns.empty()) {
        columns += ", ";
        marks += ", ";
      }
      columns += quoteName(f.name);
      marks += "?";
      params.push_back(f.value);
    }
    sql += " (" + columns + ") VALUES (" + marks + ")";
  }
  execute(sql, params);
  return lastInsertKey();
}

int Connection::update(std::string_view table, const std::vector<Field>& fields, std::string_view keyColumn,
                       const Value& key) {
  if (fields.empty()) return 0;
  checkFields(table, fields);
  checkFields(table, {Field{std::string(keyColumn), Value()}});
  const std::string& name = cachedTable(table).name;
  std::string sql = "UPDATE " + quoteName(name) + " SET ";
  Params params;
  bool first = true;
  for (const auto& f : fields) {
    if (!first) sql += ", ";
    first = false;
    sql += quoteName(f.name) + " = ?";
    params.push_back(f.value);
  }
  sql += " WHERE " + quoteName(keyColumn) + " = ?";
  params.push_back(key);
  return execute(sql, params);
}

std::vector<std::string> Connection::tableNames() {
  std::vector<std::string> names;
  for (const auto& row :
       query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"))
    names.push_back(row.at(0).asText());
  return names;
}

bool Connection::tableExists(std::string_view table) {
  return !scalar("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                 {Value(std::string(table))})
              .isNull();
}

std::optional<TableInfo> Connection::findTable(std::string_view table) {
  Value realName = scalar("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                          {Value(std::string(table))});
  if (realName.isNull()) return std::nullopt;
  TableInfo info;
  info.name = realName.asText();
  for (const auto& row : query("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid",
                               {Value(info.name)})) {
    ColumnInfo c;
    c.name = row.at(0).asText();
    c.declaredType = row.at(1).asText();
    parseDeclaredType(c.declaredType, c.baseType, c.textSize);
    if (!c.isText()) c.textSize.reset();
    c.notNull = row.at(2).asInteger() != 0;
    c.defaultValue = row.at(3).asText();
    c.primaryKey = row.at(4).asInteger() != 0;
    info.columns.push_back(std::move(c));
  }
  return info;
}

TableInfo Connection::tableInfo(std::string_view table) { return cachedTable(table); }

bool Connection::columnExists(std::string_view table, std::string_view column) {
  return cachedTable(table).find(column) != nullptr;
}

void Connection::addColumn(std::string_view table, std::string_view column, std::string_view declaration) {
  // The declaration comes from the program's own schema, never from input;
  // refuse anything that could end the statement.
  if (declaration.find(';') != std::string_view::npos)
    throw DbError(ErrorKind::Other, "Invalid column declaration: " + std::string(declaration));
  const std::string name = cachedTable(table).name;
  execute("ALTER TABLE " + quoteName(name) + " ADD COLUMN " + quoteName(column) + " " + std::string(declaration));
  schemaChanged();
}

void Connection::dropColumn(std::string_view table, std::string_view column) {
  const std::string name = cachedTable(table).name;
  if (!cachedTable(table).find(column))
    throw DbError(ErrorKind::NoSuchColumn, "Item not found in this collection: " + name + "." + std::string(column));
  execute("ALTER TABLE " + quoteName(name) + " DROP COLUMN " + quoteName(column));
  schemaChanged();
}

void Connection::compactCopyTo(const std::string& target) {
  if (inTransaction())
    throw DbError(ErrorKind::InTransaction, "A compacted copy cannot be made while a transaction is open");
  std::error_code ec;
  if (fs::exists(target, ec) && fs::file_size(target, ec) > 0)
    throw DbError(ErrorKind::AlreadyExists, "Database '" + target + "' already exists");
  fs::path parent = fs::path(target).parent_path();
  if (!parent.empty() && !fs::is_directory(parent, ec))
    throw DbError(ErrorKind::InvalidPath, "'" + target + "' is not a valid path: its folder does not exist");
  try {
    SQLite::Statement statement(*db_, "VACUUM INTO ?");
    statement.bind(1, target);
    statement.exec();
  } catch (const SQLite::Exception& e) {
    // A failed copy must leave no half-written file behind.
    fs::remove(target, ec);
    throw translateSqliteError(e, target);
  }
}

}  // namespace orvalis::jet
