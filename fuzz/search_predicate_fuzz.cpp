// Fuzz target of the search dialogs' statement surgery: a column name, an operator, a letter case and a typed
// text go through the comparison builder, the search line and the order line of a statement, as the dialogs do
// it. The statement text never depends on the typed text (it travels only as the bound value), the search line
// holds exactly the search parameter and leaves no literal open, a dialog's statement holds one search line
// and ends with its order line, the query object's parameter list is the
// statement's own parameters plus the search parameter, and the dialect layer takes the result without fault.
//
// Input: byte 0 picks the operator (0-8: the dialogs' list; otherwise the operator field as written); byte 1
// holds flags (bits 0-1: letter case; bit 2: the statement is wrapped as the dialogs wrap a caller's query,
// otherwise its lines are the statement; bit 3: order by the column before the search; bit 4: order and search
// again after it; bit 5: run the result on the embedded host database). Then the column name, the operator,
// the typed text and the statement, separated by the byte 0x1F.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "db/query.h"
#include "db/sql_scan.h"
#include "forms/base_forms.h"
#include "run_statement.h"
#include "search/search_dialog.h"

namespace {

using est03::db::ParameterNames;
using est03::db::UpperName;
using namespace est03::search;

void Check(bool ok) {
  if (!ok) std::abort();
}

const char* const kOperators[] = {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};
constexpr unsigned kOperatorCount = sizeof kOperators / sizeof kOperators[0];

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t end; (end = text.find(separator, start)) != std::string_view::npos; start = end + 1)
    parts.emplace_back(text.substr(start, end - start));
  parts.emplace_back(text.substr(start));
  return parts;
}

std::vector<std::string> UpperNames(std::string_view sql) {
  std::vector<std::string> names;
  for (const std::string& name : ParameterNames(sql)) names.push_back(UpperName(name));
  return names;
}

bool Holds(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (n == name) return true;
  return false;
}

// A parameter name the text does not hold in any letter case (libFuzzer learns the probe's letters from the
// comparisons and writes them into its inputs).
std::string Probe(const std::string& text) {
  const std::string upper = UpperName(text);
  std::string probe = "ZZPROBE_";
  for (int n = 0; upper.find(probe) != std::string::npos; ++n) probe = "ZZPROBE" + std::to_string(n) + "_";
  return probe;
}

// Whether the scanner ends the text outside any literal and comment: a parameter after it counts, and a quote
// after it opens a literal.
bool EndsPlain(const std::string& text) {
  const std::string probe = Probe(text);
  return Holds(UpperNames(text + " :" + probe), probe) && !Holds(UpperNames(text + " 'x :" + probe + "'"), probe);
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

struct Run {
  std::vector<std::string> lines;
  std::string whereLine;
  Comparison comparison;
};

// The dialogs' steps: the search line from the chosen column, operator and case, then the statement surgery.
Run Search(const std::vector<std::string>& start, const std::string& column, const std::string& operador,
           LetterCase letterCase, const std::string& typed, unsigned flags) {
  Run run;
  run.comparison = Predicado(operador, CaseValue(typed, letterCase));
  run.whereLine = "WHERE " + ColumnExpression(column, letterCase) + " " + run.comparison.sql;
  run.lines = start;
  if (flags & 8) run.lines = est03::ui::OrderedStatement(run.lines, column);
  run.lines = SearchedStatement(run.lines, run.whereLine);
  if (flags & 16) run.lines = SearchedStatement(est03::ui::OrderedStatement(run.lines, column), run.whereLine);
  return run;
}

std::string Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const unsigned pick = data[0];
  const unsigned flags = data[1];
  std::vector<std::string> fields =
      Split(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2), '\x1f');
  fields.resize(4);
  const std::string& column = fields[0];
  const bool listed = pick < kOperatorCount;
  const std::string operador = listed ? kOperators[pick] : fields[1];
  const std::string& typed = fields[2];
  const std::string& statement = fields[3];
  const LetterCase letterCase = static_cast<LetterCase>((flags & 3) % 3);

  const std::vector<std::string> start =
      (flags & 4) ? std::vector<std::string>{"SELECT * FROM (", statement, ")", kWhereMarker, kOrderByMarker}
                  : Split(statement, '\n');
  const Run run = Search(start, column, operador, letterCase, typed, flags);
  const Run blank = Search(start, column, operador, letterCase, std::string(), flags);

  // The typed text reaches the statement only as the bound value.
  const std::string text = Text(run.lines);
  Check(text == Text(blank.lines));
  if (!typed.empty()) Check(Occurrences(text, typed) == Occurrences(Text(blank.lines), typed));
  if (listed &&
      QString::fromUtf8(typed.data(), static_cast<qsizetype>(typed.size())).toUtf8().toStdString() == typed) {
    const std::string value = run.comparison.value;
    const std::string cased = CaseValue(typed, letterCase);
    std::string core = value;
    if (operador == "Contendo" || operador == "Finalizado") {
      Check(!core.empty() && core.front() == '%');
      core.erase(0, 1);
    }
    if (operador == "Contendo" || operador == "Iniciado") {
      Check(!core.empty() && core.back() == '%');
      core.pop_back();
    }
    Check(cased.find(core) != std::string::npos);
    Check(core.empty() || (core.front() != ' ' && core.back() != ' '));
  }

  if (flags & 4) {
    // A dialog's statement holds one search line, and the order line comes last.
    size_t searches = 0;
    for (const std::string& line : run.lines) searches += line == run.whereLine;
    Check(searches == 1);
    if (flags & 24) Check(run.lines.back() == "ORDER BY " + est03::ui::QuotedIdentifier(column));
  }

  if (listed) {
    // The search line holds the search parameter and nothing else, and closes what it opens.
    Check(UpperNames(run.whereLine) == std::vector<std::string>{UpperName(kSearchParam)});
    Check(EndsPlain(run.whereLine));

    // The query's parameters: the statement's own around the search line, and the search parameter.
    est03::db::Query query;
    for (const std::string& line : run.lines) query.sql().add(line);
    Check(query.sql().text() == text);
    size_t at = 0;
    while (at < run.lines.size() && run.lines[at] != run.whereLine) ++at;
    Check(at < run.lines.size());
    const std::vector<std::string> before(run.lines.begin(), run.lines.begin() + static_cast<std::ptrdiff_t>(at));
    const std::vector<std::string> after(run.lines.begin() + static_cast<std::ptrdiff_t>(at) + 1, run.lines.end());
    if (EndsPlain(Text(before))) {
      Check(query.findParam(kSearchParam) != nullptr);
      std::vector<std::string> expected = UpperNames(Text(before));
      if (!Holds(expected, UpperName(kSearchParam))) expected.push_back(UpperName(kSearchParam));
      for (const std::string& name : UpperNames(Text(after)))
        if (!Holds(expected, name)) expected.push_back(name);
      std::vector<std::string> names;
      for (int i = 0; i < query.paramCount(); ++i) names.push_back(UpperName(query.param(i).name()));
      Check(names == expected);
    }
  }

  if (flags & 32) est03::fuzz::RunStatement(text);
  return 0;
}
