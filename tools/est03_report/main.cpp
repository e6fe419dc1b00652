// est03-report: the stock report without a screen. It opens the database's session as the host does (company
// and user), fills the report window offscreen from its options, field by field as a user would (each field's
// exit handling runs, so the window's own lookups, checks and messages apply), presses Visualiza through the
// window's guard, and prints the rows of the break's opened main query as CSV, writes the report as PDF (the
// pages the preview shows) or writes the rows as a workbook (through the same writer as the report windows'
// workbook export). A refusal of the window or an error goes to standard error with exit status 1; a warning
// ("Campo Inválido: ...") goes there too and the run goes on.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QThread>
#include <QToolButton>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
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
#include "report/output_file.h"
#include "report/report.h"
#include "stock_report/report_window.h"
#include "tools/csv/csv.h"
#include "tools/host_session/host_session.h"
#include "tools/program_info/program_info.h"

namespace {

// Printed whole by Run for --help. BadOption errors do not print it; main points to --help
// instead.
constexpr const char* kUsage =
    "uso: est03-report --db ARQUIVO --quebra N [filtros] [opções] (--csv | --pdf ARQUIVO | --xlsx ARQUIVO |\n"
    "                   --planilha ARQUIVO | --imprimir [FILA])\n"
    "Executa o relatório \"EST03 - Estoque Físico de Produto Acabado\" num banco de dados do sistema, com as\n"
    "verificações da própria janela do relatório, e grava o resultado. Cada opção preenche o campo da janela "
    "como\n"
    "um usuário o preencheria; uma opção omitida mantém o padrão da janela. A sessão é aberta como no sistema:\n"
    "empresa 1 e o nome de login do usuário, salvo --empresa-sessao e --usuario.\n"
    "\n"
    "  --db ARQUIVO               o banco de dados do sistema (SQLite)\n"
    "  --quebra N                 a quebra, de 0 a 16 (0 por Linha de Produto, 1 por Contrato, 2 por Data de\n"
    "                             Produção, 3 por Data de Embalagem e Data de Produção, 4 por Produto e Data de\n"
    "                             Produção, 5 por Câmara, 6 por Código de Rastreabilidade, 7 por Produto, Data "
    "de\n"
    "                             Produção e Validade, 8 por Produto, Data de Produção e SIF, 9 por Família e\n"
    "                             Grupo, 10 por Tipo Conversão, 11 por Classificação Abate, 12 por Nomenclatura "
    "e\n"
    "                             Linha de Produto, 13 por Lote Separação, 14 por Camara e Endereço, 15 por\n"
    "                             Almoxarifado, 16 por Data de Produção e Fornecedor)\n"
    "  --empresa-sessao C         a empresa da sessão (padrão 1): dá o almoxarifado padrão, a linha Lote Abate\n"
    "                             e o logotipo do relatório\n"
    "  --usuario NOME             o usuário da sessão (padrão: o nome de login, em maiúsculas)\n"
    "  --empresa C                Empresa (padrão 0: todas)\n"
    "  --almoxarifado C           Almoxarifado (padrão: o almoxarifado padrão da empresa da sessão; 0: todos)\n"
    "  --linha C                  Linha de Produto (padrão 0: todas)\n"
    "  --camara C                 Câmara (padrão 0: todas; -1: caixas fora de câmara)\n"
    "  --contrato C               Contrato (padrão 0: todos; -1: caixas sem contrato)\n"
    "  --conservacao C            Tipo Conservação (padrão 0: todos)\n"
    "  --produto C                Código Produto (padrão 0: todos)\n"
    "  --mix C                    Mix de Produto (padrão: sem mix)\n"
    "  --sif LISTA                SIF, números separados por vírgulas (5,7; padrão: todos)\n"
    "  --especie LISTA            Espécie Movimento, separadas por vírgulas (ENT,DEV; padrão: todas)\n"
    "  --lotes LISTA              Lote Abate, números separados por vírgulas (padrão: todos; só para empresas\n"
    "                             em que a janela mostra a linha Lote Abate; como na janela, a lista é\n"
    "                             registrada na execução mas não restringe as caixas do relatório)\n"
    "  --tipos LISTA              Tipo Produto entre tendal,desossa,miudos,subproduto\n"
    "                             (padrão desossa,miudos,subproduto)\n"
    "  --producao DD/MM/AAAA-DD/MM/AAAA   Data Produção (padrão: sem período)\n"
    "  --embalagem DD/MM/AAAA-DD/MM/AAAA  Data Embalagem, os dois dias inteiros (padrão: sem período)\n"
    "  --data-base DD/MM/AAAA     Data Base: o estoque numa data passada (padrão: o estoque atual)\n"
    "  --dias INI-FIM             Dias Estoque, os dois extremos incluídos (padrão 0-9999)\n"
    "  --bloqueada listar|nao-listar|somente   Produção Bloqueada (padrão listar)\n"
    "  --disponiveis              Listar Somente Caixas em Câmaras Disponíveis para Venda\n"
    "  --endereco C               Endereço, na quebra 14 com uma câmara sem estrutura de endereço (padrão 0:\n"
    "                             todos)\n"
    "  --rua T, --coluna T, --nivel T, --apto T\n"
    "                             Rua, Coluna, Nível e Apto, na quebra 14 com uma câmara com estrutura de\n"
    "                             endereço (padrão: todos)\n"
    "  --analitico                o relatório Analítico (padrão Sintético)\n"
    "  --agrupar-enderecadas      Agrupar Etiquetas Endereçadas (relatório analítico, quebra diferente de 14)\n"
    "  --ordem codigo|alfabetica  Ordem Código ou Ordem Alfabética (padrão codigo)\n"
    "  --csv                      escreve as linhas da consulta principal da quebra em CSV na saída padrão\n"
    "  --pdf ARQUIVO              grava o relatório em PDF, as páginas que a visualização mostra (\"página N\"\n"
    "                             na saída de erros quando ela é um terminal)\n"
    "  --xlsx ARQUIVO             grava as linhas da consulta principal da quebra numa planilha: aba\n"
    "                             \"Relatório\" com os títulos das colunas e células tipadas, e uma aba vazia\n"
    "  --planilha ARQUIVO         grava o relatório numa planilha como o layout o imprime: grupos, totais em\n"
    "                             fórmulas, formatos, níveis de estrutura de tópicos; com --analitico, uma aba\n"
    "                             com as etiquetas\n"
    "  --imprimir [FILA]          imprime o relatório (as páginas que \"Imprime\" imprime) na fila FILA do\n"
    "                             sistema de impressão, ou na fila padrão sem nome; uma fila que não existe,\n"
    "                             recusa trabalhos ou está parada é recusada com o motivo do sistema\n"
    "  --help                     este texto\n"
    "  --version                  o nome e a versão do programa\n"
    "\n"
    "ARQUIVO \"-\" é a saída padrão. O arquivo é gravado inteiro ou não é gravado: um arquivo existente só é\n"
    "substituído por um completo (um link simbólico é seguido); um FIFO ou dispositivo é gravado no lugar; um\n"
    "arquivo somente leitura é recusado.\n"
    "Saída: 0 quando o relatório foi gravado (avisos \"Campo Inválido: ...\" na saída de erros); 1 quando foi\n"
    "recusado ou não pôde ser gravado, com a mensagem na saída de erros.\n";

// A bad option, reported with the usage.
struct BadOption : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// values holds each value option at most once, because Parse refuses repeats, while flags may
// repeat. pdf, xlsx and planilha are copied out of values. An imprimir that is set, even to the
// empty string, means the print output was chosen.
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

// An argument found in neither list is refused as unknown. --imprimir is handled apart from both
// because its value is optional.
const std::vector<std::string> kValueOptions = {
    "--db",        "--quebra",  "--empresa-sessao", "--usuario",     "--empresa",  "--almoxarifado",
    "--linha",     "--camara",  "--contrato",       "--conservacao", "--produto",  "--mix",
    "--sif",       "--especie", "--lotes",          "--tipos",       "--producao", "--embalagem",
    "--data-base", "--dias",    "--bloqueada",      "--endereco",    "--rua",      "--coluna",
    "--nivel",     "--apto",    "--ordem",          "--pdf",         "--xlsx",     "--planilha"};
const std::vector<std::string> kFlagOptions = {"--analitico", "--agrupar-enderecadas", "--disponiveis", "--csv"};

// regex_match must match the whole text, so "12a" does not pass "[0-9]{1,10}". The pattern is
// compiled again on each call.
bool Matches(const std::string& text, const char* pattern) { return std::regex_match(text, std::regex(pattern)); }

// Blanks-only or empty text gives the empty string; otherwise both ends are cut at the first and
// last character that is not a space or tab.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The items of a list option: blanks around an item are no part of it.
std::vector<std::string> Split(const std::string& text, char separator) {
  // There is always at least one item: "" gives one empty item, "5, 7" gives "5" and "7", and
  // "5,,7" gives "5", "" and "7". Each caller decides whether an empty item is allowed.
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.push_back(Trimmed(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  return parts;
}

std::optional<double> Date(const std::string& text) {
  if (!Matches(text, "[0-9]{2}/[0-9]{2}/[0-9]{4}")) return std::nullopt;
  std::optional<double> day = est03::ParseDateTime(text);
  // The day is formatted back and compared with the text, so any date the parser would shift to
  // another day is refused instead of silently changed.
  if (day && est03::FormatDateTime("dd/mm/yyyy", *day) != text) return std::nullopt;  // 31/02 and the like
  return day;
}

// A period: two dates joined by "-"; either may be left empty (the window then refuses the period).
std::pair<std::optional<double>, std::optional<double>> Period(const std::string& option,
                                                               const std::string& text) {
  // "01/03/2024-31/03/2024" splits into two ends. "-31/03/2024" keeps an empty start, which gives
  // nullopt. A single date, or more than one dash, does not give exactly two parts and is refused.
  const std::vector<std::string> ends = Split(text, '-');
  auto end = [&](const std::string& part) -> std::optional<double> {
    if (part.empty()) return std::nullopt;
    std::optional<double> day = Date(part);
    if (!day) throw BadOption(option + " aceita DD/MM/AAAA-DD/MM/AAAA, não '" + text + "'");
    return day;
  };
  if (ends.size() != 2) throw BadOption(option + " aceita DD/MM/AAAA-DD/MM/AAAA, não '" + text + "'");
  return {end(ends[0]), end(ends[1])};
}

// --imprimir takes the queue's name when one follows it (not an option).
bool ParseImprimir(int argc, char** argv, int& i, Options& o) {
  // Returns false for every other argument, so Parse goes on to its two lists.
  if (std::string(argv[i]) != "--imprimir") return false;
  if (o.imprimir) throw BadOption("--imprimir foi dada duas vezes");
  // A following argument that starts with "--" is taken as the next option, so "--imprimir --csv"
  // chooses the default queue and then fails the check that exactly one output is chosen.
  const bool named = i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0;
  o.imprimir = named ? argv[++i] : "";
  return true;
}

// Checks only the form of every value, before any window exists, so each such error arrives as a
// BadOption with the --help hint. Whether a code exists is left to the window during Fill.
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
      throw BadOption("opção desconhecida: " + arg);
    if (i + 1 >= argc) throw BadOption(arg + " precisa de um valor");
    // Value options may be given once only. Flags are not checked for repeats.
    if (o.has(arg)) throw BadOption(arg + " foi informada duas vezes");
    o.values[arg] = argv[++i];
  }
  o.csv = o.flag("--csv");
  if (o.has("--pdf")) o.pdf = o.values["--pdf"];
  if (o.has("--xlsx")) o.xlsx = o.values["--xlsx"];
  if (o.has("--planilha")) o.planilha = o.values["--planilha"];
  if (!o.has("--db")) throw BadOption("--db ARQUIVO é obrigatória");
  o.db = o.values["--db"];
  if (!o.has("--quebra")) throw BadOption("--quebra N é obrigatória");
  const std::string quebra = o.values["--quebra"];
  // One or two digits, then at most 16: "07" is taken as 7, while "017" and "17" are refused.
  if (!Matches(quebra, "[0-9]{1,2}") || std::stoi(quebra) > 16)
    throw BadOption("--quebra aceita uma quebra de 0 a 16, não '" + quebra + "'");
  o.quebra = std::stoi(quebra);
  // Each chosen output adds one, so --csv together with --pdf x counts 2 and is refused, and so is
  // a run with none.
  if (static_cast<int>(o.csv) + !o.pdf.empty() + !o.xlsx.empty() + !o.planilha.empty() + o.imprimir.has_value() !=
      1)
    throw BadOption(
        "escolha uma saída: --csv, --pdf ARQUIVO, --xlsx ARQUIVO, --planilha ARQUIVO ou --imprimir [FILA]");

  for (const char* code : {"--empresa-sessao", "--empresa", "--almoxarifado", "--linha", "--conservacao",
                           "--produto", "--mix", "--endereco"})
    if (o.has(code) && !Matches(o.values[code], "[0-9]{1,10}"))
      throw BadOption(std::string(code) + " aceita um código de dígitos, não '" + o.values[code] + "'");
  // These two also accept -1, the value for boxes outside any chamber or without a contract.
  for (const char* code : {"--camara", "--contrato"})
    if (o.has(code) && !Matches(o.values[code], "-1|[0-9]{1,10}"))
      throw BadOption(std::string(code) + " aceita um código de dígitos ou -1, não '" + o.values[code] + "'");
  if (o.has("--usuario") && !Matches(o.values["--usuario"], "[A-Za-z0-9_.$#-]{1,30}"))
    throw BadOption("--usuario aceita um nome de até 30 letras, dígitos e _.$#-, não '" + o.values["--usuario"] +
                    "'");
  // Split trims each item before the digit check, so "5, 7" passes, while "5,,7" fails on its
  // empty item.
  for (const char* list : {"--sif", "--lotes"})
    if (o.has(list))
      for (const std::string& number : Split(o.values[list], ','))
        if (!Matches(number, "[0-9]{1,10}"))
          throw BadOption(std::string(list) + " aceita números separados por vírgulas, não '" + o.values[list] +
                          "'");
  // Fill writes the kinds as memo lines joined by newlines, so a newline inside an item would turn
  // it into extra lines.
  if (o.has("--especie"))
    for (const std::string& kind : Split(o.values["--especie"], ','))
      if (kind.empty() || kind.find('\n') != std::string::npos)
        throw BadOption("--especie aceita espécies de movimento separadas por vírgulas, não '" +
                        o.values["--especie"] + "'");
  if (o.has("--tipos"))
    for (const std::string& tipo : Split(o.values["--tipos"], ','))
      if (tipo != "tendal" && tipo != "desossa" && tipo != "miudos" && tipo != "subproduto")
        throw BadOption("--tipos aceita tendal, desossa, miudos e subproduto separados por vírgulas, não '" +
                        o.values["--tipos"] + "'");
  // The periods and the base date are parsed here only to check them; Fill parses them again when
  // it types them.
  if (o.has("--producao")) Period("--producao", o.values["--producao"]);
  if (o.has("--embalagem")) Period("--embalagem", o.values["--embalagem"]);
  if (o.has("--data-base") && !Date(o.values["--data-base"]))
    throw BadOption("--data-base aceita DD/MM/AAAA, não '" + o.values["--data-base"] + "'");
  // Fill later splits this value on its dash and types both ends, so it must be exactly two runs
  // of digits.
  if (o.has("--dias") && !Matches(o.values["--dias"], "[0-9]{1,9}-[0-9]{1,9}"))
    throw BadOption("--dias aceita INI-FIM em dias inteiros, não '" + o.values["--dias"] + "'");
  if (o.has("--bloqueada") && !Matches(o.values["--bloqueada"], "listar|nao-listar|somente"))
    throw BadOption("--bloqueada aceita listar, nao-listar ou somente, não '" + o.values["--bloqueada"] + "'");
  if (o.has("--ordem") && !Matches(o.values["--ordem"], "codigo|alfabetica"))
    throw BadOption("--ordem aceita codigo ou alfabetica, não '" + o.values["--ordem"] + "'");
  return o;
}

// Option values are taken as UTF-8.
QString Q(const std::string& text) { return QString::fromUtf8(text.c_str()); }

// What the window said: its message boxes and the errors that reached the error path. A list line the run
// could not stage ("Campo Inválido: ...") is a warning: the window goes on with the next line.
struct Said {
  est03::ui::RecordingMessageService boxes;
  std::vector<std::string> errors;
  static bool warning(const QString& text) { return text.startsWith(QString::fromUtf8("Campo Inválido: ")); }
  // Anything in the error list, or any message box that is not a "Campo Inválido: " warning,
  // counts as a refusal.
  bool refused() const {
    return !errors.empty() ||
           std::any_of(boxes.boxes.begin(), boxes.boxes.end(), [](const auto& box) { return !warning(box.text); });
  }
  // Warnings are printed here as well, so a run that succeeds still shows them.
  void print() const {
    for (const auto& box : boxes.boxes) std::cerr << box.text.toStdString() << '\n';
    for (const std::string& e : errors) std::cerr << e << '\n';
  }
};

// Stops the filling as soon as the window has refused something.
struct Refused {};

// Every step ends in check, so the first refusal the window shows stops the filling by throwing
// Refused, which Run catches before printing what was said.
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
  // An empty end of a period leaves the field's date as the window had it. Only a given day is
  // set.
  void date(est03::ui::DateEdit* field, std::optional<double> day) {
    enter(field);
    if (day) field->setDate(*day);
  }
  // Checked after the change, because ticking a box can run the window's handlers and raise a
  // message.
  void tick(QCheckBox* box, bool on) {
    box->setChecked(on);
    check();
  }
  // Passing nullptr makes the last field run its exit handling without entering a new one.
  void enter(QWidget* field) {
    w_.setActiveControl(field);
    check();
  }
  void check() {
    if (said_.refused()) throw Refused{};
  }

