// The families the program prints and draws its text in. The reports and a
// few windows name "Arial" and "Courier New"; left to fontconfig, those names
// come out in whatever the machine happens to have (DejaVu Sans, Liberation
// Sans, URW's Nimbus Sans), each with widths of its own, so a page would be
// laid out differently from one machine to the next. The program asks
// instead for the free families drawn to the same widths as the named ones,
// installed with it (Liberation Sans and Liberation Mono), and keeps the
// named family behind them for a machine that lacks them; the pages are laid
// out from the metrics of whatever family is used in the end.
#pragma once

#include <QString>
#include <QStringList>

namespace orvalis::print {

// The families to ask for where `named` is named, first choice first; a
// family the program has no stand-in for is asked for as it is.
QStringList installedFamilies(const QString& named);

// Makes every font of the program that names "Arial" or "Courier New" (the
// windows' style sheets and fonts) take the installed family. Called once,
// after the application object exists.
void useInstalledFamilies();

}  // namespace orvalis::print
