// The before-open handlers of the box lists printed under each row of an analytic report: every tag of the
// list off in one call, then the filter panel's segments on one by one with their values bound after them, and
// the keys of the row being printed (the master template's current row) in place of the panel's where the
// break carries them. The addressed list of a break is its detail list restricted to boxes in cold chambers.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "db/errors.h"
#include "db/segments.h"
#include "db/variant.h"
#include "forms/filter_controls.h"
#include "stock_report/restoque_geral.h"

using est03::db::Query;

namespace {

// Where a list takes the product line from.
enum class Linha {
  Painel,   // the line chosen in the filter panel
  Mestre,   // the master row's SEQUENCIAL_LINHA
  Nenhuma,  // no line condition (the warehouse break)
};

// The keys a break's lists take from the master row; everything not named here follows the filter panel.
struct Quebra {
  Linha linha = Linha::Painel;
  bool contrato = false;         // ID_ORDEM_VENDA: that order, or the boxes without one
  bool camara = false;           // ID_CAMARA / CODIGO_CAMARA: that chamber, or the boxes outside chambers
  bool almoxarifado = false;     // CODIGO_ALMOXARIFADO, over the panel's warehouse
  bool data = false;             // DATA_PRODUCAO, in place of the panel's production period
  bool sif = false;              // CODIGO_SIF, applied only at the break by SIF number
  bool rastreabilidade = false;  // RASTREABILIDADE_ORIGINAL: that code, or the boxes without one
  bool fornecedor = false;       // FORNECEDOR, bound before anything else
  bool somenteTendal = false;    // the slaughter classification lists know the Tendal class only
  bool diasComPadrao = false;    // day fields that are no number read as 0 and 9999
};

constexpr Quebra kLinha{.linha = Linha::Mestre};
constexpr Quebra kContrato{.contrato = true};
constexpr Quebra kCamara{.camara = true};
constexpr Quebra kData{.data = true};
constexpr Quebra kProduto{.data = true, .sif = true};
constexpr Quebra kRastreabilidade{.linha = Linha::Mestre, .rastreabilidade = true};
constexpr Quebra kGrupo{};
constexpr Quebra kTipoConservacao{};
constexpr Quebra kLinhaAbate{.linha = Linha::Mestre, .somenteTendal = true};
constexpr Quebra kNomenclatura{.linha = Linha::Mestre, .diasComPadrao = true};
constexpr Quebra kAlmoxarifado{.linha = Linha::Nenhuma, .almoxarifado = true};
constexpr Quebra kFornecedor{.data = true, .fornecedor = true};

// The break position whose product lists keep to the master row's SIF number.
constexpr int kQuebraProdutoSif = 8;

// Every tag a box list may hold; the lot tag has no segment yet and is switched like the others.
const std::vector<std::string> kTagsDetalhe = {
    "P_CANCELADO",   "P_EXPEDIDO",          "P_QUEBRA_ENDERECAMENTO", "P_CODIGO_EMPRESA",      "P_LINHA",
    "P_CONTRATO",    "SEM_CONTRATO",        "P_CAMARA",               "P_SEM_CAMARA",          "P_DATA",
    "P_DATA_EMBALAGEM", "P_ALMOXARIFADO",   "P_ESPECIE_MOVIMENTO",    "P_MIX_PRODUTO",         "P_DATA_BASE",
    "P_ID_TIPO_CONSERVACAO", "P_DISPONIVEL_VENDA", "P_RASTREABILIDADE", "SEM_RASTREABILIDADE", "P_LOTE_ABATE"};

// The runtime's conversions of an edit's text: an error names the text.
int Inteiro(const QLineEdit* edit) { return est03::Variant(edit->text().toStdString()).toInt(); }
double Real(const QLineEdit* edit) { return est03::Variant(edit->text().toStdString()).toDouble(); }
double RealOu(const QLineEdit* edit, double padrao) {
  try {
    return Real(edit);
  } catch (const est03::ConversionError&) {
    return padrao;
  }
}

void Liga(Query& q, const char* tag) { est03::db::AlternaSegmentosSQL(q, {tag}, true); }

// A master field is empty when it is null (Oracle reads an empty text as null).
bool Vazio(Query& mestre, const char* campo) {
  const est03::db::Field& f = mestre.fieldByName(campo);
  return f.isNull() || f.asString().empty();
}

// The detail handler of every break: the list q of the master row of mestre, as the window w filters it.
void AbreDetalhe(TF_REstoqueGeral& w, Query& q, Query& mestre, const Quebra& quebra, bool enderecadas) {
  if (quebra.fornecedor) q.paramByName("P_FORNECEDOR").setAsString(mestre.fieldByName("FORNECEDOR").asString());

  est03::db::AlternaSegmentosSQL(q, kTagsDetalhe, false);

  q.paramByName("P_SEQUENCIAL_PRODUTO").setAsFloat(mestre.fieldByName("SEQUENCIAL_PRODUTO").asFloat());
  if (quebra.diasComPadrao) {
    q.paramByName("P_DIA_ESTOQUE_INI").setAsFloat(RealOu(w.EdtDiasEstoqueIni, 0));
    q.paramByName("P_DIA_ESTOQUE_FIM").setAsFloat(RealOu(w.EdtDiasEstoqueFim, 9999));
  } else {
    q.paramByName("P_DIA_ESTOQUE_INI").setAsFloat(Real(w.EdtDiasEstoqueIni));
    q.paramByName("P_DIA_ESTOQUE_FIM").setAsFloat(Real(w.EdtDiasEstoqueFim));
  }
  q.paramByName("P_TENDAL").setAsFloat(w.chkTendal->isChecked() ? 1 : 0);
  if (!quebra.somenteTendal) {
    q.paramByName("P_DESOSSA").setAsFloat(w.chkDesossa->isChecked() ? 1 : 0);
    q.paramByName("P_MIUDO").setAsFloat(w.chkMiudos->isChecked() ? 1 : 0);
    q.paramByName("P_SUBPRODUTO").setAsFloat(w.chkSubProduto->isChecked() ? 1 : 0);
  }
  q.paramByName("FILTRA_SIF").setAsFloat(w.vUtilizaFiltroSIF);
  q.paramByName("FILTRA_DATA_BASE").setAsFloat(w.vUtilizaFiltroDataBase);
  q.paramByName("FILTRA_PROD_BLOQ").setAsFloat(w.grpbxProducaoBloqueada->itemIndex());
  if (quebra.sif) {
    q.paramByName("P_QUEBRA_SIF").setAsFloat(w.cmbQuebra->currentIndex() == kQuebraProdutoSif ? 1 : 0);
    q.paramByName("P_CODIGO_SIF").setAsString(mestre.fieldByName("CODIGO_SIF").asString());
  }

  if (Inteiro(w.edt_empresa) > 0) {
    Liga(q, "P_CODIGO_EMPRESA");
    q.paramByName("P_CODIGO_EMPRESA").setAsFloat(Real(w.edt_empresa));
  }

  if (quebra.linha == Linha::Mestre) {
    if (!Vazio(mestre, "SEQUENCIAL_LINHA")) {
      Liga(q, "P_LINHA");
      q.paramByName("P_LINHA").setAsFloat(mestre.fieldByName("SEQUENCIAL_LINHA").asFloat());
    }
  } else if (quebra.linha == Linha::Painel && Inteiro(w.edLinha) > 0) {
    Liga(q, "P_LINHA");
    q.paramByName("P_LINHA").setAsFloat(w.v_sequencialLinha);
  }

  if (quebra.contrato) {
    if (Vazio(mestre, "ID_ORDEM_VENDA")) {
      Liga(q, "SEM_CONTRATO");
    } else {
      Liga(q, "P_CONTRATO");
      q.paramByName("P_CONTRATO").setAsFloat(mestre.fieldByName("ID_ORDEM_VENDA").asFloat());
    }
  } else if (Inteiro(w.edContrato) < 1) {
    if (Inteiro(w.edContrato) == -1) Liga(q, "SEM_CONTRATO");
  } else {
    Liga(q, "P_CONTRATO");
    q.paramByName("P_CONTRATO").setAsFloat(Real(w.edContrato));
  }

  if (quebra.camara) {
    if (Vazio(mestre, "ID_CAMARA")) {
      Liga(q, "P_SEM_CAMARA");
    } else {
      Liga(q, "P_CAMARA");
      q.paramByName("P_CAMARA").setAsFloat(mestre.fieldByName("CODIGO_CAMARA").asFloat());
    }
  } else if (Inteiro(w.edCamara) < 1) {
    if (Inteiro(w.edCamara) == -1) Liga(q, "P_SEM_CAMARA");
  } else {
    Liga(q, "P_CAMARA");
    q.paramByName("P_CAMARA").setAsFloat(Real(w.edCamara));
  }

  if (Inteiro(w.Edt_Almoxarifado) > 0) {
    Liga(q, "P_ALMOXARIFADO");
    q.paramByName("P_ALMOXARIFADO").setAsFloat(Real(w.Edt_Almoxarifado));
  }
  if (quebra.almoxarifado && !Vazio(mestre, "CODIGO_ALMOXARIFADO")) {
    Liga(q, "P_ALMOXARIFADO");
    q.paramByName("P_ALMOXARIFADO").setAsFloat(mestre.fieldByName("CODIGO_ALMOXARIFADO").asFloat());
  }

  if (quebra.data) {
    Liga(q, "P_DATA");
    q.paramByName("P_DATA").setAsDate(mestre.fieldByName("DATA_PRODUCAO").asDateTime());
  } else if (w.Chk_Periodo->isChecked()) {
    Liga(q, "P_DATA");
    q.paramByName("P_DATA_INICIAL").setAsDate(w.DT_Inicial->date());
    q.paramByName("P_DATA_FINAL").setAsDate(w.DT_Final->date());
  }

  if (quebra.rastreabilidade) {
    if (Vazio(mestre, "RASTREABILIDADE_ORIGINAL")) {
      Liga(q, "SEM_RASTREABILIDADE");
    } else {
      Liga(q, "P_RASTREABILIDADE");
      q.paramByName("P_RASTREABILIDADE").setAsString(mestre.fieldByName("RASTREABILIDADE_ORIGINAL").asString());
    }
  }

  if (w.chk_dataEmbalagem->isChecked()) {
    Liga(q, "P_DATA_EMBALAGEM");
    q.paramByName("P_DATA_EMBALAGEM_INI").setAsDate(w.DT_EmbalagemInicio->date());
    q.paramByName("P_DATA_EMBALAGEM_FIM").setAsDate(w.DT_EmbalagemFim->date());
  }
  if (w.vUtilizaFiltroEspecieMovimento > 0) Liga(q, "P_ESPECIE_MOVIMENTO");
  if (w.vUtilizaFiltroMixProduto > 0) Liga(q, "P_MIX_PRODUTO");
  if (w.vUtilizaFiltroLote > 0) Liga(q, "P_LOTE_ABATE");
  if (w.vUtilizaFiltroDataBase > 0) {
    Liga(q, "P_DATA_BASE");
    if (w.edtDataBase->date() > 0)
      q.paramByName("DATA_BASE").setAsDateTime(w.edtDataBase->date());
    else
      q.paramByName("DATA_BASE").clear();
  }
  if (Inteiro(w.edtConservacao) > 0) {
    Liga(q, "P_ID_TIPO_CONSERVACAO");
    q.paramByName("P_ID_TIPO_CONSERVACAO").setAsFloat(Real(w.edtConservacao));
  }
  if (w.chkListarSomenteCaixasDisponivel->isChecked()) Liga(q, "P_DISPONIVEL_VENDA");

  if (!enderecadas && w.chkAgruparEnderecadas->isChecked()) Liga(q, "P_QUEBRA_ENDERECAMENTO");
  if (!w.ckbDataBase->isChecked()) {
    Liga(q, "P_CANCELADO");
    Liga(q, "P_EXPEDIDO");
  }
}

}  // namespace

