// est03-report as a user runs it: every break on a demo plant, the window's refusals and messages on standard
// error, bad option values named, and the options it lists.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "db/datetime.h"
#include "tests/support/file_readers.h"
#include "tests/support/stock_fixture.h"
#include "tests/support/temporary_files.h"
#include "tools/demo_db/demo_plant.h"

namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Day(double day) { return est03::FormatDateTime("dd/mm/yyyy", day); }

// The fields of the CSV's lines (quoted fields hold commas, quotes and line breaks).
std::vector<std::vector<std::string>> CsvRows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    if (quoted) {
      if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',' || c == '\n') {
      rows.back().push_back(std::move(field));
      field.clear();
      if (c == '\n') rows.emplace_back();
    } else {
      field += c;
    }
  }
  rows.pop_back();
  return rows;
}

// A workbook cell as the CSV writes the value: numbers with ".", dates as YYYY-MM-DD[ HH:MM:SS].
std::string AsCsv(const std::string& cell) {
  const size_t colon = cell.find(':');
  if (colon == std::string::npos) return cell;
  const std::string kind = cell.substr(0, colon), value = cell.substr(colon + 1);
  if (kind == "datetime") {
    const std::string day = value.substr(0, 10), time = value.substr(11);
    return time == "00:00:00" ? day : day + " " + time;
  }
  return value;
}

// The workbook est03-report wrote holds the CSV's head and rows in the sheet "Relatório", with the null values
// written as 0 and day 0 (which openpyxl reads as a time of day).
void ExpectWorkbookHoldsCsv(const std::string& path, const std::string& csv) {
  const est03::testing::WorkbookContents book = est03::testing::ReadWorkbook(QString::fromStdString(path));
  ASSERT_EQ(book.error, "");
  EXPECT_EQ(book.sheets, (std::vector<std::string>{"Relatório", "Sheet2"}));
  const auto rows = CsvRows(csv);
  ASSERT_EQ(book.rows.size(), rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(book.rows[r].size(), rows[r].size()) << "row " << r;
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const std::string& cell = book.rows[r][c];
      if (r == 0) {
        EXPECT_EQ(cell, "str:" + rows[r][c]);
      } else if (rows[r][c].empty()) {
        EXPECT_TRUE(cell.empty() || cell == "int:0" || cell == "time:00:00:00") << cell << " at " << r << "," << c;
      } else if (cell.rfind("float:", 0) == 0) {
        EXPECT_NEAR(std::stod(AsCsv(cell)), std::stod(rows[r][c]), 1e-9) << r << "," << c;
      } else {
        EXPECT_EQ(AsCsv(cell), rows[r][c]) << "row " << r << ", column " << rows[0][c];
      }
    }
  }
}

class Est03ReportTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    temporary_.emplace("report_test");
    dir_ = temporary_->path();
    est03::testing::CreateStockFixture(dir_ / "fixture.db", today_);
  }
  static void TearDownTestSuite() { temporary_.reset(); }

  // Runs the program on a database; captures standard output, standard error and the exit status.
  Outcome Report(const std::string& args, const std::string& db = "fixture.db") {
    const std::string cmd = std::string(EST03_REPORT) + " --db " + (dir_ / db).string() + " " + args + " >" +
                            (dir_ / "out.txt").string() + " 2>" + (dir_ / "err.txt").string();
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(dir_ / "out.txt"), Read(dir_ / "err.txt")};
  }

  static inline std::optional<est03::testing::TemporaryFolder> temporary_;
  static inline std::filesystem::path dir_;
  static inline const double today_ = est03::DateOf(est03::Now());
};

