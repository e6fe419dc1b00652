// The window's query templates, one row each: the member that holds it and its before-open handler. Creating
// the window loads every template from its file and connects its handler; a template without a handler (the
// company parameter) is opened as it is.
#include "stock_report/query_templates.h"
#include "stock_report/report_window.h"

namespace {

using Handler = void (TF_REstoqueGeral::*)(est03::db::Query&);

// name is the key that LoadTemplate and templateQuery look up. query points to a member, so the
// single table serves whichever window instance calls it. beforeOpen is null only for
// Q_Parametros.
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
    {"Q_LinhaAna", &TF_REstoqueGeral::Q_LinhaAna, &TF_REstoqueGeral::Q_LinhaAnaBeforeOpen},
    {"Q_LinhaAnaEnderecadas", &TF_REstoqueGeral::Q_LinhaAnaEnderecadas,
     &TF_REstoqueGeral::Q_LinhaAnaEnderecadasBeforeOpen},
    {"Q_ContratoAna", &TF_REstoqueGeral::Q_ContratoAna, &TF_REstoqueGeral::Q_ContratoAnaBeforeOpen},
    {"Q_ContratoAnaEnderecadas", &TF_REstoqueGeral::Q_ContratoAnaEnderecadas,
     &TF_REstoqueGeral::Q_ContratoAnaEnderecadasBeforeOpen},
    {"Q_DataAna", &TF_REstoqueGeral::Q_DataAna, &TF_REstoqueGeral::Q_DataAnaBeforeOpen},
    {"Q_DataAnaEnderecadas", &TF_REstoqueGeral::Q_DataAnaEnderecadas,
     &TF_REstoqueGeral::Q_DataAnaEnderecadasBeforeOpen},
    {"Q_DataEmbalagemAna", &TF_REstoqueGeral::Q_DataEmbalagemAna, &TF_REstoqueGeral::Q_DataEmbalagemAnaBeforeOpen},
    {"Q_DataEmbalagemAnaEnderecadas", &TF_REstoqueGeral::Q_DataEmbalagemAnaEnderecadas,
     &TF_REstoqueGeral::Q_DataEmbalagemAnaEnderecadasBeforeOpen},
    {"Q_ProdutoAna", &TF_REstoqueGeral::Q_ProdutoAna, &TF_REstoqueGeral::Q_ProdutoAnaBeforeOpen},
    {"Q_ProdutoAnaEnderecadas", &TF_REstoqueGeral::Q_ProdutoAnaEnderecadas,
     &TF_REstoqueGeral::Q_ProdutoAnaEnderecadasBeforeOpen},
    {"Q_CamaraAna", &TF_REstoqueGeral::Q_CamaraAna, &TF_REstoqueGeral::Q_CamaraAnaBeforeOpen},
    {"Q_RastreabilidadeAna", &TF_REstoqueGeral::Q_RastreabilidadeAna,
     &TF_REstoqueGeral::Q_RastreabilidadeAnaBeforeOpen},
    {"Q_RastreabilidadeAnaEnderecadas", &TF_REstoqueGeral::Q_RastreabilidadeAnaEnderecadas,
     &TF_REstoqueGeral::Q_RastreabilidadeAnaEnderecadasBeforeOpen},
    {"Q_GrupoAna", &TF_REstoqueGeral::Q_GrupoAna, &TF_REstoqueGeral::Q_GrupoAnaBeforeOpen},
    {"Q_GrupoAnaEnderecadas", &TF_REstoqueGeral::Q_GrupoAnaEnderecadas,
     &TF_REstoqueGeral::Q_GrupoAnaEnderecadasBeforeOpen},
    {"Q_TipoConservacaoAna", &TF_REstoqueGeral::Q_TipoConservacaoAna,
     &TF_REstoqueGeral::Q_TipoConservacaoAnaBeforeOpen},
    {"Q_TipoConservacaoAnaEnderecadas", &TF_REstoqueGeral::Q_TipoConservacaoAnaEnderecadas,
     &TF_REstoqueGeral::Q_TipoConservacaoAnaEnderecadasBeforeOpen},
    {"qryLinhaAbateAnalitico", &TF_REstoqueGeral::qryLinhaAbateAnalitico,
     &TF_REstoqueGeral::qryLinhaAbateAnaliticoBeforeOpen},
    {"qryLinhaAbateAnaliticoEnd", &TF_REstoqueGeral::qryLinhaAbateAnaliticoEnd,
     &TF_REstoqueGeral::qryLinhaAbateAnaliticoEndBeforeOpen},
    {"Q_NomenclaturaAna", &TF_REstoqueGeral::Q_NomenclaturaAna, &TF_REstoqueGeral::Q_NomenclaturaAnaBeforeOpen},
    {"Q_NomenclaturaAnaEnderecada", &TF_REstoqueGeral::Q_NomenclaturaAnaEnderecada,
     &TF_REstoqueGeral::Q_NomenclaturaAnaEnderecadaBeforeOpen},
    {"Q_LoteSeparacaoAna", &TF_REstoqueGeral::Q_LoteSeparacaoAna, &TF_REstoqueGeral::Q_LoteSeparacaoAnaBeforeOpen},
    {"Q_LoteSeparacaoAnaEnderecadas", &TF_REstoqueGeral::Q_LoteSeparacaoAnaEnderecadas,
     &TF_REstoqueGeral::Q_LoteSeparacaoAnaEnderecadasBeforeOpen},
    {"Q_AlmoxarifadoAna", &TF_REstoqueGeral::Q_AlmoxarifadoAna, &TF_REstoqueGeral::Q_AlmoxarifadoAnaBeforeOpen},
    {"Q_AlmoxarifadoAnaEnderecadas", &TF_REstoqueGeral::Q_AlmoxarifadoAnaEnderecadas,
     &TF_REstoqueGeral::Q_AlmoxarifadoAnaEnderecadasBeforeOpen},
    {"Q_DataAnaFornecedor", &TF_REstoqueGeral::Q_DataAnaFornecedor,
     &TF_REstoqueGeral::Q_DataAnaFornecedorBeforeOpen},
    {"Q_DataAnaEnderecadasFornecedor", &TF_REstoqueGeral::Q_DataAnaEnderecadasFornecedor,
     &TF_REstoqueGeral::Q_DataAnaEnderecadasFornecedorBeforeOpen},

    // Company parameter.
    {"Q_Parametros", &TF_REstoqueGeral::Q_Parametros, nullptr},
};

}  // namespace

// Must run before any of these queries opens: until it does, each template's text is not loaded
// and its segments are not switched by a handler. Templates are loaded in table order.
void TF_REstoqueGeral::createTemplates() {
  for (const auto& t : kTemplates) {
    est03::db::Query& q = this->*t.query;
    est03::templates::LoadTemplate(q, t.name);
    // A handler-less template gets no hook, so whatever opens it binds its parameters itself; for
    // Q_Parametros, that is ConfiguraPainelLote binding codigo_empresa.
    if (t.beforeOpen)
      q.beforeOpen = [this, handler = t.beforeOpen](est03::db::Query& DataSet) { (this->*handler)(DataSet); };
  }
}

// A linear, case-sensitive search of the table. For example, "Q_Produto" returns the address of
// Q_Produto, while "q_produto" or a name not in the table returns nullptr, which the caller has to
// check.
est03::db::Query* TF_REstoqueGeral::templateQuery(std::string_view name) {
  for (const auto& t : kTemplates)
    if (name == t.name) return &(this->*t.query);
  return nullptr;
}
