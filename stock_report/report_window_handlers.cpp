// The before-open handlers of the window's query templates. Each switches every segment of its template off in
// one call, then switches on the segments the filters ask for, one tag per call, and binds a segment's
// parameters only once the segment is on (switching rewrites the text, and a parameter that lives only inside
// a segment loses its value when the segment goes off). Parameters outside the segments keep the values the
// run driver bound before the open.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>

#include "db/datetime.h"
#include "db/segments.h"
#include "forms/filter_controls.h"
#include "stock_report/filter_values.h"
#include "stock_report/query_templates.h"
#include "stock_report/report_window.h"

using est03::db::AlternaSegmentosSQL;
using est03::db::Query;
using est03::ui::EditFloat;
using est03::ui::EditInteger;

namespace {

// The position of the break "por Produto, Data de Produção e Validade".
constexpr int kQuebraProdutoValidade = 7;

double Checked(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

}  // namespace

void TF_REstoqueGeral::switchSegmentOn(Query& q, const char* tag) { AlternaSegmentosSQL(q, {tag}, true); }

void TF_REstoqueGeral::switchAllSegmentsOff(Query& q) {
  std::vector<std::string> tags = est03::templates::FindTemplate(q.name).tags;
  tags.push_back("P_LOTE_ABATE");
  AlternaSegmentosSQL(q, tags, false);
}

void TF_REstoqueGeral::switchPanelSegments(Query& q) {
  if (chk_dataEmbalagem->isChecked()) {
    switchSegmentOn(q, "P_DATA_EMBALAGEM");
    q.paramByName("P_DATA_EMBALAGEM_INI").setAsDate(DT_EmbalagemInicio->date());
    // A label's date carries its time of day: the period's last day counts up to its last second.
    q.paramByName("P_DATA_EMBALAGEM_FIM")
        .setAsDateTime(est03::DateOf(DT_EmbalagemFim->date()) + est03::EncodeTime(23, 59, 59));
  }
  if (vUtilizaFiltroEspecieMovimento > 0) switchSegmentOn(q, "P_ESPECIE_MOVIMENTO");
  if (vUtilizaFiltroMixProduto > 0) switchSegmentOn(q, "P_MIX_PRODUTO");
  if (EditInteger(edtConservacao) > 0) {
    switchSegmentOn(q, "P_ID_TIPO_CONSERVACAO");
    q.paramByName("P_ID_TIPO_CONSERVACAO").setAsFloat(EditFloat(edtConservacao));
  }
  if (chkListarSomenteCaixasDisponivel->isChecked()) switchSegmentOn(q, "P_DISPONIVEL_VENDA");
}

void TF_REstoqueGeral::switchBaseDate(Query& q) {
  if (vUtilizaFiltroDataBase <= 0) return;
  switchSegmentOn(q, "P_DATA_BASE");
  if (edtDataBase->date() > 0)
    q.paramByName("DATA_BASE").setAsDateTime(edtDataBase->date());
  else
    q.paramByName("DATA_BASE").clear();
}

void TF_REstoqueGeral::switchSyntheticSegments(Query& q, bool withExpiryOrder) {
  switchAllSegmentsOff(q);
  if (EditInteger(edt_empresa) > 0) switchSegmentOn(q, "P_CODIGO_EMPRESA");
  if (EditInteger(edLinha) > 0) switchSegmentOn(q, "P_LINHA");
  if (const int contrato = EditInteger(edContrato); contrato < 1) {
    if (contrato == -1) switchSegmentOn(q, "SEM_CONTRATO");
  } else {
    switchSegmentOn(q, "P_CONTRATO");
  }
  if (const int camara = EditInteger(edCamara); camara < 1) {
    if (camara == -1) switchSegmentOn(q, "P_SEM_CAMARA");
  } else {
    switchSegmentOn(q, "P_CAMARA");
  }
  if (Chk_Periodo->isChecked()) switchSegmentOn(q, "P_DATA");
  switchPanelSegments(q);
  if (vUtilizaFiltroDataBase > 0) switchSegmentOn(q, "P_DATA_BASE");
  if (vUtilizaFiltroLote > 0) switchSegmentOn(q, "P_LOTE_ABATE");
  if (EditInteger(Edt_Almoxarifado) > 0) {
    switchSegmentOn(q, "P_ALMOXARIFADO");
    q.paramByName("P_ALMOXARIFADO").setAsFloat(EditFloat(Edt_Almoxarifado));
  }
  const bool porDescricao = rgOrdenacao->itemIndex() != 0;
  if (withExpiryOrder)
    switchSegmentOn(q, porDescricao ? "P_ORDER_VALIDADEDESC" : "P_ORDER_VALIDADECOD");
  else
    switchSegmentOn(q, porDescricao ? "P_ORDER_DESCRICAO" : "P_ORDER_CODIGO");
  if (!ckbDataBase->isChecked()) {
    switchSegmentOn(q, "P_CANCELADO");
    switchSegmentOn(q, "P_EXPEDIDO");
  }
}

void TF_REstoqueGeral::Q_LinhaBeforeOpen(Query& DataSet) { switchSyntheticSegments(DataSet, false); }
void TF_REstoqueGeral::Q_ContratoBeforeOpen(Query& DataSet) { switchSyntheticSegments(DataSet, false); }
void TF_REstoqueGeral::Q_DataBeforeOpen(Query& DataSet) { switchSyntheticSegments(DataSet, false); }
void TF_REstoqueGeral::Q_DataEmbalagemBeforeOpen(Query& DataSet) { switchSyntheticSegments(DataSet, false); }
void TF_REstoqueGeral::Q_CamaraBeforeOpen(Query& DataSet) { switchSyntheticSegments(DataSet, false); }
void TF_REstoqueGeral::Q_RastreabilidadeBeforeOpen(Query& DataSet) { switchSyntheticSegments(DataSet, false); }
void TF_REstoqueGeral::Q_GrupoBeforeOpen(Query& DataSet) { switchSyntheticSegments(DataSet, false); }
void TF_REstoqueGeral::Q_TipoConservacaoBeforeOpen(Query& DataSet) { switchSyntheticSegments(DataSet, false); }
void TF_REstoqueGeral::qryLinhaAbateBeforeOpen(Query& DataSet) { switchSyntheticSegments(DataSet, false); }
void TF_REstoqueGeral::Q_NomenclaturaBeforeOpen(Query& DataSet) { switchSyntheticSegments(DataSet, false); }
void TF_REstoqueGeral::Q_AlmoxarifadoBeforeOpen(Query& DataSet) { switchSyntheticSegments(DataSet, false); }
void TF_REstoqueGeral::Q_DataFornecedorBeforeOpen(Query& DataSet) { switchSyntheticSegments(DataSet, false); }

// The product template serves three breaks; the one with the expiry date orders by it.
void TF_REstoqueGeral::Q_ProdutoBeforeOpen(Query& DataSet) {
  switchSyntheticSegments(DataSet, cmbQuebra->currentIndex() == kQuebraProdutoValidade);
}

void TF_REstoqueGeral::Q_LoteSeparacaoBeforeOpen(Query& DataSet) {
  switchSyntheticSegments(DataSet, cmbQuebra->currentIndex() == kQuebraProdutoValidade);
}

// The chamber-and-address template is opened with no parameter bound: its handler binds every one. It reads boxes
// only, so it has no base-date flag of its own, and it switches no slaughter-lot tag on.
void TF_REstoqueGeral::Q_CamaraEnderecoBeforeOpen(Query& DataSet) {
  Query& q = DataSet;
  switchAllSegmentsOff(q);
  if (EditInteger(edt_empresa) > 0) {
    switchSegmentOn(q, "P_CODIGO_EMPRESA");
    q.paramByName("P_CODIGO_EMPRESA").setAsFloat(EditFloat(edt_empresa));
  }
  if (EditInteger(edLinha) > 0) {
    switchSegmentOn(q, "P_LINHA");
    q.paramByName("P_LINHA").setAsFloat(v_sequencialLinha);
  }
  if (const int contrato = EditInteger(edContrato); contrato < 1) {
    if (contrato == -1) switchSegmentOn(q, "SEM_CONTRATO");
  } else {
    switchSegmentOn(q, "P_CONTRATO");
    q.paramByName("P_CONTRATO").setAsFloat(EditFloat(edContrato));
  }
  if (const int camara = EditInteger(edCamara); camara < 1) {
    if (camara == -1) switchSegmentOn(q, "P_SEM_CAMARA");
  } else {
    switchSegmentOn(q, "P_CAMARA");
    q.paramByName("P_CAMARA").setAsFloat(EditFloat(edCamara));
  }
  if (Chk_Periodo->isChecked()) {
    switchSegmentOn(q, "P_DATA");
    q.paramByName("P_DATA_INICIAL").setAsDate(DT_Inicial->date());
    q.paramByName("P_DATA_FINAL").setAsDate(DT_Final->date());
  }
  switchPanelSegments(q);
  if (EditInteger(Edt_Almoxarifado) > 0) {
    switchSegmentOn(q, "P_ALMOXARIFADO");
    q.paramByName("P_ALMOXARIFADO").setAsFloat(EditFloat(Edt_Almoxarifado));
  }
  if (EditInteger(Edt_Endereco) > 0) {
    switchSegmentOn(q, "P_ENDERECO_ALMOXARIFADO");
    q.paramByName("ID_ENDERECO_ALMOXARIFADO")
        .setAsFloat(est03::Variant(V_Id_EnderecoAlmoxarifado.toStdString()).toDouble());
  }
  // The panel's own visibility, whatever its parent's.
  if (!Pnl_EstruturaEndereco->isHidden()) {
    const struct {
      QLineEdit* edit;
      const char* tag;
    } parts[] = {{Edt_CamaraRua, "P_PESQUISA_CAMARA_RUA"},
                 {Edt_CamaraColuna, "P_PESQUISA_CAMARA_COLUNA"},
                 {Edt_CamaraNivel, "P_PESQUISA_CAMARA_NIVEL"},
                 {Edt_CamaraApto, "P_PESQUISA_CAMARA_APTO"}};
    for (const auto& part : parts) {
      if (part.edit->text().trimmed().isEmpty()) continue;
      switchSegmentOn(q, part.tag);
      q.paramByName(part.tag).setAsString(part.edit->text().toStdString());
    }
  }
  switchBaseDate(q);
  switchSegmentOn(q, rgOrdenacao->itemIndex() != 0 ? "P_ORDER_DESCRICAO" : "P_ORDER_CODIGO");

  q.paramByName("P_CODIGO_PRODUTO").setAsFloat(EditFloat(EdtProduto));
  q.paramByName("P_DIA_ESTOQUE_INI").setAsFloat(EditFloat(EdtDiasEstoqueIni));
  q.paramByName("P_DIA_ESTOQUE_FIM").setAsFloat(EditFloat(EdtDiasEstoqueFim));
  q.paramByName("P_TENDAL").setAsFloat(Checked(chkTendal));
  q.paramByName("P_DESOSSA").setAsFloat(Checked(chkDesossa));
  q.paramByName("P_MIUDO").setAsFloat(Checked(chkMiudos));
  q.paramByName("P_SUBPRODUTO").setAsFloat(Checked(chkSubProduto));
  q.paramByName("FILTRA_SIF").setAsFloat(vUtilizaFiltroSIF);
  q.paramByName("TIPO_RELATORIO").setAsFloat(rgTipoRelatorio->itemIndex());
  q.paramByName("FILTRA_PROD_BLOQ").setAsFloat(grpbxProducaoBloqueada->itemIndex());
  if (!ckbDataBase->isChecked()) {
    switchSegmentOn(q, "P_CANCELADO");
    switchSegmentOn(q, "P_EXPEDIDO");
  }
}