// The plant has 100,000 boxes; 5,000 keep the suite quick under the sanitizers and still give every
// break rows of every kind.
TEST_F(Est03ReportTest, EveryBreakRunsOnADemoPlant) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "plant.db").c_str(), &db), SQLITE_OK);
  est03::demo::PlantOptions plant;
  plant.boxes = 5000;
  est03::demo::GenerateDemoPlant(db, plant);
  sqlite3_close(db);
  const char* firstColumn[] = {"SEQUENCIAL_LINHA",   "ID_ORDEM_VENDA", "SEQUENCIAL_LINHA", "SEQUENCIAL_LINHA",
                               "SEQUENCIAL_PRODUTO", "ID_CAMARA",      "SEQUENCIAL_LINHA", "SEQUENCIAL_PRODUTO",
                               "SEQUENCIAL_PRODUTO", "CODIGO_FAMILIA", "CODIGO_FAMILIA",   "SEQUENCIAL_LINHA",
                               "SEQUENCIAL_LINHA",   "ETIQUETA_LOTE",  "ID_CAMARA",        "CODIGO_ALMOXARIFADO",
                               "SEQUENCIAL_LINHA"};
  for (int quebra = 0; quebra <= 16; ++quebra) {
    SCOPED_TRACE(quebra);
    const std::string tipos = quebra == 11 ? "tendal" : "tendal,desossa,miudos,subproduto";
    Outcome r = Report("--quebra " + std::to_string(quebra) + " --tipos " + tipos + " --csv", "plant.db");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, r.out.find(',')), firstColumn[quebra]);
    EXPECT_GT(std::count(r.out.begin(), r.out.end(), '\n'), 2);
    // The same rows as a workbook: typed cells that read back as the CSV's values.
    const std::string book = (dir_ / ("quebra" + std::to_string(quebra) + ".xlsx")).string();
    Outcome x = Report("--quebra " + std::to_string(quebra) + " --tipos " + tipos + " --xlsx " + book, "plant.db");
    EXPECT_EQ(x.status, 0) << x.err;
    EXPECT_EQ(x.out + x.err, "");
    ExpectWorkbookHoldsCsv(book, r.out);
  }
}

TEST_F(Est03ReportTest, RefusalsPrintTheWindowsOwnMessage) {
  const std::string t = Day(today_);
  const struct {
    std::string args;
    const char* message;
  } cases[] = {
      {"--quebra 0 --dias 5-3",
       "ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade de Dias Estoque Inicial. "
       "Por favor verifique."},
      {"--quebra 11", "ATENÇÃO! A quebra por Classificação Abate só é possível para produtos do tipo Tendal."},
      {"--quebra 0 --producao " + t + "-" + Day(today_ - 3), "Período de Produção inválido!"},
      {"--quebra 0 --embalagem " + t + "-", "Período de Embalagem inválido!"},
      {"--quebra 0 --data-base " + t,
       "OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de Filtro por Data Base existem etiquetas "
       "expedidas ou canceladas sem registro no campo data movimentação saída"},
      {"--quebra 12 --dias 5000-9999", "Não existe dados para Impressão"},
      {"--quebra 14 --dias 5000-9999",
       "Atenção! Para os parâmetros informados não existe dados para ser impresso!"},
      {"--quebra 0 --almoxarifado 99", "Almoxarifado não localizado!"},
      {"--quebra 0 --produto 999", "Produto não encontrado para esta linha ou não cadastrado no sistema!"},
      {"--quebra 0 --mix 9", "Mix de Produto não encontrado ou não cadastrado no sistema!"},
      {"--quebra 0 --linha 99", "Linha de Produto '99' não cadastrada"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome r = Report(c.args + " --csv");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string(c.message) + "\n");
  }
}

TEST_F(Est03ReportTest, BadOptionsAreNamed) {
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"--quebra 17 --csv", "--quebra takes a break from 0 to 16, not '17'"},
      {"--csv", "--quebra N is required"},
      {"--quebra 0", "choose one output: --csv, --pdf FILE, --xlsx FILE, --planilha FILE or --imprimir [FILA]"},
      {"--quebra 0 --csv --pdf r.pdf", "choose one output: --csv, --pdf FILE, --xlsx FILE, --planilha FILE or --imprimir [FILA]"},
      {"--quebra 0 --pdf r.pdf --planilha r.xlsx", "choose one output: --csv, --pdf FILE, --xlsx FILE, --planilha FILE or --imprimir [FILA]"},
      {"--quebra 0 --csv --imprimir", "choose one output: --csv, --pdf FILE, --xlsx FILE, --planilha FILE or --imprimir [FILA]"},
      {"--quebra 0 --imprimir fila --imprimir", "--imprimir is given twice"},
      {"--quebra 0 --csv --sif 5,x", "--sif takes SIF numbers separated by commas, not '5,x'"},
      {"--quebra 0 --csv --tipos tendal,carne",
       "--tipos takes tendal, desossa, miudos and subproduto separated by commas, not 'tendal,carne'"},
      {"--quebra 0 --csv --producao 2026-01-01", "--producao takes DD/MM/YYYY-DD/MM/YYYY, not '2026-01-01'"},
      {"--quebra 0 --csv --embalagem 31/02/2026-01/03/2026",
       "--embalagem takes DD/MM/YYYY-DD/MM/YYYY, not '31/02/2026-01/03/2026'"},
      {"--quebra 0 --csv --data-base ontem", "--data-base takes DD/MM/YYYY, not 'ontem'"},
      {"--quebra 0 --csv --dias 5", "--dias takes INI-FIM in whole days, not '5'"},
      {"--quebra 0 --csv --bloqueada talvez", "--bloqueada takes listar, nao-listar or somente, not 'talvez'"},
      {"--quebra 0 --csv --ordem data", "--ordem takes codigo or alfabetica, not 'data'"},
      {"--quebra 0 --csv --camara -2", "--camara takes a code of digits or -1, not '-2'"},
      {"--quebra 0 --csv --empresa um", "--empresa takes a code of digits, not 'um'"},
      {"--quebra 0 --csv --especie PRO,,DEV",
       "--especie takes movement kinds separated by commas, not 'PRO,,DEV'"},
      {"--quebra 0 --csv --linha", "--linha needs a value"},
      {"--quebra 0 --csv --frobnicate", "unknown option --frobnicate"},
      {"--quebra 0 --csv --agrupar-enderecadas",
       "--agrupar-enderecadas needs --analitico and a break other than 14"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome r = Report(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("est03-report: ") + c.message + "\n(est03-report --help lists the options)\n");
  }
  Outcome missing = Report("--quebra 0 --csv", "no-such.db");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("database file not found"), std::string::npos);
}