 private:
  TF_REstoqueGeral& w_;
  Said& said_;
};

// Fills the fields in the window's order with the company first. Each option that was not given
// leaves the window's default. The break is set only after all filter fields have been left, and
// the address options after it, because which address rows are shown depends on the break and the
// chamber.
void Fill(TF_REstoqueGeral& w, Options& o, Filler& f) {
  if (o.has("--empresa")) f.type(w.edt_empresa, o.values["--empresa"]);
  if (o.has("--almoxarifado")) f.type(w.Edt_Almoxarifado, o.values["--almoxarifado"]);
  if (o.has("--linha")) f.type(w.edLinha, o.values["--linha"]);
  if (o.has("--camara")) f.type(w.edCamara, o.values["--camara"]);
  if (o.has("--contrato")) f.type(w.edContrato, o.values["--contrato"]);
  if (o.has("--conservacao")) f.type(w.edtConservacao, o.values["--conservacao"]);
  if (o.has("--produto")) f.type(w.EdtProduto, o.values["--produto"]);
  if (o.has("--mix")) {
    // The mix box is ticked before the code is typed.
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
    // Each option box is ticked before its field is filled.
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
    // Parse has already made sure this splits into exactly two items.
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
  if (o.has("--lotes")) {
    // The row follows the company's parameters, set when the company field was left.
    f.enter(nullptr);
    if (w.pnlLote->isHidden())
      throw BadOption("--lotes: a janela não mostra a linha Lote Abate para esta empresa");
    f.type(w.memoLoteAbate, Split(o.values["--lotes"], ','));
  }
  if (o.flag("--disponiveis")) f.tick(w.chkListarSomenteCaixasDisponivel, true);
  if (o.has("--bloqueada")) {
    const std::string b = o.values["--bloqueada"];
    // The usage order maps to the items: listar 0, nao-listar 1, somente 2.
    w.grpbxProducaoBloqueada->setItemIndex(b == "listar" ? 0 : b == "nao-listar" ? 1 : 2);
  }
  f.enter(nullptr);
  w.cmbQuebra->setCurrentIndex(o.quebra);
  // Catches any message raised when the break changed.
  f.check();
  // The address rows the break and the chamber show.
  const bool endereco = !w.Pnl_CamaraEndereco->isHidden() && !w.Pnl_Endereco->isHidden();
  const bool estrutura = !w.Pnl_CamaraEndereco->isHidden() && !w.Pnl_EstruturaEndereco->isHidden();
  if (o.has("--endereco")) {
    if (!endereco) throw BadOption("--endereco precisa da quebra 14 e de uma câmara sem estrutura de endereço");
    f.type(w.Edt_Endereco, o.values["--endereco"]);
  }
  const std::pair<const char*, QLineEdit*> partes[] = {{"--rua", w.Edt_CamaraRua},
                                                       {"--coluna", w.Edt_CamaraColuna},
                                                       {"--nivel", w.Edt_CamaraNivel},
                                                       {"--apto", w.Edt_CamaraApto}};
  // Each part is checked and typed on its own, so any subset of the four may be given.
  for (auto [option, field] : partes) {
    if (!o.has(option)) continue;
    if (!estrutura)
      throw BadOption(std::string(option) + " precisa da quebra 14 e de uma câmara com estrutura de endereço");
    f.type(field, o.values[option]);
  }
  f.enter(nullptr);
  // Index 0 is Analítico. Without the flag the window keeps its own default.
  if (o.flag("--analitico")) w.rgTipoRelatorio->setItemIndex(0);
  if (o.has("--ordem")) w.rgOrdenacao->setItemIndex(o.values["--ordem"] == "codigo" ? 0 : 1);
  if (o.flag("--agrupar-enderecadas")) {
    // The report type was set just before this, so the box's enabled state already reflects
    // --analitico and the break.
    if (!w.chkAgruparEnderecadas->isEnabled())
      throw BadOption("--agrupar-enderecadas precisa de --analitico e de uma quebra diferente de 14");
    f.tick(w.chkAgruparEnderecadas, true);
  }
  // A final check after the radio groups and the last tick.
  f.check();
}

// The report of the run as PDF: the window's layout for the break and type, generated as the preview does.
// The file is written whole or not at all.
void WritePdf(TF_REstoqueGeral& w, est03::db::Query& main, const std::string& path) {
  // The report is built on the opened main query, so its pages hold the same rows the CSV output
  // would print.
  est03::report::Report& report = w.PrepareReport(main);
  const bool terminal = ::isatty(STDERR_FILENO) != 0;
  est03::report::GeneratePdf(
      report, QString::fromStdString(path),
      [terminal](const est03::report::Document& d) {
        if (terminal) std::cerr << "\rpágina " << d.pageCount() << std::flush;
        return true;
      },
      true);
  if (terminal) std::cerr << '\n';
}

// The run's report printed as "Imprime" prints it, without the dialog: one job on the queue. A queue that would
// not print is refused before the report is generated; one that refuses the job raises its reason.
bool PrintOnQueue(TF_REstoqueGeral& w, est03::db::Query& main, const std::string& queue) {
  // The queue is asked first, so a dead or refusing queue ends the run before any report is
  // prepared.
  if (std::optional<QString> refusal = est03::report::QueueRefusal(Q(queue))) {
    std::cerr << refusal->toStdString() << '\n';
    return false;
  }
  est03::report::Report& report = w.PrepareReport(main);
  // Printer output without the dialog, sent to the named queue; an empty name is used for the
  // default queue.
  report.deviceType = est03::report::DeviceType::Printer;
  report.showPrintDialog = false;
  report.printerName = Q(queue);
  report.print();
  return true;
}

// The rows as CSV on standard output; a failed write (a full disk, a closed pipe) is told with its reason.
void WriteCsv(est03::db::Query& main) {
  // The whole text is built in memory first, so nothing is written until the rows have been read
  // completely.
  std::ostringstream text;
  est03::tools::PrintCsv(main, text);
  const std::string csv = text.str();
  // Loops because write may take only part of the buffer. An interrupted call is retried. Since
  // Run ignores SIGPIPE, a closed pipe arrives here as an error with its reason rather than ending
  // the process.
  for (size_t done = 0; done < csv.size();) {
    const ssize_t n = ::write(STDOUT_FILENO, csv.data() + done, csv.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw std::runtime_error(QString::fromUtf8("Não foi possível gravar na saída padrão.\n%1.")
                                   .arg(est03::report::SystemReason(errno))
                                   .toStdString());
    done += static_cast<size_t>(n);
  }
}

// Holds standard error for the workbook writer, which reports its own failures there in English; the run tells
// them itself, once, in the window's words.
class QuietStandardError {
 public:
  // Keeps a copy of standard error and points the descriptor at /dev/null. If /dev/null cannot be
  // opened, standard error stays as it was.
  QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      ::dup2(null, STDERR_FILENO);
      ::close(null);
    }
  }
  // Restores standard error on scope exit, also during an exception, so the failure Run then
  // prints reaches the real standard error.
  ~QuietStandardError() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  // Negative when dup failed; the destructor then has nothing to restore.
  int saved_;
};

