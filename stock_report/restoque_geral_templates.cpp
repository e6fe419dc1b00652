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
    {"Q_Contrato", &TF_REstoqueGeral::Q_Contrato, &TF_REstoqueGeral::Q_ContratoBeforeOpen},
    {"Q_Data", &TF_REstoqueGeral::Q_Data, &TF_REstoqueGeral::Q_DataBeforeOpen},
    {"Q_DataEmbalagem", &TF_REstoqueGeral::Q_DataEmbalagem, &TF_REstoqueGeral::Q_DataEmbalagemBeforeOpen},
    {"Q_Produto", &TF_REstoqueGeral::Q_Produto, &TF_REstoqueGeral::Q_ProdutoBeforeOpen},
    {"Q_Camara", &TF_REstoqueGeral::Q_Camara, &TF_REstoqueGeral::Q_CamaraBeforeOpen},
    {"Q_Rastreabilidade", &TF_REstoqueGeral::Q_Rastreabilidade, &TF_REstoqueGeral::Q_RastreabilidadeBeforeOpen},
    {"Q_Grupo", &TF_REstoqueGeral::Q_Grupo, &TF_REstoqueGeral::Q_GrupoBeforeOpen},
    {"Q_TipoConservacao", &TF_REstoqueGeral::Q_TipoConservacao, &TF_REstoqueGeral::Q_TipoConservacaoBeforeOpen},
    {"qryLinhaAbate", &TF_REstoqueGeral::qryLinhaAbate, &TF_REstoqueGeral::qryLinhaAbateBeforeOpen},
    {"Q_Nomenclatura", &TF_REstoqueGeral::Q_Nomenclatura, &TF_REstoqueGeral::Q_NomenclaturaBeforeOpen},
    {"Q_LoteSeparacao", &TF_REstoqueGeral::Q_LoteSeparacao, &TF_REstoqueGeral::Q_LoteSeparacaoBeforeOpen},
    {"Q_CamaraEndereco", &TF_REstoqueGeral::Q_CamaraEndereco, &TF_REstoqueGeral::Q_CamaraEnderecoBeforeOpen},
    {"Q_Almoxarifado", &TF_REstoqueGeral::Q_Almoxarifado, &TF_REstoqueGeral::Q_AlmoxarifadoBeforeOpen},
    {"Q_DataFornecedor", &TF_REstoqueGeral::Q_DataFornecedor, &TF_REstoqueGeral::Q_DataFornecedorBeforeOpen},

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
