// What the report lists, on the hand-made stock fixture (tests/support): which condition keeps or drops which
// position (one product per condition, read through the line break), and the rows and totals of every break
// with the box lists of every master row, all written out by hand.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "db/query.h"
#include "forms/filter_controls.h"
#include "tests/stock_window/fixture_window.h"

namespace {

using est03::db::Query;
using Rows = std::vector<std::string>;

// The rows of the open query from the current one on, each as the named columns' texts joined by '|'.
Rows Read(Query& q, const std::vector<const char*>& columns) {
  Rows rows;
  // Reading begins at the current row without rewinding, and afterwards the query sits at eof.
  // That is why the break test calls first() before it walks the master rows a second time.
  for (; !q.eof(); q.next()) {
    std::string row;
    // Only the first column goes in without a separator. Every later column gets '|' even when the
    // text before it is empty, so an empty value still keeps its place: columns A and B with
    // values '' and 'x' give '|x'.
    for (const char* column : columns)
      row += (row.empty() && column == columns.front() ? "" : "|") + q.fieldByName(column).asString();
    rows.push_back(row);
  }
  return rows;
}

// Adds to the window fixture one run step. It checks that the run raised neither a message box nor
// an error before it hands back the result query.
class ResultsTest : public FixtureWindowTest {
 protected:
  // One run of the break with the filters set; the opened main query.
  Query& Run(int quebra, const std::function<void(TF_REstoqueGeral&)>& set) {
    // Open hands back the window under test. The break is chosen before the case's filters are
    // applied, so the callback works on a window with that break already selected.
    TF_REstoqueGeral& w = Open();
    w.cmbQuebra->setCurrentIndex(quebra);
    set(w);
    // Any message box or error recorded in messages_ or errors_ during this run marks the case as
    // failed, and the first one's text is shown in the failure.
    Visualiza();
    EXPECT_TRUE(messages_.boxes.empty()) << (messages_.boxes.empty() ? "" : messages_.boxes[0].text.toStdString());
    EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? "" : errors_[0]);
    // mainQueryOf(quebra) gives the query the chosen break opened. It is returned by reference, so
    // the row it stands on is where Read starts.
    return *w.mainQueryOf(quebra);
  }
};

