// Loading the embedded stock report layouts and choosing one by break.
#include "stock_report/stock_layouts.h"

#include <QDir>
#include <QFile>
#include <array>

#include "report/errors.h"

namespace est03::layouts {
namespace {

// By break position (the order of the break list).
constexpr std::array<const char*, 17> kByBreak = {
    "ppReport_Linha",           "ppReport_Contrato",        "ppReport_Data",
    "ppReport_DataEmbalagem",   "ppReport_Produto",         "ppReport_Camara",
    "ppReport_Rastreabilidade", "ppReport_Produto",         "ppReport_Produto",
    "ppReport_Grupo",           "ppReport_TipoConservacao", "ppReport_LinhaAbate",
    "ppReport_Nomenclatura",    "ppReport_LoteSeparacao",   "ppR_CamaraEnderecoSintetico",
    "ppReportAlmoxarifado",     "ppReport_DataFornecedor"};
// The chamber-and-address break position. Its kByBreak entry is the synthetic layout, so
// LayoutOfBreak must test this position before indexing the array; otherwise an analytic report
// would get the synthetic layout.
constexpr int kQuebraCamaraEndereco = 14;

}  // namespace

// The name becomes a resource path, e.g. "ppReport_Linha" gives ":/layouts/ppReport_Linha.json". A
// missing resource raises here, before the report engine is reached.
std::unique_ptr<report::Report> LoadStockLayout(std::string_view name) {
  const QString path =
      QStringLiteral(":/layouts/%1.json").arg(QString::fromUtf8(name.data(), qsizetype(name.size())));
  if (!QFile::exists(path))
    throw report::ReportError("There is no stock report layout '" + std::string(name) + "'");
  return report::Report::load(path);
}

std::vector<std::string> StockLayoutNames() {
  std::vector<std::string> names;
  // Entries come sorted by name. chopped(5) drops ".json", so each name can be passed back to
  // LoadStockLayout.
  for (const QString& file :
       QDir(QStringLiteral(":/layouts")).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
    names.push_back(file.chopped(5).toStdString());
  return names;
}

std::string LayoutOfBreak(int quebra, bool analytic) {
  if (quebra == kQuebraCamaraEndereco)
    return analytic ? "ppR_CamaraEnderecoAnalitico" : "ppR_CamaraEnderecoSintetico";
  // Positions 4, 7 and 8 already map to the product layout. A position outside 0..16, such as -1
  // or 17, falls back to the same layout instead of indexing out of range.
  if (quebra < 0 || quebra >= int(kByBreak.size())) return "ppReport_Produto";
  return kByBreak[size_t(quebra)];
}

}  // namespace est03::layouts
