// The dBASE III reader against files written by the tests' own writer:
// every field type, deleted records, names without regard to case, memo
// texts, searches, and damaged files refused whole with their fault named.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "DbfWriter.h"
#include "decimal/DecimalText.h"
#include "jet/DbaseFolder.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {
namespace {

using jet::DbaseError;
using jet::DbaseFolder;
using jet::Value;
namespace fs = std::filesystem;

class DbaseReaderTest : public ::testing::Test {
 protected:
  TempProgramFolder home;
  fs::path dir() const { return home.path(); }
};

DbfWriter clientTable() {
  DbfWriter table({{"CCode", 'C', 12}, {"name", 'C', 30}, {"amount", 'N', 8, 2}, {"visits", 'N', 4},
                   {"ratio", 'F', 10, 3}, {"born", 'D', 8}, {"active", 'L', 1}, {"notes", 'M', 10}});
  table.row({"C100", "Doe, Jane   ", "-327.68", "12", "1.5", "20010506", "T", "first line\r\nsecond"})
      .row({"C101", "Gone", "1", "1", "", "", "F", ""}, true)
      .row({"c102", "M\x81ller", "", "", "", "20010231", "?", ""})
      .row({"C103", "Blank", "  ", "7", "2", "        ", " ", ""});
  return table;
}

TEST_F(DbaseReaderTest, ReadsEveryTypeAndSkipsDeletedRecords) {
  clientTable().write(dir() / "CLIENT.DBF");
  auto folder = DbaseFolder::open(dir());
  auto table = folder->table("Client");  // found without regard to case
  ASSERT_EQ(table->rows().size(), 3u);
  const auto& first = table->rows()[0];
  EXPECT_EQ(first["name"].asText(), "Doe, Jane");  // trailing blanks dropped
  EXPECT_TRUE(first["AMOUNT"].isReal());
  EXPECT_DOUBLE_EQ(first["amount"].asReal(), -327.68);
  EXPECT_EQ(first["visits"], Value(12));
  EXPECT_DOUBLE_EQ(first["ratio"].asReal(), 1.5);
  EXPECT_EQ(first["born"].asText(), "2001-05-06");
  EXPECT_EQ(first["active"], Value(true));
  EXPECT_EQ(first["notes"].asText(), "first line\r\nsecond");
  EXPECT_EQ(first.at(0).asText(), "C100");  // by position too

  const auto& second = table->rows()[1];
  EXPECT_EQ(second["name"].asText(), "M\xC3\xBCller");  // code page 437 to UTF-8
  EXPECT_TRUE(second["amount"].isNull());
  EXPECT_TRUE(second["born"].isNull());  // 31 February is no date
  EXPECT_TRUE(second["active"].isNull());
  EXPECT_TRUE(second["notes"].isNull());
  const auto& third = table->rows()[2];
  EXPECT_TRUE(third["amount"].isNull());
  EXPECT_TRUE(third["born"].isNull());
  EXPECT_TRUE(third["active"].isNull());

  EXPECT_EQ(table->fieldIndex("ccode"), 0);
  EXPECT_EQ(table->fieldIndex("missing"), -1);
}

TEST_F(DbaseReaderTest, SearchesWithoutCaseAndNumbersByValue) {
  DbfWriter tests({{"ACode", 'C', 10}, {"CrvCode", 'C', 10}, {"TestType", 'N', 3}});
  tests.row({"A1", "C", "10"}).row({"a1", "A", "3"}).row({"A2", "X", "3"}).row({"A1 ", "B", "6"}).row({"A1", "D", "10"}, true);
  tests.write(dir() / "test.dbf");
  auto folder = DbaseFolder::open(dir());
  auto rows = folder->rowsWhere("TEST", "acode", Value("A1"), "CrvCode");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ((*rows[0])["CrvCode"].asText(), "A");
  EXPECT_EQ((*rows[1])["CrvCode"].asText(), "B");
  EXPECT_EQ((*rows[2])["CrvCode"].asText(), "C");
  EXPECT_EQ(folder->rowsWhere("Test", "TestType", Value("3")).size(), 2u);
  EXPECT_EQ(folder->rowsWhere("Test", "TestType", Value(3.0)).size(), 2u);
  EXPECT_EQ(folder->rowsWhere("Test", "ACode", Value("O'Hara")).size(), 0u);
  EXPECT_EQ(folder->table("test").get(), folder->table("Test").get());  // kept for the run
  EXPECT_THROW(folder->rowsWhere("Test", "Nope", Value("A1")), DbaseError);
}

TEST_F(DbaseReaderTest, MissingTablesAndFoldersHaveTheirNumbers) {
  auto folder = DbaseFolder::open(dir());
  try {
    folder->table("Instrs");
    FAIL();
  } catch (const DbaseError& e) {
    EXPECT_EQ(e.number(), 3011);
    EXPECT_NE(e.description().find("Instrs"), std::string::npos);
  }
  EXPECT_FALSE(folder->hasTable("Instrs"));
  try {
    DbaseFolder::open(dir() / "nowhere");
    FAIL();
  } catch (const DbaseError& e) {
    EXPECT_EQ(e.number(), 3044);
  }
}

TEST_F(DbaseReaderTest, DamagedFilesAreRefusedWholeNamingFileAndFault) {
  const std::string good = clientTable().dbfBytes();
  std::string memo;
  clientTable().dbfBytes(&memo);
  struct Case {
    const char* what;
    std::string bytes;
    std::string memo;
    const char* fault;
    const char* file = "Client.dbf";
  };
  std::string noTerminator = good;
  noTerminator[32 + 32 * 8] = ' ';
  std::string unknownType = good;
  unknownType[32 + 11] = 'X';
  std::vector<Case> cases = {
      {"short header", good.substr(0, 20), memo, "the header is too short"},
      {"no 0x0D", noTerminator, memo, "not ended by 0x0D"},
      {"truncated", good.substr(0, good.size() - 40), memo, "fewer record bytes than the header promises"},
      {"unknown type", unknownType, memo, "unknown type 'X'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(dir() / "Client.dbf", std::ios::binary | std::ios::trunc) << c.bytes;
    std::ofstream(dir() / "Client.dbt", std::ios::binary | std::ios::trunc) << c.memo;
    auto folder = DbaseFolder::open(dir());
    try {
      folder->table("Client");
      FAIL();
    } catch (const DbaseError& e) {
      EXPECT_EQ(e.number(), 3049);
      EXPECT_NE(e.description().find(c.file), std::string::npos) << e.description();
      EXPECT_NE(e.description().find(c.fault), std::string::npos) << e.description();
    }
    EXPECT_THROW(folder->table("client"), DbaseError);  // refused for the whole run, not read again
  }
}

// Three records with notes in blocks 1, 2 and 3, and one without.
DbfWriter notesTable() {
  DbfWriter table({{"CCode", 'C', 8}, {"notes", 'M', 10}, {"level", 'N', 6, 1}});
  table.row({"C1", "first note", "10.5"}).row({"C2", "second note", "20"}).row({"C3", "", "30"}).row({"C4", "last note", "40"});
  return table;
}

std::string withWord(std::string bytes, unsigned word) {
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((word >> (8 * i)) & 0xFF);
  return bytes;
}

// Memo files as they come from the field, and damaged ones: the records are
// always read whole with every other field; only the notes that cannot be
// read are refused, each named, or all of them under one fault of the file.
TEST_F(DbaseReaderTest, AMemoFileCostsOnlyTheNotesItCannotGive) {
  const DbfWriter writer = notesTable();
  std::string memo;
  const std::string dbf = writer.dbfBytes(&memo);
  ASSERT_EQ(memo.size(), 4u * 512u);  // the header and one block per note
  const auto pointer = [&](std::size_t record, const std::string& text) {
    std::string bytes = dbf;
    std::string field(10, ' ');
    field.replace(10 - text.size(), text.size(), text);
    bytes.replace(writer.valueOffset(record, 1), 10, field);
    return bytes;
  };
  std::string noise(2048, '\0');
  unsigned seed = 7;
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  std::string lastNoteCut = memo.substr(0, 3 * 512 + 5);  // "last " without its end marks

  enum Lost { None, WholeFile, OneNote };
  struct Case {
    const char* what;
    std::string dbf;
    std::optional<std::string> memo;  // nullopt: no memo file at all
    Lost lost;
    const char* fault;
    std::size_t faultRecord = 0;  // the record whose note is refused (OneNote)
  };
  const std::vector<Case> cases = {
      {"as written", dbf, memo, None, ""},
      {"one end-of-file byte after the last block", dbf, memo + "\x1A", None, ""},
      {"one spare block at the end", dbf, memo + std::string(512, '\0'), None, ""},
      {"random bytes", dbf, noise, WholeFile, "is not a dBASE III memo header"},
      {"next free block 0", dbf, withWord(memo, 0), WholeFile, "(next free block 0 for a file of 4 blocks)"},
      {"next free block huge", dbf, withWord(memo, 0x7FFFFFFF), WholeFile, "next free block 2147483647"},
      {"cut short by half", dbf, memo.substr(0, 1024), WholeFile, "it is cut short"},
      {"empty", dbf, std::string(), WholeFile, "shorter than a dBASE III memo header (0 bytes)"},
      {"100 bytes", dbf, memo.substr(0, 100), WholeFile, "shorter than a dBASE III memo header (100 bytes)"},
      {"missing", dbf, std::nullopt, WholeFile, "is missing"},
      {"cut inside the last note", dbf, lastNoteCut, OneNote, "runs to the end of the file without its end mark", 3},
      {"a pointer of text", pointer(1, "ab"), memo, OneNote, "of record 2 holds no block number ('ab')", 1},
      {"a negative pointer", pointer(1, "-2"), memo, OneNote, "holds no block number ('-2')", 1},
      {"a huge pointer", pointer(1, "9999999999"), memo, OneNote, "points to block 9999999999, past the end", 1},
      {"a pointer just past the end", pointer(1, "4"), memo, OneNote, "of record 2 points to block 4, past the end", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir() / c.what;
    fs::create_directories(folder);
    std::ofstream(folder / "Client.dbf", std::ios::binary) << c.dbf;
    if (c.memo) std::ofstream(folder / "Client.dbt", std::ios::binary) << *c.memo;
    auto table = DbaseFolder::open(folder)->table("Client");
    ASSERT_EQ(table->rows().size(), 4u);
    const std::vector<std::string> notes = {"first note", "second note", "", "last note"};
    for (std::size_t r = 0; r < 4; ++r) {
      const auto& row = table->rows()[r];
      EXPECT_EQ(row["CCode"].asText(), "C" + std::to_string(r + 1));  // every other field is read
      const double levels[] = {10.5, 20, 30, 40};
      EXPECT_DOUBLE_EQ(row["level"].asReal(), levels[r]);
      const bool refused = notes[r].empty() ? false : c.lost == WholeFile || (c.lost == OneNote && r == c.faultRecord);
      if (notes[r].empty() || refused) {
        EXPECT_TRUE(row["notes"].isNull()) << r << ": " << row["notes"].asText();
      } else {
        EXPECT_EQ(row["notes"].asText(), notes[r]);
      }
      const auto faults = table->memoFaultsOf(row);
      ASSERT_EQ(faults.size(), refused ? 1u : 0u) << r;
      if (refused) {
        EXPECT_NE(faults[0]->description.find("Client.dbt"), std::string::npos) << faults[0]->description;
        EXPECT_NE(faults[0]->description.find(c.fault), std::string::npos) << faults[0]->description;
        EXPECT_EQ(faults[0]->row == jet::MemoFault::kWholeMemoFile, c.lost == WholeFile);
      }
    }
    EXPECT_EQ(table->memoFaults().size(), c.lost == None ? 0u : 1u);
  }
}

// A numeric field holds a decimal number or nothing: words that a number
// parser would take ("inf", "nan") are no numbers here.
TEST_F(DbaseReaderTest, NumericFieldsHoldDecimalNumbersOnly) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const std::vector<Case> cases = {
      {"12.5", 12.5},   {" -3", -3},       {"+4", 4},         {"1.5E+2", 150},  {".5", 0.5},
      {"inf", {}},      {"-INF", {}},      {"nan", {}},       {"NaN", {}},      {"infinity", {}},
      {"0x1A", {}},     {"1e999", {}},     {"1.2.3", {}},     {"12a", {}},      {"-", {}},
      {"1e", {}},       {"", {}},          {"*****", {}},
  };
  DbfWriter table({{"Code", 'C', 4}, {"Level", 'N', 10, 2}, {"Ratio", 'F', 10, 0}});
  for (const Case& c : cases) table.row({"x", c.text, c.text});
  table.write(dir() / "Curvs.dbf");
  auto rows = DbaseFolder::open(dir())->table("Curvs")->rows();
  ASSERT_EQ(rows.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].text);
    EXPECT_EQ(jet::dbaseNumber(cases[i].text), cases[i].value);
    for (const char* field : {"Level", "Ratio"}) {
      const Value& value = rows[i][field];
      if (cases[i].value)
        EXPECT_DOUBLE_EQ(value.asReal(), *cases[i].value);
      else
        EXPECT_TRUE(value.isNull()) << field << " " << value.asText();
    }
  }
}

