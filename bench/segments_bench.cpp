// Segment switching and parameter scanning on long texts: n segments of one tag, each holding a parameter of
// its own, switched off and on again through a query object (which rebuilds its parameter list each time), then
// the parameter list read and the text tokenized by the dialect layer. Seconds per step for n = 4,000 to 32,000.
#include <chrono>
#include <cstdio>
#include <string>

#include "db/oracle/lexer.h"
#include "db/query.h"
#include "db/segments.h"
#include "db/sql_scan.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

std::string Text(int segments) {
  std::string text = "SELECT 1 FROM DUAL WHERE 1 = 1\n";
  for (int i = 0; i < segments; ++i)
    text += "/*P_FILTRO(I)*/ AND X" + std::to_string(i) + " = :P_" + std::to_string(i) + " /*P_FILTRO(F)*/\n";
  return text;
}

}  // namespace

int main() {
  using namespace est03::db;
  std::printf("%8s %10s %10s %10s %10s %10s\n", "segments", "chars", "off (s)", "on (s)", "names (s)",
              "tokens (s)");
  for (int n : {4000, 8000, 16000, 32000}) {
    const std::string text = Text(n);
    Query q;
    q.sql().setText(text);
    auto t0 = Clock::now();
    AlternaSegmentosSQL(q, {"P_FILTRO"}, false);
    auto t1 = Clock::now();
    AlternaSegmentosSQL(q, {"P_FILTRO"}, true);
    auto t2 = Clock::now();
    size_t names = ParameterNames(q.sql().text()).size();
    auto t3 = Clock::now();
    size_t tokens = oracle::Tokenize(q.sql().text()).tokens.size();
    auto t4 = Clock::now();
    if (q.paramCount() != n || names != static_cast<size_t>(n) || tokens == 0) {
      std::fprintf(stderr, "unexpected result for %d segments\n", n);
      return 1;
    }
    std::printf("%8d %10zu %10.3f %10.3f %10.3f %10.3f\n", n, text.size(), Seconds(t0, t1), Seconds(t1, t2),
                Seconds(t2, t3), Seconds(t3, t4));
  }
  return 0;
}
