// The RECD window's coupler file, coupler.dat in the program folder, as
// anything may have left it: loaded as the window opens, its coupler row
// taken with a real-ear row into the RECD, that RECD handed to the fitting
// session, and the row saved again. Whatever the file holds, each step ends
// with its values or its own box.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <string>

#include "fitting/measure/RecdMeasurement.h"
#include "shell/ProgramFolder.h"

ORVALIS_FUZZ_TARGET(recd_coupler) {
  using namespace orvalis;
  fuzz::ScratchOffice& scratch = fuzz::scratchOffice();
  fuzz::writeBytes(programFolder() / "coupler.dat", bytes);

  measure::RecdWindowModel& window = measure::recdWindow();
  window = measure::RecdWindowModel{};
  measure::FrmRECD_Load();
  for (std::size_t i = 0; i < window.lblval1.size(); ++i) window.lblval1[i].Caption = std::to_string(60 + i);
  window.measurementMade = true;
  measure::computeRECD();
  measure::writeRECDToDSL();
  (void)measure::SaveToFile();
  (void)measure::ReadFromFile();
  scratch.forgetBoxes();
}
