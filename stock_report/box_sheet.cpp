// The box sheet of the report's workbook. The box lists' templates give each box's number, weight and, in most
// breaks, its production date and id; the product comes from the detail row the list prints under (as does the
// production date of the by-date breaks, whose lists leave it out), and the chamber and address from the stock
// position of the box's id, read for all the boxes of a product at once (lists whose template has no id leave
// them empty).
#include <array>
#include <memory>
#include <unordered_map>

#include "db/query.h"
#include "forms/filter_controls.h"
#include "report/pipeline.h"
#include "stock_report/lookup_statements.h"
#include "stock_report/report_window.h"

namespace {

using est03::Variant;
using est03::report::Pipeline;

Variant FieldOf(const Pipeline& pipeline, std::string_view name) {
  const int index = pipeline.fieldIndex(name);
  return index >= 0 ? pipeline.value(index) : Variant::Null();
}

// The chamber and address of a box, from one look-up of every box of its product (the detail row's), kept
// while the rows of that product print.
class BoxPlace {
 public:
  BoxPlace() {
    query_.name = "posicao_etiqueta";
    query_.sql().setText(est03::stock::Lookup("posicao_etiqueta").sql);
  }
  Variant field(const Pipeline& main, const Pipeline& list, int which) {
    const Variant id = FieldOf(list, "ID");
    const Variant product = FieldOf(main, "SEQUENCIAL_PRODUTO");
    if (id.isNull() || product.isNull()) return Variant::Null();
    if (!(product == product_)) {
      product_ = product;
      places_.clear();
      query_.close();
      query_.paramByName("sequencial_produto").setAsFloat(product.toDouble());
      query_.open();
      for (query_.first(); !query_.eof(); query_.next())
        places_[query_.field(0).value().toInt64()] = {query_.field(1).value(), query_.field(2).value()};
      query_.close();
    }
    const auto it = places_.find(id.toInt64());
    return it == places_.end() ? Variant::Null() : it->second[size_t(which)];
  }

 private:
  est03::db::Query query_;
  Variant product_ = Variant::Null();
  std::unordered_map<int64_t, std::array<Variant, 2>> places_;
};

}  // namespace

const est03::ui::ListSheet* TF_REstoqueGeral::BoxListSheet() {
  if (rgTipoRelatorio->itemIndex() != 0) return nullptr;
  auto place = std::make_shared<BoxPlace>();
  auto fromMain = [](const char* name) {
    return [name](const QString&, const Pipeline& main, const Pipeline&) { return FieldOf(main, name); };
  };
  auto fromList = [](const char* name) {
    return [name](const QString&, const Pipeline&, const Pipeline& list) { return FieldOf(list, name); };
  };
  auto inPlace = [place](int which) {
    return [place, which](const QString&, const Pipeline& main, const Pipeline& list) {
      return place->field(main, list, which);
    };
  };
  boxSheet_ = std::make_unique<est03::ui::ListSheet>();
  boxSheet_->name = "Etiquetas";
  boxSheet_->columns = {
      {"Produto", "", fromMain("CODIGO_PRODUTO")},
      {QString::fromUtf8("Descrição"), "", fromMain("DESCRICAO_PRODUTO")},
      {"Lista", "",
       [](const QString& title, const Pipeline&, const Pipeline&) { return Variant(title.toStdString()); }},
      {QString::fromUtf8("Data Produção"), "dd/mm/yyyy",
       [](const QString&, const Pipeline& main, const Pipeline& list) {
         const Variant day = FieldOf(list, "DATA_PRODUCAO");
         return day.isNull() ? FieldOf(main, "DATA_PRODUCAO") : day;
       }},
      {"Etiqueta", "", fromList("NUMERO_CAIXA")},
      {"Peso", "#,0.000;-#,0.000", fromList("PESO")},
      {QString::fromUtf8("Câmara"), "", inPlace(0)},
      {QString::fromUtf8("Endereço"), "", inPlace(1)},
  };
  return boxSheet_.get();
}
