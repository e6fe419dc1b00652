// Filter panel states shared by the window tests.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "forms/filter_controls.h"
#include "stock_report/report_window.h"

// The filter panel as a run without filters leaves it: every company, code 0 everywhere, all classes, any age.
inline void NoFilter(TF_REstoqueGeral& w) {
  for (QLineEdit* code : {w.edt_empresa, w.Edt_Almoxarifado, w.edLinha, w.edCamara, w.edContrato, w.edtConservacao,
                          w.EdtProduto, w.EdtDiasEstoqueIni})
    code->setText("0");
  w.EdtDiasEstoqueFim->setText("9999");
  for (QCheckBox* box : {w.chkTendal, w.chkDesossa, w.chkMiudos, w.chkSubProduto}) box->setChecked(true);
  for (QCheckBox* box : {w.ckbDataBase, w.Chk_Periodo, w.chk_dataEmbalagem, w.chkListarSomenteCaixasDisponivel,
                         w.chkAgruparEnderecadas})
    box->setChecked(false);
  w.grpbxProducaoBloqueada->setItemIndex(0);
  w.rgTipoRelatorio->setItemIndex(0);
  w.cmbQuebra->setCurrentIndex(0);
  w.v_sequencialLinha = 0;
  w.vUtilizaFiltroLote = w.vUtilizaFiltroSIF = w.vUtilizaFiltroEspecieMovimento = 0;
  w.vUtilizaFiltroMixProduto = w.vUtilizaFiltroDataBase = 0;
}
