// The demo plant's contents. Reference data (companies, warehouses, chambers, products, slaughter
// nomenclatures...) is fixed; the daily movement (boxes, slaughter lots, planning tables, separation lots,
// receptions, returns) is drawn from a seeded generator, day by day from 200 days ago to the reference day.
// Every draw depends only on the seed and on the age in days, never on the calendar, so that another reference
// day moves the dates and nothing else.
#include "tools/demo_db/demo_plant.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/datetime.h"
#include "db/errors.h"
#include "db/hostdb/host_schema.h"
#include "tools/demo_db/logo_bmp.h"

namespace est03::demo {
namespace {

constexpr int kDays = 201;  // ages 0 (the reference day) to 200

// splitmix64: small, fast and the same on every platform (the standard distributions are not).
class Random {
 public:
  // The seed is mixed with a constant before use, so the same seed always replays the same stream.
  explicit Random(uint64_t seed) : state_(seed ^ 0x5DEECE66DULL) {}
  // Each call adds a fixed increment to the state and scrambles a copy of it. The n-th value
  // therefore depends only on the seed and n, so adding, removing or reordering a draw anywhere
  // shifts every later row.
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Inclusive range by modulo, and hi must be at least lo. For example, between(5, 22) is 5 +
  // next() % 18, which gives 5 to 22.
  int64_t between(int64_t lo, int64_t hi) {
    return lo + static_cast<int64_t>(next() % static_cast<uint64_t>(hi - lo + 1));
  }
  // Keeps the top 53 bits of a draw and scales them by 2^-53, which gives a double in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  double real(double lo, double hi) { return lo + (hi - lo) * unit(); }
  // True with probability p. Every call uses up one draw, whatever p is.
  bool chance(double p) { return unit() < p; }
  // An index drawn with the given weights.
  size_t weighted(std::initializer_list<double> weights) {
    // Weights need not add up to 1. With {55, 20, 15, 10} the total is 100; if x is 60, it passes
    // 55, leaves 5 < 20, and returns index 1. The final return covers rounding that leaves x at or
    // past the last weight.
    double total = 0;
    for (double w : weights) total += w;
    double x = unit() * total;
    size_t i = 0;
    for (double w : weights) {
      if (x < w) return i;
      x -= w;
      ++i;
    }
    return weights.size() - 1;
  }
  template <class T>
  const T& pick(const std::vector<T>& items) {
    // Uniform over the vector. The vector must not be empty, because the range would then be 0 to
    // -1.
    return items[static_cast<size_t>(between(0, static_cast<int64_t>(items.size()) - 1))];
  }

 private:
  uint64_t state_;
};

// Wraps raw bytes so that Insert binds them as a BLOB instead of as text.
struct Blob {
  std::string bytes;
};

// One prepared INSERT, reused for every row of its table.
class Insert {
 public:
  // Builds INSERT INTO "table" (a, b) VALUES (?1, ?2), with parameters numbered in column order,
  // and prepares it as persistent because it is stepped once per row. The quotes make a dotted
  // name such as KOLVA_FIS.EMPRESA one table name rather than schema and table.
  Insert(sqlite3* db, std::string_view table, std::initializer_list<std::string_view> columns)
      : db_(db), columns_(static_cast<int>(columns.size())) {
    std::string sql = "INSERT INTO \"" + std::string(table) + "\" (";
    std::string values;
    int i = 0;
    for (std::string_view c : columns) {
      sql += (i ? ", " : "") + std::string(c);
      values += (i ? ", ?" : "?") + std::to_string(i + 1);
      ++i;
    }
    sql += ") VALUES (" + values + ")";
    // A failed prepare throws with the SQL text appended, so a misspelled table or column shows
    // which statement it came from.
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr) != SQLITE_OK)
      throw DatabaseError(sqlite3_errmsg(db) + (" in " + sql));
  }
  // Finalizes its statement. Copying is deleted so that two objects never finalize the same
  // handle.
  ~Insert() { sqlite3_finalize(st_); }
  Insert(const Insert&) = delete;
  Insert& operator=(const Insert&) = delete;

  template <class... A>
  void row(const A&... values) {
    static_assert(sizeof...(A) > 0);
    // Each call must give exactly one value per column. Because each call then rebinds every
    // parameter, no value bound for the previous row can leak into this one, even though reset
    // keeps bindings.
    if (static_cast<int>(sizeof...(A)) != columns_) throw DatabaseError("demo plant: wrong number of values");
    int i = 0;
    (bind(++i, values), ...);
    // The error message is copied before the reset, so the exception carries the step's own error.
    // The statement is reset either way so it can be stepped again.
    if (sqlite3_step(st_) != SQLITE_DONE) {
      std::string message = sqlite3_errmsg(db_);
      sqlite3_reset(st_);
      throw DatabaseError(message);
    }
    // Readies the statement for the next row. The bindings stay in place until the next row()
    // overwrites all of them.
    sqlite3_reset(st_);
    ++rows_;
  }
  int64_t rows() const { return rows_; }

 private:
  // Integers of any width are stored as 64-bit integers. A bool is stored as 1 or 0.
  void bind(int i, int v) { sqlite3_bind_int64(st_, i, v); }
  void bind(int i, long v) { sqlite3_bind_int64(st_, i, v); }
  void bind(int i, long long v) { sqlite3_bind_int64(st_, i, v); }
  void bind(int i, bool v) { sqlite3_bind_int(st_, i, v ? 1 : 0); }
  void bind(int i, double v) { sqlite3_bind_double(st_, i, v); }
  // Passing std::nullopt directly stores NULL, as in the parameter rows of companies().
  void bind(int i, std::nullopt_t) { sqlite3_bind_null(st_, i); }
  // A null pointer and an empty string both store NULL, not ''. For example, the foreign
  // customers' empty documento and destination 4's null lot format both become NULL.
  // SQLITE_TRANSIENT makes SQLite copy the text, so temporaries may die after the call.
  void bind(int i, const char* v) {
    if (v && *v)
      sqlite3_bind_text(st_, i, v, -1, SQLITE_TRANSIENT);
    else
      sqlite3_bind_null(st_, i);
  }
  // Goes through the char* overload, so an empty std::string is NULL as well.
  void bind(int i, const std::string& v) { bind(i, v.c_str()); }
  // The length is passed explicitly, so zero bytes inside the bitmap are kept; the bytes are
  // copied too.
  void bind(int i, const Blob& v) {
    sqlite3_bind_blob(st_, i, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT);
  }
  // An empty optional stores NULL; otherwise the held value takes its own overload. An
  // optional<std::string> holding "" therefore still stores NULL.
  template <class T>
  void bind(int i, const std::optional<T>& v) {
    if (v)
      bind(i, *v);
    else
      sqlite3_bind_null(st_, i);
  }

  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
  // The column count given at construction; each row() is checked against it.
  int columns_;
  int64_t rows_ = 0;
};

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    throw DatabaseError(message);
  }
}

// ---- reference data ------------------------------------------------------------------------------------------

struct Company {
  // The code is also the 1-based position in kCompanies. box() reads kCompanies[company - 1] and
  // parties() reads perCompany[code - 1].
  int code;
  const char* razaoSocial;
  const char* fantasia;
  const char* cnpj;
  const char* cidade;
  const char* uf;
  uint32_t logoColor;  // 0: no logo
  const char* initials;
  bool producer;  // slaughters and produces; the others only receive and redistribute
};

// Entries must stay in code order from 1 because of that indexing. Companies 1 and 2 are
// producers; 3 and 4 only receive.
constexpr Company kCompanies[] = {
    {1, "FRIGORÍFICO BOI FORTE LTDA", "BOI FORTE", "12.345.678/0001-90", "ARAGUAÍNA", "TO", 0xB22222, "BF", true},
    {2, "FRIGORÍFICO VALE VERDE S.A.", "VALE VERDE", "23.456.789/0001-01", "BARRETOS", "SP", 0x2E7D32, "VV", true},
    {3, "CARNES SERRA AZUL DISTRIBUIDORA LTDA", "SERRA AZUL", "34.567.890/0001-12", "CAMPO GRANDE", "MS", 0, "",
     false},
    {4, "ENTREPOSTO CENTRO-OESTE LTDA", "CENTRO-OESTE", "45.678.901/0001-23", "CUIABÁ", "MT", 0x1565C0, "CO",
     false},
};

struct Warehouse {
  int code;
  int company;
  const char* nome;
  bool ativo;
  int sif;
  double share;  // of the boxes
};

// The shares add up to 100 and weight PickWarehouse. Warehouse 13 has share 0, so it is never
// drawn. carcasses() picks kWarehouses[0] and kWarehouses[4], the two warehouses that have a
// tendal chamber.
constexpr Warehouse kWarehouses[] = {
    {10, 1, "CÂMARAS FRIAS - MATRIZ", true, 1234, 38},
    {11, 1, "EXPEDIÇÃO - MATRIZ", true, 1234, 10},
    {12, 1, "GRAXARIA", true, 2583, 5},
    {13, 1, "ALMOXARIFADO DESATIVADO", false, 1234, 0},
    {20, 2, "ESTOQUE CENTRAL VALE VERDE", true, 4507, 25},
    {21, 2, "ENTREPOSTO DE BARRETOS", true, 4507, 7},
    {30, 3, "DEPÓSITO SERRA AZUL", true, 0, 10},
    {40, 4, "DEPÓSITO CENTRO-OESTE", true, 0, 5},
};
// Establishment numbers of the plants whose boxes the distributors receive.
const std::vector<int> kOriginSifs = {1234, 2583, 4507, 8801};