// A killed run removes its unfinished files before it ends as the signal says.
void EndOnSignal(int signal) {
  est03::report::RemoveUnfinishedFiles();
  // The default action is put back before the signal is raised again, so the process ends with the
  // signal's own status and not through this handler again.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// The database file must be a host database the report can read (its session's own tables are private to the
// connection); anything else is told in one sentence naming the file.
sqlite3* OpenHostDatabase(const std::string& path) {
  // Always throws. Its return type only lets each check be written as a return.
  auto refuse = [&](const QString& what) -> sqlite3* {
    throw std::runtime_error(QString::fromUtf8("O arquivo \"%1\" %2").arg(Q(path), what).toStdString());
  };
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return refuse(errno == ENOENT
                      ? QString::fromUtf8("não existe.")
                      : QString::fromUtf8("não pode ser aberto (%1).").arg(est03::report::SystemReason(errno)));
  if (S_ISDIR(st.st_mode)) return refuse(QString::fromUtf8("é uma pasta, não um banco de dados."));
  // An empty file is refused here, since SQLite would open it as a new empty database instead of
  // failing.
  if (st.st_size == 0) return refuse(QString::fromUtf8("está vazio: não é um banco de dados do sistema."));
  {
    std::ifstream in(path, std::ios::binary);
    char head[16] = {};
    if (!in) return refuse(QString::fromUtf8("não pode ser lido (%1).").arg(est03::report::SystemReason(EACCES)));
    in.read(head, sizeof head);
    // A file shorter than 16 bytes reads fewer bytes and so never matches the header.
    if (std::string(head, static_cast<size_t>(in.gcount())) != std::string("SQLite format 3\0", 16))
      return refuse(QString::fromUtf8("não é um banco de dados SQLite."));
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    const int error = sqlite3_system_errno(db);
    sqlite3_close(db);
    return refuse(
        QString::fromUtf8("não pode ser aberto (%1).").arg(est03::report::SystemReason(error ? error : EIO)));
  }
  // Lets the probe below wait up to ten seconds for another program's lock. Run sets this back to
  // zero once the session is open.
  sqlite3_busy_timeout(db, 10000);
  sqlite3_stmt* st2 = nullptr;
  int objects = -1;
  // The first real read of the file. When it fails, the extended error code below tells the causes
  // apart.
  if (sqlite3_prepare_v2(db,
                         "SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                         "('KOLVA_FIS.EMPRESA', 'KOLVA_VEN.LINHA', 'KOLVA_PCP.LOTE_ENTRADA')",
                         -1, &st2, nullptr) == SQLITE_OK &&
      sqlite3_step(st2) == SQLITE_ROW)
    objects = sqlite3_column_int(st2, 0);
  sqlite3_finalize(st2);
  const int code = sqlite3_extended_errcode(db);
  // The handle is closed on a failed probe before refuse throws. On success it stays open and is
  // returned.
  if (objects < 0) sqlite3_close(db);
  // Only the primary code in the low byte is compared, so extended forms of the same code match
  // too.
  if (objects < 0 && (code & 0xff) == SQLITE_NOTADB)
    return refuse(QString::fromUtf8("não é um banco de dados SQLite válido."));
  if (objects < 0 && ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED))
    return refuse(QString::fromUtf8("está bloqueado por outro programa."));
  // Any other failed probe is taken to be a folder that does not allow writing.
  if (objects < 0) {
    // A database in write-ahead-log mode is read through its shared-memory file beside it, which a reader
    // creates when it is missing.
    const std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
    return refuse(QString::fromUtf8("não pode ser lido: o banco de dados precisa criar seus arquivos de trabalho "
                                    "na pasta \"%1\", que não permite gravação.")
                      .arg(Q(folder.string())));
  }
  // The count is below 3 when any of the three tables is missing.
  if (objects < 3) {
    sqlite3_close(db);
    return refuse(
        QString::fromUtf8("é um banco de dados SQLite sem as tabelas do sistema (KOLVA_FIS.EMPRESA, "
                          "KOLVA_VEN.LINHA, KOLVA_PCP.LOTE_ENTRADA)."));
  }
  return db;
}

