// The NOAH XML import suites: a fresh program folder with its office
// database, scripted boxes, and a small export file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "jet/Connection.h"
#include "jet/ConnectionRegistry.h"
#include "mapping/ResetTemplates.h"
#include "noah/NoahXmlState.h"
#include "noah/XmlClientList.h"
#include "noah/XmlImportRun.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/ShellState.h"
#include "shell/ShellTables.h"
#include "support/OfficeFolderSetUp.h"
#include "support/TempProgramFolder.h"

namespace orvalis::testing {

// The suites share a small export and a fixture that gives each test a fresh office to import
// into. The export has two clients: Jane with one session of two actions, a hearing aid and an
// audiogram, and Ann with no sessions at all. A test writes an export, reads it into a client
// list, imports the checked clients and then looks into the database.
inline const char* kJaneAndAnn = R"(<?xml version="1.0" encoding="utf-8"?>
<NOAH>
  <!-- exported for the import tests -->
  <CLIENTS>
    <CLIENT ClientNo="101" FirstName="Jane" LastName="Doe" Sex="2" BirthDate="19500412" Address1="12 Main St" Address3="Apt 4">
      <SESSIONS>
        <SESSION>
          <ACTION DataTypeCode="129" DataFmtCodeStd="100" Description="left aid">
            <HADev1xx TypeName="Model-X" SerialNo="S-1"/>
          </ACTION>
          <ACTION DataTypeCode="1" DataFmtCodeStd="200" LastModifiedDate="20040315 14:30:00">
            <Audiogram2xx>
              <ToneTHRAudiogram>
                <MeasCond SignalOuput1="ACR"/>
                <TonePoint Freq1="1000" Intensity1="250" Status="AlwaysResponse"/>
                <TonePoint Freq1="2000" Intensity1="400"/>
              </ToneTHRAudiogram>
            </Audiogram2xx>
          </ACTION>
        </SESSION>
      </SESSIONS>
    </CLIENT>
    <CLIENT ClientNo="102" FirstName="Ann" LastName="Roe"/>
  </CLIENTS>
</NOAH>
)";

class ImportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure here keeps the test body from running on a half-made folder.
    ASSERT_TRUE(layOutOfficeFolder(folder, error)) << error;
    // Fixed formats keep dates and times in the results the same on every machine.
    shellState().generalDateFormat = "yyyy/mm/dd";
    shellTables().generalTimeFormat = "hh:mm";
    // This state is global, so it is emptied lest an earlier test's import path be used again.
    noahxml::noahXmlState() = {};
    noahmodule::createInitConditions();
  }

  std::string writeExport(const std::string& name, const std::string& content) {
    const auto path = folder / "exports" / name;
    writeFile(path, content);
    return path.string();
  }

  // The file is taken from the shared state, not from an argument, so the list must have been read
  // from the export first. Each client number is looked up in `list`, and an unchecked one is left
  // out.
  noahxml::ImportOutcome import(const noahxml::ClientCheckList& list) {
    return noahxml::ImportXMLFile(noahxml::noahXmlState().xmlImportPath,
                                  [&](std::int32_t number) { return noahxml::isClientChecked(list, number); });
  }

  std::shared_ptr<jet::Connection> db() { return jet::ConnectionRegistry::shared(shellState().currentDatabasePath); }
  // The table name is joined into the SQL as it stands, so it must be a plain name written in the
  // test.
  std::int64_t count(const std::string& table) { return db()->scalar("SELECT COUNT(*) FROM " + table).asInteger(); }

  TempProgramFolder folder;
  ScriptedMessageBoxes boxes;
};

}  // namespace orvalis::testing