// The warehouse whose shipped or cancelled boxes sometimes lack their exit date: the base-date filter is
// refused there (and for all warehouses together), and allowed in the others.
constexpr int kWarehouseWithUnrecordedExits = 21;

struct Chamber {
  int id;
  int code;
  int numero;
  const char* descricao;
  int warehouse;
  bool notForSale;
  bool structured;  // addresses described as chamber-street-column-level-slot
  bool tendal;      // where the carcasses of kind 'G' hang
  int minTemperature;
  int maxTemperature;
};

// The chambers sit in warehouses 10, 11, 20 and 30 only. Boxes drawn for warehouses 12, 21 and 40
// therefore never get a chamber, address or pallet.
constexpr Chamber kChambers[] = {
    {1, 101, 1, "CÂMARA DE RESFRIAMENTO 01", 10, false, true, false, 0, 4},
    {2, 102, 2, "CÂMARA DE RESFRIAMENTO 02", 10, false, false, false, 0, 4},
    {3, 103, 3, "TÚNEL DE CONGELAMENTO", 10, false, true, false, -35, -25},
    {4, 104, 4, "CÂMARA DE SEQUESTRO", 10, true, false, false, -2, 2},
    {5, 105, 5, "TENDAL - CÂMARA DE MATURAÇÃO", 10, false, false, true, 0, 2},
    {6, 111, 1, "CÂMARA DE ESTOCAGEM DE CONGELADOS", 11, false, true, false, -25, -18},
    {7, 201, 1, "CÂMARA FRIA 01", 20, false, true, false, -25, -18},
    {8, 202, 2, "CÂMARA FRIA 02", 20, false, false, false, 0, 4},
    {9, 203, 3, "TENDAL VALE VERDE", 20, false, false, true, 0, 2},
    {10, 301, 1, "CÂMARA ÚNICA SERRA AZUL", 30, false, false, false, -20, 4},
};

// Street, column, level and slot counts of a structured chamber, and where each part stands in the address
// description "CC-RR-LL-N-AA" (chamber, street, column, level, slot).
constexpr int kStreets = 4, kColumns = 6, kLevels = 4, kSlots = 2;

// The addresses of each chamber that is neither structured nor tendal. The entry containing
// INATIVO is stored inactive and kept out of the usable list.
const char* const kFreeAddresses[] = {
    "PORTA DE ENTRADA",           "CORREDOR A - LADO ESQUERDO", "CORREDOR A - LADO DIREITO",
    "CORREDOR B - LADO ESQUERDO", "CORREDOR B - LADO DIREITO",  "FUNDO DA CÂMARA",
    "ÁREA DE PALETIZAÇÃO",        "ÁREA DE DESCARTE (INATIVO)",
};

struct Line {
  int sequencial;
  const char* codigo;
  const char* descricao;
  bool ativo;
};

constexpr Line kLines[] = {
    {1, "10", "CORTES BOVINOS RESFRIADOS", true},   {2, "20", "CORTES BOVINOS CONGELADOS", true},
    {3, "30", "CARCAÇAS E QUARTOS - TENDAL", true}, {4, "40", "MIÚDOS BOVINOS", true},
    {5, "50", "SUBPRODUTOS E GRAXARIA", true},      {6, "60", "EXPORTAÇÃO", true},
    {7, "70", "LINHA DESATIVADA", false},
};

// The ids are the position plus 1, and catalogue() writes exactly these four. Products refer to
// them as conservation 1 to 4.
constexpr const char* kConservationTypes[] = {"RESFRIADO", "CONGELADO", "TEMPERATURA AMBIENTE", "SALGADO"};

struct Family {
  int code;
  const char* nome;
};
constexpr Family kFamilies[] = {{1, "CARNE BOVINA"}, {2, "MIÚDOS BOVINOS"}, {3, "SUBPRODUTOS"}};

struct Group {
  int family;
  int code;
  const char* nome;
};
// A group is identified by its family together with its code, so code 1 occurs once in each
// family.
constexpr Group kGroups[] = {
    {1, 1, "CORTES DO TRASEIRO"}, {1, 2, "CORTES DO DIANTEIRO"}, {1, 3, "CARCAÇAS E QUARTOS"},
    {2, 1, "VÍSCERAS VERMELHAS"}, {2, 2, "VÍSCERAS BRANCAS"},    {3, 1, "GRAXARIA"},
    {3, 2, "COUROS E PELES"},
};

struct Product {
  int sequencial;
  const char* codigo;  // digits only, as the host keeps them (one with a leading zero, one longer)
  const char* descricao;
  int line;
  int conservation;
  const char* classe;  // CCO Tendal, CSO Desossa, MIU Miúdos, SUB Sub-Produto
  double weight;       // typical box weight, kg
  int shelfDays;
  int family;
  int group;
  // Inactive products are stored in both product tables but are left out of the lists that boxes
  // are drawn from.
  bool ativo = true;
};

// The class decides which draw list a product joins in catalogue(). The material code is 50000
// plus the sequential number.
const Product kProducts[] = {
    {101, "1001", "PICANHA BOVINA RESFRIADA", 1, 1, "CSO", 18, 45, 1, 1},
    {102, "1002", "ALCATRA COMPLETA RESFRIADA", 1, 1, "CSO", 22, 45, 1, 1},
    {103, "1003", "CONTRAFILÉ BOVINO RESFRIADO", 1, 1, "CSO", 25, 45, 1, 1},
    {104, "1004", "FILÉ MIGNON BOVINO RESFRIADO", 1, 1, "CSO", 15, 45, 1, 1},
    {105, "1005", "COXÃO MOLE BOVINO RESFRIADO", 1, 1, "CSO", 26, 45, 1, 1},
    {106, "1006", "COXÃO DURO BOVINO RESFRIADO", 1, 1, "CSO", 26, 45, 1, 1},
    {107, "1007", "PATINHO BOVINO RESFRIADO", 1, 1, "CSO", 24, 45, 1, 1},
    {108, "1008", "MAMINHA BOVINA RESFRIADA", 1, 1, "CSO", 16, 45, 1, 1},
    {109, "1009", "FRALDINHA BOVINA RESFRIADA", 1, 1, "CSO", 15, 45, 1, 1},
    {110, "1010", "CUPIM BOVINO RESFRIADO", 1, 1, "CSO", 18, 45, 1, 2},
    {111, "1011", "ACÉM BOVINO RESFRIADO", 1, 1, "CSO", 27, 45, 1, 2},
    {112, "1012", "PALETA BOVINA RESFRIADA", 1, 1, "CSO", 27, 45, 1, 2},
    {113, "1013", "MÚSCULO BOVINO RESFRIADO", 1, 1, "CSO", 24, 45, 1, 2},
    {114, "1014", "COSTELA BOVINA RESFRIADA", 1, 1, "CSO", 28, 30, 1, 2},
    {115, "10015", "PICANHA BOVINA PORCIONADA 1,2 KG", 1, 1, "CSO", 12, 30, 1, 1},
    {116, "2001", "CONTRAFILÉ BOVINO CONGELADO", 2, 2, "CSO", 25, 540, 1, 1},
    {117, "2002", "LAGARTO BOVINO CONGELADO", 2, 2, "CSO", 24, 540, 1, 1},
    {118, "2003", "CARNE MOÍDA BOVINA CONGELADA", 2, 2, "CSO", 20, 365, 1, 2},
    {119, "2004", "ACÉM BOVINO CONGELADO", 2, 2, "CSO", 27, 540, 1, 2},
    {120, "2005", "PEITO BOVINO CONGELADO", 2, 2, "CSO", 26, 540, 1, 2},
    {121, "2006", "CAPA DE FILÉ BOVINA CONGELADA", 2, 2, "CSO", 22, 540, 1, 1},
    {122, "2007", "MÚSCULO TRASEIRO CONGELADO", 2, 2, "CSO", 24, 540, 1, 1},
    {123, "6001", "STRIPLOIN CONGELADO EXPORTAÇÃO", 6, 2, "CSO", 25, 720, 1, 1},
    {124, "6002", "CHUCK ROLL CONGELADO EXPORTAÇÃO", 6, 2, "CSO", 27, 720, 1, 2},
    {125, "6003", "TOPSIDE CONGELADO EXPORTAÇÃO", 6, 2, "CSO", 26, 720, 1, 1},
    {126, "3001", "QUARTO TRASEIRO BOVINO", 3, 1, "CCO", 95, 12, 1, 3},
    {127, "3002", "QUARTO DIANTEIRO BOVINO", 3, 1, "CCO", 85, 12, 1, 3},
    {128, "3003", "PONTA DE AGULHA BOVINA", 3, 1, "CCO", 45, 12, 1, 3},
    {129, "3004", "TRASEIRO SERROTE BOVINO", 3, 1, "CCO", 78, 12, 1, 3},
    {130, "3005", "MEIA CARCAÇA BOVINA", 3, 1, "CCO", 130, 10, 1, 3},
    {131, "4001", "FÍGADO BOVINO CONGELADO", 4, 2, "MIU", 18, 365, 2, 1},
    {132, "4002", "CORAÇÃO BOVINO CONGELADO", 4, 2, "MIU", 15, 365, 2, 1},
    {133, "4003", "LÍNGUA BOVINA CONGELADA", 4, 2, "MIU", 16, 365, 2, 1},
    {134, "4004", "RABO BOVINO CONGELADO", 4, 2, "MIU", 14, 365, 2, 1},
    {135, "4005", "RIM BOVINO CONGELADO", 4, 2, "MIU", 15, 365, 2, 1},
    {136, "4006", "BUCHO BOVINO COZIDO CONGELADO", 4, 2, "MIU", 18, 365, 2, 2},
    {137, "4007", "MOCOTÓ BOVINO RESFRIADO", 4, 1, "MIU", 20, 10, 2, 2},
    {138, "4008", "TRIPA BOVINA SALGADA", 4, 4, "MIU", 25, 180, 2, 2},
    {139, "5001", "SEBO BOVINO INDUSTRIAL", 5, 3, "SUB", 40, 180, 3, 1},
    {140, "5002", "FARINHA DE CARNE E OSSO", 5, 3, "SUB", 50, 180, 3, 1},
    {141, "5003", "FARINHA DE SANGUE", 5, 3, "SUB", 50, 180, 3, 1},
    {142, "5004", "COURO BOVINO SALGADO", 5, 4, "SUB", 35, 120, 3, 2},
    {143, "5005", "BILE BOVINA", 5, 1, "SUB", 20, 15, 3, 1},
    {144, "0501", "OSSO BOVINO SERRADO", 5, 2, "SUB", 30, 365, 3, 1},
    {145, "1099", "CHARQUE BOVINO (DESCONTINUADO)", 1, 4, "CSO", 20, 180, 1, 2, false},
};

