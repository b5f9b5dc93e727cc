/*
 * Builds a list that pairs the name of each window with a callable that opens it, so a caller can
 * go through the windows one at a time. Building the list creates no window; that waits until an
 * entry's callable is run. Entries come from two sources: the names that the shared registry
 * returned by `windows()` has factories for, and a fixed table of windows that are opened through
 * their C++ class. Both kinds go through that same registry, so what one callable loads or adopts
 * there is shared with the others.
 */
#include "layout/ProgramWindowList.h"

#include "audiometry/ui/AudOpenTest.h"
#include "coupler/ansi92/windows/FrmAnsi92.h"
#include "coupler/ansisession/windows/AnsiSettingsForm.h"
#include "coupler/ansisession/windows/NewANSIForm.h"
#include "coupler/controlpanel/windows/ControlPanelWindows.h"
#include "coupler/directional/windows/CouplerDirectionalForm.h"
#include "coupler/windows/Ansi96Window.h"
#include "coupler/windows/CouplerTestWindow.h"
#include "coupler/windows/TestDataWindow.h"
#include "fitting/measure/ui/DSLREDDForm.h"
#include "fitting/measure/ui/FrmRECD.h"
#include "fitting/measure/ui/MeasREQ9KFrm.h"
#include "fitting/ui/DSLOpenTest.h"
#include "fitting/ui/DSLTestFrm.h"
#include "reports/fitting/ui/FittingPrintFrm.h"
#include "reports/windows/PrnOptFrm.h"
#include "shell/ui/WindowRegistry.h"
#include "testmenu/windows/LauncherWindow.h"

namespace orvalis::testing {

using ui::windows;

std::vector<ProgramWindow> windowsLoadedByClass() {
  using namespace orvalis::ui;
  return {
      {"ujoansi2", [] { return windows().load<CouplerTestWindow>("ujoansi2"); }},
      {"ujoremhit", [] { return windows().load<TestDataWindow>("ujoremhit"); }},
      {"Ansi96_2", [] { return windows().load<Ansi96Window>("Ansi96_2"); }},
      {"FrmAnsi92", [] { return windows().load<FrmAnsi92>("FrmAnsi92"); }},
      {"HitTest2", [] { return windows().load<LauncherWindow>("HitTest2"); }},
      {"CPanelMDI", [] { return windows().load<CPanelMDI>("CPanelMDI"); }},
      {"NewANSIForm", [] { return windows().load<NewANSIForm>(NewANSIForm::kWindowName); }},
      {"AnsiSettingsForm", [] { return windows().load<AnsiSettingsForm>(AnsiSettingsForm::kWindowName); }},
      {"CouplerDirectionalForm", [] { return windows().load<CouplerDirectionalForm>("CouplerDirectionalForm"); }},
      {"AudOpenTest", [] { return windows().load<AudOpenTest>("AudOpenTest"); }},
      {"DSLTestFrm", [] { return windows().load<DSLTestFrm>("DSLTestFrm"); }},
      {"DSLOpenTest", [] { return windows().load<DSLOpenTest>("DSLOpenTest"); }},
      {"FrmRECD", [] { return windows().load<FrmRECD>("FrmRECD"); }},
      {"DSLREDDForm", [] { return windows().load<DSLREDDForm>("DSLREDDForm"); }},
      {"measREQ9KFrm", [] { return windows().load<measREQ9KFrm>("measREQ9KFrm"); }},
      {"frmSDI", [] { return windows().load<frmSDI>("frmSDI"); }},
      {"PrnOptFrm", [] {
         // The constructor needs arguments, which the `load<T>(name)` calls above have no place
         // for, so the window is built here and then given to the registry under its name.
         auto* w = new PrnOptFrm(4, std::nullopt);
         windows().adopt("PrnOptFrm", w);
         return w;
       }},
      {"DSLPrintFrm", [] {
         auto* w = new FittingPrintFrm(reports::FittingReportKind::DSL);
         windows().adopt("DSLPrintFrm", w);
         return w;
       }},
      {"NALPrintFrm", [] {
         // Same class as the DSLPrintFrm entry; only the report kind and the registered name tell
         // the two apart, so both must change together.
         auto* w = new FittingPrintFrm(reports::FittingReportKind::NAL);
         windows().adopt("NALPrintFrm", w);
         return w;
       }},
  };
}

std::vector<ProgramWindow> everyProgramWindow() {
  std::vector<ProgramWindow> all;
  // `name` is captured by value because the callable runs after this loop, when a reference to the
  // loop's element could dangle.
  for (const QString& name : windows().factoryNames())
    all.push_back({name.toStdString(), [name] { return windows().load(name); }});
  // Moving is fine because the table is a temporary that lives until the loop ends. Names are not
  // compared, so one found in both sources would be listed twice.
  for (ProgramWindow& w : windowsLoadedByClass()) all.push_back(std::move(w));
  return all;
}

}  // namespace orvalis::testing
