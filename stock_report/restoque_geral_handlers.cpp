// The before-open handlers of the window's query templates. Each switches every segment of its template off in
// one call, then switches on the segments the filters ask for, one tag per call, and binds a segment's
// parameters only once the segment is on (switching rewrites the text, and a parameter that lives only inside
// a segment loses its value when the segment goes off). Parameters outside the segments keep the values the
// run driver bound before the open.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "db/segments.h"
#include "forms/filter_controls.h"
#include "stock_report/filter_values.h"
#include "stock_report/query_templates.h"
#include "stock_report/restoque_geral.h"

using est03::db::AlternaSegmentosSQL;
using est03::db::Query;
using est03::ui::EditFloat;
using est03::ui::EditInteger;

namespace {

void SegmentOn(Query& q, const char* tag) { AlternaSegmentosSQL(q, {tag}, true); }

}  // namespace

void TF_REstoqueGeral::switchAllSegmentsOff(Query& q) {
  std::vector<std::string> tags = est03::templates::FindTemplate(q.name).tags;
  tags.push_back("P_LOTE_ABATE");
  AlternaSegmentosSQL(q, tags, false);
}

void TF_REstoqueGeral::switchSyntheticSegments(Query& q, bool withExpiryOrder) {
  switchAllSegmentsOff(q);
  if (EditInteger(edt_empresa) > 0) SegmentOn(q, "P_CODIGO_EMPRESA");
  if (EditInteger(edLinha) > 0) SegmentOn(q, "P_LINHA");
  if (const int contrato = EditInteger(edContrato); contrato < 1) {
    if (contrato == -1) SegmentOn(q, "SEM_CONTRATO");
  } else {
    SegmentOn(q, "P_CONTRATO");
  }
  if (const int camara = EditInteger(edCamara); camara < 1) {
    if (camara == -1) SegmentOn(q, "P_SEM_CAMARA");
  } else {
    SegmentOn(q, "P_CAMARA");
  }
  if (Chk_Periodo->isChecked()) SegmentOn(q, "P_DATA");
  if (chk_dataEmbalagem->isChecked()) {
    SegmentOn(q, "P_DATA_EMBALAGEM");
    q.paramByName("P_DATA_EMBALAGEM_INI").setAsDate(DT_EmbalagemInicio->date());
    q.paramByName("P_DATA_EMBALAGEM_FIM").setAsDate(DT_EmbalagemFim->date());
  }
  if (vUtilizaFiltroEspecieMovimento > 0) SegmentOn(q, "P_ESPECIE_MOVIMENTO");
  if (vUtilizaFiltroMixProduto > 0) SegmentOn(q, "P_MIX_PRODUTO");
  if (vUtilizaFiltroDataBase > 0) SegmentOn(q, "P_DATA_BASE");
  if (vUtilizaFiltroLote > 0) SegmentOn(q, "P_LOTE_ABATE");
  if (EditInteger(Edt_Almoxarifado) > 0) {
    SegmentOn(q, "P_ALMOXARIFADO");
    q.paramByName("P_ALMOXARIFADO").setAsFloat(EditFloat(Edt_Almoxarifado));
  }
  if (EditInteger(edtConservacao) > 0) {
    SegmentOn(q, "P_ID_TIPO_CONSERVACAO");
    q.paramByName("P_ID_TIPO_CONSERVACAO").setAsFloat(EditFloat(edtConservacao));
  }
  if (chkListarSomenteCaixasDisponivel->isChecked()) SegmentOn(q, "P_DISPONIVEL_VENDA");
  const bool porDescricao = rgOrdenacao->itemIndex() != 0;
  if (withExpiryOrder)
    SegmentOn(q, porDescricao ? "P_ORDER_VALIDADEDESC" : "P_ORDER_VALIDADECOD");
  else
    SegmentOn(q, porDescricao ? "P_ORDER_DESCRICAO" : "P_ORDER_CODIGO");
  if (!ckbDataBase->isChecked()) {
    SegmentOn(q, "P_CANCELADO");
    SegmentOn(q, "P_EXPEDIDO");
  }
}

void TF_REstoqueGeral::Q_LinhaBeforeOpen(Query& DataSet) { switchSyntheticSegments(DataSet, false); }