struct Mix {
  int id;
  const char* descricao;
  int company;  // 0: every company
  std::vector<const char*> productCodes;
};

// Items are matched by code text, so "10015" adds product 115. Mix 4 gets its header row and no
// items.
const Mix kMixes[] = {
    {1, "MIX CHURRASCO", 1, {"1001", "1008", "1009", "1010", "1014"}},
    {2, "MIX CORTES NOBRES", 0, {"1001", "1002", "1003", "1004", "10015"}},
    {3, "MIX MIÚDOS EXPORTAÇÃO", 2, {"4001", "4002", "4003", "4004"}},
    {4, "MIX FESTAS (SEM ITENS)", 0, {}},
};

struct Especie {
  const char* codigo;
  const char* descricao;
  const char* tipo;
};
// box() draws only PRO, DEV, REC, TRA and REP; AJU and VEN are written to the catalogue alone.
constexpr Especie kEspecies[] = {
    {"PRO", "PRODUÇÃO", "E"},
    {"REC", "RECEPÇÃO DE PRODUTO DE TERCEIROS", "E"},
    {"DEV", "DEVOLUÇÃO DE CLIENTE", "E"},
    {"TRA", "TRANSFERÊNCIA ENTRE ALMOXARIFADOS", "E"},
    {"REP", "REPROCESSO", "E"},
    {"AJU", "AJUSTE DE INVENTÁRIO", "E"},
    {"VEN", "VENDA", "S"},
};

struct Entity {
  int id;
  const char* nome;
  const char* documento;
  const char* cidade;
  const char* uf;
};
// Cattle sellers (1-4), product suppliers (5-7) and the customers' entities (11-22).
constexpr Entity kEntities[] = {
    {1, "AGROPECUÁRIA SANTA FÉ LTDA", "11.222.333/0001-44", "GURUPI", "TO"},
    {2, "FAZENDA BOA ESPERANÇA", "22.333.444/0001-55", "ARAGUAÍNA", "TO"},
    {3, "JOSÉ CARLOS DE OLIVEIRA", "123.456.789-09", "COLINAS DO TOCANTINS", "TO"},
    {4, "COOPERATIVA PECUÁRIA DO ARAGUAIA", "33.444.555/0001-66", "REDENÇÃO", "PA"},
    {5, "FRIGORÍFICO PARCEIRO SUL LTDA", "44.555.666/0001-77", "PELOTAS", "RS"},
    {6, "COMERCIAL DE CARNES PANTANAL LTDA", "55.666.777/0001-88", "CORUMBÁ", "MS"},
    {7, "IMPORTADORA CARNES DO PRATA S.A.", "66.777.888/0001-99", "URUGUAIANA", "RS"},
    {11, "SUPERMERCADOS BOM PREÇO LTDA", "01.111.111/0001-11", "PALMAS", "TO"},
    {12, "REDE ECONOMIA DE SUPERMERCADOS S.A.", "02.222.222/0001-22", "GOIÂNIA", "GO"},
    {13, "CASA DE CARNES PRIMOR LTDA", "03.333.333/0001-33", "SÃO PAULO", "SP"},
    {14, "CHURRASCARIA GAÚCHA LTDA", "04.444.444/0001-44", "BRASÍLIA", "DF"},
    {15, "ATACADÃO DISTRIBUIDOR CENTRAL LTDA", "05.555.555/0001-55", "CAMPINAS", "SP"},
    {16, "RESTAURANTE SABOR MINEIRO LTDA", "06.666.666/0001-66", "BELO HORIZONTE", "MG"},
    {17, "HIPERMERCADO PRAÇA NOVA S.A.", "07.777.777/0001-77", "RIBEIRÃO PRETO", "SP"},
    {18, "BOUTIQUE DE CARNES NOBRE CORTE LTDA", "08.888.888/0001-88", "CURITIBA", "PR"},
    {19, "MERCADO MUNICIPAL BOX 12 LTDA", "09.999.999/0001-99", "CAMPO GRANDE", "MS"},
    {20, "COZINHA INDUSTRIAL ALIMENTA BEM LTDA", "10.101.010/0001-10", "CUIABÁ", "MT"},
    {21, "SHANGHAI MEAT TRADING CO. LTD", "", "XANGAI", "EX"},
    {22, "AL-RAHMA FOODS LLC", "", "DUBAI", "EX"},
};
// Entity ids; purchase orders pick a seller from here and receptions pick a supplier from
// kSuppliers.
const std::vector<int> kCattleSellers = {1, 2, 3, 4};
const std::vector<int> kSuppliers = {5, 6, 7};
// Customers are the twelve entities 11 to 22. parties() numbers them as customers 1001 to 1012.
constexpr int kFirstCustomerEntity = 11, kCustomers = 12;

struct Destination {
  int id;
  const char* descricao;
  const char* formatacao;
};
constexpr Destination kDestinations[] = {
    {1, "MERCADO INTERNO", "DDMMAA-SSS"},
    {2, "EXPORTAÇÃO CHINA", "\"CN\"AAMMDD-PPPPP-SS"},
    {3, "UNIÃO EUROPEIA - COTA HILTON", "\"UE\"DD.MM.AAAA/SSS"},
    {4, "EXPORTAÇÃO ORIENTE MÉDIO - HALAL", nullptr},
};

struct Nomenclature {
  int id;
  int codigo;
  const char* nome;
  int line;
};
constexpr Nomenclature kNomenclatures[] = {
    {1, 1, "BOI", 1},
    {2, 2, "VACA", 1},
    {3, 3, "NOVILHO PRECOCE", 1},
    {4, 4, "NOVILHA", 1},
    {5, 5, "TOURO", 1},
    {6, 10, "BOI EXPORTAÇÃO CHINA", 2},
    {7, 11, "BOI COTA HILTON", 2},
    {8, 12, "VACA EXPORTAÇÃO", 2},
};
// The ids are the position plus 1, so 1 and 2 are the values stored as ID_LINHA_ABATE.
constexpr const char* kSlaughterLines[] = {"LINHA 1 - MERCADO INTERNO", "LINHA 2 - EXPORTAÇÃO"};
// The last quality has the one-blank description the classification report prints as not identified.
constexpr const char* kQualities[] = {"PADRÃO EXPORTAÇÃO", "PADRÃO MERCADO INTERNO", "CARCAÇA LEVE",
                                      "DESCLASSIFICADA", " "};

// ---- the plant ----------------------------------------------------------------------------------------------

int64_t Key(int64_t a, int64_t b) { return a * 1000003 + b; }

// Rounds at the given number of decimals. Round(123.45, 1) scales to 1234.5, rounds that to 1235,
// and divides back to 123.5.
double Round(double v, int decimals) {
  double scale = std::pow(10.0, decimals);
  return std::round(v * scale) / scale;
}

