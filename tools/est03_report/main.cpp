// est03-report: the stock report without a screen. It fills the report window offscreen from its options, field
// by field as a user would (each field's exit handling runs, so the window's own lookups, checks and messages
// apply), presses Visualiza through the window's guard, and prints the rows of the break's opened main query as
// CSV, writes the report as PDF (the pages the preview shows) or writes the rows as a workbook (through the
// same writer as the report windows' workbook export). A message of the window (a refusal, a code not found)
// or an error goes to standard error, exit status 1.
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QThread>
#include <QToolButton>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/datetime.h"
#include "db/hostdb/host_database.h"
#include "db/query.h"
#include "db/sqlite/sqlite_connection.h"
#include "forms/error_path.h"
#include "forms/filter_controls.h"
#include "forms/messages.h"
#include "forms/workbook.h"
#include "report/devices.h"
#include "report/report.h"
#include "stock_report/report_window.h"
#include "tools/csv/csv.h"
#include "tools/program_info/program_info.h"

namespace {

constexpr const char* kUsage =
    "usage: est03-report --db FILE --quebra N [filters] [options] (--csv | --pdf FILE | --xlsx FILE |\n"
    "                    --imprimir [FILA] | --planilha FILE)\n"
    "Runs the stock report \"EST03 - Estoque Físico de Produto Acabado\" on an embedded host database, with the\n"
    "report window's own checks, and prints the break's rows. An option left out keeps the window's default.\n"
    "\n"
    "  --db FILE                  the embedded host database\n"
    "  --quebra N                 the break, 0 to 16 (0 por Linha de Produto, 1 por Contrato, 2 por Data de\n"
    "                             Produção, 3 por Data de Embalagem e Data de Produção, 4 por Produto e Data de\n"
    "                             Produção, 5 por Câmara, 6 por Código de Rastreabilidade, 7 por Produto, Data "
    "de\n"
    "                             Produção e Validade, 8 por Produto, Data de Produção e SIF, 9 por Família e\n"
    "                             Grupo, 10 por Tipo Conversão, 11 por Classificação Abate, 12 por Nomenclatura "
    "e\n"
    "                             Linha de Produto, 13 por Lote Separação, 14 por Camara e Endereço, 15 por\n"
    "                             Almoxarifado, 16 por Data de Produção e Fornecedor)\n"
    "  --empresa C                company code (0: every company)\n"
    "  --almoxarifado C           warehouse code (0: every warehouse; default: the company's own)\n"
    "  --linha C                  product line code\n"
    "  --camara C                 chamber code (-1: boxes outside chambers)\n"
    "  --contrato C               sales order (-1: boxes without an order)\n"
    "  --conservacao C            conservation type\n"
    "  --produto C                product code\n"
    "  --mix C                    product mix\n"
    "  --sif LIST                 SIF numbers, comma-separated (5,7)\n"
    "  --especie LIST             movement kinds, comma-separated, kept as typed (ENT,DEV)\n"
    "  --tipos LIST               product classes among tendal,desossa,miudos,subproduto\n"
    "                             (default desossa,miudos,subproduto)\n"
    "  --producao DD/MM/YYYY-DD/MM/YYYY   production period\n"
    "  --embalagem DD/MM/YYYY-DD/MM/YYYY  packing period\n"
    "  --data-base DD/MM/YYYY     stock position at a past base date\n"
    "  --dias INI-FIM             days in stock, both ends included (default 0-9999)\n"
    "  --bloqueada listar|nao-listar|somente   blocked production (default listar)\n"
    "  --disponiveis              only boxes in chambers available for sale\n"
    "  --analitico                the analytic report (default synthetic)\n"
    "  --agrupar-enderecadas      split the analytic box lists into boxes outside and inside chambers\n"
    "  --ordem codigo|alfabetica  order of the rows (default codigo)\n"
    "  --csv                      print the rows of the break's main query as CSV on standard output\n"
    "  --pdf FILE                 write the report as PDF, the pages the preview shows (\"página N\" on a\n"
    "                             terminal's standard error while it generates; no file on failure)\n"
    "  --xlsx FILE                write the rows of the break's main query as a workbook: sheet \"Relatório\"\n"
    "                             with the column heads and typed cells, then an empty sheet\n"
    "  --imprimir [FILA]          print the report (the pages \"Imprime\" prints) on the print system's queue\n"
    "                             FILA, its default queue without one; a queue that does not exist, rejects\n"
    "                             jobs or is stopped refuses the printout with the system's reason\n"
    "  --planilha FILE            write the report as a workbook as its layout prints it: groups, totals as\n"
    "                             formulas, formats, outline levels; --analitico adds a sheet of the boxes\n"
    "  --help                     this text\n";

// A bad option, reported with the usage.
struct BadOption : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Options {
  std::string db;
  int quebra = -1;
  std::map<std::string, std::string> values;  // option name -> value, as given
  std::vector<std::string> flags;             // options without a value, in order
  bool csv = false;
  std::string pdf, xlsx, planilha;
  std::optional<std::string> imprimir;  // the queue; empty for the default one
  bool has(const std::string& name) const { return values.count(name) != 0; }
  bool flag(const std::string& name) const {
    for (const std::string& f : flags)
      if (f == name) return true;
    return false;
  }
};

const std::vector<std::string> kValueOptions = {
    "--db",       "--quebra",      "--empresa",   "--almoxarifado", "--linha", "--camara",
    "--contrato", "--conservacao", "--produto",   "--mix",          "--sif",   "--especie",
    "--tipos",    "--producao",    "--embalagem", "--data-base",    "--dias",  "--bloqueada",
    "--ordem",    "--pdf",         "--xlsx",      "--planilha"};
const std::vector<std::string> kFlagOptions = {"--analitico", "--agrupar-enderecadas", "--disponiveis", "--csv"};

bool Matches(const std::string& text, const char* pattern) { return std::regex_match(text, std::regex(pattern)); }

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::optional<double> Date(const std::string& text) {
  if (!Matches(text, "[0-9]{2}/[0-9]{2}/[0-9]{4}")) return std::nullopt;
  std::optional<double> day = est03::ParseDateTime(text);
  if (day && est03::FormatDateTime("dd/mm/yyyy", *day) != text) return std::nullopt;  // 31/02 and the like
  return day;
}

// A period: two dates joined by "-"; either may be left empty (the window then refuses the period).
std::pair<std::optional<double>, std::optional<double>> Period(const std::string& option,
                                                               const std::string& text) {
  const std::vector<std::string> ends = Split(text, '-');
  auto end = [&](const std::string& part) -> std::optional<double> {
    if (part.empty()) return std::nullopt;
    std::optional<double> day = Date(part);
    if (!day) throw BadOption(option + " takes DD/MM/YYYY-DD/MM/YYYY, not '" + text + "'");
    return day;
  };
  if (ends.size() != 2) throw BadOption(option + " takes DD/MM/YYYY-DD/MM/YYYY, not '" + text + "'");
  return {end(ends[0]), end(ends[1])};
}

// --imprimir takes the queue's name when one follows it (not an option).
bool ParseImprimir(int argc, char** argv, int& i, Options& o) {
  if (std::string(argv[i]) != "--imprimir") return false;
  if (o.imprimir) throw BadOption("--imprimir is given twice");
  const bool named = i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0;
  o.imprimir = named ? argv[++i] : "";
  return true;
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (ParseImprimir(argc, argv, i, o)) continue;
    if (std::find(kFlagOptions.begin(), kFlagOptions.end(), arg) != kFlagOptions.end()) {
      o.flags.push_back(arg);
      continue;
    }
    if (std::find(kValueOptions.begin(), kValueOptions.end(), arg) == kValueOptions.end())
      throw BadOption("unknown option " + arg);
    if (i + 1 >= argc) throw BadOption(arg + " needs a value");
    if (o.has(arg)) throw BadOption(arg + " is given twice");
    o.values[arg] = argv[++i];
  }
  o.csv = o.flag("--csv");
  if (o.has("--pdf")) o.pdf = o.values["--pdf"];
  if (o.has("--xlsx")) o.xlsx = o.values["--xlsx"];
  if (o.has("--planilha")) o.planilha = o.values["--planilha"];
  if (!o.has("--db")) throw BadOption("--db FILE is required");
  o.db = o.values["--db"];
  if (!o.has("--quebra")) throw BadOption("--quebra N is required");
  const std::string quebra = o.values["--quebra"];
  if (!Matches(quebra, "[0-9]{1,2}") || std::stoi(quebra) > 16)
    throw BadOption("--quebra takes a break from 0 to 16, not '" + quebra + "'");
  o.quebra = std::stoi(quebra);
  if (static_cast<int>(o.csv) + !o.pdf.empty() + !o.xlsx.empty() + !o.planilha.empty() + o.imprimir.has_value() !=
      1)
    throw BadOption("choose one output: --csv, --pdf FILE, --xlsx FILE, --planilha FILE or --imprimir [FILA]");

