// The before-open handlers of the box lists printed under each row of an analytic report (the detail and
// addressed detail templates). Each switches every tag of its list off in one call, binds the master key and the
// parameters outside the segments, then switches on, one tag per call, the segments the filter panel asks for,
// binding a segment's parameters once it is on. Where a break carries a key in its rows (the line, the contract,
// the chamber, the warehouse, the production date...), the row being printed decides that key instead of the
// panel: the master template's current row, which the report keeps on the printed row while the list opens.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "db/errors.h"
#include "forms/filter_controls.h"
#include "stock_report/filter_values.h"
#include "stock_report/report_window.h"

using est03::db::Query;
using est03::ui::EditFloat;
using est03::ui::EditInteger;

// What a break's lists take from the master row; every key not named here follows the filter panel.
struct TF_REstoqueGeral::DetailKeys {
  enum class Line {
    Panel,   // the line chosen in the panel
    Master,  // the master row's SEQUENCIAL_LINHA
    None,    // no line condition at all
  };
  Line line = Line::Panel;
  bool contract = false;        // ID_ORDEM_VENDA: that order, or the boxes without one
  bool chamber = false;         // ID_CAMARA and CODIGO_CAMARA: that chamber, or the boxes outside chambers
  bool warehouse = false;       // CODIGO_ALMOXARIFADO, over the panel's warehouse
  bool productionDate = false;  // DATA_PRODUCAO, in place of the panel's production period
  bool sif = false;             // CODIGO_SIF, which restricts the list at the break by SIF number only
  bool traceability = false;    // RASTREABILIDADE_ORIGINAL: that code, or the boxes without one
  bool supplier = false;        // FORNECEDOR, compared outside the segments
  // The slaughter classification lists know the Tendal class only and take the base-date flag their master was
  // opened with (the run driver sets none for that break: its 'G' rows then need their release flags even at a
  // base date), so that a list never shows a row its master did not count.
  bool slaughterClassification = false;
  bool daysWithDefaults = false;  // day fields that hold no number read as 0 and 9999
};

namespace {

using Keys = TF_REstoqueGeral::DetailKeys;

// The keys of each break's lists.
constexpr Keys kLine{.line = Keys::Line::Master};
constexpr Keys kContract{.contract = true};
constexpr Keys kChamber{.chamber = true};
constexpr Keys kProductionDate{.productionDate = true};
constexpr Keys kProductionDateAndSif{.productionDate = true, .sif = true};
constexpr Keys kTraceability{.line = Keys::Line::Master, .traceability = true};
constexpr Keys kProductOnly{};
constexpr Keys kSlaughterClassification{.line = Keys::Line::Master, .slaughterClassification = true};
constexpr Keys kNomenclature{.line = Keys::Line::Master, .daysWithDefaults = true};
constexpr Keys kWarehouse{.line = Keys::Line::None, .warehouse = true};
constexpr Keys kSupplier{.productionDate = true, .supplier = true};

// The break position whose product lists keep to the master row's SIF number.
constexpr int kQuebraProdutoSif = 8;

double EditFloatOr(const QLineEdit* edit, double fallback) {
  try {
    return EditFloat(edit);
  } catch (const est03::ConversionError&) {
    return fallback;
  }
}

// A master field is empty when it is null (Oracle reads an empty text as null).
bool Empty(Query& master, const char* field) {
  const est03::db::Field& f = master.fieldByName(field);
  return f.isNull() || f.asString().empty();
}

}  // namespace

