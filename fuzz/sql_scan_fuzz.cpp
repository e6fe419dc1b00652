// Fuzz target of the parameter scanner: any text scans without fault, its pieces give the text back, every
// parameter name is a non-empty run up to a delimiter, and the parameter list holds each name once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

#include "db/sql_scan.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace est03::db;
  std::string_view sql(reinterpret_cast<const char*>(data), size);
  std::string back;
  for (const SqlPiece& p : ScanSql(sql)) {
    switch (p.kind) {
      case SqlPiece::Text:
        Check(!p.text.empty());
        back += p.text;
        break;
      case SqlPiece::Colon:
        Check(p.text == "::");
        back += p.text;
        break;
      case SqlPiece::Param:
        Check(!p.text.empty() && p.text.find_first_of(" \t,;)\r\n") == std::string_view::npos);
        back += ':';
        back += p.text;
        break;
    }
  }
  Check(back == sql);
  std::unordered_set<std::string> seen;
  for (const std::string& name : ParameterNames(sql)) Check(seen.insert(UpperName(name)).second);
  return 0;
}
