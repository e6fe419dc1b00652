// est03-report as a user runs it: every break on a demo plant, the window's refusals and messages on standard
// error, bad option values named, and the options it lists.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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
    // The plant has 100,000 boxes; 5,000 keep the suite quick under the sanitizers and still give every
    // break rows of every kind, and labels at every time of day.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "plant.db").c_str(), &db), SQLITE_OK);
    est03::demo::PlantOptions plant;
    plant.boxes = 5000;
    est03::demo::GenerateDemoPlant(db, plant);
    sqlite3_close(db);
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

TEST_F(Est03ReportTest, EveryBreakRunsOnADemoPlant) {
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
      {"--quebra 0 --almoxarifado 0 --data-base " + t,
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
      {"--quebra 17 --csv", "--quebra aceita uma quebra de 0 a 16, não '17'"},
      {"--csv", "--quebra N é obrigatória"},
      {"--quebra 0",
       "escolha uma saída: --csv, --pdf ARQUIVO, --xlsx ARQUIVO, --planilha ARQUIVO ou --imprimir [FILA]"},
      {"--quebra 0 --csv --pdf r.pdf",
       "escolha uma saída: --csv, --pdf ARQUIVO, --xlsx ARQUIVO, --planilha ARQUIVO ou --imprimir [FILA]"},
      {"--quebra 0 --pdf r.pdf --planilha r.xlsx",
       "escolha uma saída: --csv, --pdf ARQUIVO, --xlsx ARQUIVO, --planilha ARQUIVO ou --imprimir [FILA]"},
      {"--quebra 0 --csv --imprimir",
       "escolha uma saída: --csv, --pdf ARQUIVO, --xlsx ARQUIVO, --planilha ARQUIVO ou --imprimir [FILA]"},
      {"--quebra 0 --imprimir fila --imprimir", "--imprimir foi dada duas vezes"},
      {"--quebra 0 --csv --sif 5,x", "--sif aceita números separados por vírgulas, não '5,x'"},
      {"--quebra 0 --csv --lotes 12,a", "--lotes aceita números separados por vírgulas, não '12,a'"},
      {"--quebra 0 --csv --tipos tendal,carne",
       "--tipos aceita tendal, desossa, miudos e subproduto separados por vírgulas, não 'tendal,carne'"},
      {"--quebra 0 --csv --producao 2026-01-01", "--producao aceita DD/MM/AAAA-DD/MM/AAAA, não '2026-01-01'"},
      {"--quebra 0 --csv --embalagem 31/02/2026-01/03/2026",
       "--embalagem aceita DD/MM/AAAA-DD/MM/AAAA, não '31/02/2026-01/03/2026'"},
      {"--quebra 0 --csv --data-base ontem", "--data-base aceita DD/MM/AAAA, não 'ontem'"},
      {"--quebra 0 --csv --dias 5", "--dias aceita INI-FIM em dias inteiros, não '5'"},
      {"--quebra 0 --csv --bloqueada talvez", "--bloqueada aceita listar, nao-listar ou somente, não 'talvez'"},
      {"--quebra 0 --csv --ordem data", "--ordem aceita codigo ou alfabetica, não 'data'"},
      {"--quebra 0 --csv --camara -2", "--camara aceita um código de dígitos ou -1, não '-2'"},
      {"--quebra 0 --csv --empresa um", "--empresa aceita um código de dígitos, não 'um'"},
      {"--quebra 0 --csv --empresa-sessao x", "--empresa-sessao aceita um código de dígitos, não 'x'"},
      {"--quebra 0 --csv --usuario 'A B'",
       "--usuario aceita um nome de até 30 letras, dígitos e _.$#-, não 'A B'"},
      {"--quebra 0 --csv --especie PRO,,DEV",
       "--especie aceita espécies de movimento separadas por vírgulas, não 'PRO,,DEV'"},
      {"--quebra 0 --csv --linha", "--linha precisa de um valor"},
      {"--quebra 0 --csv --linha 1 --linha 2", "--linha foi informada duas vezes"},
      {"--quebra 0 --csv --frobnicate", "opção desconhecida: --frobnicate"},
      {"--quebra 0 --csv --agrupar-enderecadas",
       "--agrupar-enderecadas precisa de --analitico e de uma quebra diferente de 14"},
      {"--quebra 0 --csv --endereco 5",
       "--endereco precisa da quebra 14 e de uma câmara sem estrutura de endereço"},
      {"--quebra 0 --csv --rua 1", "--rua precisa da quebra 14 e de uma câmara com estrutura de endereço"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome r = Report(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("est03-report: ") + c.message + "\n(est03-report --help lista as opções)\n");
  }
}

// A file that is no host database is told in one plain sentence naming it, never a database error's code.
TEST_F(Est03ReportTest, AFileThatIsNoHostDatabaseIsToldPlainly) {
  std::filesystem::create_directories(dir_ / "pasta.db");
  std::ofstream(dir_ / "vazio.db").close();
  std::ofstream(dir_ / "texto.db") << "isto não é um banco de dados\n";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "outro.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  const struct {
    const char* db;
    const char* says;
  } cases[] = {
      {"nao-existe.db", "não existe."},
      {"pasta.db", "é uma pasta, não um banco de dados."},
      {"vazio.db", "está vazio: não é um banco de dados do sistema."},
      {"texto.db", "não é um banco de dados SQLite."},
      {"outro.db",
       "é um banco de dados SQLite sem as tabelas do sistema (KOLVA_FIS.EMPRESA, KOLVA_VEN.LINHA, "
       "KOLVA_PCP.LOTE_ENTRADA)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.db);
    Outcome r = Report("--quebra 0 --csv", c.db);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "O arquivo \"" + (dir_ / c.db).string() + "\" " + c.says + "\n");
  }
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
  EXPECT_EQ(r.err, "Não foi possível gravar o arquivo \"" + missing.string() + "\".\nA pasta \"" +
                       missing.parent_path().string() + "\" não existe.\n");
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
  for (const char* option : {"--db",          "--quebra",         "--analitico", "--agrupar-enderecadas",
                             "--empresa",     "--almoxarifado",   "--linha",     "--camara",
                             "--contrato",    "--conservacao",    "--produto",   "--mix",
                             "--sif",         "--especie",        "--tipos",     "--producao",
                             "--embalagem",   "--data-base",      "--dias",      "--bloqueada",
                             "--disponiveis", "--ordem",          "--csv",       "--pdf",
                             "--xlsx",        "--help",           "--lotes",     "--endereco",
                             "--rua",         "--empresa-sessao", "--usuario",   "--planilha",
                             "--imprimir",    "--version"})
    EXPECT_NE(r.out.find(std::string("  ") + option), std::string::npos) << option;
  // In the window's language, with the defaults as the window sets them.
  EXPECT_EQ(r.out.rfind("uso: est03-report --db ARQUIVO", 0), 0u);
  for (const char* said : {"Almoxarifado (padrão: o almoxarifado padrão da empresa da sessão; 0: todos)",
                           "a empresa da sessão (padrão 1)", "(padrão 0-9999)", "Saída: 0 quando"})
    EXPECT_NE(r.out.find(said), std::string::npos) << said;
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

// Runs the program in a child of its own: standard output and error to files, the temporary folder and a limit
// on the size of the files it writes when given, a signal sent once `ready` says so.
Outcome RunChild(const std::string& command, const std::filesystem::path& dir, const std::string& tmpdir = "",
                 rlim_t fileLimit = 0, int signal = 0, const std::function<bool()>& ready = {},
                 const std::string& standardOutput = "") {
  const std::string out = standardOutput.empty() ? (dir / "child.out").string() : standardOutput;
  const std::string err = (dir / "child.err").string();
  // The toolkit's runtime folder, which it makes in the temporary folder when none is set.
  std::filesystem::create_directories(dir / "runtime");
  std::filesystem::permissions(dir / "runtime", std::filesystem::perms::owner_all);
  // Made before the fork: the child only sets its limit and runs the shell.
  const std::string line = "XDG_RUNTIME_DIR=" + (dir / "runtime").string() +
                           (tmpdir.empty() ? "" : " TMPDIR=" + tmpdir) + " exec " + command + " >" + out + " 2>" +
                           err;
  const rlimit limit{fileLimit, fileLimit};
  const pid_t pid = fork();
  if (pid == 0) {
    if (fileLimit) setrlimit(RLIMIT_FSIZE, &limit);
    execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (signal) {
    for (int i = 0; i < 60000 && !ready(); ++i) usleep(1000);
    kill(pid, signal);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status)     ? WEXITSTATUS(status)
          : WIFSIGNALED(status) ? -WTERMSIG(status)
                                : -1000,
          Read(out), Read(err)};
}

// The names in a folder, hidden ones included.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A small file system that fills up: a tmpfs where the tests may mount one (as root), else nothing (the
// callers then limit the child's file size instead).
class SmallFileSystem {
 public:
  SmallFileSystem(const std::filesystem::path& where, const char* size) : where_(where) {
    std::filesystem::create_directories(where_);
    mounted_ =
        ::geteuid() == 0 &&
        std::system(("mount -t tmpfs -o size=" + std::string(size) + " tmpfs " + where_.string() + " 2>/dev/null")
                        .c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) std::system(("umount " + where_.string()).c_str());
    std::filesystem::remove_all(where_);
  }
  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path where_;
  bool mounted_ = false;
};

// The session as the host opens it gives the window's defaults; the lot list and the address rows are filled as
// a user fills them, where the window shows them, with their lookups' refusals.
TEST_F(Est03ReportTest, TheSessionGivesTheDefaultsAndEveryRowIsReachable) {
  const struct {
    std::string args;
    int status;
    std::string err;
    const char* inOutput;  // a text of the CSV, when the run succeeds
  } cases[] = {
      {"--quebra 0 --usuario TESTE", 0, "", ",TESTE,"},
      {"--quebra 0 --lotes 1,2", 0, "", "SEQUENCIAL_LINHA"},
      {"--quebra 0 --empresa-sessao 2 --lotes 1", 1,
       "est03-report: --lotes: a janela não mostra a linha Lote Abate para esta empresa\n(est03-report --help "
       "lista as opções)\n",
       nullptr},
      {"--quebra 14 --endereco 99999", 1, "Endereço inválido ou não cadastrado.\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome r = Report(c.args + " --csv", "plant.db");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    if (c.inOutput) {
      EXPECT_NE(r.out.find(c.inOutput), std::string::npos) << r.out.substr(0, 400);
    }
  }
  // The warehouse a run without options covers is the session company's own, as in the window.
  const auto warehouses = [&](const std::string& args) {
    const auto rows =
        CsvRows(Report("--quebra 15 --tipos tendal,desossa,miudos,subproduto " + args + " --csv", "plant.db").out);
    std::set<std::string> codes;
    for (size_t i = 1; i < rows.size(); ++i) codes.insert(rows[i][0]);
    return codes;
  };
  const std::set<std::string> own = warehouses("");
  EXPECT_EQ(own.size(), 1u);
  EXPECT_GT(warehouses("--almoxarifado 0").size(), 1u);
  EXPECT_NE(warehouses("--empresa-sessao 2"), own);
}

// A database in write-ahead-log mode is read through work files beside it; in a folder that takes no file the
// run cannot read it, and says so plainly. Needs a file system the test can mount read-only (as root).
TEST_F(Est03ReportTest, AWalDatabaseInAReadOnlyFolderIsToldPlainly) {
  const std::filesystem::path folder = dir_ / "somente-leitura";
  SmallFileSystem small(folder, "8m");
  if (!small.mounted()) GTEST_SKIP() << "no file system to mount read-only";
  std::filesystem::copy_file(dir_ / "fixture.db", folder / "wal.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder / "wal.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  ASSERT_EQ(std::system(("mount -o remount,ro " + folder.string()).c_str()), 0);
  Outcome r = Report("--quebra 0 --csv", "somente-leitura/wal.db");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "O arquivo \"" + (folder / "wal.db").string() +
                "\" não pode ser lido: o banco de dados precisa criar seus arquivos de trabalho na pasta \"" +
                folder.string() + "\", que não permite gravação.\n");
}

// Every writer on a file system that fills up: the workbook's own temporary files, the workbook, the PDF file
// and the CSV on standard output. Each run ends with status 1 and one message naming the file with the reason,
// and leaves neither the file nor a temporary one behind. The disk fills as a small tmpfs where the test may
// mount one (as root), and always as a limit on the size of the files the run writes.
TEST_F(Est03ReportTest, AFullFileSystemFailsTheRunAndLeavesNothing) {
  SmallFileSystem small(dir_ / "cheio", "96k");
  const std::filesystem::path other = dir_ / "outra";
  std::filesystem::create_directories(other);
  std::filesystem::create_directories(dir_ / "limitado");
  const std::string incomplete = "A planilha ficou incompleta: seus arquivos temporários não couberam na pasta";
  struct Mode {
    const char* name;
    std::filesystem::path full;
    rlim_t limit;
    std::string reason;          // the system's reason for the target's writes
    std::string workbookReason;  // the workbook's temporary files fill first under a file size limit
  };
  std::vector<Mode> modes = {
      {"file size limit", dir_ / "limitado", 96 * 1024, "Arquivo muito grande", incomplete}};
  if (small.mounted())
    modes.push_back({"small file system", dir_ / "cheio", 0, "Não há espaço disponível no dispositivo",
                     "Não há espaço disponível no dispositivo"});
  const std::string tool = std::string(EST03_REPORT) + " --db " + (dir_ / "plant.db").string();
  const std::string large = " --quebra 6 --analitico --tipos tendal,desossa,miudos,subproduto";
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.name);
    const std::filesystem::path full = m.full, tmp = m.full / "tmp";
    std::filesystem::create_directories(tmp);
    const struct {
      const char* name;
      std::string args;
      std::string tmpdir;
      std::filesystem::path target;  // the file that must not be left
      std::string reason;            // what the message says after naming the file
    } cases[] = {
        {"the workbook's temporary files", large + " --xlsx " + (other / "k.xlsx").string(), tmp.string(),
         other / "k.xlsx", incomplete + " \"" + tmp.string() + "\""},
        {"the workbook", large + " --xlsx " + (full / "k.xlsx").string(), "", full / "k.xlsx", m.workbookReason},
        {"the PDF file", large + " --pdf " + (full / "k.pdf").string(), "", full / "k.pdf", m.reason},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      Outcome r = RunChild(tool + c.args, dir_, c.tmpdir, m.limit);
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err.rfind("Não foi possível gravar o arquivo \"" + c.target.string() + "\".\n", 0), 0u) << r.err;
      EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << "one message: " << r.err;
      EXPECT_FALSE(std::filesystem::exists(c.target));
      EXPECT_EQ(Names(full), (std::vector<std::string>{"tmp"}));
      EXPECT_EQ(Names(tmp), std::vector<std::string>{});
      EXPECT_EQ(Names(other), std::vector<std::string>{});
    }
    // Standard output on the full file system.
    Outcome r = RunChild(tool + large + " --csv", dir_, "", m.limit, 0, {}, (full / "k.csv").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Não foi possível gravar na saída padrão.\n" + m.reason + ".\n");
    std::filesystem::remove(full / "k.csv");
  }
}

