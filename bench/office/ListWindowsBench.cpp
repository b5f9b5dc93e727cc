// The records list and the record search through their windows, offscreen,
// on the realistic office of 100,000 clients: the client list's List
// command to its window on the screen with its first rows drawn, in the
// default order and in orders stored from the sort editor (under 100 ms);
// one letter typed into a box of the client search to its list drawn again
// (under 30 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <stdlib.h>

#include "../OffscreenApp.h"
#include "LargeOffice.h"

#include "office/OfficeManager.h"
#include "office/OfficeState.h"
#include "office/lists/ui/ESonSrch.h"
#include "office/lists/ui/FrmList.h"
#include "office/lists/ui/ListWindows.h"
#include "shell/ShellTables.h"
#include "shell/ui/WindowRegistry.h"

using namespace orvalis;

namespace {

using bench::office;

QApplication& app() {
  static QApplication& instance = []() -> QApplication& {
    QApplication& a = bench::offscreenApp();
    ui::registerOfficeListWindows();
    return a;
  }();
  return instance;
}

office::OfficeManager& manager() {
  static office::OfficeManager* m = [] {
    auto* loaded = new office::OfficeManager(office().db);
    loaded->load();
    loaded->setTab(office::kClient);
    return loaded;
  }();
  return *m;
}

// The List command of the client tab until the window is drawn.
void listWindowOpens(benchmark::State& state, std::string order) {
  app();
  auto& m = manager();
  shellTables().sortOrderTexts.listClient = order;
  office::officeLinks().showOfficeList(m);  // an order new to the file is prepared once
  QApplication::processEvents();
  ui::windows().unload(ui::FrmList::kWindowName);
  for (auto _ : state) {
    office::officeLinks().showOfficeList(m);
    QApplication::processEvents();
    state.PauseTiming();
    ui::windows().unload(ui::FrmList::kWindowName);
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

// One letter typed into a box of the client search, until the list is drawn
// again.
void searchWindowTyping(benchmark::State& state, int box, std::string text) {
  app();
  auto& m = manager();
  office::officeState().searchKind = 1;
  office::officeState().openedBy = 1;
  office::officeLinks().openRecordSearch(m, false);
  auto* search = dynamic_cast<ui::ESonSrch*>(ui::windows().find(ui::ESonSrch::kWindowName));
  auto* edit = search ? search->findChild<QLineEdit*>("CSearch(" + QString::number(box) + ")") : nullptr;
  if (!edit) {
    state.SkipWithError("no search box");
    return;
  }
  QApplication::processEvents();
  const QString typed = QString::fromStdString(text);
  for (auto _ : state) {
    state.PauseTiming();
    edit->setText(typed.left(typed.size() - 1));
    state.ResumeTiming();
    edit->setCursorPosition(edit->text().size());
    edit->insert(typed.right(1));  // as typed: textEdited
    QApplication::processEvents();
  }
  ui::windows().unload(ui::ESonSrch::kWindowName);
}

void registerAll() {
  const std::vector<std::pair<std::string, std::string>> orders = {
      {"default", " cliLastName, cliName "},
      {"Zip Code", " Client.CliZipCode "},
      {"Zip Code DESC", " Client.CliZipCode DESC "},
      {"D.O.B.", " Client.CliBirthDate "},
      {"Zip+Last+First+D.O.B.+Gender+City+SSN DESC",
       " Client.CliZipCode DESC, Client.CliLastName DESC, Client.CliName DESC, Client.CliBirthDate DESC, "
       "Client.CliGender DESC, Client.CliCity DESC, Client.CliSocSec DESC "}};
  for (const auto& [name, text] : orders)
    benchmark::RegisterBenchmark(("Window/ClientList/Open/" + name).c_str(), listWindowOpens, text)
        ->Unit(benchmark::kMillisecond);
  const std::vector<std::pair<int, std::string>> typed = {{0, "M"}, {0, "Ma"}, {1, "S"}, {1, "Sm"}, {1, "Smi"},
                                                          {2, "1"}, {3, "6"}, {3, "62"}};
  for (const auto& [box, text] : typed)
    benchmark::RegisterBenchmark(("Window/ClientSearch/Box" + std::to_string(box) + "/" + text).c_str(),
                                 searchWindowTyping, box, text)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