// The report as PDF: the synthetic and the analytic line report read back with pdftotext; nothing on standard
// output, no progress when standard error is no terminal; a file that cannot be written is named and none is
// left behind.
TEST_F(Est03ReportTest, WritesTheReportAsPdf) {
  const std::filesystem::path pdf = dir_ / "linha.pdf";
  for (const char* tipo : {"", " --analitico --agrupar-enderecadas"}) {
    SCOPED_TRACE(tipo);
    std::filesystem::remove(pdf);
    Outcome r = Report("--quebra 0 --empresa 1" + std::string(tipo) + " --pdf " + pdf.string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const std::string text = dir_ / "linha.txt";
    ASSERT_EQ(std::system(("pdftotext " + pdf.string() + " " + text).c_str()), 0);
    const std::string read = Read(text);
    EXPECT_NE(read.find(*tipo ? "Estoque Físico por Linha de Produto (Analítico)"
                              : "Estoque Físico por Linha de Produto (Sintético)"),
              std::string::npos);
    EXPECT_NE(read.find("Página 1 de"), std::string::npos);
    // The box lists' column head: in the analytic report only.
    EXPECT_EQ(read.find("Etiqueta") != std::string::npos, *tipo != 0);
  }
  const std::filesystem::path missing = dir_ / "no" / "folder" / "linha.pdf";
  Outcome r = Report("--quebra 0 --empresa 1 --pdf " + missing.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Cannot write the PDF file"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// A demo plant of its own for the workbook tests, made once.
const std::filesystem::path& WorkbookPlant(const std::filesystem::path& dir) {
  static const std::filesystem::path plant = [&] {
    const std::filesystem::path path = dir / "planilha.db";
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    est03::demo::PlantOptions options;
    options.boxes = 3000;
    est03::demo::GenerateDemoPlant(db, options);
    sqlite3_close(db);
    return path;
  }();
  return plant;
}

QString Cell(const QJsonObject& sheet, int row, int column, const char* what = "v") {
  return sheet["rows"].toArray()[row].toArray()[column].toObject()[what].toString();
}

// Every break, synthetic and (where it has lists) analytic, as a workbook: the heads above the frozen rows, an
// autofilter, and totals that add up what they stand under (openpyxl reads the formulas and the values stored
// with them; the reader works each SUBTOTAL out again from its cells). In the analytic line report the box
// sheet holds every box the totals count, with the weight the totals add up, and where the box lies.
TEST_F(Est03ReportTest, PlanilhaOfEveryBreakAddsUpAsPrinted) {
  const std::string db = WorkbookPlant(dir_).filename().string();
  for (int quebra = 0; quebra <= 16; ++quebra) {
    for (const bool analitico : {false, true}) {
      if (analitico && quebra != 0 && quebra != 4 && quebra != 14 && quebra != 16) continue;
      SCOPED_TRACE(testing::Message() << "quebra " << quebra << (analitico ? " analítico" : " sintético"));
      const std::string tipos = quebra == 11 ? "tendal" : "tendal,desossa,miudos,subproduto";
      const std::string book = (dir_ / ("planilha" + std::to_string(quebra) + ".xlsx")).string();
      Outcome r = Report("--quebra " + std::to_string(quebra) + " --tipos " + tipos +
                             (analitico ? " --analitico" : "") + " --planilha " + book,
                         db);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out + r.err, "");
      const QJsonObject read = est03::testing::ReadReportWorkbook(QString::fromStdString(book));
      ASSERT_FALSE(read.contains("error")) << read["error"].toString().toStdString();
      EXPECT_EQ(read["sheets"].toArray().size(), analitico ? 2 : 1);
      const QJsonObject sheet = read["sheet"].toObject()[QString::fromUtf8("Relatório")].toObject();
      EXPECT_TRUE(Cell(sheet, 0, 0).startsWith(QString::fromUtf8("str:Estoque Físico")) ||
                  Cell(sheet, 0, 0) == QString::fromUtf8("str:Lote Separação (Sintético)"))
          << Cell(sheet, 0, 0).toStdString();
      const QString freeze = sheet["freeze"].toString();
      ASSERT_TRUE(freeze.startsWith("A")) << freeze.toStdString();
      const int headRow = freeze.mid(1).toInt() - 2;
      int heads = 0;
      for (const QJsonValue& c : sheet["rows"].toArray()[headRow].toArray())
        heads += c.toObject()["v"].toString().startsWith("str:");
      EXPECT_GE(heads, 4) << "the column heads";
      EXPECT_TRUE(sheet["filter"].toString().startsWith("A" + QString::number(headRow + 1) + ":"));
      const QJsonArray subtotals = sheet["subtotals"].toArray();
      EXPECT_EQ(subtotals.isEmpty(), quebra == 14 && !analitico) << "its totals are the query's own";
      for (const QJsonValue& s : subtotals) {
        const QJsonObject t = s.toObject();
        EXPECT_NEAR(t["stored"].toDouble(), t["worked"].toDouble(), 1e-6 * (1 + std::abs(t["worked"].toDouble())))
            << t["cell"].toString().toStdString();
      }
      if (!analitico || quebra != 0) continue;
      const QJsonObject boxes = read["sheet"].toObject()["Etiquetas"].toObject();
      const QJsonArray rows = boxes["rows"].toArray();
      double weight = 0;
      int inChamber = 0;
      for (int i = 1; i < rows.size(); ++i) {
        weight += Cell(boxes, i, 5).mid(Cell(boxes, i, 5).indexOf(':') + 1).toDouble();
        inChamber +=
            Cell(boxes, i, 6) != QString::fromUtf8("str:Sem Câmara") && Cell(boxes, i, 7).startsWith("str:");
      }
      EXPECT_GT(inChamber, 0);
      // The summary's last weight column is the report's total weight, its count of boxes the rows here.
      const QJsonArray summary = sheet["rows"].toArray().last().toArray();
      QJsonObject totalBoxes, totalWeight;
      const QJsonArray headCells = sheet["rows"].toArray()[headRow].toArray();
      for (int c = 0; c < headCells.size(); ++c) {
        if (headCells[c].toObject()["v"] == "str:Cx") totalBoxes = summary[c].toObject();
        if (headCells[c].toObject()["v"] == "str:Kg") totalWeight = summary[c].toObject();
      }
      EXPECT_EQ(totalBoxes["stored"].toString(), "int:" + QString::number(rows.size() - 1));
      EXPECT_NEAR(totalWeight["stored"].toString().mid(6).toDouble(), weight, 1e-6 * weight);
    }
  }
}

// LibreOffice works the formulas out again (the values stored with them are taken out first, and its profile
// recalculates every workbook it loads) and writes the sheet as shown: the group and report totals read as the
// PDF prints them, Brazilian separators included.
TEST_F(Est03ReportTest, PlanilhaTotalsRecalculatedByLibreOfficeAreThePrintedOnes) {
  const std::string db = WorkbookPlant(dir_).filename().string();
  const std::filesystem::path book = dir_ / "recalculo.xlsx", pdf = dir_ / "recalculo.pdf";
  for (const std::string& output : {"--planilha " + book.string(), "--pdf " + pdf.string()}) {
    Outcome r = Report("--quebra 0 --tipos tendal,desossa,miudos,subproduto " + output, db);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  const std::filesystem::path bare = dir_ / "sem_valores.xlsx";
  const std::string strip =
      "/usr/bin/python3 -c \"import re,sys,zipfile\n"
      "src=zipfile.ZipFile(sys.argv[1]); dst=zipfile.ZipFile(sys.argv[2],'w',zipfile.ZIP_DEFLATED)\n"
      "for i in src.infolist():\n"
      "    data=src.read(i.filename)\n"
      "    if i.filename.startswith('xl/worksheets/'):\n"
      "        data=re.sub(rb'(<f>[^<]*</f>)<v>[^<]*</v>', rb'\\\\1', data)\n"
      "    dst.writestr(i, data)\n"
      "dst.close()\" " +
      book.string() + " " + bare.string();
  ASSERT_EQ(std::system(strip.c_str()), 0);
  const std::filesystem::path profile = dir_ / "lo_profile" / "user";
  std::filesystem::create_directories(profile);
  {
    std::ofstream settings(profile / "registrymodifications.xcu");
    settings << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
                "oor:op=\"fuse\"><value>0</value></prop></item>\n"
                "</oor:items>\n";
  }
  const std::string convert = "soffice -env:UserInstallation=file://" + (dir_ / "lo_profile").string() +
                              " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,"
                              "true' --outdir " +
                              dir_.string() + " " + bare.string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(convert.c_str()), 0);
  const auto csv = CsvRows(Read(dir_ / "sem_valores.csv"));
  ASSERT_EQ(std::system(("pdftotext -layout " + pdf.string() + " " + (dir_ / "recalculo.txt").string()).c_str()),
            0);
  // The numbers of the total lines in print order: "Total" (a line) and "TOTAL" (the report).
  std::vector<std::string> printed, recalculated;
  std::istringstream text(Read(dir_ / "recalculo.txt"));
  for (std::string line; std::getline(text, line);) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first != "Total" && first != "TOTAL") continue;
    for (std::string word; words >> word;) printed.push_back(word);
  }
  for (const auto& row : csv) {
    if (row.empty() || (row[0] != "Total" && row[0] != "TOTAL")) continue;
    for (size_t c = 1; c < row.size(); ++c)
      if (!row[c].empty()) recalculated.push_back(row[c]);
  }
  EXPECT_GT(printed.size(), 9u);
  EXPECT_EQ(recalculated, printed);
}

