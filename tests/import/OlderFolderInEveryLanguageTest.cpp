// An older program's folder as DOS wrote it, every file and field name in
// capitals (CLIENT.DBF, field SERIAL), imports the same rows on a Turkish
// workstation as in C: there the C library's letter case gives "I" no
// small "i", and names must still match the program's "Client" and
// "serial".
#include <gtest/gtest.h>

#include <fstream>

#include "OldFolderFixture.h"
#include "support/LanguageLocale.h"

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;

// Every file name of the folder and every field name of its tables in
// capitals, as DOS kept them.
void writeInCapitals(const fs::path& folder) {
  auto capitals = [](std::string text) {
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
  };
  for (const auto& entry : fs::directory_iterator(folder)) {
    const fs::path file = entry.path();
    if (file.extension() == ".dbf" || file.extension() == ".DBF") {
      std::fstream table(file, std::ios::in | std::ios::out | std::ios::binary);
      char header[32];
      table.read(header, sizeof header);
      const auto headerSize = static_cast<unsigned char>(header[8]) | static_cast<unsigned char>(header[9]) << 8;
      for (std::streamoff at = 32; at + 32 <= headerSize; at += 32) {
        char name[11];
        table.seekg(at);
        table.read(name, sizeof name);
        if (name[0] == '\r') break;
        const std::string upper = capitals(std::string(name, sizeof name));
        table.seekp(at);
        table.write(upper.data(), static_cast<std::streamsize>(upper.size()));
      }
    }
    fs::rename(file, folder / capitals(file.filename().string()));
  }
}

class OlderFolderInEveryLanguage : public OldFolderFixture {
 protected:
  // Imports the folder into a new office in the language given, and gives
  // back every row the import wrote.
  std::string importIn(const char* language) {
    const std::string path = (home / (std::string("Office-") + language + ".mdb")).string();
    db::createTemplateDatabase(path);
    shellState().currentDatabasePath = path;
    office = jet::ConnectionRegistry::shared(path);
    LanguageLocale workstation(language);
    EXPECT_TRUE(workstation.active()) << language;
    run();
    std::string rows;
    for (const char* table : {"Client", "HearingAid", "CliAid", "Test", "AudioTest", "AudioParam", "CurveParam",
                              "CurveData", "HitCurve"}) {
      rows += std::string("[") + table + "]\n";
      for (const auto& row : office->query(std::string("SELECT * FROM ") + table + " ORDER BY 1")) {
        for (std::size_t i = 0; i < row.size(); ++i) rows += (row.at(i).isNull() ? "-" : row.at(i).asText()) + "|";
        rows += "\n";
      }
    }
    return rows;
  }
};

TEST_F(OlderFolderInEveryLanguage, CapitalFileAndFieldNamesImportTheSameRowsInTurkishAsInC) {
  clientTable().row({"C100", "Doe, Jane", "45 OAK AVE,", "SAN JOSE, CA 95112"}).write(old / "Client.dbf");
  instrsTable().row({"ZX-1", "SI77", "BTE", "L", "13", "", "", "C100", "A1"}).write(old / "Instrs.dbf");
  DbfWriter({{"CCode", 'C', 12}, {"AudCODE", 'C', 10}, {"date", 'D', 8}})
      .row({"C100", "AU1", "19990102"})
      .write(old / "Aud.dbf");
  std::vector<DbfField> crvFields = {{"AudCode", 'C', 10}, {"crvType", 'N', 4}};
  for (int i = 0; i < 14; ++i) crvFields.push_back({"L" + std::to_string(i), 'N', 10, 2});
  DbfWriter(crvFields).row({"AU1", "1", "10", "15", "20"}).write(old / "AudCrvs.dbf");
  testTable().row({"A1", "T1", "10", "20010506"}).write(old / "Test.dbf");
  DbfWriter(curveFields()).row(curve({"T1", "ss", "", "400"}, {"10.5", "20"})).write(old / "Curvs.dbf");
  writeInCapitals(old);
  ASSERT_TRUE(fs::exists(old / "CLIENT.DBF"));

  const std::string inC = importIn("C");
  // The rows are the folder's: the client, the aid with its serial and
  // owner, the audiogram and the coupler test, and no error.
  const auto client = one("SELECT * FROM Client");
  EXPECT_EQ(client["CliName"].asText(), "Jane");
  EXPECT_EQ(client["CliCity"].asText(), "SAN JOSE");
  const auto aid = one("SELECT * FROM CliAid");
  EXPECT_EQ(aid["AidSerialNo"].asText(), "SI77");
  EXPECT_EQ(aid["CliCode"], client["CliCode"]);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test WHERE CliCode = ? AND TstTypeNo = 1", {client["CliCode"]}), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Test WHERE CliAidCode = ?", {aid["CliAidCode"]}), 1);
  EXPECT_EQ(import::orvadosImport().impErrorCount, 0) << log();

  EXPECT_EQ(importIn(kTurkishLocale), inC);
  EXPECT_EQ(import::orvadosImport().impErrorCount, 0) << log();
}

}  // namespace
}  // namespace orvalis::testing
