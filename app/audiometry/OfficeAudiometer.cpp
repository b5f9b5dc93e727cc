/*
 * Settles the office's audiometer from two sources: a model already identified decides, and the
 * instrument list then supplies its row; without one, a single listed audiometer gives both.
 */
#include "audiometry/OfficeAudiometer.h"

#include <string>
#include <vector>

#include "audiometry/TransducerLimits.h"
#include "jet/Connection.h"
#include "link/InstrumentModels.h"
#include "link/LinkSettings.h"

namespace orvalis::audiometry {

OfficeAudiometer officeAudiometer(jet::Connection* office) {
  OfficeAudiometer found;
  found.model = identifiedOfficeAudiometerModel();
  if (!office) return found;
  struct Listed {
    std::int64_t code;
    std::int16_t model;
  };
  // Gathered apart from the result, so a query failing midway leaves listedModels empty rather
  // than half filled.
  std::vector<Listed> listed;
  try {
    for (const jet::Row& row : office->query(std::string("SELECT InsCode, InsModel FROM Instrument WHERE ") +
                                             kOfficeAudiometersWhere + " ORDER BY InsCode"))
      listed.push_back({row["InsCode"].asInteger(),
                        audiometerModelOfText(row["InsModel"].isNull() ? std::string() : row["InsModel"].asText())});
  } catch (const std::exception&) {
    // An office whose instruments cannot be read lists none: the model
    // heard still stands.
    return found;
  }
  for (const Listed& l : listed) found.listedModels.push_back(l.model);
  if (found.model == 0) {
    // A lone row is taken even when its model is 0; with two or more, model and instrument both
    // stay unset.
    if (listed.size() == 1) {
      found.model = listed.front().model;
      found.instrument = listed.front().code;
    }
    return found;
  }
  std::optional<std::int64_t> only;
  int count = 0;
  for (const Listed& l : listed)
    if (l.model == found.model) {
      only = l.code;
      ++count;
    }
  // With AU47 identified and AU47, AU49, AU47 listed, the count is 2 and the instrument stays
  // empty.
  if (count == 1) found.instrument = only;
  return found;
}

}  // namespace orvalis::audiometry
