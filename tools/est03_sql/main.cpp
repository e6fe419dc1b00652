// est03-sql: runs one Oracle-dialect statement through the module's query layer against an embedded database
// and prints the rows as CSV (or, for a statement that returns no rows, the number of rows affected).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/datetime.h"
#include "db/errors.h"
#include "db/hostdb/host_database.h"
#include "db/oracle/translator.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "tools/csv/csv.h"
#include "tools/program_info/program_info.h"

namespace {

using namespace est03::db;

const char* kUsage =
    "usage: est03-sql --db FILE [--num NAME=V] [--text NAME=V] [--date NAME=YYYY-MM-DD[THH:MM:SS]] [--file F]\n"
    "Runs one statement (standard input by default) and prints CSV.\n";

// One --num, --text or --date option, held until the Query exists so its value can be set on the
// named parameter.
struct Binding {
  enum Kind { Num, Text, Date } kind;
  std::string name, value;
};

int Run(int argc, char** argv) {
  std::string dbPath, file;
  std::vector<Binding> bindings;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Consumes the following argument and advances i so the loop skips it; an option given last
    // throws instead.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
      return argv[++i];
    };
    auto binding = [&](Binding::Kind kind) {
      std::string v = value();
      size_t eq = v.find('=');
      // Splits at the first '=', so "A=b=c" binds "b=c" to A and "A=" binds an empty value, while
      // "=5" is rejected for its empty name.
      if (eq == std::string::npos || eq == 0) throw std::invalid_argument(arg + " expects NAME=VALUE");
      bindings.push_back({kind, v.substr(0, eq), v.substr(eq + 1)});
    };
    if (arg == "--db")
      dbPath = value();
    else if (arg == "--file")
      file = value();
    else if (arg == "--num")
      binding(Binding::Num);
    else if (arg == "--text")
      binding(Binding::Text);
    else if (arg == "--date")
      binding(Binding::Date);
    else if (arg == "--help" || arg == "-h") {
      // Help is answered here because main calls AnswerProgramInfo without a usage text, so that
      // call only answers --version.
      std::cout << kUsage;
      return 0;
    } else
      throw std::invalid_argument("unknown argument " + arg);
  }
  if (dbPath.empty()) throw std::invalid_argument("--db is required");

  std::stringstream text;
  if (file.empty()) {
    // The whole statement is read before any database work, so an unreadable --file fails without
    // opening the database.
    text << std::cin.rdbuf();
  } else {
    std::ifstream in(file);
    if (!in) throw std::invalid_argument("cannot read " + file);
    text << in.rdbuf();
  }
  const std::string sql = text.str();

  Database database("Data_Base");
  {
    // Fails with a usage error when the file cannot be opened for reading, before anything is
    // attached.
    std::ifstream probe(dbPath);
    if (!probe) throw std::invalid_argument("database file not found: " + dbPath);
  }
  database.attach(OpenSqliteDatabase(dbPath, HostExtension()));
  Query q;
  q.sql().setText(sql);
  for (const Binding& b : bindings) {
    Param& p = q.paramByName(b.name);
    switch (b.kind) {
      case Binding::Num: {
        char* end = nullptr;
        double v = std::strtod(b.value.c_str(), &end);
        // Rejects an empty value, trailing characters ("12x" leaves end at 'x') and the inf or nan
        // that strtod accepts; "1e3" binds 1000.
        if (b.value.empty() || *end != '\0' || !std::isfinite(v))
          throw std::invalid_argument("not a number: " + b.value);
        p.setAsFloat(v);
        break;
      }
      case Binding::Text:
        p.setAsString(b.value);
        break;
      case Binding::Date: {
        auto d = est03::ParseDateTime(b.value);
        if (!d) throw std::invalid_argument("not a date: " + b.value);
        p.setAsDateTime(*d);
        break;
      }
    }
  }
  // Query or not as the query layer reads the text it holds.
  if (!est03::db::oracle::IsQueryText(q.sql().text())) {
    // Statements the query layer does not treat as queries are executed, and the number execSQL
    // returns is printed as the affected-row count.
    std::cout << q.execSQL() << " row(s) affected\n";
    return 0;
  }
  q.open();
  est03::tools::PrintCsv(q, std::cout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (est03::tools::AnswerProgramInfo(argc, argv, "est03-sql")) return 0;
  try {
    return Run(argc, argv);
  } catch (const std::invalid_argument& e) {
    std::cerr << "est03-sql: " << e.what() << '\n' << kUsage;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
  }
  return 1;
}
