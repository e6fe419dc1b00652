// The demo plant: a realistic, deterministic meat-packing plant written into an embedded host database, for the
// module's demos, manual tests and benchmarks. The same seed gives the same rows; only the date columns move
// with the reference day (all dates lie in the 200 days before it, expiry dates after production).
#pragma once

#include <cstdint>

struct sqlite3;

namespace est03::demo {

struct PlantOptions {
  int64_t boxes = 20000;  // labelled boxes (kind 'E'); rows of kind 'G' come on top, about 3 %
  uint64_t seed = 1;
  double today = 0;  // reference day as a day count; 0 means the current date
};

struct PlantSummary {
  int64_t boxes = 0;
  int64_t gRows = 0;
  int companies = 0;
  int warehouses = 0;
  int chambers = 0;
  int addresses = 0;
  int products = 0;
};

// Creates the host schema in db (which should be empty) and fills it in one transaction, building the indexes
// after the load. Raises std::runtime_error (DatabaseError) on failure, with the transaction rolled back.
PlantSummary GenerateDemoPlant(sqlite3* db, const PlantOptions& options);

}  // namespace est03::demo