  for (const char* code : {"--empresa", "--almoxarifado", "--linha", "--conservacao", "--produto", "--mix"})
    if (o.has(code) && !Matches(o.values[code], "[0-9]{1,10}"))
      throw BadOption(std::string(code) + " takes a code of digits, not '" + o.values[code] + "'");
  for (const char* code : {"--camara", "--contrato"})
    if (o.has(code) && !Matches(o.values[code], "-1|[0-9]{1,10}"))
      throw BadOption(std::string(code) + " takes a code of digits or -1, not '" + o.values[code] + "'");
  if (o.has("--sif"))
    for (const std::string& sif : Split(o.values["--sif"], ','))
      if (!Matches(sif, "[0-9]{1,10}"))
        throw BadOption("--sif takes SIF numbers separated by commas, not '" + o.values["--sif"] + "'");
  if (o.has("--especie"))
    for (const std::string& kind : Split(o.values["--especie"], ','))
      if (kind.empty() || kind.find('\n') != std::string::npos)
        throw BadOption("--especie takes movement kinds separated by commas, not '" + o.values["--especie"] + "'");
  if (o.has("--tipos"))
    for (const std::string& tipo : Split(o.values["--tipos"], ','))
      if (tipo != "tendal" && tipo != "desossa" && tipo != "miudos" && tipo != "subproduto")
        throw BadOption("--tipos takes tendal, desossa, miudos and subproduto separated by commas, not '" +
                        o.values["--tipos"] + "'");
  if (o.has("--producao")) Period("--producao", o.values["--producao"]);
  if (o.has("--embalagem")) Period("--embalagem", o.values["--embalagem"]);
  if (o.has("--data-base") && !Date(o.values["--data-base"]))
    throw BadOption("--data-base takes DD/MM/YYYY, not '" + o.values["--data-base"] + "'");
  if (o.has("--dias") && !Matches(o.values["--dias"], "[0-9]{1,9}-[0-9]{1,9}"))
    throw BadOption("--dias takes INI-FIM in whole days, not '" + o.values["--dias"] + "'");
  if (o.has("--bloqueada") && !Matches(o.values["--bloqueada"], "listar|nao-listar|somente"))
    throw BadOption("--bloqueada takes listar, nao-listar or somente, not '" + o.values["--bloqueada"] + "'");
  if (o.has("--ordem") && !Matches(o.values["--ordem"], "codigo|alfabetica"))
    throw BadOption("--ordem takes codigo or alfabetica, not '" + o.values["--ordem"] + "'");
  return o;
}