void TF_REstoqueGeral::openDetail(Query& q, Query& master, const DetailKeys& keys, bool addressed) {
  if (keys.supplier) q.paramByName("P_FORNECEDOR").setAsString(master.fieldByName("FORNECEDOR").asString());

  switchAllSegmentsOff(q);

  q.paramByName("P_SEQUENCIAL_PRODUTO").setAsFloat(master.fieldByName("SEQUENCIAL_PRODUTO").asFloat());
  if (keys.daysWithDefaults) {
    q.paramByName("P_DIA_ESTOQUE_INI").setAsFloat(EditFloatOr(EdtDiasEstoqueIni, 0));
    q.paramByName("P_DIA_ESTOQUE_FIM").setAsFloat(EditFloatOr(EdtDiasEstoqueFim, 9999));
  } else {
    q.paramByName("P_DIA_ESTOQUE_INI").setAsFloat(EditFloat(EdtDiasEstoqueIni));
    q.paramByName("P_DIA_ESTOQUE_FIM").setAsFloat(EditFloat(EdtDiasEstoqueFim));
  }
  q.paramByName("P_TENDAL").setAsFloat(chkTendal->isChecked() ? 1 : 0);
  if (keys.slaughterClassification) {
    const est03::db::Param* flag = master.findParam("FILTRA_DATA_BASE");
    q.paramByName("FILTRA_DATA_BASE").setValue(flag ? flag->value() : est03::Variant::Null());
  } else {
    q.paramByName("P_DESOSSA").setAsFloat(chkDesossa->isChecked() ? 1 : 0);
    q.paramByName("P_MIUDO").setAsFloat(chkMiudos->isChecked() ? 1 : 0);
    q.paramByName("P_SUBPRODUTO").setAsFloat(chkSubProduto->isChecked() ? 1 : 0);
    q.paramByName("FILTRA_DATA_BASE").setAsFloat(vUtilizaFiltroDataBase);
  }
  q.paramByName("FILTRA_SIF").setAsFloat(vUtilizaFiltroSIF);
  q.paramByName("FILTRA_PROD_BLOQ").setAsFloat(grpbxProducaoBloqueada->itemIndex());
  if (keys.sif) {
    q.paramByName("P_QUEBRA_SIF").setAsFloat(cmbQuebra->currentIndex() == kQuebraProdutoSif ? 1 : 0);
    q.paramByName("P_CODIGO_SIF").setAsString(master.fieldByName("CODIGO_SIF").asString());
  }

  if (EditInteger(edt_empresa) > 0) {
    switchSegmentOn(q, "P_CODIGO_EMPRESA");
    q.paramByName("P_CODIGO_EMPRESA").setAsFloat(EditFloat(edt_empresa));
  }

  if (keys.line == DetailKeys::Line::Master) {
    if (!Empty(master, "SEQUENCIAL_LINHA")) {
      switchSegmentOn(q, "P_LINHA");
      q.paramByName("P_LINHA").setAsFloat(master.fieldByName("SEQUENCIAL_LINHA").asFloat());
    }
  } else if (keys.line == DetailKeys::Line::Panel && EditInteger(edLinha) > 0) {
    switchSegmentOn(q, "P_LINHA");
    q.paramByName("P_LINHA").setAsFloat(v_sequencialLinha);
  }

  if (keys.contract) {
    if (Empty(master, "ID_ORDEM_VENDA")) {
      switchSegmentOn(q, "SEM_CONTRATO");
    } else {
      switchSegmentOn(q, "P_CONTRATO");
      q.paramByName("P_CONTRATO").setAsFloat(master.fieldByName("ID_ORDEM_VENDA").asFloat());
    }
  } else if (const int contrato = EditInteger(edContrato); contrato < 1) {
    if (contrato == -1) switchSegmentOn(q, "SEM_CONTRATO");
  } else {
    switchSegmentOn(q, "P_CONTRATO");
    q.paramByName("P_CONTRATO").setAsFloat(EditFloat(edContrato));
  }

  if (keys.chamber) {
    if (Empty(master, "ID_CAMARA")) {
      switchSegmentOn(q, "P_SEM_CAMARA");
    } else {
      switchSegmentOn(q, "P_CAMARA");
      q.paramByName("P_CAMARA").setAsFloat(master.fieldByName("CODIGO_CAMARA").asFloat());
    }
  } else if (const int camara = EditInteger(edCamara); camara < 1) {
    if (camara == -1) switchSegmentOn(q, "P_SEM_CAMARA");
  } else {
    switchSegmentOn(q, "P_CAMARA");
    q.paramByName("P_CAMARA").setAsFloat(EditFloat(edCamara));
  }

  if (EditInteger(Edt_Almoxarifado) > 0) {
    switchSegmentOn(q, "P_ALMOXARIFADO");
    q.paramByName("P_ALMOXARIFADO").setAsFloat(EditFloat(Edt_Almoxarifado));
  }
  if (keys.warehouse && !Empty(master, "CODIGO_ALMOXARIFADO")) {
    switchSegmentOn(q, "P_ALMOXARIFADO");
    q.paramByName("P_ALMOXARIFADO").setAsFloat(master.fieldByName("CODIGO_ALMOXARIFADO").asFloat());
  }

  if (keys.productionDate) {
    switchSegmentOn(q, "P_DATA");
    q.paramByName("P_DATA").setAsDate(master.fieldByName("DATA_PRODUCAO").asDateTime());
  } else if (Chk_Periodo->isChecked()) {
    switchSegmentOn(q, "P_DATA");
    q.paramByName("P_DATA_INICIAL").setAsDate(DT_Inicial->date());
    q.paramByName("P_DATA_FINAL").setAsDate(DT_Final->date());
  }

  if (keys.traceability) {
    if (Empty(master, "RASTREABILIDADE_ORIGINAL")) {
      switchSegmentOn(q, "SEM_RASTREABILIDADE");
    } else {
      switchSegmentOn(q, "P_RASTREABILIDADE");
      q.paramByName("P_RASTREABILIDADE").setAsString(master.fieldByName("RASTREABILIDADE_ORIGINAL").asString());
    }
  }

  switchPanelSegments(q);
  if (vUtilizaFiltroLote > 0) switchSegmentOn(q, "P_LOTE_ABATE");
  switchBaseDate(q);

  if (!addressed && chkAgruparEnderecadas->isChecked()) switchSegmentOn(q, "P_QUEBRA_ENDERECAMENTO");
  if (!ckbDataBase->isChecked()) {
    switchSegmentOn(q, "P_CANCELADO");
    switchSegmentOn(q, "P_EXPEDIDO");
  }
}