// A number, date or truth field that holds something the reader cannot
// read gives no value, and the table names it with the text it holds, its
// record (deleted records counted, as the file counts them) and its field;
// blanks, a date of zeros and an unknown truth value ("?") are nothing.
TEST_F(DbaseReaderTest, ValuesThatCannotBeReadAreNamedWithTheirText) {
  struct Case {
    char type;
    const char* text;
    const char* value;  // as read, "" for none
    bool named;
  };
  const std::vector<Case> cases = {
      {'N', "loud", "", true},          {'N', "n/a", "", true},          {'N', "1O5", "", true},
      {'N', " 42", "42", false},        {'N', "", "", false},            {'N', "******", "", true},
      {'D', "19991332", "", true},      {'D', "20010229", "", true},     {'D', "20000229", "2000-02-29", false},
      {'D', "00000000", "", false},     {'D', "", "", false},            {'D', "2001-5-6", "", true},
      {'L', "X", "", true},             {'L', "?", "", false},           {'L', "y", "1", false},
  };
  DbfWriter table({{"Code", 'C', 4}, {"Level", 'N', 6}, {"Born", 'D', 8}, {"Aided", 'L', 1}});
  table.row({"gone", "bad", "bad", "X"}, true);  // a deleted record is no row, but keeps its number
  for (const Case& c : cases) {
    std::vector<std::string> values{"x", "", "", ""};
    values[c.type == 'N' ? 1 : c.type == 'D' ? 2 : 3] = c.text;
    table.row(values);
  }
  table.write(dir() / "Aud.dbf");
  const auto read = DbaseFolder::open(dir())->table("Aud");
  ASSERT_EQ(read->rows().size(), cases.size());
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.text);
    const char* field = c.type == 'N' ? "Level" : c.type == 'D' ? "Born" : "Aided";
    const Value& value = read->rows()[i][field];
    EXPECT_EQ(value.isNull() ? std::string() : value.asText(), c.value);
    const auto faults = read->valueFaultsOf(read->rows()[i]);
    ASSERT_EQ(faults.size(), c.named ? 1u : 0u);
    if (c.named) {
      EXPECT_EQ(faults[0]->field, field);
      EXPECT_EQ(faults[0]->type, c.type);
      EXPECT_EQ(faults[0]->raw, c.text);
      EXPECT_EQ(faults[0]->record, i + 2);
      expected.push_back(c.text);
    }
  }
  std::vector<std::string> named;
  for (const auto& fault : read->valueFaults()) named.push_back(fault.raw);
  EXPECT_EQ(named, expected);
}


