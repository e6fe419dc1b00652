// est03-demo-db: writes the demo plant into a new embedded host database file. The file appears complete or
// not at all: the plant is written to FILE.tmp, which replaces FILE by a rename only once it is closed.
#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "db/datetime.h"
#include "tools/demo_db/demo_plant.h"
#include "tools/program_info/program_info.h"

namespace {

constexpr const char* kUsage =
    "usage: est03-demo-db --out FILE [--boxes N] [--seed S] [--today YYYY-MM-DD]\n"
    "Creates an embedded host database holding a deterministic demo plant (default 20000 boxes, seed 1, dates\n"
    "in the 200 days before today).\n";

// The upper bound that Parse allows for --boxes.
constexpr int64_t kMaxBoxes = 50'000'000;

struct Arguments {
  std::string out;
  est03::demo::PlantOptions plant;
};

// Succeeds only when from_chars uses the whole text, so "12x" and "" fail. Out-of-range input
// fails through result_out_of_range, and for the unsigned seed a leading "-" fails too.
template <class T>
bool ParseNumber(std::string_view text, T& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// The arguments, or an error message.
std::string Parse(int argc, char** argv, Arguments& args) {
  // Every option except --help takes exactly one following value. The "help" sentinel that main
  // compares against is returned as soon as --help is met, even before a later bad option. A
  // repeated option keeps its last value.
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    if (option == "--help" || option == "-h") return "help";
    if (i + 1 >= argc) return "missing value after " + std::string(option);
    std::string_view value = argv[++i];
    if (option == "--out") {
      args.out = value;
    } else if (option == "--boxes") {
      if (!ParseNumber(value, args.plant.boxes) || args.plant.boxes < 0 || args.plant.boxes > kMaxBoxes)
        return "--boxes takes a whole number from 0 to " + std::to_string(kMaxBoxes) + ", not '" +
               std::string(value) + "'";
    } else if (option == "--seed") {
      if (!ParseNumber(value, args.plant.seed))
        return "--seed takes a whole number, not '" + std::string(value) + "'";
    } else if (option == "--today") {
      std::optional<double> day = est03::ParseDateTime(value);
      // The date must carry no time part and must lie after day 200, so the whole 200-day window
      // of plant dates before it keeps positive day counts.
      if (!day || est03::TimeOf(*day) != 0 || *day <= 200)
        return "--today takes a date as YYYY-MM-DD, not '" + std::string(value) + "'";
      args.plant.today = *day;
    } else {
      return "unknown option " + std::string(option);
    }
  }
  if (args.out.empty()) return "--out FILE is required";
  return {};
}

// Runs every statement in sql. The message comes from sqlite3_exec's own text when it gave one,
// else from the connection; that text is freed before the throw.
void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

// Opens or creates the file, fills it, then closes it. The handle is closed on every path, so main
// can remove or rename the file afterwards.
est03::demo::PlantSummary Write(const std::string& path, const est03::demo::PlantOptions& options) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // When opening fails for lack of memory, no handle is returned to ask for a message.
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw std::runtime_error("cannot create " + path + ": " + message);
  }
  try {
    // A half-written file is deleted, never used: no need for a journal on disk or for syncing.
    Exec(db,
         "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; PRAGMA cache_size = -131072;"
         "PRAGMA temp_store = MEMORY; PRAGMA threads = 2");
    est03::demo::PlantSummary summary = est03::demo::GenerateDemoPlant(db, options);
    // The plant in use: write-ahead log, so that the module's readers never block the host's writers.
    Exec(db, "PRAGMA journal_mode = WAL");
    // A failed close is raised like any other error, so main removes the temporary file instead of
    // renaming it.
    if (sqlite3_close(db) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    return summary;
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (est03::tools::AnswerProgramInfo(argc, argv, "est03-demo-db")) return 0;
  Arguments args;
  std::string error = Parse(argc, argv, args);
  if (error == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!error.empty()) {
    std::fprintf(stderr, "est03-demo-db: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path out = args.out;
  // The plant is written next to FILE, so the rename at the end stays within one folder.
  const fs::path tmp = args.out + ".tmp";
  auto start = std::chrono::steady_clock::now();
  try {
    std::error_code ignored;
    // A FILE.tmp left by an earlier failed run is removed first, so Write starts from the empty
    // file GenerateDemoPlant expects.
    fs::remove(tmp, ignored);
    est03::demo::PlantSummary s = Write(tmp.string(), args.plant);
    // Replaces any existing FILE in one step only after Write has closed the database. A failure
    // here is caught below like any other.
    fs::rename(tmp, out);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The size of the finished file in MiB, for the summary line.
    double megabytes = static_cast<double>(fs::file_size(out)) / (1024.0 * 1024.0);
    std::printf(
        "est03-demo-db: wrote %s: %lld boxes, %lld 'G' rows, %d companies, %d warehouses, %d chambers, %d "
        "addresses, %d products (seed %llu) in %.1f s, %.1f MB\n",
        out.c_str(), static_cast<long long>(s.boxes), static_cast<long long>(s.gRows), s.companies, s.warehouses,
        s.chambers, s.addresses, s.products, static_cast<unsigned long long>(args.plant.seed), seconds, megabytes);
    return 0;
  } catch (const std::exception& e) {
    std::error_code ignored;
    // Any failure, including a failed rename, removes the temporary file and returns 1. Usage
    // errors return 2 instead.
    fs::remove(tmp, ignored);
    std::fprintf(stderr, "est03-demo-db: %s not written: %s\n", out.c_str(), e.what());
    return 1;
  }
}