QString Q(const std::string& text) { return QString::fromUtf8(text.c_str()); }

// What the window said: its message boxes and the errors that reached the error path.
struct Said {
  est03::ui::RecordingMessageService boxes;
  std::vector<std::string> errors;
  bool anything() const { return !boxes.boxes.empty() || !errors.empty(); }
  void print() const {
    for (const auto& box : boxes.boxes) std::cerr << box.text.toStdString() << '\n';
    for (const std::string& e : errors) std::cerr << e << '\n';
  }
};

// Stops the filling as soon as the window has said something: the value was refused.
struct Refused {};

class Filler {
 public:
  Filler(TF_REstoqueGeral& w, Said& said) : w_(w), said_(said) {}

  // The field becomes the active control (the one left runs its exit handling), then gets its text.
  void type(QLineEdit* field, const std::string& text) {
    enter(field);
    field->setText(Q(text));
  }
  void type(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
    enter(memo);
    QStringList text;
    for (const std::string& line : lines) text << Q(line);
    memo->setPlainText(text.join('\n'));
  }
  void date(est03::ui::DateEdit* field, std::optional<double> day) {
    enter(field);
    if (day) field->setDate(*day);
  }
  void tick(QCheckBox* box, bool on) {
    box->setChecked(on);
    check();
  }
  void enter(QWidget* field) {
    w_.setActiveControl(field);
    check();
  }
  void check() {
    if (said_.anything()) throw Refused{};
  }

