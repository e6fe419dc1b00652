// The window's query templates, one row each: the member that holds it and its before-open handler. Creating
// the window loads every template from its file and connects its handler; a template without a handler (the
// company parameter) is opened as it is.
#include "stock_report/query_templates.h"
#include "stock_report/restoque_geral.h"

namespace {

using Handler = void (TF_REstoqueGeral::*)(est03::db::Query&);

const struct {
  const char* name;
  est03::db::Query TF_REstoqueGeral::*query;
  Handler beforeOpen;
} kTemplates[] = {
    // Synthetic templates.
    {"Q_Linha", &TF_REstoqueGeral::Q_Linha, &TF_REstoqueGeral::Q_LinhaBeforeOpen},

    // Detail and addressed detail templates.

    // Company parameter.
    {"Q_Parametros", &TF_REstoqueGeral::Q_Parametros, nullptr},
};

}  // namespace

void TF_REstoqueGeral::createTemplates() {
  for (const auto& t : kTemplates) {
    est03::db::Query& q = this->*t.query;
    est03::templates::LoadTemplate(q, t.name);
    if (t.beforeOpen)
      q.beforeOpen = [this, handler = t.beforeOpen](est03::db::Query& DataSet) { (this->*handler)(DataSet); };
  }
}