// The condition set (company 2): one product per condition; the line break lists the products kept.
TEST_F(ResultsTest, EachConditionKeepsOrDropsItsPosition) {
  // The product codes, in report order, that company 2's warehouse 20 lists with no filter beyond
  // the opening ones. Most cases expect this list with some codes taken out.
  const Rows base = {"201", "204", "205", "206", "207", "211", "212", "213",
                     "214", "215", "216", "217", "221", "222", "501"};
  // Builds base minus the given codes and keeps base's order. For example, without({"204"}) gives
  // the fourteen other codes, starting 201, 205.
  auto without = [&](std::initializer_list<const char*> out) {
    Rows rows;
    for (const std::string& r : base)
      if (std::find(out.begin(), out.end(), r) == out.end()) rows.push_back(r);
    return rows;
  };
  // Returns a setter for the product classes. tendal drives Tendal, and outros drives Desossa,
  // Miudos and SubProduto together, so tipos(true, false) leaves Tendal as the only ticked class.
  auto tipos = [](bool tendal, bool outros) {
    return [=](TF_REstoqueGeral& w) {
      // Tendal is ticked before the other three change and only then set to its wanted value, so
      // at least one class stays ticked while the others are switched.
      w.chkTendal->setChecked(true);
      for (QCheckBox* c : {w.chkDesossa, w.chkMiudos, w.chkSubProduto}) c->setChecked(outros);
      w.chkTendal->setChecked(tendal);
    };
  };
  // Dates are held as doubles counted in days, so t - 1 is yesterday and t - 30 is thirty days
  // back.
  const double t = today_;
  // Each case holds a trace name, the filter changes made on top of the run's defaults, and the
  // product codes the line break must list, in order.
  const struct {
    const char* name;
    std::function<void(TF_REstoqueGeral&)> set;
    Rows codes;
  } cases[] = {
      {"opening filters: no cancelled, shipped, 'G' or Tendal position", [](TF_REstoqueGeral&) {}, base},
      {"every class: the released 'G' row and the Tendal box join",
       tipos(true, true),
       {"201", "204", "205", "206", "207", "208", "211", "212", "213", "214", "215", "216", "217", "221", "222",
        "223", "501"}},
      {"Tendal alone", tipos(true, false), {"208", "223"}},
      {"blocked production not listed", [](TF_REstoqueGeral& w) { w.grpbxProducaoBloqueada->setItemIndex(1); },
       without({"204"})},
      {"blocked production only", [](TF_REstoqueGeral& w) { w.grpbxProducaoBloqueada->setItemIndex(2); }, {"204"}},
      {"chambers available for sale only",
       [](TF_REstoqueGeral& w) { w.chkListarSomenteCaixasDisponivel->setChecked(true); }, without({"205"})},
      {"boxes outside chambers", [](TF_REstoqueGeral& w) { w.edCamara->setText("-1"); }, without({"205", "206"})},
      {"chamber 2", [](TF_REstoqueGeral& w) { w.edCamara->setText("2"); }, {"206"}},
      {"contract 5", [](TF_REstoqueGeral& w) { w.edContrato->setText("5"); }, {"217"}},
      {"boxes without contract", [](TF_REstoqueGeral& w) { w.edContrato->setText("-1"); }, without({"217"})},
      {"0 to 29 days in stock", [](TF_REstoqueGeral& w) { w.EdtDiasEstoqueFim->setText("29"); }, without({"211"})},
      {"exactly 30 days in stock",
       [](TF_REstoqueGeral& w) {
         // Setting both bounds to 30 asks for exactly 30 days in stock. 211 is the product the
         // 0-to-29 case drops, so it is the only one left.
         w.EdtDiasEstoqueIni->setText("30");
         w.EdtDiasEstoqueFim->setText("30");
       },
       {"211"}},
      {"produced today", [](TF_REstoqueGeral& w) { w.EdtDiasEstoqueFim->setText("0"); }, {"212"}},
      {"SIF 705", [](TF_REstoqueGeral& w) { w.MemoSIF->setPlainText("705"); }, {"213"}},
      {"SIF 700 and 705", [](TF_REstoqueGeral& w) { w.MemoSIF->setPlainText("700\n705"); }, base},
      {"movement kind REC", [](TF_REstoqueGeral& w) { w.edtEspecieMovimento->setPlainText("REC"); }, {"214"}},
      {"a movement kind with blanks around it is the kind itself",
       [](TF_REstoqueGeral& w) { w.edtEspecieMovimento->setPlainText(" REC "); },
       {"214"}},
      {"mix 1",
       [](TF_REstoqueGeral& w) {
         // The mix filter needs both the tick and a code; a tick without a code is refused with a
         // warning.
         w.ckbMixProduto->setChecked(true);
         w.edtMixProduto->setText("1");
       },
       {"215"}},
      {"the product stored as 0501, by its code",
       [](TF_REstoqueGeral& w) { w.EdtProduto->setText("0501"); },
       {"501"}},
      {"packed yesterday",
       [t](TF_REstoqueGeral& w) {
         // The packing-date filter applies only while its box is ticked. A start and end on the
         // same day select the boxes packed on that single day.
         w.chk_dataEmbalagem->setChecked(true);
         w.DT_EmbalagemInicio->setDate(t - 1);
         w.DT_EmbalagemFim->setDate(t - 1);
       },
       {"216"}},
      {"produced 30 to 6 days ago",
       [t](TF_REstoqueGeral& w) {
         // Like the stock-day case above, this window from 30 to 6 days back leaves only 211.
         w.Chk_Periodo->setChecked(true);
         w.DT_Inicial->setDate(t - 30);
         w.DT_Final->setDate(t - 6);
       },
       {"211"}},
      {"base date three days ago, every class",
       [t, tipos](TF_REstoqueGeral& w) {
         // Against the every-class list, a base date three days back adds 202, 203, 209 and 210.
         // It drops 212, produced today, and 216, packed yesterday; both dates fall after the base
         // date.
         tipos(true, true)(w);
         w.ckbDataBase->setChecked(true);
         w.edtDataBase->setDate(t - 3);
       },
       {"201", "202", "203", "204", "205", "206", "207", "208", "209", "210", "211", "213", "214", "215", "217",
        "221", "222", "223", "501"}},
      {"company 1 holds none of them",
       [](TF_REstoqueGeral& w) { w.edt_empresa->setText("1"); },
       {"101", "102", "104"}},
  };
  // Each case opens the window again, runs break 0 (the line break) and reads only CODIGO_PRODUTO.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Query& q = Run(0, [&](TF_REstoqueGeral& w) {
      // Company 2 and warehouse 20 are set before the case's setter, so a case can override either
      // of them.
      w.edt_empresa->setText("2");
      w.Edt_Almoxarifado->setText("20");
      c.set(w);
      // The company-1 case also widens the warehouse to 0, meaning every warehouse, so company 1
      // is not read through warehouse 20. This check runs after the case's setter so that it sees
      // the changed company.
      if (w.edt_empresa->text() == "1") w.Edt_Almoxarifado->setText("0");
    });
    // With one column the rows are just the codes, compared in order against the case's list.
    EXPECT_EQ(Read(q, {"CODIGO_PRODUTO"}), c.codes);
  }
}