// A run killed while its file waits to be written leaves no temporary file: the targets are FIFOs without a
// reader, so the run waits with its complete file in the temporary folder when the signal comes.
TEST_F(Est03ReportTest, ARunKilledMidWriteLeavesNoTemporaryFile) {
  const std::filesystem::path tmp = dir_ / "morto";
  std::filesystem::create_directories(tmp);
  const struct {
    const char* output;
    int signal;
  } cases[] = {{"--xlsx", SIGTERM}, {"--pdf", SIGINT}, {"--xlsx", SIGINT}, {"--pdf", SIGTERM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.output) + " " + strsignal(c.signal));
    const std::filesystem::path fifo = dir_ / "fila";
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string command = std::string(EST03_REPORT) + " --db " + (dir_ / "fixture.db").string() +
                                " --quebra 0 " + c.output + " " + fifo.string();
    Outcome r = RunChild(command, dir_, tmp.string(), 0, c.signal, [&] { return !Names(tmp).empty(); });
    EXPECT_EQ(r.status, -c.signal) << r.err;
    EXPECT_EQ(Names(tmp), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  }
}

// Targets: "-" is standard output; a FIFO or a device is written in place, never replaced; a symbolic link is
// followed; an existing read-only file is refused and kept.
TEST_F(Est03ReportTest, TargetsAreWrittenWhereTheyAre) {
  const std::string tool = std::string(EST03_REPORT) + " --db " + (dir_ / "fixture.db").string() + " --quebra 0 ";
  // Standard output.
  Outcome pdf = RunChild(tool + "--pdf -", dir_);
  EXPECT_EQ(pdf.status, 0) << pdf.err;
  EXPECT_EQ(pdf.out.rfind("%PDF-1.4", 0), 0u);
  EXPECT_EQ(pdf.out.substr(pdf.out.size() - 6), "%%EOF\n");
  Outcome csv = RunChild(tool + "--csv", dir_);
  const std::string piped = (dir_ / "saida.xlsx").string();
  Outcome book = RunChild(tool + "--xlsx -", dir_, "", 0, 0, {}, piped);
  EXPECT_EQ(book.status, 0) << book.err;
  ExpectWorkbookHoldsCsv(piped, csv.out);

  // A FIFO: its reader gets the whole file, and the FIFO stays.
  const std::filesystem::path fifo = dir_ / "leitor";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string read;
  std::thread reader([&] { read = Read(fifo); });
  Outcome toFifo = RunChild(tool + "--pdf " + fifo.string(), dir_);
  reader.join();
  EXPECT_EQ(toFifo.status, 0) << toFifo.err;
  EXPECT_EQ(read.rfind("%PDF-1.4", 0), 0u);
  EXPECT_EQ(read.substr(read.size() - 6), "%%EOF\n");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));

  // Devices: written in place; a full one is a failure with its reason.
  Outcome toNull = RunChild(tool + "--xlsx /dev/null", dir_);
  EXPECT_EQ(toNull.status, 0) << toNull.err;
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  Outcome toFull = RunChild(tool + "--xlsx /dev/full", dir_);
  EXPECT_EQ(toFull.status, 1);
  EXPECT_EQ(toFull.err,
            "Não foi possível gravar o arquivo \"/dev/full\".\nNão há espaço disponível no dispositivo.\n");
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));

  // A symbolic link, to a file and to none yet: the link stays, the file it names is written.
  const std::filesystem::path links = dir_ / "links";
  std::filesystem::create_directories(links);
  std::ofstream(links / "real.pdf") << "antigo";
  std::filesystem::create_symlink("real.pdf", links / "link.pdf");
  std::filesystem::create_symlink("novo.pdf", links / "pendente.pdf");
  for (const char* link : {"link.pdf", "pendente.pdf"}) {
    SCOPED_TRACE(link);
    Outcome r = RunChild(tool + "--pdf " + (links / link).string(), dir_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(links / link));
    EXPECT_EQ(Read(links / link).rfind("%PDF-1.4", 0), 0u);
  }
  EXPECT_EQ(Names(links), (std::vector<std::string>{"link.pdf", "novo.pdf", "pendente.pdf", "real.pdf"}));

  // A read-only file: refused, kept as it was, nothing else left.
  std::ofstream(links / "protegido.xlsx") << "antigo";
  std::filesystem::permissions(links / "protegido.xlsx", std::filesystem::perms::owner_read);
  Outcome r = RunChild(tool + "--xlsx " + (links / "protegido.xlsx").string(), dir_);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Não foi possível gravar o arquivo \"" + (links / "protegido.xlsx").string() +
                       "\".\nO arquivo é somente leitura.\n");
  EXPECT_EQ(Read(links / "protegido.xlsx"), "antigo");
  EXPECT_EQ(Names(links).size(), 5u);
}