// Runs in this order: help, options, signal handling, database, session, toolkit, window, filling,
// Visualiza, output. Returns 0 only when the chosen output was written.
int Run(int argc, char** argv) {
  // --help is looked for before Parse, so it prints the usage even beside options Parse would
  // refuse.
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
      std::cout << kUsage;
      return 0;
    }
  }
  Options o = Parse(argc, argv);
  // Writes report their failures themselves: a closed pipe or a file size limit is an error, not an end.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // Ending on these signals first removes the unfinished output files.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, EndOnSignal);

  sqlite3* handle = OpenHostDatabase(o.db);
  // Declared before the application and the Database, so it is destroyed after them and the handle
  // outlives the connection that borrows it. It is closed on every return and throw from Run.
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> owned(handle, sqlite3_close);
  // The session company defaults to 1.
  const int company = o.has("--empresa-sessao") ? std::stoi(o.values["--empresa-sessao"]) : 1;
  const std::string user = o.has("--usuario") ? o.values["--usuario"] : est03::tools::LoginName();
  if (!est03::tools::OpenSession(handle, company, user))
    throw std::runtime_error("A sessão não pôde ser aberta no banco de dados.");
  // From here the module's driver waits for another program's lock itself, once: a busy timeout left on the
  // handle would make every locked read wait twice.
  sqlite3_busy_timeout(handle, 0);

  // Offscreen is used unless the caller chose a platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Standard error carries the window's messages only, not the toolkit's remarks about the platform.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Only critical and fatal messages are printed; debug, info and warning output is dropped.
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << text.toStdString() << '\n';
  });
  // The toolkit sees only the program name, never the report's own options.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  est03::db::Database database("Data_Base");
  database.attach(est03::db::AttachSqliteHandle(handle, est03::db::HostExtension()));
  Said said;
  // An exception that reaches the window's error path is recorded, which makes said.refused()
  // true.
  est03::ui::SetExceptionHandler([&said](QObject*, const std::exception& e) { said.errors.push_back(e.what()); });

  int status = 1;
  {
    TF_REstoqueGeral w;
    w.FormCreate();
    w.show();
    w.activateWindow();
    // Waits at most about one second (200 rounds of events with a 5 ms sleep) for the window to
    // become active. The run goes on even if it never does.
    for (int i = 0; i < 200 && !w.isActiveWindow(); ++i) {
      QCoreApplication::processEvents();
      QThread::msleep(5);
    }
    est03::db::Query* opened = nullptr;
    // Runs when Visualiza opens the report, keeping the main query. It stays null when the window
    // refused or the break opened no query.
    w.EventoVisualizaFilho = [&w, &opened](QObject*) { opened = w.openMainQuery(); };
    try {
      Filler filler(w, said);
      // Catches messages the window showed while it was being created, before any field is
      // touched.
      filler.check();
      Fill(w, o, filler);
      // Clicking goes through the window's own checks, which may refuse the run instead of opening
      // the query.
      w.B_Visualiza->click();
    } catch (const Refused&) {
    }
    said.print();
    if (said.refused()) {
    } else if (!opened) {
      std::cerr << "est03-report: a quebra " << o.quebra << " não tem relatório\n";
    } else {
      try {
        bool written = true;
        if (!o.xlsx.empty()) {
          // Standard error is quiet only for this block, and restored before the catch below
          // prints.
          QuietStandardError quiet;
          est03::ui::WriteQueryWorkbook(*opened, Q(o.xlsx), 2, true);
        } else if (!o.planilha.empty()) {
          QuietStandardError quiet;
          est03::ui::WriteReportWorkbook(w.PrepareReport(*opened), Q(o.planilha), w.BoxListSheet(), true);
        } else if (!o.pdf.empty()) {
          WritePdf(w, *opened, o.pdf);
        } else if (o.imprimir) {
          // A refused queue has already been told and gives status 1.
          written = PrintOnQueue(w, *opened, *o.imprimir);
        } else {
          WriteCsv(*opened);
        }
        status = written ? 0 : 1;
      } catch (const std::exception& e) {
        // The output failure is printed and status stays 1.
        std::cerr << e.what() << '\n';
      }
    }
  }
  // The handler holds said by reference, so it is cleared before Run returns and said goes out of
  // scope.
  est03::ui::ClearExceptionHandler();
  return status;
}

}  // namespace

// Both kinds of failure exit with 1. Only a BadOption adds the hint to run --help.
int main(int argc, char** argv) {
  if (est03::tools::AnswerProgramInfo(argc, argv, "est03-report")) return 0;
  try {
    return Run(argc, argv);
  } catch (const BadOption& e) {
    std::cerr << "est03-report: " << e.what() << "\n(est03-report --help lista as opções)\n";
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
  }
  return 1;
}
