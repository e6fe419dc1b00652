// The line break's synthetic template, read from its embedded file (stock_report/templates/Q_Linha.sql), with
// the switching a before-open handler does: every tag off, then the wanted ones on.
#pragma once

#include <string>
#include <vector>

#include "stock_report/query_templates.h"

namespace est03::db::oracle::test {

inline std::string LineTemplate() { return est03::templates::FindTemplate("Q_Linha").sql; }

inline std::string SwitchedLineTemplate(const std::vector<std::string>& on) {
  return est03::templates::SwitchedText(est03::templates::FindTemplate("Q_Linha"), on);
}

}  // namespace est03::db::oracle::test