// Holds the generator, the prepared inserts, and the id counters and lookup maps that link a day's
// rows to each other. One Plant fills one database through one call to generate().
class Plant {
 public:
  Plant(sqlite3* db, const PlantOptions& options)
      : db_(db), rng_(options.seed), today_(options.today), boxes_(options.boxes) {}

  // The order of steps is fixed. Reference tables come first, then the days from oldest to newest,
  // then the carcasses, all drawing from the single rng_. Changing this order changes every drawn
  // row for the same seed.
  PlantSummary generate() {
    companies();
    places();
    catalogue();
    parties();
    session();
    // Age 200 runs first, so when a box looks for the previous day's slaughter, it has already
    // been written.
    for (int age = kDays - 1; age >= 0; --age) movement(age);
    carcasses();
    return summary_;
  }

 private:
  // The day number of an age: with today_ equal to D, age 3 gives D - 3.
  double day(int age) const { return today_ - age; }
  // A time of the working day. Each draw is its own statement: the order in which a call's arguments are
  // evaluated is unspecified, and the draws must come in a fixed order.
  double timeOfDay() {
    int hour = static_cast<int>(rng_.between(5, 22));
    int minute = static_cast<int>(rng_.between(0, 59));
    int second = static_cast<int>(rng_.between(0, 59));
    return EncodeTime(hour, minute, second);
  }