TEST_F(ResultsTest, CountsAndWeightsOfTheConditionSet) {
  // Company 2 is narrowed to SIF 700, movement kind PRO and at most 10 days in stock, with product
  // 0 for every product. An empty weight text goes with a box count of 0: 205 has only an
  // addressed box, so PESO_NAO_END is empty while CAIXAS_NAO_END is 0. MEDIA is PESO over CAIXAS,
  // 1 for most rows and 0 for 207.
  Query& q = Run(0, [](TF_REstoqueGeral& w) {
    w.edt_empresa->setText("2");
    w.EdtProduto->setText("0");
    w.MemoSIF->setPlainText("700");
    w.edtEspecieMovimento->setPlainText("PRO");
    w.EdtDiasEstoqueFim->setText("10");
  });
  // Boxes of one weight unit each; the one without weight counts as a box of weight 0; the chambers' boxes are
  // the addressed ones.
  EXPECT_EQ(
      Read(q, {"CODIGO_PRODUTO", "CAIXAS_NAO_END", "PESO_NAO_END", "CAIXAS_END", "PESO_END", "CAIXAS", "PESO",
               "MEDIA", "QUANTIDADE", "P_EMPRESA"}),
      (Rows{"201|1|1|0||1|1|1|1|( 02) - DISTRIBUIDORA DOIS", "204|1|1|0||1|1|1|1|( 02) - DISTRIBUIDORA DOIS",
            "205|0||1|1|1|1|1|1|( 02) - DISTRIBUIDORA DOIS", "206|0||1|1|1|1|1|1|( 02) - DISTRIBUIDORA DOIS",
            "207|1|0|0||1|0|0|1|( 02) - DISTRIBUIDORA DOIS", "212|1|1|0||1|1|1|1|( 02) - DISTRIBUIDORA DOIS",
            "215|1|1|0||1|1|1|1|( 02) - DISTRIBUIDORA DOIS", "216|1|1|0||1|1|1|1|( 02) - DISTRIBUIDORA DOIS",
            "217|1|1|0||1|1|1|1|( 02) - DISTRIBUIDORA DOIS", "221|1|1|0||1|1|1|1|( 02) - DISTRIBUIDORA DOIS",
            "222|1|1|0||1|1|1|1|( 02) - DISTRIBUIDORA DOIS", "501|1|1|0||1|1|1|1|( 02) - DISTRIBUIDORA DOIS"}));
}