void TF_REstoqueGeral::Q_LinhaAnaBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_Linha, kLinha, false); }
void TF_REstoqueGeral::Q_LinhaAnaEnderecadasBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_Linha, kLinha, true); }
void TF_REstoqueGeral::Q_ContratoAnaBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_Contrato, kContrato, false); }
void TF_REstoqueGeral::Q_ContratoAnaEnderecadasBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_Contrato, kContrato, true); }
void TF_REstoqueGeral::Q_CamaraAnaBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_Camara, kCamara, false); }
void TF_REstoqueGeral::Q_DataAnaBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_Data, kData, false); }
void TF_REstoqueGeral::Q_DataAnaEnderecadasBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_Data, kData, true); }
void TF_REstoqueGeral::Q_DataEmbalagemAnaBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_DataEmbalagem, kData, false); }
void TF_REstoqueGeral::Q_DataEmbalagemAnaEnderecadasBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_DataEmbalagem, kData, true); }
void TF_REstoqueGeral::Q_ProdutoAnaBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_Produto, kProduto, false); }
void TF_REstoqueGeral::Q_ProdutoAnaEnderecadasBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_Produto, kProduto, true); }
void TF_REstoqueGeral::Q_LoteSeparacaoAnaBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_LoteSeparacao, kProduto, false); }
void TF_REstoqueGeral::Q_LoteSeparacaoAnaEnderecadasBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_LoteSeparacao, kProduto, true); }
void TF_REstoqueGeral::Q_RastreabilidadeAnaBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_Rastreabilidade, kRastreabilidade, false); }
void TF_REstoqueGeral::Q_RastreabilidadeAnaEnderecadasBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_Rastreabilidade, kRastreabilidade, true); }
void TF_REstoqueGeral::Q_GrupoAnaBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_Grupo, kGrupo, false); }
void TF_REstoqueGeral::Q_GrupoAnaEnderecadasBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_Grupo, kGrupo, true); }
void TF_REstoqueGeral::Q_TipoConservacaoAnaBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_TipoConservacao, kTipoConservacao, false); }
void TF_REstoqueGeral::Q_TipoConservacaoAnaEnderecadasBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_TipoConservacao, kTipoConservacao, true); }
void TF_REstoqueGeral::qryLinhaAbateAnaliticoBeforeOpen(Query& q) { AbreDetalhe(*this, q, qryLinhaAbate, kLinhaAbate, false); }
void TF_REstoqueGeral::qryLinhaAbateAnaliticoEndBeforeOpen(Query& q) { AbreDetalhe(*this, q, qryLinhaAbate, kLinhaAbate, true); }
void TF_REstoqueGeral::Q_NomenclaturaAnaBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_Nomenclatura, kNomenclatura, false); }
void TF_REstoqueGeral::Q_NomenclaturaAnaEnderecadaBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_Nomenclatura, kNomenclatura, true); }
void TF_REstoqueGeral::Q_AlmoxarifadoAnaBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_Almoxarifado, kAlmoxarifado, false); }
void TF_REstoqueGeral::Q_AlmoxarifadoAnaEnderecadasBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_Almoxarifado, kAlmoxarifado, true); }
void TF_REstoqueGeral::Q_DataAnaFornecedorBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_DataFornecedor, kFornecedor, false); }
void TF_REstoqueGeral::Q_DataAnaEnderecadasFornecedorBeforeOpen(Query& q) { AbreDetalhe(*this, q, Q_DataFornecedor, kFornecedor, true); }