// The failure table's warning row: a list line that cannot be staged is told, and the run goes on without it.
TEST_F(Est03ReportTest, AWarningIsToldAndTheRunGoesOn) {
  const std::string longKind(4001, 'X');
  Outcome r = Report("--quebra 0 --especie DEV," + longKind + " --csv", "plant.db");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Campo Inválido: " + longKind + "\n");
  EXPECT_EQ(r.out, Report("--quebra 0 --especie DEV --csv", "plant.db").out);
  EXPECT_GT(std::count(r.out.begin(), r.out.end(), '\n'), 1);
}

// Three faults of the filters, mended in the window and so in the command.
TEST_F(Est03ReportTest, FiltersFindWhatTheUserMeans) {
  // The packing period's last day counts whole: one day by itself finds that day's boxes, as many as the
  // break by packing date lists for it.
  Outcome all = Report("--quebra 3 --tipos tendal,desossa,miudos,subproduto --csv", "plant.db");
  ASSERT_EQ(all.status, 0) << all.err;
  const auto rows = CsvRows(all.out);
  const auto& head = rows[0];
  const size_t date = std::find(head.begin(), head.end(), "DATA_ETIQUETA") - head.begin();
  const size_t boxes = std::find(head.begin(), head.end(), "CAIXAS") - head.begin();
  ASSERT_LT(date, head.size());
  ASSERT_LT(boxes, head.size());
  std::map<std::string, long> perDay;
  for (size_t i = 1; i < rows.size(); ++i) perDay[rows[i][date].substr(0, 10)] += std::stol(rows[i][boxes]);
  ASSERT_GE(perDay.size(), 2u);
  for (const auto& [day, count] : std::map<std::string, long>{*perDay.begin(), *perDay.rbegin()}) {
    SCOPED_TRACE(day);
    const std::string ddmmyyyy = day.substr(8, 2) + "/" + day.substr(5, 2) + "/" + day.substr(0, 4);
    Outcome one = Report(
        "--quebra 3 --tipos tendal,desossa,miudos,subproduto --embalagem " + ddmmyyyy + "-" + ddmmyyyy + " --csv",
        "plant.db");
    ASSERT_EQ(one.status, 0) << one.err;
    long found = 0;
    const auto oneRows = CsvRows(one.out);
    for (size_t i = 1; i < oneRows.size(); ++i) found += std::stol(oneRows[i][boxes]);
    EXPECT_EQ(found, count);
  }
  // List lines are trimmed; codes with leading zeros are the codes without them.
  const struct {
    const char* db;
    const char* typed;
    const char* same;
  } alike[] = {
      {"plant.db", "--especie 'DEV, TRA'", "--especie DEV,TRA"},
      {"fixture.db", "--empresa 2 --linha 030", "--empresa 2 --linha 30"},
      {"fixture.db", "--empresa 2 --almoxarifado 020", "--empresa 2 --almoxarifado 20"},
      {"fixture.db", "--empresa 02 --linha 00", "--empresa 2"},
  };
  for (const auto& c : alike) {
    SCOPED_TRACE(c.typed);
    Outcome typed = Report(std::string("--quebra 0 ") + c.typed + " --csv", c.db);
    Outcome same = Report(std::string("--quebra 0 ") + c.same + " --csv", c.db);
    EXPECT_EQ(typed.status, 0) << typed.err;
    EXPECT_EQ(typed.err, "");
    EXPECT_EQ(typed.out, same.out);
    EXPECT_GT(std::count(same.out.begin(), same.out.end(), '\n'), 1);
  }
}

}  // namespace