// The break set (company 1, every class): each break's rows, and under each row the boxes its detail list finds.
TEST_F(ResultsTest, EveryBreakListsItsRowsAndTheirBoxes) {
  using Member = Query TF_REstoqueGeral::*;
  // Dates n days from today as texts; d10 is ten days back and d19 nineteen days back.
  const std::string d10 = Day(-10), d11 = Day(-11), d20 = Day(-20), d19 = Day(-19);
  // Each case holds the break index, the columns read from its main query, the expected rows, the
  // window's detail query as a pointer to member (nullptr where no detail list is checked), and
  // one box list per expected row.
  const struct {
    int quebra;
    std::vector<const char*> columns;
    Rows rows;
    Member detail;
    Rows boxes;  // per row, the box numbers of its detail list, in ascending order
  } cases[] = {
      {0,
       {"CODIGO_LINHA", "CODIGO_PRODUTO", "CAIXAS_NAO_END", "PESO_NAO_END", "CAIXAS_END", "PESO_END", "CAIXAS",
        "PESO", "MEDIA", "QUANTIDADE"},
       {"10|101|1|12|1|10|2|22|11|5", "10|102|0||1|20|1|20|20|4", "10|105|3|210|0||3|210|70|3",
        "10|106|1|100|0||1|100|100|1", "20|104|1|5|0||1|5|5|10"},
       &TF_REstoqueGeral::Q_LinhaAna,
       {"1,2", "3", "5,6,7", "8", "4"}},
      {1,
       {"ID_ORDEM_VENDA", "ORDEM_VENDA", "ORDEM_VENDA_NUMERO", "CODIGO_PRODUTO", "CAIXAS", "PESO",
        "QUANTIDADE_PECAS"},
       {"7|CONTRATO SETE|REF-SETE-0|101|1|10|2", "|||101|1|12|3", "|||102|1|20|4", "|||104|1|5|10",
        "|||105|3|210|3", "|||106|1|100|1"},
       &TF_REstoqueGeral::Q_ContratoAna,
       {"1", "2", "3", "4", "5,6,7", "8"}},
      {2,
       {"CODIGO_LINHA", "DATA_PRODUCAO", "CODIGO_PRODUTO", "CAIXAS", "PESO"},
       {"10|" + d11 + "|101|1|12", "10|" + d10 + "|101|1|10", "10|" + d20 + "|102|1|20",
        "10|" + d10 + "|105|3|210", "10|" + d10 + "|106|1|100", "20|" + d10 + "|104|1|5"},
       &TF_REstoqueGeral::Q_DataAna,
       {"2", "1", "3", "5,6,7", "8", "4"}},
      {3,
       {"CODIGO_LINHA", "DATA_PRODUCAO", "DATA_ETIQUETA", "CODIGO_PRODUTO", "CAIXAS", "PESO"},
       {"10|" + d11 + "|" + d11 + "|101|1|12", "10|" + d10 + "|" + d10 + "|101|1|10",
        "10|" + d20 + "|" + d19 + "|102|1|20", "10|" + d10 + "|" + d10 + "|105|3|210",
        "10|" + d10 + "|" + d10 + "|106|1|100", "20|" + d10 + "|" + d10 + "|104|1|5"},
       &TF_REstoqueGeral::Q_DataEmbalagemAna,
       {"2", "1", "3", "5,6,7", "8", "4"}},
      {4,
       {"CODIGO_PRODUTO", "DATA_PRODUCAO", "DATA_VALIDADE", "CODIGO_SIF", "DIAS_VALIDADE", "CAIXAS", "PESO",
        "QUANTIDADE"},
       {"101|" + d11 + "|||26|1|12|3", "101|" + d10 + "|||21|1|10|2", "102|" + d20 + "|||11|1|20|4",
        "104|" + d10 + "|||6|1|5|10", "105|" + d10 + "|||31|3|210|3", "106|" + d10 + "|||31|1|100|1"},
       &TF_REstoqueGeral::Q_ProdutoAna,
       {"2", "1", "3", "4", "5,6,7", "8"}},
      {5,
       {"CODIGO_CAMARA", "DESCRICAO_CAMARA", "CODIGO_PRODUTO", "CAIXAS", "PESO", "CAIXAS_END"},
       {"1|1 CAMARA 01|101|1|10|1", "1|1 CAMARA 01|102|1|20|1", "| Sem Câmara|101|1|12|0",
        "| Sem Câmara|104|1|5|0", "| Sem Câmara|105|3|210|0", "| Sem Câmara|106|1|100|0"},
       &TF_REstoqueGeral::Q_CamaraAna,
       {"1", "3", "2", "4", "5,6,7", "8"}},
      // Each traceability list holds the boxes its row counts, those without a planning item included.
      {6,
       {"CODIGO_LINHA", "RASTREABILIDADE_ORIGINAL", "CODIGO_PRODUTO", "CAIXAS", "PESO"},
       {"10|R1|101|1|10", "10||101|1|12", "10||102|1|20", "10||105|3|210", "10||106|1|100", "20||104|1|5"},
       &TF_REstoqueGeral::Q_RastreabilidadeAna,
       {"1", "2", "3", "5,6,7", "8", "4"}},
      {7,
       {"CODIGO_PRODUTO", "DATA_PRODUCAO", "DATA_VALIDADE", "CODIGO_SIF", "DIAS_VALIDADE", "CAIXAS", "PESO"},
       {"101|" + d11 + "|" + Day(25) + "||26|1|12", "101|" + d10 + "|" + Day(20) + "||21|1|10",
        "102|" + d20 + "|" + Day(10) + "||11|1|20", "104|" + d10 + "|" + Day(5) + "||6|1|5",
        "105|" + d10 + "|" + Day(30) + "||31|3|210", "106|" + d10 + "|" + Day(30) + "||31|1|100"},
       &TF_REstoqueGeral::Q_ProdutoAna,
       {"2", "1", "3", "4", "5,6,7", "8"}},
      {8,
       {"CODIGO_PRODUTO", "DATA_PRODUCAO", "DATA_VALIDADE", "CODIGO_SIF", "CAIXAS", "PESO"},
       {"101|" + d11 + "||101|1|12", "101|" + d10 + "||100|1|10", "102|" + d20 + "||100|1|20",
        "104|" + d10 + "||100|1|5", "105|" + d10 + "||100|2|150", "105|" + d10 + "||101|1|60",
        "106|" + d10 + "||100|1|100"},
       &TF_REstoqueGeral::Q_ProdutoAna,
       {"2", "1", "3", "4", "5,6", "7", "8"}},
      {9,
       {"CODIGO_FAMILIA", "CODIGO_GRUPO", "NOME_GRUPO", "CODIGO_PRODUTO", "CAIXAS", "PESO"},
       {"1|1|CORTES|101|2|22", "1|1|CORTES|102|1|20", "1|1|CORTES|105|3|210", "1|1|CORTES|106|1|100",
        "1|2|MIUDOS|104|1|5"},
       &TF_REstoqueGeral::Q_GrupoAna,
       {"1,2", "3", "5,6,7", "8", "4"}},
      {10,
       {"ID_TIPO_CONSERVACAO", "DESC_TIPO_CONSERVACAO", "CODIGO_PRODUTO", "CAIXAS", "PESO"},
       {"1|RESFRIADO|101|2|22", "1|RESFRIADO|105|3|210", "1|RESFRIADO|106|1|100", "2|CONGELADO|102|1|20",
        "2|CONGELADO|104|1|5"},
       &TF_REstoqueGeral::Q_TipoConservacaoAna,
       {"1,2", "5,6,7", "8", "3", "4"}},
      // Both sides of the carcass count; the box without a weighed slaughter record drops out.
      {11,
       {"CODIGO_LINHA", "DESCRICAO_LINHA", "CODIGO_PRODUTO", "CAIXAS", "PESO"},
       {"10|CARCACA A|105|2|150", "10|CARCACA A|106|1|100"},
       &TF_REstoqueGeral::qryLinhaAbateAnalitico,
       {"5,6", "8"}},
      // Side 1 takes the record's nomenclature, side 2 its second one; the lists are keyed by product and line.
      {12,
       {"CODIGO_NOMENCLATURA", "NOMENCLATURA", "CODIGO_LINHA", "CODIGO_PRODUTO", "CAIXAS", "PESO"},
       {"0|Não Identificada|10|101|2|22", "0|Não Identificada|10|102|1|20", "0|Não Identificada|10|105|1|60",
        "0|Não Identificada|20|104|1|5", "10|BOI|10|105|1|80", "10|BOI|10|106|1|100", "20|VACA|10|105|1|70"},
       &TF_REstoqueGeral::Q_NomenclaturaAna,
       {"1,2", "3", "5,6,7", "4", "5,6,7", "8", "5,6,7"}},
      {13,
       {"CODIGO_PRODUTO", "DATA_PRODUCAO", "CAIXAS", "PESO"},
       {"101|" + d10 + "|1|10"},
       &TF_REstoqueGeral::Q_LoteSeparacaoAna,
       {"1"}},
      {14,
       {"CODIGO_CAMARA", "DESCRICAO_CAMARA", "CODIGO_PRODUTO", "CAIXAS", "PESO", "TOTAL_CAIXA_CAMARA",
        "TOTAL_GERAL_CAIXA", "TOTAL_GERAL_PESO"},
       {"|Sem Câmara|101|1|12|5|7|257", "|Sem Câmara|104|1|5|5|7|257", "|Sem Câmara|105|3|210|5|7|257",
        "1|1 CAMARA 01|101|1|10|2|7|257", "1|1 CAMARA 01|102|1|20|2|7|257"},
       nullptr,
       {}},
      {15,
       {"CODIGO_ALMOXARIFADO", "NOME_ALMOXARIFADO", "CODIGO_PRODUTO", "CAIXAS", "PESO"},
       {"10|CENTRAL|101|2|22", "10|CENTRAL|102|1|20", "10|CENTRAL|105|3|210", "10|CENTRAL|106|1|100",
        "11|EXPEDICAO|104|1|5"},
       &TF_REstoqueGeral::Q_AlmoxarifadoAna,
       {"1,2", "3", "5,6,7", "8", "4"}},
      // A received box shows its supplier, a returned one the customer who returned it.
      {16,
       {"CODIGO_LINHA", "DATA_PRODUCAO", "CODIGO_PRODUTO", "FORNECEDOR", "CAIXAS", "PESO"},
       {"10|" + d11 + "|101||1|12", "10|" + d10 + "|101||1|10", "10|" + d20 + "|102|50  FORNECEDOR A|1|20",
        "10|" + d10 + "|105||3|210", "10|" + d10 + "|106||1|100", "20|" + d10 + "|104|61  CLIENTE B LTDA|1|5"},
       &TF_REstoqueGeral::Q_DataAnaFornecedor,
       {"2", "1", "3", "5,6,7", "8", "4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quebra);
    // Company 1 over every warehouse (0), with Tendal ticked as well, so all classes count.
    Query& q = Run(c.quebra, [&](TF_REstoqueGeral& w) {
      w.edt_empresa->setText("1");
      w.Edt_Almoxarifado->setText("0");
      w.chkTendal->setChecked(true);
      // Break 11 is refused unless Tendal is the only ticked class, so the other three are
      // unticked for it.
      if (c.quebra == 11)
        for (QCheckBox* outro : {w.chkDesossa, w.chkMiudos, w.chkSubProduto}) outro->setChecked(false);
      // The chamber-and-address break's synthetic form; the other breaks' lists are the analytic report's.
      w.rgTipoRelatorio->setItemIndex(c.quebra == 14 ? 1 : 0);
    });
    EXPECT_EQ(Read(q, c.columns), c.rows);
    // Break 14 has no detail query, so its check stops at the rows.
    if (!c.detail) continue;
    // The member pointer is applied to the window to reach that break's detail query.
    Query& detail = window_.get()->*c.detail;
    Rows boxes;
    // Read left q at eof, so first() rewinds it. The detail query is closed and opened again at
    // each master row to read the boxes of that row.
    for (q.first(); !q.eof(); q.next()) {
      detail.close();
      detail.open();
      std::vector<int> numbers;
      for (; !detail.eof(); detail.next()) numbers.push_back(detail.fieldByName("NUMERO_CAIXA").asInteger());
      // Box numbers are sorted so the expected list does not depend on the detail query's row
      // order. Break 12 lists 5,6,7 under three different nomenclature rows because its detail is
      // keyed by product and line.
      std::sort(numbers.begin(), numbers.end());
      std::string list;
      // Numbers are joined with commas, and an empty detail gives an empty string.
      for (int n : numbers) list += (list.empty() ? "" : ",") + std::to_string(n);
      boxes.push_back(list);
    }
    EXPECT_EQ(boxes, c.boxes);
    // Reopening the detail lists must not raise errors either.
    EXPECT_TRUE(errors_.empty());
  }
}

}  // namespace