// A table names the code page of its texts in its header's language byte:
// each page a language byte can name is read in that page, its notes too,
// where this system can read it; a table without a mark, or with one naming
// a page not read here, is read in page 437, and the second is marked as
// not known.
TEST_F(DbaseReaderTest, TextIsReadInTheCodePageTheTableNames) {
  struct Case {
    unsigned char mark;
    int codePage;
    const char* name;  // as the page writes it
    const char* note;
    const char* nameRead;
    const char* noteRead;
    bool known;
  };
  const Case cases[] = {
      {0x01, 437, "M\x81ller, J\x94rg", "\x8E" "rztin \xAB", "Müller, Jörg", "Ärztin ½", true},
      {0x02, 850, "\x9Dsterg\x86rd, \x9Dyvind", "\xB5ngel: \xAB dB", "Østergård, Øyvind", "Ángel: ½ dB", true},
      {0x64, 852, "Dvo\xFD\xA0k, \x9Dukasz", "\xE6\x9C" "astn\xA0 \xA6ofie", "Dvořák, Łukasz", "Šťastná Žofie", true},
      {0x66, 865, "\x9Dsterg\x86rd, \x9Dyvind", "\x92r\x9B, \x8F", "Østergård, Øyvind", "Ærø, Å", true},
      {0xC8, 1250, "Dvo\xF8\xE1k, \xA3ukasz", "\x8A\x9D" "astn\xE1 \x8Eofie", "Dvořák, Łukasz", "Šťastná Žofie", true},
      {0x03, 1252, "M\xFCller, J\xF6rg", "\xC1ngel \x96 \x80" "5", "Müller, Jörg", "Ángel – €5", true},
      {0x57, 1252, "Fran\xE7oise \x8Cuvre", "S\xF8\x81", "Françoise Œuvre", "Sø\xC2\x81", true},
      {0x00, 437, "M\x81ller, J\x94rg", "\xE1", "Müller, Jörg", "ß", true},
      // Pages the C library's converters read: Russian MS-DOS and Windows,
      // Japanese Shift-JIS (two bytes a letter), the Macintosh's own page.
      {0x26, 866, "\x88\xA2\xA0\xAD\xAE\xA2", "\xF0\xA6", "Иванов", "Ёж", true},
      {0xC9, 1251, "\xCF\xE5\xF2\xF0\xEE\xE2", "\xA8\xE6", "Петров", "Ёж", true},
      {0x7B, 932, "\x93\xFA\x96\x7B", "\x82\xA0\x81", "日本", "あ\xEF\xBF\xBD", true},
      {0x04, 10000, "M\x9Fller", "\xA7", "Müller", "ß", true},
      // Kamenicky, and a byte that names no page: read as 437, said not known.
      {0x68, 437, "M\x81ller", "\x9D", "Müller", "¥", false},
      {0x30, 437, "M\x81ller", "\x9D", "Müller", "¥", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mark));
    const fs::path folder = dir() / ("mark" + std::to_string(c.mark));
    fs::create_directories(folder);
    DbfWriter table({{"CCode", 'C', 6}, {"name", 'C', 30}, {"note", 'M', 10}});
    table.languageMark(c.mark).row({"C1", c.name, c.note});
    table.write(folder / "CLIENT.DBF");
    auto read = DbaseFolder::open(folder)->table("Client");
    EXPECT_EQ(read->languageMark(), c.mark);
    EXPECT_EQ(read->codePage(), c.codePage);
    EXPECT_EQ(read->languageMarkKnown(), c.known);
    ASSERT_EQ(read->rows().size(), 1u);
    EXPECT_EQ(read->rows()[0]["name"].asText(), c.nameRead);
    EXPECT_EQ(read->rows()[0]["note"].asText(), c.noteRead);
  }
}