  void companies() {
    Insert empresa(
        db_, "KOLVA_FIS.EMPRESA",
        {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA", "CNPJ", "CIDADE", "UF", "LOGOTIPO", "ATIVO"});
    for (const Company& c : kCompanies) {
      std::optional<Blob> logo;
      // Only companies with a logo colour get a bitmap. Company 3 has colour 0, so its LOGOTIPO is
      // NULL.
      if (c.logoColor) logo = Blob{DrawLogoBmp(c.logoColor, c.initials)};
      empresa.row(c.code, c.razaoSocial, c.fantasia, c.cnpj, c.cidade, c.uf, logo, 1);
      ++summary_.companies;
    }
    // Company 4 has no parameter rows: its default warehouse is none and its lot row hidden.
    Insert ven(db_, "KOLVA_VEN.PARAMETROS", {"CODIGO_EMPRESA", "ALMOXARIFADO_PADRAO", "DIAS_BLOQUEIO_VALIDADE"});
    ven.row(1, 10, 5);
    ven.row(2, 20, 5);
    // Company 3 has a row but no lock days.
    ven.row(3, 30, std::nullopt);
    Insert pcp(db_, "KOLVA_PCP.PARAMETROS",
               {"CODIGO_EMPRESA", "IMPRIME_LOTE_ABATE_TESTEIRA", "MASCARA_RASTREABILIDADE"});
    pcp.row(1, 1, "99-999-9999-999999");
    pcp.row(2, 0, "999.999.999.999.999");
    // Company 3 has a PCP row whose two values are both NULL.
    pcp.row(3, std::nullopt, std::nullopt);
    // The user OPERADOR sees two companies; every other user sees all of them.
    Insert permissao(db_, "KOLVA.USUARIO_EMPRESA", {"USUARIO", "CODIGO_EMPRESA"});
    permissao.row("OPERADOR", 1);
    permissao.row("OPERADOR", 2);
  }

  void places() {
    Insert almox(db_, "KOLVA_MAT.ALMOXARIFADO", {"CODIGO_ALMOXARIFADO", "CODIGO_EMPRESA", "NOME", "ATIVO"});
    for (const Warehouse& w : kWarehouses) {
      almox.row(w.code, w.company, w.nome, w.ativo);
      ++summary_.warehouses;
    }
    Insert camara(db_, "KOLVA_MAT.CAMARA",
                  {"ID_CAMARA", "CODIGO_CAMARA", "NUMERO_CAMARA", "DESCRICAO", "CODIGO_ALMOXARIFADO",
                   "NAO_DISPONIVEL_VENDA", "POSICAO_CAMARA", "TAMANHO_CAMARA", "POSICAO_RUA", "TAMANHO_RUA",
                   "POSICAO_COLUNA", "TAMANHO_COLUNA", "POSICAO_NIVEL", "TAMANHO_NIVEL", "POSICAO_APTO",
                   "TAMANHO_APTO", "TEMPERATURA_MINIMA", "TEMPERATURA_MAXIMA", "ATIVO"});
    Insert endereco(db_, "KOLVA_MAT.ENDERECO_ALMOXARIFADO",
                    {"ID_ENDERECO_ALMOXARIFADO", "ID_CAMARA", "CODIGO_ALMOXARIFADO", "BUSCA", "DESCRICAO",
                     "CAPACIDADE_CAIXAS", "ATIVO"});
    int64_t nextAddress = 1;
    for (const Chamber& c : kChambers) {
      // The position and size columns exist only for structured chambers; the others get NULL in
      // all ten. Read against "CC-RR-LL-N-AA", the pairs are chamber at 1 for 2, street at 4 for
      // 2, column at 7 for 2, level at 10 for 1, and slot at 12 for 2.
      auto part = [&](int v) { return c.structured ? std::optional<int>(v) : std::nullopt; };
      camara.row(c.id, c.code, c.numero, c.descricao, c.warehouse,
                 c.notForSale ? std::optional<int>(1) : std::nullopt, part(1), part(2), part(4), part(2), part(7),
                 part(2), part(10), part(1), part(12), part(2), c.minTemperature, c.maxTemperature, 1);
      ++summary_.chambers;
      // operator[] creates the chamber's list even when it stays empty, as it does for tendal
      // chambers.
      std::vector<int64_t>& usable = addresses_[c.id];
      // BUSCA counts up from the chamber code times 1000, so chamber 101's first address gets
      // 101001.
      int busca = c.code * 1000;
      // 4 × 6 × 4 × 2 gives 192 addresses per structured chamber, each holding 48 boxes. For
      // example, chamber 3, street 2, column 5, level 1, slot 2 is written "03-02-05-1-02".
      if (c.structured) {
        for (int r = 1; r <= kStreets; ++r)
          for (int col = 1; col <= kColumns; ++col)
            for (int n = 1; n <= kLevels; ++n)
              for (int a = 1; a <= kSlots; ++a) {
                char text[32];
                std::snprintf(text, sizeof text, "%02d-%02d-%02d-%d-%02d", c.numero, r, col, n, a);
                endereco.row(nextAddress, c.id, c.warehouse, ++busca, text, 48, 1);
                usable.push_back(nextAddress++);
              }
      } else if (!c.tendal) {
        for (const char* text : kFreeAddresses) {
          bool ativo = std::string_view(text).find("INATIVO") == std::string_view::npos;
          endereco.row(nextAddress, c.id, c.warehouse, ++busca, text, 120, ativo);
          if (ativo) usable.push_back(nextAddress);
          ++nextAddress;
        }
      }
      // Address ids run from 1 with no gaps, so the last id issued is also the count.
      summary_.addresses = static_cast<int>(nextAddress - 1);
    }
  }

  void catalogue() {
    Insert linha(db_, "KOLVA_VEN.LINHA", {"SEQUENCIAL_LINHA", "CODIGO_LINHA", "DESCRICAO", "ATIVO"});
    for (const Line& l : kLines) linha.row(l.sequencial, l.codigo, l.descricao, l.ativo);
    Insert conservacao(db_, "KOLVA_VEN.TIPO_CONSERVACAO", {"ID_TIPO_CONSERVACAO", "DESCRICAO"});
    // Exactly four types, ids 1 to 4, matching kConservationTypes.
    for (int i = 0; i < 4; ++i) conservacao.row(i + 1, kConservationTypes[i]);
    Insert familia(db_, "KOLVA_MAT.FAMILIA", {"CODIGO_FAMILIA", "NOME"});
    for (const Family& f : kFamilies) familia.row(f.code, f.nome);
    Insert grupo(db_, "KOLVA_MAT.GRUPO", {"CODIGO_FAMILIA", "CODIGO_GRUPO", "NOME"});
    for (const Group& g : kGroups) grupo.row(g.family, g.code, g.nome);
    Insert material(db_, "KOLVA_MAT.MATERIAL",
                    {"CODIGO_MATERIAL", "DESCRICAO", "CODIGO_FAMILIA", "CODIGO_GRUPO", "UNIDADE"});
    Insert produto(db_, "KOLVA_VEN.PRODUTO",
                   {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO", "SEQUENCIAL_LINHA", "ID_TIPO_CONSERVACAO",
                    "CODIGO_MATERIAL", "TIPO_CLASSIFICACAO", "PESO_PADRAO", "DIAS_VALIDADE", "ATIVO"});
    for (const Product& p : kProducts) {
      // Each product gets its own material, for example product 101 uses material 50101. It is
      // written before the product row that refers to it.
      material.row(Material(p), p.descricao, p.family, p.group, "KG");
      produto.row(p.sequencial, p.codigo, p.descricao, p.line, p.conservation, Material(p), p.classe, p.weight,
                  p.shelfDays, p.ativo);
      ++summary_.products;
      if (!p.ativo) continue;
      std::string_view c = p.classe;
      (c == "CSO" ? deboned_ : c == "CCO" ? tendal_ : c == "MIU" ? offal_ : byProducts_).push_back(&p);
    }
    Insert mix(db_, "KOLVA_VEN.PRODUTO_MIX", {"ID_PRODUTO_MIX", "DESCRICAO", "CODIGO_EMPRESA", "ATIVO"});
    Insert mixItem(db_, "KOLVA_VEN.PRODUTO_MIX_ITEM", {"ID_PRODUTO_MIX", "SEQUENCIAL_PRODUTO"});
    for (const Mix& m : kMixes) {
      // A mix for every company has company 0, which is stored as NULL.
      mix.row(m.id, m.descricao, m.company ? std::optional<int>(m.company) : std::nullopt, 1);
      // A code with no matching product adds no item and raises no error.
      for (const char* code : m.productCodes)
        for (const Product& p : kProducts)
          if (std::string_view(p.codigo) == code) mixItem.row(m.id, p.sequencial);
    }
    Insert especie(db_, "KOLVA_MAT.ESPECIE", {"CODIGO_ESPECIE", "DESCRICAO", "TIPO_MOVIMENTO", "ATIVO"});
    for (const Especie& e : kEspecies) especie.row(e.codigo, e.descricao, e.tipo, 1);

    Insert linhaAbate(db_, "KOLVA_PEC.LINHA_ABATE", {"ID_LINHA_ABATE", "DESCRICAO"});
    for (int i = 0; i < 2; ++i) linhaAbate.row(i + 1, kSlaughterLines[i]);
    Insert nomenclatura(db_, "KOLVA_PEC.NOMENCLATURA_ABATE",
                        {"ID_NOMENCLATURA_ABATE", "CODIGO_NOMENCLATURA", "NOMENCLATURA", "ID_LINHA_ABATE"});
    for (const Nomenclature& n : kNomenclatures) nomenclatura.row(n.id, n.codigo, n.nome, n.line);
    Insert qualidade(db_, "KOLVA_PEC.QUALIDADE_CARCACA", {"ID_QUALIDADE_CARCACA", "DESCRICAO"});
    for (int i = 0; i < 5; ++i) qualidade.row(i + 1, kQualities[i]);
    Insert destino(db_, "KOLVA_PEC.DESTINO_ABATE", {"ID_DESTINO_ABATE", "DESCRICAO", "FORMATACAO_LOTE"});
    for (const Destination& d : kDestinations) destino.row(d.id, d.descricao, d.formatacao);
  }

  static int Material(const Product& p) { return 50000 + p.sequencial; }

  void parties() {
    Insert entidade(db_, "KOLVA_VEN.ENTIDADE", {"ID_ENTIDADE", "NOME", "CNPJ_CPF", "CIDADE", "UF"});
    for (const Entity& e : kEntities) entidade.row(e.id, e.nome, e.documento, e.cidade, e.uf);
    Insert cliente(db_, "KOLVA_FIN.CLIENTE",
                   {"CODIGO_CLIENTE", "ID_ENTIDADE", "RAZAO_SOCIAL", "CIDADE", "UF", "ATIVO"});
    for (const Entity& e : kEntities)
      if (e.id >= kFirstCustomerEntity) {
        // Entity 11 becomes customer 1001 and entity 22 becomes customer 1012, in kEntities order.
        cliente.row(1000 + e.id - kFirstCustomerEntity + 1, e.id, e.nome, e.cidade, e.uf, 1);
        customers_.push_back(1000 + e.id - kFirstCustomerEntity + 1);
      }

    // Order 0 stands for "no contract"; the others belong to one company each.
    Insert ordem(db_, "KOLVA_VEN.ORDEM_VENDA",
                 {"ID_ORDEM_VENDA", "CODIGO_EMPRESA", "DESCRICAO", "NUMERO_REFERENCIA_CLIENTE", "CODIGO_CLIENTE",
                  "ID_DESTINO_ABATE", "DATA_EMISSAO", "SITUACAO"});
    // The placeholder order has no company, client, reference or date, and uses destination 1.
    ordem.row(0, std::nullopt, "SEM CONTRATO", std::nullopt, std::nullopt, 1, std::nullopt, "A");
    // Orders per company, indexed by code minus 1: 12 + 8 + 4 + 2 gives ids 1 to 26, numbered
    // across companies in kCompanies order.
    const int perCompany[] = {12, 8, 4, 2};
    int id = 0;
    for (const Company& c : kCompanies)
      for (int i = 0; i < perCompany[c.code - 1]; ++i) {
        ++id;
        int64_t cliente = customers_[static_cast<size_t>(rng_.between(0, kCustomers - 1))];
        // Distributors always get destination 1. Producers draw destinations 1 to 4 with weights
        // 55, 20, 15 and 10, and this draw happens only for them.
        int destino = c.producer ? static_cast<int>(rng_.weighted({55, 20, 15, 10})) + 1 : 1;
        char descricao[120];
        // Maps the customer back to its entity: customer 1001 - 1001 + 7 is index 7, which is
        // entity 11. The numbers start at CONTRATO 0031.
        std::snprintf(descricao, sizeof descricao, "CONTRATO %04d - %s", 30 + id,
                      kEntities[static_cast<size_t>(cliente - 1001 + 7)].nome);
        std::optional<std::string> referencia;
        char text[40];
        // The references take four forms: none, a PO number with an item, six digits, or text
        // padded with blanks. Case 0, with weight 20, leaves the reference empty, and it is stored
        // as NULL.
        switch (rng_.weighted({20, 45, 25, 10})) {
          case 1: {
            int number = static_cast<int>(rng_.between(0, 99999999));
            int item = static_cast<int>(rng_.between(1, 20));
            std::snprintf(text, sizeof text, "PO-45%08d/%02d", number, item);
            referencia = text;
            break;
          }
          case 2:
            std::snprintf(text, sizeof text, "%06d", static_cast<int>(rng_.between(1, 999999)));
            referencia = text;
            break;
          case 3:
            // The leading and trailing blanks are stored as they are.
            std::snprintf(text, sizeof text, "  PED %d  ", static_cast<int>(rng_.between(100, 9999)));
            referencia = text;
            break;
          default:
            break;
        }
        // Only one draw sits among these arguments, so the unspecified argument order cannot
        // change the sequence. The issue date falls 5 to 230 days before the reference day.
        ordem.row(id, c.code, descricao, referencia, cliente, destino, day(static_cast<int>(rng_.between(5, 230))),
                  "A");
        ordersOf_[c.code].push_back(id);
      }
  }

  void session() {
    // Written out of order: the module reads them by N_VALUE. The last row is not a module parameter.
    Insert s(db_, "KOLVA.KOLVA_SESSION", {"NAME", "C_VALUE", "N_VALUE"});
    // C_VALUE holds the setting's text and N_VALUE the position it is read in.
    s.row("*BDE*DEFAULT COMPANY", "1", 2);
    s.row("*BDE*LANGUAGE", "1", 1);
    s.row("*BDE*SQLQRYMODE", "SERVER", 3);
    s.row("*BDE*BATCH COUNT", "200", 4);
    s.row("VERSAO_SISTEMA", "7.12.3", 0);
  }

  // ---- one day of the plant ---------------------------------------------------------------------------------

  struct DayOfCompany {
    // The id of the day's planning table; production boxes of that company and day refer to it.
    int64_t tabelaPcp = 0;
    std::vector<int64_t> lotesSeparacao;
    // The day's slaughter records are the contiguous ids firstRecord to firstRecord + records - 1.
    // quartering() draws from this range.
    int64_t firstRecord = 0;
    int64_t records = 0;
  };

  void movement(int age) {
    for (const Company& c : kCompanies)
      if (c.producer) producerDay(c.code, age);
    // Spreads boxes_ over the 201 days. With 1000 boxes, each day gets 1000 / 201 = 4, and the
    // remainder 196 adds one more to ages 0 to 195, for a total of 1000.
    int64_t count = boxes_ / kDays + (age < boxes_ % kDays ? 1 : 0);
    for (int64_t i = 0; i < count; ++i) box(age);
  }

  void producerDay(int company, int age) {
    // Creates this company's entry for the day; later lookups by box() and quartering() find it.
    DayOfCompany& d = producerDays_[Key(company, age)];
    d.tabelaPcp = ++ids_.tabelaPcp;
    char descricao[60];
    // kDays - age numbers the tables from 1 for the oldest day to 201 for the reference day.
    std::snprintf(descricao, sizeof descricao, "PROGRAMAÇÃO DE PRODUÇÃO %d/%d", company, kDays - age);
    ins_.tabelaPcp.row(d.tabelaPcp, company, day(age), descricao);
    // One to three separation lots a day, with sequences 1 to 3. The count is drawn once, when the
    // loop starts.
    for (int s = 1, lots = static_cast<int>(rng_.between(1, 3)); s <= lots; ++s) {
      ins_.loteSeparacao.row(++ids_.loteSeparacao, company, day(age), s);
      d.lotesSeparacao.push_back(ids_.loteSeparacao);
    }
    // Slaughter: one or two lots a day, each bought on one cattle purchase order.
    const int64_t perLot = std::clamp<int64_t>(boxes_ / 4000, 4, 150);
    // Set before all of the day's lots, so that the records of one or two lots form one range of
    // ids.
    d.firstRecord = ids_.registro + 1;
    for (int s = 1, lots = static_cast<int>(rng_.between(1, 2)); s <= lots; ++s) {
      int seller = rng_.pick(kCattleSellers);
      // The cattle were bought one to five days before the slaughter day.
      double bought = day(age + static_cast<int>(rng_.between(1, 5)));
      ins_.ordemCompra.row(++ids_.ordemCompra, company, seller, bought, perLot);
      // The lot number is a per-company counter plus the company times 10000, so company 1's third
      // lot is 10003.
      ins_.loteAbate.row(++ids_.loteAbate, ids_.ordemCompra, ++lotNumber_[company] + company * 10000, day(age), s,
                         perLot);
      for (int64_t r = 1; r <= perLot; ++r) {
        std::optional<int64_t> pesagem;
        // 95% of animals are weighed, with two sides of 110 to 150 kg; an unweighed record has a
        // NULL weighing.
        if (rng_.chance(0.95)) {
          pesagem = ++ids_.pesagem;
          int quality = static_cast<int>(rng_.weighted({30, 45, 12, 8, 5})) + 1;
          double sideA = Round(rng_.real(110, 150), 1);
          double sideB = Round(rng_.real(110, 150), 1);
          ins_.pesagem.row(*pesagem, quality, sideA, sideB, day(age) + timeOfDay());
        }
        int line = rng_.chance(0.7) ? 1 : 2;
        const Nomenclature& a = PickNomenclature(line);
        std::optional<int> lineB, nomenclatureB;
        // The B line is always the other line, since 3 - 1 is 2 and 3 - 2 is 1.
        if (rng_.chance(0.1)) lineB = 3 - line;
        // The B nomenclature comes from the B line when there is one, and from the A line
        // otherwise.
        if (rng_.chance(0.15)) nomenclatureB = PickNomenclature(lineB.value_or(line)).id;
        ins_.registro.row(++ids_.registro, ids_.loteAbate, r, line, lineB, a.id, nomenclatureB, pesagem);
      }
    }
    d.records = ids_.registro - d.firstRecord + 1;
  }

  // Builds the candidate list on every call, then draws one uniformly.
  const Nomenclature& PickNomenclature(int line) {
    std::vector<const Nomenclature*> candidates;
    for (const Nomenclature& n : kNomenclatures)
      if (n.line == line) candidates.push_back(&n);
    return *rng_.pick(candidates);
  }

  // The same scheme as Random::weighted, over the warehouse shares. A share of 0 is never chosen,
  // and the first warehouse covers the rounding fallback.
  const Warehouse& PickWarehouse() {
    double total = 0;
    for (const Warehouse& w : kWarehouses) total += w.share;
    double x = rng_.unit() * total;
    for (const Warehouse& w : kWarehouses) {
      if (x < w.share) return w;
      x -= w.share;
    }
    return kWarehouses[0];
  }

  const Product& PickProduct() {
    // Weights 55, 17, 16 and 12 choose the list, then one active product is drawn uniformly from
    // it.
    switch (rng_.weighted({55, 17, 16, 12})) {
      case 0:
        return *rng_.pick(deboned_);
      case 1:
        return *rng_.pick(tendal_);
      case 2:
        return *rng_.pick(offal_);
      default:
        return *rng_.pick(byProducts_);
    }
  }

  // The planning item of a product in a day's planning table, made when the first box needs it.
  struct Item {
    int64_t id;
    std::optional<int64_t> ordem;
  };
  // One item per table and product. Only the first box draws the order, code and planned quantity;
  // later boxes reuse the stored item without drawing, so the sequence depends on which boxes came
  // first.
  const Item& PlanningItem(int company, int64_t tabela, const Product& p) {
    auto [it, fresh] = items_.try_emplace(Key(tabela, p.sequencial), Item{0, std::nullopt});
    if (fresh) {
      it->second.id = ++ids_.itemPcp;
      if (rng_.chance(0.6)) it->second.ordem = rng_.pick(ordersOf_[company]);
      std::optional<std::string> rastreabilidade;
      if (rng_.chance(0.88)) {
        char code[20];
        // The code is "105" followed by twelve zero-padded digits.
        std::snprintf(code, sizeof code, "105%012lld", static_cast<long long>(rng_.between(0, 999999999999LL)));
        rastreabilidade = code;
      }
      int64_t planned = rng_.between(20, 400);
      ins_.itemPcp.row(it->second.id, tabela, p.sequencial, it->second.ordem, rastreabilidade, company, planned);
    }
    return it->second;
  }

  // One reception per company and day, with one item per product in it. The returned optional is
  // always engaged.
  std::optional<int64_t> ReceptionItem(int company, int age, const Product& p) {
    auto [rec, freshReception] = receptions_.try_emplace(Key(company, age), 0);
    if (freshReception) {
      rec->second = ++ids_.recepcao;
      // A few receptions were registered without the supplier.
      std::optional<int> supplier;
      if (rng_.chance(0.9)) supplier = rng_.pick(kSuppliers);
      ins_.recepcao.row(rec->second, company, supplier, std::to_string(rng_.between(10000, 999999)), day(age));
    }
    auto [item, freshItem] = receptionItems_.try_emplace(Key(rec->second, p.sequencial), 0);
    if (freshItem) {
      item->second = ++ids_.itemRecepcao;
      int64_t boxes = rng_.between(5, 60);
      // The item weight is the typical box weight times the box count, so 18 kg × 10 boxes is
      // 180.000.
      ins_.itemRecepcao.row(item->second, rec->second, p.sequencial, boxes, Round(p.weight * boxes, 3));
    }
    return item->second;
  }

  // One return report per company and day, with one item per product. The report's customer and
  // reason are drawn only when the report is first created.
  std::optional<int64_t> ReturnItem(int company, int age, const Product& p) {
    auto [bo, freshReport] = returnReports_.try_emplace(Key(company, age), 0);
    if (freshReport) {
      bo->second = ++ids_.boletim;
      int64_t customer = customers_[static_cast<size_t>(rng_.between(0, kCustomers - 1))];
      const char* reason = rng_.chance(0.5) ? "TEMPERATURA FORA DO PADRÃO NA ENTREGA" : "AVARIA NA EMBALAGEM";
      ins_.boletim.row(bo->second, company, customer, day(age), reason);
    }
    auto [item, freshItem] = returnItems_.try_emplace(Key(bo->second, p.sequencial), 0);
    if (freshItem) {
      item->second = ++ids_.itemLoteDevolucao;
      ins_.boletimItem.row(item->second, bo->second, p.sequencial, rng_.between(1, 20));
      // The lot-return item uses the same id as the report item it points to. Its weight is 1 to
      // 20 typical boxes.
      ins_.itemLoteDevolucao.row(item->second, item->second, p.sequencial, Round(p.weight * rng_.real(1, 20), 3));
    }
    return item->second;
  }

  void box(int age) {
    const int64_t id = ++ids_.posicao;
    const Warehouse& wh = PickWarehouse();
    // This depends on kCompanies being ordered by code, since warehouse company 2 is read at index
    // 1.
    const Company& company = kCompanies[wh.company - 1];
    const Product& p = PickProduct();
    const std::string_view classe = p.classe;
    static constexpr const char* kProducerKinds[] = {"PRO", "DEV", "REC", "TRA", "REP"};
    static constexpr const char* kDistributorKinds[] = {"REC", "TRA", "DEV"};
    // Producers draw PRO, DEV, REC, TRA or REP with weights 88, 4, 3, 4 and 1. Distributors draw
    // REC, TRA or DEV with weights 60, 30 and 10.
    const char* especie = company.producer ? kProducerKinds[rng_.weighted({88, 4, 3, 4, 1})]
                                           : kDistributorKinds[rng_.weighted({60, 30, 10})];
    const std::string_view kind = especie;

    // Place: three boxes in four lie in a chamber of the warehouse, most of those on an address and a pallet.
    std::optional<int64_t> camara, endereco, pallet;
    std::vector<const Chamber*> chambers;
    for (const Chamber& c : kChambers)
      if (c.warehouse == wh.code && !c.tendal) chambers.push_back(&c);
    // When the warehouse has no ordinary chamber, chance() is not called, so the box draws nothing
    // for a place.
    if (!chambers.empty() && rng_.chance(0.75)) {
      const Chamber& c = *rng_.pick(chambers);
      camara = c.id;
      const std::vector<int64_t>& usable = addresses_[c.id];
      if (!usable.empty() && rng_.chance(0.9)) {
        endereco = rng_.pick(usable);
        // The pallet id is the chamber id times 10000 plus 1 to 400, so chamber 7 gives pallets
        // 70001 to 70400.
        if (rng_.chance(0.8)) pallet = c.id * 10000 + rng_.between(1, 400);
      }
    }

    // Dates and status.
    const double producao = day(age);
    // 15% of labels are printed a day after production, but never on the reference day, which
    // keeps the label date from passing it.
    const int labelDelay = age > 0 && rng_.chance(0.15) ? 1 : 0;
    const double etiqueta = producao + labelDelay + timeOfDay();
    const double validade = producao + p.shelfDays;
    const bool cancelado = rng_.chance(0.02);
    // The chance of being shipped grows with age: 0.05 on the reference day, 0.3 at age 100 and
    // 0.55 at age 200. Cancelled boxes are never shipped.
    const bool expedido = !cancelado && rng_.chance(0.05 + 0.5 * age / (kDays - 1));
    const std::optional<double> saida = [&]() -> std::optional<double> {
      if (!cancelado && !expedido) return std::nullopt;
      // age - labelDelay is never negative, because labelDelay is 1 only when age > 0.
      const double daysInStock = static_cast<double>(rng_.between(0, age - labelDelay));
      // The exit falls on the label's day plus the days in stock plus 0.25 to 0.9 of a day. The
      // max keeps it at least 0.01 after the label time when that time is already late.
      const double exit = std::max(DateOf(etiqueta) + daysInStock + rng_.real(0.25, 0.9), etiqueta + 0.01);
      // The exit draws are made before this check. Because of short-circuiting, the 0.3 draw
      // happens only for warehouse 21 boxes under 100 days old.
      if (wh.code == kWarehouseWithUnrecordedExits && age < 100 && rng_.chance(0.3)) return std::nullopt;
      return exit;
    }();
    const bool bloqueado = rng_.chance(0.03);

    std::optional<double> peso;
    // 2% of boxes have no weight; the rest weigh 0.8 to 1.2 times the typical weight, to the gram.
    if (!rng_.chance(0.02)) peso = Round(p.weight * rng_.real(0.8, 1.2), 3);
    std::optional<int64_t> quantidade;
    // Quantity by class: CSO 1 to 12 (5% none), CCO always 1, MIU 2 to 20 (5% none), SUB 1 to 4
    // (only 40%).
    if (classe == "CSO" && !rng_.chance(0.05)) quantidade = rng_.between(1, 12);
    if (classe == "CCO") quantidade = 1;
    if (classe == "MIU" && !rng_.chance(0.05)) quantidade = rng_.between(2, 20);
    if (classe == "SUB" && rng_.chance(0.4)) quantidade = rng_.between(1, 4);

    int sif = company.producer ? wh.sif : rng_.pick(kOriginSifs);
    // For a distributor's REC box, two origin draws are made and the second one is kept.
    if (kind == "REC") sif = rng_.pick(kOriginSifs);

    // Origin: production (planning table, quartering, separation lot), reception or return.
    std::optional<int64_t> ordem, tabela, itemPcp, itemRecepcao, itemDevolucao;
    if (company.producer && kind == "PRO") {
      // The entry already exists, because movement() ran producerDay for this company and age
      // before the boxes.
      const DayOfCompany& d = producerDays_[Key(company.code, age)];
      tabela = d.tabelaPcp;
      const Item& item = PlanningItem(company.code, d.tabelaPcp, p);
      itemPcp = item.id;
      // The box keeps its planning item's order in 90% of cases.
      if (item.ordem && rng_.chance(0.9)) ordem = item.ordem;
      // Every CCO production box and half of the CSO ones are linked to a slaughter record.
      if (classe == "CCO" || (classe == "CSO" && rng_.chance(0.5))) quartering(id, company.code, age);
      if (classe == "CSO" && rng_.chance(0.4)) {
        int64_t preEtiqueta = ++ids_.preEtiqueta;
        ins_.preEtiqueta.row(preEtiqueta, d.tabelaPcp, p.sequencial, rng_.pick(d.lotesSeparacao));
        ins_.producaoAutomatica.row(++ids_.producaoAutomatica, id, preEtiqueta, etiqueta);
      }
    } else {
      // Boxes not from production get order 0, meaning no contract, in 3% of cases, and otherwise
      // a random order of their company in 30%.
      if (rng_.chance(0.03))
        ordem = 0;
      else if (rng_.chance(0.3))
        ordem = rng_.pick(ordersOf_[company.code]);
    }
    if (kind == "REC" && rng_.chance(0.95)) itemRecepcao = ReceptionItem(company.code, age, p);
    if (kind == "DEV" && rng_.chance(0.95)) itemDevolucao = ReturnItem(company.code, age, p);

    // Box numbers count up per company across all days, starting at 1.
    const int64_t numeroCaixa = ++boxNumber_[company.code];
    // The values follow the column list of ins_.posicao. Kind 'E' rows leave the release flags,
    // nomenclature and quality NULL.
    ins_.posicao.row(id, "E", p.classe, p.sequencial, p.codigo, p.descricao, Material(p), p.line, wh.code, camara,
                     endereco, pallet, numeroCaixa, peso, quantidade, producao, etiqueta, validade, saida,
                     cancelado, expedido, bloqueado, std::nullopt, std::nullopt, ordem, sif, especie,
                     p.conservation, itemPcp, tabela, itemRecepcao, itemDevolucao, std::nullopt, std::nullopt);
    // LOTE_ENTRADA reuses the box id. This is the id that quartering and automatic production rows
    // refer to.
    ins_.loteEntrada.row(id, wh.code, p.sequencial, numeroCaixa, peso, producao, etiqueta, expedido, cancelado,
                         saida);
    ++summary_.boxes;
  }

  // The slaughter record a box was cut from: an animal slaughtered on the production day or the day before.
  void quartering(int64_t box, int company, int age) {
    const DayOfCompany& slaughter =
        producerDays_[Key(company, std::min(kDays - 1, age + (rng_.chance(0.5) ? 1 : 0)))];
    // An entry with no records writes no quartering, after the one draw above.
    if (slaughter.records == 0) return;
    int64_t record = slaughter.firstRecord + rng_.between(0, slaughter.records - 1);
    std::optional<int> banda;
    // Side 1 or 2 in 45% of cases each; the remaining 10% have no side.
    switch (rng_.weighted({45, 45, 10})) {
      case 0:
        banda = 1;
        break;
      case 1:
        banda = 2;
        break;
      default:
        break;
    }
    ins_.quarteio.row(++ids_.quarteio, box, record, banda);
  }

  // Carcasses hanging in the tendal chambers: rows of kind 'G', from the last two weeks.
  void carcasses() {
    // Three carcasses per hundred boxes, at least 10, so 3000 boxes give 90.
    const int64_t count = std::max<int64_t>(10, boxes_ * 3 / 100);
    for (int64_t i = 0; i < count; ++i) {
      const int64_t id = ++ids_.posicao;
      const int age = static_cast<int>(rng_.between(0, 12));
      // 70% hang in warehouse 10 and the rest in warehouse 20.
      const Warehouse& wh = rng_.chance(0.7) ? kWarehouses[0] : kWarehouses[4];
      int chamber = 0;
      for (const Chamber& c : kChambers)
        if (c.warehouse == wh.code && c.tendal) chamber = c.id;
      const Product& p = *rng_.pick(tendal_);
      std::optional<int> nomenclatura;
      if (rng_.chance(0.9)) nomenclatura = PickNomenclature(rng_.chance(0.7) ? 1 : 2).id;
      const int quality = static_cast<int>(rng_.weighted({30, 45, 12, 8, 5})) + 1;
      const bool liberadoEntrada = rng_.chance(0.85);
      const bool liberadoSaida = rng_.chance(0.1);
      const bool bloqueado = rng_.chance(0.02);
      const double peso = Round(rng_.real(60, 140), 3);
      const double producao = day(age);
      const double etiqueta = producao + timeOfDay();
      // Carcasses have their own numbering per company, separate from box numbers.
      const int64_t numero = ++carcassNumber_[wh.company];
      // Kind 'G' rows have class CCO, quantity 1, no exit date, are neither shipped nor cancelled,
      // and carry release flags, nomenclature and quality.
      ins_.posicao.row(id, "G", "CCO", p.sequencial, p.codigo, p.descricao, Material(p), p.line, wh.code, chamber,
                       std::nullopt, std::nullopt, numero, peso, 1, producao, etiqueta, producao + p.shelfDays,
                       std::nullopt, false, false, bloqueado, liberadoEntrada, liberadoSaida, std::nullopt, wh.sif,
                       "PRO", p.conservation, std::nullopt, std::nullopt, std::nullopt, std::nullopt, nomenclatura,
                       quality);
      ++summary_.gRows;
    }
  }

  // Every prepared insert of the daily movement.
  struct Inserts {
    // Every daily statement is prepared once, here. The argument order of each row() call must
    // match the column list given for that insert.
    explicit Inserts(sqlite3* db)
        : posicao(db, "KOLVA.V_POSICAO_ETIQUETA",
                  {"ID",
                   "TIPO",
                   "TIPO_CLASSIFICACAO",
                   "SEQUENCIAL_PRODUTO",
                   "CODIGO_PRODUTO",
                   "DESCRICAO_PRODUTO",
                   "CODIGO_MATERIAL",
                   "SEQUENCIAL_LINHA",
                   "CODIGO_ALMOXARIFADO",
                   "ID_CAMARA",
                   "ID_ENDERECO_ALMOXARIFADO",
                   "ID_PALLET",
                   "NUMERO_CAIXA",
                   "PESO",
                   "QUANTIDADE",
                   "DATA_PRODUCAO",
                   "DATA_ETIQUETA",
                   "DATA_VALIDADE",
                   "DATA_MOVIMENTACAO_SAIDA",
                   "CANCELADO",
                   "EXPEDIDO",
                   "BLOQUEADO",
                   "LIBERADO_ENTRADA",
                   "LIBERADO_SAIDA",
                   "ID_ORDEM_VENDA",
                   "CODIGO_SIF",
                   "ESPECIE_MOVIMENTO",
                   "ID_TIPO_CONSERVACAO",
                   "ID_ITEM_TABELA_PCP",
                   "ID_TABELA_PCP",
                   "ID_ITEM_RECEPCAO_PRODUTO",
                   "ID_ITEM_LOTE_DEVOLUCAO",
                   "ID_NOMENCLATURA_ABATE",
                   "ID_QUALIDADE_CARCACA"}),
          loteEntrada(db, "KOLVA_PCP.LOTE_ENTRADA",
                      {"ID_LOTE_ENTRADA", "CODIGO_ALMOXARIFADO", "SEQUENCIAL_PRODUTO", "NUMERO_CAIXA", "PESO",
                       "DATA_PRODUCAO", "DATA_ETIQUETA", "EXPEDIDO", "CANCELADO", "DATA_MOVIMENTACAO_SAIDA"}),
          tabelaPcp(db, "KOLVA_PCP.TABELA_PCP", {"ID_TABELA_PCP", "CODIGO_EMPRESA", "DATA_PRODUCAO", "DESCRICAO"}),
          itemPcp(db, "KOLVA_PCP.ITEM_TABELA_PCP",
                  {"ID_ITEM_TABELA_PCP", "ID_TABELA_PCP", "SEQUENCIAL_PRODUTO", "ID_ORDEM_VENDA",
                   "RASTREABILIDADE", "CODIGO_EMPRESA", "QUANTIDADE_PLANEJADA"}),
          loteSeparacao(db, "KOLVA_PCP.LOTE_SEPARACAO",
                        {"ID_LOTE_SEPARACAO", "CODIGO_EMPRESA", "DATA_LOTE", "SEQUENCIA_LOTE"}),
          preEtiqueta(db, "KOLVA_PCP.PRE_ETIQUETA",
                      {"ID_PRE_ETIQUETA", "ID_TABELA_PCP", "SEQUENCIAL_PRODUTO", "ID_LOTE_SEPARACAO"}),
          producaoAutomatica(db, "KOLVA_PCP.PRODUCAO_AUTOMATICA",
                             {"ID_PRODUCAO_AUTOMATICA", "ID_LOTE_ENTRADA", "ID_PRE_ETIQUETA", "DATA_PRODUCAO"}),
          quarteio(db, "KOLVA_PCP.QUARTEIO", {"ID_QUARTEIO", "ID_LOTE_ENTRADA", "ID_REGISTRO_ABATE", "BANDA"}),
          ordemCompra(
              db, "KOLVA_PEC.ORDEM_COMPRA_GADO",
              {"ID_ORDEM_COMPRA_GADO", "CODIGO_EMPRESA", "ID_ENTIDADE", "DATA_COMPRA", "QUANTIDADE_CABECAS"}),
          loteAbate(
              db, "KOLVA_PEC.LOTE_ABATE",
              {"ID_LOTE_ABATE", "ID_ORDEM_COMPRA_GADO", "NUMERO_LOTE", "DATA", "SEQUENCIA", "QUANTIDADE_CABECAS"}),
          pesagem(db, "KOLVA_PEC.CARCACA_PESAGEM",
                  {"ID_CARCACA_PESAGEM", "ID_QUALIDADE_CARCACA", "PESO_BANDA_A", "PESO_BANDA_B", "DATA_PESAGEM"}),
          registro(db, "KOLVA_PEC.REGISTRO_ABATE",
                   {"ID_REGISTRO_ABATE", "ID_LOTE_ABATE", "SEQUENCIA_ABATE", "ID_LINHA_ABATE", "ID_LINHA_ABATE_B",
                    "ID_NOMENCLATURA_ABATE", "ID_NOMENCLATURA_ABATE_B", "ID_CARCACA_PESAGEM"}),
          recepcao(db, "KOLVA_VEN.RECEPCAO_PRODUTO",
                   {"ID_RECEPCAO_PRODUTO", "CODIGO_EMPRESA", "ID_ENTIDADE", "NOTA_FISCAL", "DATA_RECEPCAO"}),
          itemRecepcao(db, "KOLVA_VEN.ITEM_RECEPCAO_PRODUTO",
                       {"ID_ITEM_RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO", "SEQUENCIAL_PRODUTO",
                        "QUANTIDADE_CAIXAS", "PESO"}),
          boletim(db, "KOLVA_VEN.BOLETIM_OCORRENCIA_DEV",
                  {"ID_BOLETIM_OCORRENCIA_DEV", "CODIGO_EMPRESA", "CODIGO_CLIENTE", "DATA_OCORRENCIA", "MOTIVO"}),
          boletimItem(db, "KOLVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM",
                      {"ID_BOLETIM_OCORRENCIA_DEV_ITEM", "ID_BOLETIM_OCORRENCIA_DEV", "SEQUENCIAL_PRODUTO",
                       "QUANTIDADE_CAIXAS"}),
          itemLoteDevolucao(
              db, "KOLVA_VEN.ITEM_LOTE_DEVOLUCAO",
              {"ID_ITEM_LOTE_DEVOLUCAO", "ID_BOLETIM_OCORRENCIA_DEV_ITEM", "SEQUENCIAL_PRODUTO", "PESO"}) {}
    Insert posicao, loteEntrada, tabelaPcp, itemPcp, loteSeparacao, preEtiqueta, producaoAutomatica, quarteio,
        ordemCompra, loteAbate, pesagem, registro, recepcao, itemRecepcao, boletim, boletimItem, itemLoteDevolucao;
  };

  // Each counter holds the last id issued. Pre-increment makes every table's ids start at 1.
  struct Ids {
    int64_t posicao = 0, tabelaPcp = 0, itemPcp = 0, loteSeparacao = 0, preEtiqueta = 0, producaoAutomatica = 0,
            quarteio = 0, ordemCompra = 0, loteAbate = 0, pesagem = 0, registro = 0, recepcao = 0,
            itemRecepcao = 0, boletim = 0, itemLoteDevolucao = 0;
  };

  sqlite3* db_;
  Random rng_;
  double today_;
  int64_t boxes_;
  // Built from db_, which is declared above it and so is already set when this runs.
  Inserts ins_{db_};
  Ids ids_;
  PlantSummary summary_;
  // Only addresses marked active are listed; the list is empty for tendal chambers.
  std::unordered_map<int, std::vector<int64_t>> addresses_;  // usable addresses per chamber
  std::unordered_map<int, std::vector<int64_t>> ordersOf_;   // sales orders per company
  std::vector<int64_t> customers_;
  // The active products of each class, filled in catalogue() and drawn from by PickProduct and
  // carcasses().
  std::vector<const Product*> deboned_, tendal_, offal_, byProducts_;
  // Keyed by Key(company, age).
  std::unordered_map<int64_t, DayOfCompany> producerDays_;
  // Keyed by Key(table, product).
  std::unordered_map<int64_t, Item> items_;
  // The reception and report maps are keyed by Key(company, age); the item maps by Key(reception
  // or report, product).
  std::unordered_map<int64_t, int64_t> receptions_, receptionItems_, returnReports_, returnItems_;
  // Per-company counters, starting at 0 through operator[], and incremented before use.
  std::unordered_map<int, int64_t> boxNumber_, carcassNumber_, lotNumber_;
};

}  // namespace

PlantSummary GenerateDemoPlant(sqlite3* db, const PlantOptions& options) {
  // A negative count is refused before anything is written.
  if (options.boxes < 0) throw DatabaseError("demo plant: the number of boxes cannot be negative");
  PlantOptions effective = options;
  // A reference day of 0 means the current date.
  if (effective.today == 0) effective.today = DateOf(Now());
  // Tables, rows, indexes and statistics are written in one transaction, so any failure leaves
  // none of them behind.
  Exec(db, "BEGIN");
  try {
    db::CreateHostTables(db);
    PlantSummary summary;
    {
      Plant plant(db, effective);
      summary = plant.generate();
    }
    db::CreateHostIndexes(db);
    // Statistics for the query planner, so that it picks the indexes an Oracle optimizer would.
    Exec(db, "PRAGMA analysis_limit = 1000; ANALYZE");
    Exec(db, "COMMIT");
    return summary;
  } catch (...) {
    // The rollback's result is ignored so that the original exception is the one that propagates.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace est03::demo