TEST_F(Est03ReportTest, HelpListsEveryOption) {
  Outcome r = Report("--help");
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--db",          "--quebra",       "--analitico", "--agrupar-enderecadas",
                             "--empresa",     "--almoxarifado", "--linha",     "--camara",
                             "--contrato",    "--conservacao",  "--produto",   "--mix",
                             "--sif",         "--especie",      "--tipos",     "--producao",
                             "--embalagem",   "--data-base",    "--dias",      "--bloqueada",
                             "--disponiveis", "--ordem",        "--csv",       "--pdf",
                             "--xlsx",        "--planilha",     "--help"})
    EXPECT_NE(r.out.find(std::string("  ") + option), std::string::npos) << option;
}

TEST_F(Est03ReportTest, PrintsTheMainQueryAsCsv) {
  // The product stored as "0501" is selected by its code, and the row is the line break's.
  Outcome r = Report("--quebra 0 --empresa 2 --produto 0501 --csv");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string header =
      "SEQUENCIAL_LINHA,CODIGO_LINHA,DESCRICAO_LINHA,DESC_LINHA,SEQUENCIAL_PRODUTO,CODIGO_PRODUTO,"
      "DESCRICAO_PRODUTO,CAIXAS_NAO_END,PESO_NAO_END,CAIXAS_END,PESO_END,CAIXAS,PESO,MEDIA,QTDE_ENDERECADA,"
      "QTDE_NAO_ENDERECADAS,QUANTIDADE,P_EMPRESA,:P_LINHA,:P_CAMARA,:P_CONTRATO,:P_DATA_INICIAL,:P_DATA_FINAL,"
      ":DATA_BASE,USUARIO,:P_ID_TIPO_CONSERVACAO\n";
  ASSERT_EQ(r.out.substr(0, header.size()), header);
  const std::string row = r.out.substr(header.size());
  EXPECT_EQ(row.substr(0, row.find(",( 02)")), "3,30,30 TESTES,TESTES,219,501,CODIGO COM ZERO,1,1,0,,1,1,1,,1,1");
  EXPECT_NE(row.find(",( 02) - DISTRIBUIDORA DOIS,0,0,0,,,,"), std::string::npos) << row;
  EXPECT_EQ(std::count(row.begin(), row.end(), '\n'), 1);
}

}  // namespace