TEST_F(DbaseReaderTest, EachTableIsNamedToItsObserverOnceWhenFirstRead) {
  DbfWriter table({{"CCode", 'C', 6}});
  table.languageMark(0x68).row({"C1"});
  table.write(dir() / "Aud.dbf");
  auto folder = DbaseFolder::open(dir());
  std::vector<std::string> seen;
  folder->onTableRead([&](const jet::DbaseTable& read, const fs::path& file) {
    seen.push_back(file.filename().string() + (read.languageMarkKnown() ? "" : " unknown"));
  });
  folder->table("AUD");
  folder->table("aud");
  EXPECT_EQ(seen, std::vector<std::string>{"Aud.dbf unknown"});
}

// Tables written by another program's dBASE writer (Debian's python3-dbf),
// in each code page it writes (single-byte and multi-byte, DOS, Windows and
// Macintosh pages), read back as another program's reader
// (python3-dbfread) reads them: names, notes with their line ends, numbers
// and dates.
TEST_F(DbaseReaderTest, TablesOfAnIndependentWriterReadAsAnIndependentReaderReadsThem) {
  const char* kPython = "/usr/bin/python3";
  const std::string script = R"PY(
import sys, warnings
warnings.simplefilter('ignore')
import dbf, dbfread
folder = sys.argv[1]
texts = {
  'cp437': ('Müller, Jörg', 'Ärztin ½\r\nzweite Zeile'),
  'cp850': ('Østergård, Øyvind', 'Ángel: ½ dB\r\n' + 'x' * 600),
  'cp852': ('Dvořák, Łukasz', 'Šťastná Žofie'),
  'cp865': ('Østergård, Øyvind', 'Ærø, Å'),
  'cp1250': ('Dvořák, Łukasz', 'Šťastná Žofie'),
  'cp1252': ('Müller, Jörg', 'Ángel – €5'),
  'cp866': ('Иванов, Пётр', 'Ёлка'),
  'cp1251': ('Иванов, Пётр', 'Ёлка – №5'),
  'cp737': ('Παπαδόπουλος, Νίκος', 'Ωμέγα'),
  'cp1253': ('Παπαδόπουλος, Νίκος', 'Ωμέγα'),
  'cp857': ('Şahin, Ümit', 'Ğğ İı'),
  'cp1254': ('Şahin, Ümit', 'Ğğ İı'),
  'cp861': ('Þórðarson, Þór', 'Ðð'),
  'cp863': ('Bélanger, Françoise', '¶ ³'),
  'cp860': ('Conceição, João', 'Ãã'),
  'cp1255': ('כהן, דוד', 'שלום'),
  'cp1256': ('حداد, سامي', 'مرحبا'),
  'cp874': ('สมชาย, ใจดี', 'ทดสอบ'),
  'cp932': ('山田, 太郎', 'テスト\r\n' + 'データ' * 200),
  'cp936': ('王, 小明', '测试'),
  'cp949': ('김, 민수', '테스트'),
  'cp950': ('陳, 大文', '測試'),
  'mac_roman': ('Müller, Jörg', 'Ärztin'),
}
with open(folder + '/expected.txt', 'w', encoding='utf-8', newline='') as out:
  for page, (name, note) in texts.items():
    path = folder + '/' + page + '.dbf'
    t = dbf.Table(path, 'name C(40); note M; level N(6,1); born D', dbf_type='db3', codepage=page)
    t.open(dbf.READ_WRITE)
    t.append((name, note, -12.5, dbf.Date(2004, 2, 29)))
    t.append((name[::-1], '', 7, None))
    t.close()
    for r in dbfread.DBF(path, char_decode_errors='strict'):
      values = [r['NAME'], r['NOTE'] or '', '' if r['LEVEL'] is None else repr(float(r['LEVEL'])),
                '' if r['BORN'] is None else r['BORN'].isoformat()]
      out.write(page + '\x1f' + '\x1f'.join(values) + '\x1e')
)PY";
  writeFile(dir() / "write_tables.py", script);
  const std::string command =
      std::string(kPython) + " " + (dir() / "write_tables.py").string() + " " + dir().string() + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  ASSERT_TRUE(pipe);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  ASSERT_EQ(::pclose(pipe.release()), 0) << "python3-dbf and python3-dbfread (scripts/install-deps) wrote no tables:\n"
                                         << output;

  std::istringstream expected(readFile(dir() / "expected.txt"));
  auto folder = DbaseFolder::open(dir());
  std::map<std::string, std::size_t> rowOf;
  std::string record;
  int compared = 0;
  while (std::getline(expected, record, '\x1e')) {
    std::vector<std::string> values;
    std::istringstream fields(record);
    for (std::string v; std::getline(fields, v, '\x1f');) values.push_back(v);
    values.resize(5);
    SCOPED_TRACE(values[0]);
    const auto table = folder->table(values[0]);
    const auto& row = table->rows().at(rowOf[values[0]]++);
    EXPECT_TRUE(table->languageMarkKnown());
    EXPECT_EQ(row["name"].asText(), values[1]);
    EXPECT_EQ(row["note"].isNull() ? std::string() : row["note"].asText(), values[2]);
    // python writes the level with a point, whatever the language.
    EXPECT_EQ(row["level"].isNull() ? std::nullopt : std::optional<double>(row["level"].asReal()),
              values[3].empty() ? std::nullopt : decimal::readWhole(values[3]));
    EXPECT_EQ(row["born"].isNull() ? std::string() : row["born"].asText(), values[4]);
    ++compared;
  }
  EXPECT_EQ(compared, 46);
}

}  // namespace
}  // namespace orvalis::testing
