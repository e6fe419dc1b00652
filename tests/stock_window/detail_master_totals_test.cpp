// The box lists of every break against the counts of their synthetic report, both opened through their
// before-open handlers on a demo plant, without filters and for one company at a base date: under each master row
// printed with "Agrupar Etiquetas Endereçadas", the list holds as many boxes as the row counts outside chambers
// and the addressed list as many as it counts inside. Master rows that share one list (a list keyed by product and
// day under rows split by expiry date, lot or classification) add up to it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <cmath>
#include <functional>
#include <map>

#include "db/database.h"
#include "db/datetime.h"
#include "db/hostdb/host_database.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "forms/filter_controls.h"
#include "stock_report/filter_values.h"
#include "stock_report/report_window.h"
#include "tests/stock_window/filter_states.h"
#include "tools/demo_db/demo_plant.h"

namespace {

using est03::db::Query;
using Member = Query TF_REstoqueGeral::*;

class DetailMasterTotals : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    database_ = new est03::db::Database("Data_Base");
    database_->attach(est03::db::OpenSqliteDatabase(":memory:", est03::db::HostExtension()));
    est03::demo::PlantOptions plant;
    plant.boxes = 200;
    est03::demo::GenerateDemoPlant(est03::db::SqliteHandle(database_->connection()), plant);
  }
  static void TearDownTestSuite() {
    delete database_;
    database_ = nullptr;
  }
  static est03::db::Database* database_;
};
est03::db::Database* DetailMasterTotals::database_ = nullptr;

// What the run driver binds before it opens the synthetic template, from the panel of w (no line, product,
// SIF list, expiry or movement filter in these runs).
void BindRun(TF_REstoqueGeral& w, Query& q, int quebra) {
  auto number = [&](const char* name, double value) {
    if (est03::db::Param* p = q.findParam(name)) p->setAsFloat(value);
  };
  number("P_CODIGO_EMPRESA", est03::ui::EditFloat(w.edt_empresa));
  number("P_CAMARA", est03::ui::EditFloat(w.edCamara));
  number("P_CONTRATO", est03::ui::EditFloat(w.edContrato));
  for (const char* code :
       {"P_CODIGO_PRODUTO", "P_LINHA", "P_ID_TIPO_CONSERVACAO", "FILTRA_SIF", "FILTRA_PROD_BLOQ"})
    number(code, 0);
  for (const char* flag : {"P_TENDAL", "P_DESOSSA", "P_MIUDO", "P_SUBPRODUTO"}) number(flag, 1);
  number("P_DIA_ESTOQUE_INI", 0);
  number("P_DIA_ESTOQUE_FIM", 9999);
  if (quebra != 11) number("FILTRA_DATA_BASE", w.vUtilizaFiltroDataBase);
  number("AGRUPA_SIF", quebra == 8 ? 1 : 0);
  number("AGRUPA_VALIDADE", quebra == 7 ? 1 : 0);
  for (const char* day : {"P_DATA_INICIAL", "P_DATA_FINAL"})
    if (est03::db::Param* p = q.findParam(day)) p->setAsDate(est03::Now());
  if (est03::db::Param* p = q.findParam("DATA_BASE")) {
    if (w.edtDataBase->date() > 0)
      p->setAsDateTime(w.edtDataBase->date());
    else
      p->clear();
  }
}

// The statement a list was opened with, as a key of the master rows that share it.
std::string StatementOf(Query& list) {
  std::string key = list.sql().text();
  for (int i = 0; i < list.paramCount(); ++i)
    key += "|" + list.param(i).name() + "=" + list.param(i).value().toString();
  return key;
}