void TF_REstoqueGeral::Q_LinhaAnaBeforeOpen(Query& DataSet) { openDetail(DataSet, Q_Linha, kLine, false); }
void TF_REstoqueGeral::Q_LinhaAnaEnderecadasBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_Linha, kLine, true);
}
void TF_REstoqueGeral::Q_ContratoAnaBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_Contrato, kContract, false);
}
void TF_REstoqueGeral::Q_ContratoAnaEnderecadasBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_Contrato, kContract, true);
}
void TF_REstoqueGeral::Q_CamaraAnaBeforeOpen(Query& DataSet) { openDetail(DataSet, Q_Camara, kChamber, false); }
void TF_REstoqueGeral::Q_DataAnaBeforeOpen(Query& DataSet) { openDetail(DataSet, Q_Data, kProductionDate, false); }
void TF_REstoqueGeral::Q_DataAnaEnderecadasBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_Data, kProductionDate, true);
}
void TF_REstoqueGeral::Q_DataEmbalagemAnaBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_DataEmbalagem, kProductionDate, false);
}
void TF_REstoqueGeral::Q_DataEmbalagemAnaEnderecadasBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_DataEmbalagem, kProductionDate, true);
}
void TF_REstoqueGeral::Q_ProdutoAnaBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_Produto, kProductionDateAndSif, false);
}
void TF_REstoqueGeral::Q_ProdutoAnaEnderecadasBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_Produto, kProductionDateAndSif, true);
}
void TF_REstoqueGeral::Q_LoteSeparacaoAnaBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_LoteSeparacao, kProductionDateAndSif, false);
}
void TF_REstoqueGeral::Q_LoteSeparacaoAnaEnderecadasBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_LoteSeparacao, kProductionDateAndSif, true);
}
void TF_REstoqueGeral::Q_RastreabilidadeAnaBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_Rastreabilidade, kTraceability, false);
}
void TF_REstoqueGeral::Q_RastreabilidadeAnaEnderecadasBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_Rastreabilidade, kTraceability, true);
}
void TF_REstoqueGeral::Q_GrupoAnaBeforeOpen(Query& DataSet) { openDetail(DataSet, Q_Grupo, kProductOnly, false); }
void TF_REstoqueGeral::Q_GrupoAnaEnderecadasBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_Grupo, kProductOnly, true);
}
void TF_REstoqueGeral::Q_TipoConservacaoAnaBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_TipoConservacao, kProductOnly, false);
}
void TF_REstoqueGeral::Q_TipoConservacaoAnaEnderecadasBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_TipoConservacao, kProductOnly, true);
}
void TF_REstoqueGeral::qryLinhaAbateAnaliticoBeforeOpen(Query& DataSet) {
  openDetail(DataSet, qryLinhaAbate, kSlaughterClassification, false);
}
void TF_REstoqueGeral::qryLinhaAbateAnaliticoEndBeforeOpen(Query& DataSet) {
  openDetail(DataSet, qryLinhaAbate, kSlaughterClassification, true);
}
void TF_REstoqueGeral::Q_NomenclaturaAnaBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_Nomenclatura, kNomenclature, false);
}
void TF_REstoqueGeral::Q_NomenclaturaAnaEnderecadaBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_Nomenclatura, kNomenclature, true);
}
void TF_REstoqueGeral::Q_AlmoxarifadoAnaBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_Almoxarifado, kWarehouse, false);
}
void TF_REstoqueGeral::Q_AlmoxarifadoAnaEnderecadasBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_Almoxarifado, kWarehouse, true);
}
void TF_REstoqueGeral::Q_DataAnaFornecedorBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_DataFornecedor, kSupplier, false);
}
void TF_REstoqueGeral::Q_DataAnaEnderecadasFornecedorBeforeOpen(Query& DataSet) {
  openDetail(DataSet, Q_DataFornecedor, kSupplier, true);
}