 private:
  TF_REstoqueGeral& w_;
  Said& said_;
};

void Fill(TF_REstoqueGeral& w, Options& o, Filler& f) {
  if (o.has("--empresa")) f.type(w.edt_empresa, o.values["--empresa"]);
  if (o.has("--almoxarifado")) f.type(w.Edt_Almoxarifado, o.values["--almoxarifado"]);
  if (o.has("--linha")) f.type(w.edLinha, o.values["--linha"]);
  if (o.has("--camara")) f.type(w.edCamara, o.values["--camara"]);
  if (o.has("--contrato")) f.type(w.edContrato, o.values["--contrato"]);
  if (o.has("--conservacao")) f.type(w.edtConservacao, o.values["--conservacao"]);
  if (o.has("--produto")) f.type(w.EdtProduto, o.values["--produto"]);
  if (o.has("--mix")) {
    f.tick(w.ckbMixProduto, true);
    f.type(w.edtMixProduto, o.values["--mix"]);
  }
  if (o.has("--sif")) f.type(w.MemoSIF, Split(o.values["--sif"], ','));
  if (o.has("--tipos")) {
    const std::vector<std::string> tipos = Split(o.values["--tipos"], ',');
    auto wanted = [&](const char* name) { return std::find(tipos.begin(), tipos.end(), name) != tipos.end(); };
    const std::pair<QCheckBox*, const char*> boxes[] = {{w.chkTendal, "tendal"},
                                                        {w.chkDesossa, "desossa"},
                                                        {w.chkMiudos, "miudos"},
                                                        {w.chkSubProduto, "subproduto"}};
    // The wanted classes first: the window never lets the four be unticked at once.
    for (auto [box, name] : boxes)
      if (wanted(name)) f.tick(box, true);
    for (auto [box, name] : boxes)
      if (!wanted(name)) f.tick(box, false);
  }
  if (o.has("--data-base")) {
    f.tick(w.ckbDataBase, true);
    f.date(w.edtDataBase, Date(o.values["--data-base"]));
  }
  if (o.has("--producao")) {
    auto [inicio, fim] = Period("--producao", o.values["--producao"]);
    f.tick(w.Chk_Periodo, true);
    f.date(w.DT_Inicial, inicio);
    f.date(w.DT_Final, fim);
  }
  if (o.has("--dias")) {
    const std::vector<std::string> dias = Split(o.values["--dias"], '-');
    f.type(w.EdtDiasEstoqueIni, dias[0]);
    f.type(w.EdtDiasEstoqueFim, dias[1]);
  }
  if (o.has("--especie")) f.type(w.edtEspecieMovimento, Split(o.values["--especie"], ','));
  if (o.has("--embalagem")) {
    auto [inicio, fim] = Period("--embalagem", o.values["--embalagem"]);
    f.tick(w.chk_dataEmbalagem, true);
    f.date(w.DT_EmbalagemInicio, inicio);
    f.date(w.DT_EmbalagemFim, fim);
  }
  if (o.flag("--disponiveis")) f.tick(w.chkListarSomenteCaixasDisponivel, true);
  if (o.has("--bloqueada")) {
    const std::string b = o.values["--bloqueada"];
    w.grpbxProducaoBloqueada->setItemIndex(b == "listar" ? 0 : b == "nao-listar" ? 1 : 2);
  }
  f.enter(nullptr);
  w.cmbQuebra->setCurrentIndex(o.quebra);
  f.check();
  if (o.flag("--analitico")) w.rgTipoRelatorio->setItemIndex(0);
  if (o.has("--ordem")) w.rgOrdenacao->setItemIndex(o.values["--ordem"] == "codigo" ? 0 : 1);
  if (o.flag("--agrupar-enderecadas")) {
    if (!w.chkAgruparEnderecadas->isEnabled())
      throw BadOption("--agrupar-enderecadas needs --analitico and a break other than 14");
    f.tick(w.chkAgruparEnderecadas, true);
  }
  f.check();
}

