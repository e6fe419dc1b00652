// A full synthetic template of the line break (outer aggregate over a two-branch union, the company line as a
// scalar union, the echoed parameters, sixteen filter segments per branch and two ordering segments), switched
// the way a before-open handler switches it, translated and run against the fixture boxes; the aggregates are
// checked against counts made by hand.
#include <gtest/gtest.h>

#include "db/datetime.h"
#include "db/segments.h"
#include "tests/support/line_template.h"
#include "tests/support/oracle_db.h"

namespace est03::db::oracle::test {
namespace {

// The template with every tag off, then the given tags on, as the before-open handler leaves it.
std::string Switched(const std::vector<std::string>& on) { return SwitchedLineTemplate(on); }

// The run driver's parameters for "every company, line, chamber, contract; all classes; any age".
Params Filters() {
  // Zero codes and the 0 to 9999 day range let every box through, the four class flags are on, the
  // three FILTRA_ switches are off and DATA_BASE is a NULL of date type. The cases below start
  // from this list and change it through With.
  return {Num("P_CODIGO_EMPRESA", 0),
          Num("P_CODIGO_PRODUTO", 0),
          Num("P_LINHA", 0),
          Num("P_CAMARA", 0),
          Num("P_CONTRATO", 0),
          Date("P_DATA_INICIAL", 45292),
          Date("P_DATA_FINAL", 45382),
          Num("P_DIA_ESTOQUE_INI", 0),
          Num("P_DIA_ESTOQUE_FIM", 9999),
          Num("P_TENDAL", 1),
          Num("P_DESOSSA", 1),
          Num("P_MIUDO", 1),
          Num("P_SUBPRODUTO", 1),
          Num("FILTRA_SIF", 0),
          Num("FILTRA_PROD_BLOQ", 0),
          Num("FILTRA_DATA_BASE", 0),
          Null("DATA_BASE", ParamType::DateTime),
          Num("P_ID_TIPO_CONSERVACAO", 0)};
}

// Every parameter whose name equals a change's name, by exact case-sensitive compare, is
// overwritten, and a change that matches none is appended, so a change never adds a duplicate;
// params arrives as a copy, leaving the caller's list as it was.
Params With(Params params, std::initializer_list<Param> changes) {
  for (const Param& c : changes) {
    bool replaced = false;
    for (Param& p : params)
      if (p.name == c.name) {
        p = c;
        replaced = true;
      }
    if (!replaced) params.push_back(c);
  }
  return params;
}

// "product:boxes" per row, from the DESCRICAO_PRODUTO and CAIXAS cells.
std::vector<std::string> BoxesPerProduct(const std::vector<std::string>& rows) {
  std::vector<std::string> out;
  for (const std::string& row : rows) {
    std::vector<std::string> cells;
    std::stringstream s(row);
    for (std::string cell; std::getline(s, cell, '|');) cells.push_back(cell);
    // Cell 6 is DESCRICAO_PRODUTO and cell 11 is CAIXAS in each row of the result; at() throws on
    // a row of fewer than twelve cells, which the case loop records as a failure.
    out.push_back(cells.at(6) + ":" + cells.at(11));
  }
  return out;
}

TEST(OracleTemplate, LineBreakAggregatesWithNoFilter) {
  OracleDb db;
  // Only the two status tags and the code ordering are on, so every filter segment that would
  // narrow the boxes is left out of the SQL.
  const std::string sql = Switched({"P_CANCELADO", "P_EXPEDIDO", "P_ORDER_CODIGO"});
  Translation tr = db.translate(sql, Filters());
  EXPECT_EQ(tr.kind, Translation::Kind::Query);
  // Of the 26 columns, 17 is the company line, the echoed parameters start at 18 and keep their
  // colon in the name, and a date parameter echoes as a DateTime column.
  EXPECT_EQ(tr.columns.size(), 26u);
  EXPECT_EQ(tr.columns[17].name, "P_EMPRESA");
  EXPECT_EQ(tr.columns[18].name, ":P_LINHA");
  EXPECT_EQ(tr.columns[21].type, FieldType::DateTime) << ":P_DATA_INICIAL echoes a date";
  EXPECT_EQ(tr.columns[24].name, "USUARIO");
  EXPECT_EQ(tr.columns[13].type, FieldType::Number) << "MEDIA";
  // Parameters used only in switched-off segments must get no slot; two of them are checked by
  // name.
  for (const std::string& slot : tr.slotNames)
    EXPECT_TRUE(slot != "P_ALMOXARIFADO" && slot != "P_DATA_EMBALAGEM_INI") << "switched-off parameter " << slot;
  EXPECT_EQ(tr.statements[0].find("CROSS"), std::string::npos);
  // The chamber is reached through a LEFT JOIN on the quoted table name with its alias, and no
  // CROSS join may appear.
  EXPECT_NE(tr.statements[0].find("LEFT JOIN \"KOLVA_MAT.CAMARA\" AS \"CA\""), std::string::npos);

  // Every row ends in the same cells: the company line for code 0, then the echoed filter values,
  // where the two dates echo as the same numbers that were bound and DATA_BASE echoes as NULL.
  const std::string tail = "|(0) - Todas |0|0|0|45292|45382|NULL|KOLVA|0";
  // Cells 7–8 and 9–10 each hold a count and a sum that 11–12 total, a NULL sum adding nothing
  // (Alcatra NULL + 18 = 18). Cell 13 is sum over count (Picanha 120.5 / 3 = 40.166666666666664),
  // and 16 is 14 plus 15 with NULL adding nothing (Picanha 11 + 8 = 19, Alcatra 6 + NULL = 6).
  EXPECT_EQ(db.rows(sql, Filters()),
            (std::vector<std::string>{
                "1|100|100 Bovinos|Bovinos|101|101|Picanha|1|0|2|120.5|3|120.5|40.166666666666664|11|8|19" + tail,
                "1|100|100 Bovinos|Bovinos|102|102|Alcatra|0|NULL|1|18|1|18|18|6|NULL|6" + tail,
                "3|300|300 Miúdos|Miúdos|201|2001|Coração|1|5.25|0|NULL|1|5.25|5.25|NULL|3|3" + tail}));
}

TEST(OracleTemplate, FilterSegmentsSelectTheBoxes) {
  OracleDb db;
  // The two updates give every box a label date equal to its production date and make box 2
  // cancelled, shipped and gone three days after production, a fixed box for the status and date
  // cases to keep or drop.
  db.exec(
      "UPDATE \"KOLVA.V_POSICAO_ETIQUETA\" SET DATA_ETIQUETA = DATA_PRODUCAO;"
      "UPDATE \"KOLVA.V_POSICAO_ETIQUETA\" SET CANCELADO = 1, EXPEDIDO = 1, DATA_MOVIMENTACAO_SAIDA = "
      "DATA_PRODUCAO "
      "+ 3 WHERE ID = 2;");
  // Noon on 12 and 14 March 2024 are the base dates on either side of box 2 leaving, as the case
  // labels put it; with the earlier one the cancelled box still counts, raising Picanha to 3.
  const double base12 = EncodeDate(2024, 3, 12) + 0.5, base14 = EncodeDate(2024, 3, 14) + 0.5;
  // on names the tags switched on, params the bound values and boxes the expected product:boxes
  // pairs in query order; an empty boxes list expects no rows at all.
  struct Case {
    const char* what;
    std::vector<std::string> on;
    Params params;
    std::vector<std::string> boxes;
  } cases[] = {
      {"company 2 without chamber, by name",
       {"P_CANCELADO", "P_EXPEDIDO", "P_CODIGO_EMPRESA", "P_SEM_CAMARA", "P_ORDER_DESCRICAO"},
       With(Filters(), {Num("P_CODIGO_EMPRESA", 2), Num("P_CAMARA", -1)}),
       {"Coração:1"}},
      {"line 1 in chamber 11, available for sale",
       {"P_CANCELADO", "P_EXPEDIDO", "P_LINHA", "P_CAMARA", "P_DISPONIVEL_VENDA", "P_ORDER_CODIGO"},
       With(Filters(), {Num("P_LINHA", 1), Num("P_CAMARA", 11)}),
       {"Picanha:2"}},
      {"only chambers available for sale (box 2 is cancelled here)",
       {"P_CANCELADO", "P_EXPEDIDO", "P_DISPONIVEL_VENDA", "P_ORDER_CODIGO"},
       Filters(),
       {"Picanha:2", "Coração:1"}},
      {"Tendal unchecked: no kind-G row and no CCO box",
       {"P_CANCELADO", "P_EXPEDIDO", "P_ORDER_CODIGO"},
       With(Filters(), {Num("P_TENDAL", 0)}),
       {"Alcatra:1", "Coração:1"}},
      {"days in stock 0 to 3",
       {"P_CANCELADO", "P_EXPEDIDO", "P_ORDER_CODIGO"},
       With(Filters(), {Num("P_DIA_ESTOQUE_FIM", 3)}),
       {"Alcatra:1", "Coração:1"}},
      {"a start above the end gives nothing",
       {"P_CANCELADO", "P_EXPEDIDO", "P_ORDER_CODIGO"},
       With(Filters(), {Num("P_DIA_ESTOQUE_INI", 5), Num("P_DIA_ESTOQUE_FIM", 4)}),
       {}},
      {"cancelled boxes are out without a base date",
       {"P_CANCELADO", "P_EXPEDIDO", "P_DATA", "P_ORDER_CODIGO"},
       With(Filters(),
            {Date("P_DATA_INICIAL", EncodeDate(2024, 3, 10)), Date("P_DATA_FINAL", EncodeDate(2024, 3, 10))}),
       {"Picanha:1"}},
      {"base date before the box left: the cancelled box counts",
       {"P_DATA_BASE", "P_ORDER_CODIGO"},
       With(Filters(), {Num("FILTRA_DATA_BASE", 1), {"DATA_BASE", ParamType::DateTime, base12}}),
       {"Picanha:3", "Alcatra:1"}},
      {"base date after the box left",
       {"P_DATA_BASE", "P_ORDER_CODIGO"},
       With(Filters(), {Num("FILTRA_DATA_BASE", 1), {"DATA_BASE", ParamType::DateTime, base14}}),
       {"Picanha:2", "Alcatra:1", "Coração:1"}},
      {"the SIF list through the staging table",
       {"P_CANCELADO", "P_EXPEDIDO", "P_ORDER_CODIGO"},
       With(Filters(), {Num("FILTRA_SIF", 1)}),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // Each case rebuilds the template from its own tags, so no switch carries over from one case
      // to the next.
      EXPECT_EQ(BoxesPerProduct(db.rows(Switched(c.on), c.params)), c.boxes);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

TEST(OracleTemplate, CompanyLineOfTheHeader) {
  OracleDb db;
  const std::string sql = Switched({"P_ORDER_CODIGO"});
  // Codes 0, 1 and 2 each give their header text, and an unknown 9 gives NULL while rows still
  // come back, so an unknown company empties only that cell.
  for (auto [code, expected] : {std::pair{0.0, "(0) - Todas "}, std::pair{1.0, "( 01) - Frigorífico Modelo"},
                                std::pair{2.0, "( 02) - Ação Carnes"}, std::pair{9.0, "NULL"}}) {
    std::vector<std::string> rows = db.rows(sql, With(Filters(), {Num("P_CODIGO_EMPRESA", code)}));
    ASSERT_FALSE(rows.empty());
    // The company cell sits right before the echoed run |0|0|0|, which holds because Filters()
    // binds 0 to the first echoed values; cutting there and keeping what follows the last |
    // isolates it.
    std::string company = rows[0].substr(0, rows[0].find("|0|0|0|"));
    EXPECT_EQ(company.substr(company.rfind('|') + 1), expected) << code;
  }
}

}  // namespace
}  // namespace est03::db::oracle::test
