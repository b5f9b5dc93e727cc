#include "print/FontFamilies.h"

#include <QFont>

namespace orvalis::print {

namespace {

struct StandIn {
  const char* named;
  const char* installed;
};

// Liberation Sans and Liberation Mono are metric-compatible with Arial and
// Courier New: every character as wide as in the named family, so a line
// set for one fits the other.
constexpr StandIn kStandIns[] = {{"Arial", "Liberation Sans"}, {"Courier New", "Liberation Mono"}};

}  // namespace

QStringList installedFamilies(const QString& named) {
  for (const StandIn& s : kStandIns)
    if (named.compare(QLatin1String(s.named), Qt::CaseInsensitive) == 0)
      return {QString::fromLatin1(s.installed), named};
  return {named};
}

void useInstalledFamilies() {
  for (const StandIn& s : kStandIns) {
    const QString named = QString::fromLatin1(s.named);
    if (!QFont::substitutes(named).contains(QLatin1String(s.installed)))
      QFont::insertSubstitution(named, QString::fromLatin1(s.installed));
  }
}

}  // namespace orvalis::print
