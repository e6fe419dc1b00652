// The layout of a banded report as the engine reads it: paper and margins, bands in their print order, groups
// with their break rules, and the components of every band, positioned in millimetres. A layout comes from a
// data file (layout_json.cpp, format in LAYOUT_FORMAT.md); at run time the before-print events change the
// settable parts (visibility, text, left position, check state, picture) and the engine reads them live.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace est03::report {

enum class Align : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Center, Bottom };

struct FontSpec {
  QString family = QStringLiteral("Arial");
  double size = 8;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const FontSpec&) const = default;
};

enum class ComponentType { Label, Field, Calc, Memo, Picture, Line, Shape, CheckBox, SystemVariable, SubReport };
enum class CalcFunction { Sum, Count };
enum class SystemVariable { PrintDateTime, PageNumber, PageCount, PageOfPages };
enum class ShapeType : uint8_t { Rectangle, RoundRect, Ellipse };

struct ReportLayout;

struct Component {
  ComponentType type = ComponentType::Label;
  std::string name;
  double left = 0, top = 0, width = 0, height = 0;  // millimetres from the band's top left corner

  // Settable while the report prints.
  bool visible = true;
  QString text;  // label caption, fixed memo text, page variable pattern ("%1" page, "%2" count)
  bool checked = false;
  QImage picture;

  std::string field;  // the pipeline field of a data field, memo, picture, calculation
  FontSpec font;
  QRgb color = 0xFF000000;
  QRgb background = 0;  // fully transparent: none
  Align align = Align::Left;
  VAlign valign = VAlign::Top;

  std::string format;  // display format of numbers and dates
  bool blankWhenZero = false;
  bool suppressRepeated = false;  // print a value once per run of equal values
  std::string repeatResetGroup;   // the run also restarts when this group breaks
  bool reprintOnOverflow = false;
  bool growWithRow = false;  // a shape: reaches down with the memos that start beside it

  CalcFunction function = CalcFunction::Sum;
  std::string resetGroup;  // calculation restarts when this group breaks; empty: never

  SystemVariable variable = SystemVariable::PrintDateTime;

  ShapeType shape = ShapeType::Rectangle;
  QRgb pen = 0xFF000000;  // line and outline colour; transparent: no outline
  double penWidth = 0.2;  // millimetres
  QRgb fill = 0;          // shape fill; transparent: none

  std::shared_ptr<ReportLayout> child;  // the layout of a sub-report
};

enum class BandType {
  PageHeader,
  Title,
  ColumnHeader,
  GroupHeader,
  Detail,
  GroupFooter,
  ColumnFooter,
  Summary,
  PageFooter
};

struct Band {
  BandType type = BandType::Detail;
  std::string name;
  double height = 0;  // millimetres, as designed
  bool visible = true;
  std::vector<Component> components;  // never resized after loading: pointers to components stay valid
  // Runs each time the band is about to be rendered; may change any settable part of the layout.
  std::function<void(Band&)> beforePrint;
};

struct Group {
  std::string name;
  std::string breakField;      // breaks when this field's value changes...
  std::string breakComponent;  // ...or when the text this header component prints changes
  bool keepTogether = false;
  bool newPage = false;           // each value starts on a new page
  bool resetPageNumbers = false;  // each value starts on a new page numbered 1
  bool reprintHeader = true;      // header printed again at the top of a page the group continues on
  Band header;
  Band footer;
};

struct Margins {
  double left = 6.35, top = 6.35, right = 6.35, bottom = 6.35;
};

// What the layout asks of its outputs; the preview and the devices read them. Files are always PDF, with the
// fonts embedded as subsets.
struct OutputSettings {
  bool allowPrintToFile = true;
  bool outline = true;
  bool thumbnails = true;
  bool textSearch = true;
};

struct ReportLayout {
  std::string name;
  std::string pipeline;                      // the name the data pipeline is bound under
  std::string titleLabel;                    // the label whose text titles print jobs and PDF files
  double pageWidth = 210, pageHeight = 297;  // millimetres, orientation applied
  Margins margins;
  int columns = 1;            // detail bands across (sub-reports)
  double columnWidth = 0;     // 0: the sub-report's width divided by columns
  std::vector<Band> bands;    // every band but the groups', in print order
  std::vector<Group> groups;  // outermost first
  OutputSettings settings;

  Band* band(BandType type);
  const Band* band(BandType type) const;
};

}  // namespace est03::report