// The report of the run as PDF: the window's layout for the break and type, generated as the preview does.
// The file is written whole or not at all.
void WritePdf(TF_REstoqueGeral& w, est03::db::Query& main, const std::string& path) {
  est03::report::Report& report = w.PrepareReport(main);
  const bool terminal = ::isatty(STDERR_FILENO) != 0;
  est03::report::GeneratePdf(report, QString::fromStdString(path), [terminal](const est03::report::Document& d) {
    if (terminal) std::cerr << "\rpágina " << d.pageCount() << std::flush;
    return true;
  });
  if (terminal) std::cerr << '\n';
}

// The run's report printed as "Imprime" prints it, without the dialog: one job on the queue. A queue that would
// not print is refused before the report is generated; one that refuses the job raises its reason.
bool PrintOnQueue(TF_REstoqueGeral& w, est03::db::Query& main, const std::string& queue) {
  if (std::optional<QString> refusal = est03::report::QueueRefusal(Q(queue))) {
    std::cerr << refusal->toStdString() << '\n';
    return false;
  }
  est03::report::Report& report = w.PrepareReport(main);
  report.deviceType = est03::report::DeviceType::Printer;
  report.showPrintDialog = false;
  report.printerName = Q(queue);
  report.print();
  return true;
}

int Run(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
      std::cout << kUsage;
      return 0;
    }
  }
  Options o = Parse(argc, argv);
  if (!std::filesystem::is_regular_file(o.db)) throw BadOption("database file not found: " + o.db);

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Standard error carries the window's messages only, not the toolkit's remarks about the platform.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << text.toStdString() << '\n';
  });
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  est03::db::Database database("Data_Base");
  database.attach(est03::db::OpenSqliteDatabase(o.db, est03::db::HostExtension()));
  Said said;
  est03::ui::SetExceptionHandler([&said](QObject*, const std::exception& e) { said.errors.push_back(e.what()); });

  int status = 1;
  {
    TF_REstoqueGeral w;
    w.FormCreate();
    w.show();
    w.activateWindow();
    for (int i = 0; i < 200 && !w.isActiveWindow(); ++i) {
      QCoreApplication::processEvents();
      QThread::msleep(5);
    }
    est03::db::Query* opened = nullptr;
    w.EventoVisualizaFilho = [&w, &opened](QObject*) { opened = w.openMainQuery(); };
    try {
      Filler filler(w, said);
      filler.check();
      Fill(w, o, filler);
      w.B_Visualiza->click();
    } catch (const Refused&) {
    }
    if (said.anything()) {
      said.print();
    } else if (!opened) {
      std::cerr << "est03-report: break " << o.quebra << " has no report to run\n";
    } else if (!o.xlsx.empty()) {
      try {
        est03::ui::WriteQueryWorkbook(*opened, Q(o.xlsx));
        status = 0;
      } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
      }
    } else if (!o.planilha.empty()) {
      est03::ui::WriteReportWorkbook(w.PrepareReport(*opened), Q(o.planilha), w.BoxListSheet());
      status = 0;
    } else if (!o.pdf.empty()) {
      WritePdf(w, *opened, o.pdf);
      status = 0;
    } else if (o.imprimir) {
      status = PrintOnQueue(w, *opened, *o.imprimir) ? 0 : 1;
    } else {
      est03::tools::PrintCsv(*opened, std::cout);
      status = 0;
    }
  }
  est03::ui::ClearExceptionHandler();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (est03::tools::AnswerProgramInfo(argc, argv, "est03-report")) return 0;
  try {
    return Run(argc, argv);
  } catch (const BadOption& e) {
    std::cerr << "est03-report: " << e.what() << "\n(est03-report --help lists the options)\n";
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
  }
  return 1;
}