TEST_F(DetailMasterTotals, EachListHoldsTheBoxesItsMasterRowsCount) {
  const struct {
    int quebra;
    Member master;
    Member list;
    Member addressed;  // none for the chamber break
  } breaks[] = {
      {0, &TF_REstoqueGeral::Q_Linha, &TF_REstoqueGeral::Q_LinhaAna, &TF_REstoqueGeral::Q_LinhaAnaEnderecadas},
      {1, &TF_REstoqueGeral::Q_Contrato, &TF_REstoqueGeral::Q_ContratoAna,
       &TF_REstoqueGeral::Q_ContratoAnaEnderecadas},
      {2, &TF_REstoqueGeral::Q_Data, &TF_REstoqueGeral::Q_DataAna, &TF_REstoqueGeral::Q_DataAnaEnderecadas},
      {3, &TF_REstoqueGeral::Q_DataEmbalagem, &TF_REstoqueGeral::Q_DataEmbalagemAna,
       &TF_REstoqueGeral::Q_DataEmbalagemAnaEnderecadas},
      {4, &TF_REstoqueGeral::Q_Produto, &TF_REstoqueGeral::Q_ProdutoAna,
       &TF_REstoqueGeral::Q_ProdutoAnaEnderecadas},
      {5, &TF_REstoqueGeral::Q_Camara, &TF_REstoqueGeral::Q_CamaraAna, nullptr},
      {6, &TF_REstoqueGeral::Q_Rastreabilidade, &TF_REstoqueGeral::Q_RastreabilidadeAna,
       &TF_REstoqueGeral::Q_RastreabilidadeAnaEnderecadas},
      {7, &TF_REstoqueGeral::Q_Produto, &TF_REstoqueGeral::Q_ProdutoAna,
       &TF_REstoqueGeral::Q_ProdutoAnaEnderecadas},
      {8, &TF_REstoqueGeral::Q_Produto, &TF_REstoqueGeral::Q_ProdutoAna,
       &TF_REstoqueGeral::Q_ProdutoAnaEnderecadas},
      {9, &TF_REstoqueGeral::Q_Grupo, &TF_REstoqueGeral::Q_GrupoAna, &TF_REstoqueGeral::Q_GrupoAnaEnderecadas},
      {10, &TF_REstoqueGeral::Q_TipoConservacao, &TF_REstoqueGeral::Q_TipoConservacaoAna,
       &TF_REstoqueGeral::Q_TipoConservacaoAnaEnderecadas},
      {11, &TF_REstoqueGeral::qryLinhaAbate, &TF_REstoqueGeral::qryLinhaAbateAnalitico,
       &TF_REstoqueGeral::qryLinhaAbateAnaliticoEnd},
      {12, &TF_REstoqueGeral::Q_Nomenclatura, &TF_REstoqueGeral::Q_NomenclaturaAna,
       &TF_REstoqueGeral::Q_NomenclaturaAnaEnderecada},
      {13, &TF_REstoqueGeral::Q_LoteSeparacao, &TF_REstoqueGeral::Q_LoteSeparacaoAna,
       &TF_REstoqueGeral::Q_LoteSeparacaoAnaEnderecadas},
      {15, &TF_REstoqueGeral::Q_Almoxarifado, &TF_REstoqueGeral::Q_AlmoxarifadoAna,
       &TF_REstoqueGeral::Q_AlmoxarifadoAnaEnderecadas},
      {16, &TF_REstoqueGeral::Q_DataFornecedor, &TF_REstoqueGeral::Q_DataAnaFornecedor,
       &TF_REstoqueGeral::Q_DataAnaEnderecadasFornecedor},
  };
  // Runs without filters, and runs of one company at a base date a month ago (cancelled and shipped boxes that
  // were still in stock then, 'G' rows by their release flags) with boxes in chambers for sale only.
  const std::pair<const char*, std::function<void(TF_REstoqueGeral&)>> states[] = {
      {"no filter", [](TF_REstoqueGeral&) {}},
      {"company 1 at a base date",
       [](TF_REstoqueGeral& w) {
         w.edt_empresa->setText("1");
         w.ckbDataBase->setChecked(true);
         w.edtDataBase->setDate(std::floor(est03::Now()) - 30);
         w.vUtilizaFiltroDataBase = 1;
         w.chkListarSomenteCaixasDisponivel->setChecked(true);
       }},
  };
  TF_REstoqueGeral w;
  for (const auto& [state, filters] : states) {
    for (const auto& b : breaks) {
      SCOPED_TRACE(state);
      NoFilter(w);
      w.cmbQuebra->setCurrentIndex(b.quebra);
      filters(w);
      w.chkAgruparEnderecadas->setChecked(true);
      ASSERT_TRUE(w.chkAgruparEnderecadas->isChecked());
      Query& master = w.*b.master;
      Query& list = w.*b.list;
      master.close();
      BindRun(w, master, b.quebra);
      master.open();
      // Per list statement: the boxes the master rows count outside and inside chambers, and those the two lists
      // find. Without the split columns, the row's boxes against both lists together.
      struct Count {
        double countedOutside = 0, countedInside = 0;
        int foundOutside = 0, foundInside = 0;
      };
      std::map<std::string, Count> counts;
      const bool split = master.findField("CAIXAS_NAO_END") != nullptr;
      int rows = 0;
      for (; !master.eof(); master.next(), ++rows) {
        list.close();
        list.open();
        Count& c = counts[StatementOf(list)];
        c.countedOutside += master.fieldByName(split ? "CAIXAS_NAO_END" : "CAIXAS").asFloat();
        if (split) c.countedInside += master.fieldByName("CAIXAS_END").asFloat();
        c.foundOutside = list.recordCount();
        if (b.addressed) {
          Query& addressed = w.*b.addressed;
          addressed.close();
          addressed.open();
          c.foundInside = addressed.recordCount();
        }
      }
      EXPECT_GT(rows, 0) << master.name;
      for (const auto& [statement, c] : counts) {
        if (!b.addressed) {
          EXPECT_EQ(c.foundOutside, c.countedOutside + c.countedInside) << list.name;
        } else if (split) {
          EXPECT_EQ(c.foundOutside, c.countedOutside) << list.name << " at break " << b.quebra;
          EXPECT_EQ(c.foundInside, c.countedInside) << (w.*b.addressed).name << " at break " << b.quebra;
        } else {
          EXPECT_EQ(c.foundOutside + c.foundInside, c.countedOutside) << list.name << " at break " << b.quebra;
        }
      }
    }
  }
}

}  // namespace
