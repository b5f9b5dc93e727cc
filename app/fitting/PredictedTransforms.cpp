/*
 * Turns an age in months into a row of a fixed table and writes that row, rounded, into the
 * record's predicted table. The three calculating functions differ in how they choose the row;
 * `store` does the rounding and fills the points that have no prediction. The RECD also depends on
 * the record's transducer, which therefore has to be set before the call. Nothing follows a later
 * change of age, style or transducer until the function is called again.
 */
#include "fitting/PredictedTransforms.h"

#include <array>
#include <cmath>

namespace orvalis {

namespace {

using Row = std::array<float, 9>;  // 250 .. 6000 Hz

// REUG by age: up to 1; 2 to 6; 7 to 12; 13 to 24; 25 to 37; 38 and over.
constexpr std::array<Row, 6> kReug = {{
    {-1, -1.4f, -1, 0, 3, 4, 0, -1, 9.5f},
    {1, 1, 1.9f, 2, 5, 5, 4.9f, 5.8f, 14},
    {0, 1, 2, 2.5f, 2, 1, 8, 11.8f, 5.8f},
    {-2, -2, -2, -1.9f, 2, 9, 16.8f, 15, 12},
    {0.5f, 2, 2.8f, 4.5f, 5, 9, 16, 9, -8},
    {1, 1.8f, 2.9f, 2.6f, 5.3f, 12, 15.3f, 14.3f, 7.3f},
}};

// REDD by age: up to 12; 13 to 24; 25 to 48; 49 to 60; 61 and over.
constexpr std::array<Row, 5> kRedd = {{
    {22.2f, 18.2f, 15.7f, 15.7f, 16.8f, 20.7f, 23.3f, 23.5f, 24.7f},
    {24.1f, 18.6f, 15.6f, 15.3f, 16, 20.4f, 20.9f, 20.4f, 17.8f},
    {20.8f, 16.2f, 14.4f, 14.5f, 15.4f, 19.4f, 20.3f, 18.1f, 17.7f},
    {19.6f, 16.4f, 14.2f, 12.5f, 14.3f, 18.9f, 18.8f, 16.9f, 17.1f},
    {19, 13, 10, 9, 10, 15, 16, 15, 16},
}};

// RECD with the insert earphone, by aid style, rows by age as the REDD.
constexpr std::array<Row, 5> kRecdBte = {{
    {7.1f, 9.4f, 10, 10.8f, 10.4f, 9.7f, 15.3f, 18.5f, 18.1f},
    {9, 9.8f, 9.9f, 10.4f, 9.6f, 9.4f, 12.9f, 15.4f, 11.2f},
    {5.7f, 7.4f, 8.7f, 9.6f, 9.1f, 8.4f, 12.3f, 13.1f, 11.1f},
    {4.5f, 7.6f, 8.5f, 7.6f, 7.9f, 7.9f, 10.8f, 11.9f, 10.5f},
    {3.9f, 4.2f, 4.3f, 4.1f, 3.6f, 4, 8, 10, 9.4f},
}};
constexpr std::array<Row, 5> kRecdCic = {{
    {9, 13.3f, 15.5f, 17.6f, 19.3f, 19.6f, 24.3f, 28.4f, 31.6f},
    {10.9f, 13.8f, 15.4f, 17.2f, 18.5f, 19.3f, 21.9f, 25.3f, 24.7f},
    {7.6f, 11.4f, 14.2f, 16.4f, 18, 18.2f, 21.3f, 23, 24.6f},
    {6.4f, 11.6f, 14, 14.4f, 16.8f, 17.8f, 19.8f, 21.8f, 24},
    {5.8f, 8.2f, 9.8f, 10.9f, 12.5f, 13.9f, 17, 19.9f, 22.9f},
}};
constexpr std::array<Row, 5> kRecdItcIte = {{
    {7.1f, 9.4f, 10.3f, 11.8f, 13.2f, 13.5f, 17.7f, 20.7f, 23.2f},
    {9, 9.8f, 10.2f, 11.4f, 12.4f, 13.2f, 15.3f, 17.6f, 16.3f},
    {5.7f, 7.4f, 9, 10.6f, 11.9f, 12.2f, 14.7f, 15.3f, 16.2f},
    {4.5f, 7.6f, 8.8f, 8.6f, 10.7f, 11.7f, 13.2f, 14.1f, 15.6f},
    {3.9f, 4.2f, 4.6f, 5.1f, 6.4f, 7.8f, 10.4f, 12.2f, 14.5f},
}};
// One row for every age: the body aid has no age bands, and the headphone row below has neither
// age bands nor aid styles.
constexpr Row kRecdBodyAid = {3.4f, 3.3f, 3.7f, 5.2f, 7.3f, 8.7f, 9.3f, 9.7f, 11.1f};
constexpr Row kRecdHeadphone = {-7.8f, 1.6f, 2.3f, 2.8f, 3.7f, 6.3f, 6.7f, 5.1f, 2.2f};

// The REUG has six bands with limits of its own, so `dslAgeBand` cannot index its table: 10 months
// is row 2 here but band 0 there.
int reugRow(int age) {
  if (age <= 1) return 0;
  if (age <= 6) return 1;
  if (age <= 12) return 2;
  if (age <= 24) return 3;
  if (age <= 37) return 4;
  return 5;
}

// Whole dB, halves to the even neighbour; 8000 Hz stays without a value.
void store(DslPoints& table, const Row* row) {
  // For example 2.5 becomes 2, 9.5 becomes 10 and -1.4 becomes -1. A null row clears the table, so
  // no older prediction stays behind.
  for (std::size_t i = 0; i < 9; ++i) table[i] = row ? std::nearbyint((*row)[i]) : kDslNoValue;
  table[9] = kDslNoValue;
}

}  // namespace

// The result is a direct row index into the five-row tables, so bands and rows must change
// together. An age below zero falls in band 0.
int dslAgeBand(int ageMonths) {
  if (ageMonths <= 12) return 0;
  if (ageMonths <= 24) return 1;
  if (ageMonths <= 48) return 2;
  if (ageMonths <= 60) return 3;
  return 4;
}

void calcDSLPredictedREUG(std::int32_t, DSLEarData& record, std::int16_t ageMonths, std::int16_t) {
  store(record.DSLPredictedREUG, &kReug[static_cast<std::size_t>(reugRow(ageMonths))]);
}

void calcDSLPredictedREDD(std::int32_t, DSLEarData& record, std::int16_t ageMonths, std::int16_t) {
  store(record.DSLPredictedREDD, &kRedd[static_cast<std::size_t>(dslAgeBand(ageMonths))]);
}

void calcDSLPredictedRECD(std::int32_t, DSLEarData& record, std::int16_t ageMonths, std::int16_t aidStyle) {
  const auto row = static_cast<std::size_t>(dslAgeBand(ageMonths));
  // Stays null for a transducer other than 0 or 1, which leaves the predicted RECD without a value
  // at every point.
  const Row* chosen = nullptr;
  if (record.DSLTransducer == 0) {
    // At 30 months (band 2) style 1 takes the third CIC row, so 7.6, 11.4 and 14.2 are stored as
    // 8, 11 and 14. Styles outside 0 to 3 take the body-aid row.
    switch (aidStyle) {
      case 0: chosen = &kRecdBte[row]; break;
      case 1: chosen = &kRecdCic[row]; break;
      case 2:
      case 3: chosen = &kRecdItcIte[row]; break;
      default: chosen = &kRecdBodyAid; break;
    }
  } else if (record.DSLTransducer == 1) {
    chosen = &kRecdHeadphone;
  }
  store(record.DSLPredictedRECD, chosen);
}

}  // namespace orvalis
