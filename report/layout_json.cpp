// Reading layout files (JSON, format in LAYOUT_FORMAT.md). The reader is strict: an unknown key, a value of
// the wrong kind, an unknown band or component type, a duplicate name or a reference to a missing group
// raises ReportError naming the file and the element's path ("bands[2].components[5] (dbPeso)"), so that
// a typing error in a layout never prints silently wrong pages.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <set>

#include "report/errors.h"
#include "report/report.h"

namespace est03::report {
namespace {

// Holds the name of the layout source for error messages and the set of element names already
// taken. One Reader reads a whole layout, sub-reports included, so the name set spans all of them.
class Reader {
 public:
  explicit Reader(QString source) : source_(std::move(source)) {}

  // Every error message reads "source: where: what". Because it is [[noreturn]] and throws
  // ReportError, callers can go on after a check as if the value were valid.
  [[noreturn]] void fail(const std::string& where, const std::string& what) const {
    throw ReportError(source_.toStdString() + ": " + where + ": " + what);
  }

  // Checks that every key of o is one of the allowed ones.
  void keys(const QJsonObject& o, const std::string& where, std::initializer_list<const char*> allowed) const {
    // Compares each key of the object with each allowed name. The first key found in no list stops
    // the read, so a misspelt key such as "heigth" is never silently ignored.
    for (auto it = o.begin(); it != o.end(); ++it) {
      bool known = false;
      for (const char* k : allowed) known = known || it.key() == QLatin1String(k);
      if (!known) fail(where, "unknown key '" + it.key().toStdString() + "'");
    }
  }

  // A missing key gives the fallback unless the key is required. A present key must be a JSON
  // number: a quoted "12" fails rather than being converted.
  double number(const QJsonObject& o, const char* key, const std::string& where, double fallback,
                bool required = false) const {
    if (!o.contains(QLatin1String(key))) {
      if (required) fail(where, std::string("'") + key + "' is missing");
      return fallback;
    }
    QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble()) fail(where, std::string("'") + key + "' must be a number");
    return v.toDouble();
  }

  // The fallback passes through the same check, so every caller's fallback must be non-negative.
  // Zero is allowed.
  double length(const QJsonObject& o, const char* key, const std::string& where, double fallback,
                bool required = false) const {
    double v = number(o, key, where, fallback, required);
    if (v < 0) fail(where, std::string("'") + key + "' must not be negative");
    return v;
  }

  bool boolean(const QJsonObject& o, const char* key, const std::string& where, bool fallback) const {
    if (!o.contains(QLatin1String(key))) return fallback;
    QJsonValue v = o.value(QLatin1String(key));
    if (!v.isBool()) fail(where, std::string("'") + key + "' must be true or false");
    return v.toBool();
  }

  // Returns the fallback only when the key is absent. An explicit JSON null or number under the
  // key fails, because it is not a string.
  QString text(const QJsonObject& o, const char* key, const std::string& where,
               const QString& fallback = {}) const {
    if (!o.contains(QLatin1String(key))) return fallback;
    QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString()) fail(where, std::string("'") + key + "' must be a text");
    return v.toString();
  }

  // Absent gives an empty string, which the rest of the reader treats as "not set", for example an
  // unset resetGroup or format.
  std::string name(const QJsonObject& o, const char* key, const std::string& where) const {
    return text(o, key, where).toStdString();
  }

  // An absent key yields an empty object. The later keys() and value reads then find nothing, and
  // every default applies.
  QJsonObject object(const QJsonObject& o, const char* key, const std::string& where) const {
    QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return {};
    if (!v.isObject()) fail(where, std::string("'") + key + "' must be an object");
    return v.toObject();
  }

  // An absent key yields an empty array, so a layout with no "bands" or "groups" has none.
  QJsonArray array(const QJsonObject& o, const char* key, const std::string& where) const {
    QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return {};
    if (!v.isArray()) fail(where, std::string("'") + key + "' must be a list");
    return v.toArray();
  }

  // A present key must hold a string that matches one option exactly, case included. Otherwise the
  // error lists all options, e.g. "'align' must be one of left, center, right, not 'Left'".
  template <typename E>
  E choice(const QJsonObject& o, const char* key, const std::string& where, E fallback,
           std::initializer_list<std::pair<const char*, E>> options) const {
    if (!o.contains(QLatin1String(key))) return fallback;
    QString v = text(o, key, where);
    for (const auto& [k, e] : options)
      if (v == QLatin1String(k)) return e;
    std::string list;
    for (const auto& [k, e] : options) list += std::string(list.empty() ? "" : ", ") + k;
    // fail() never returns, so the function needs no return after it.
    fail(where, std::string("'") + key + "' must be one of " + list + ", not '" + v.toStdString() + "'");
  }

  // "#RRGGBB", "#AARRGGBB", "none", or a number in the host's colour order (0x00BBGGRR).
  QRgb colour(const QJsonObject& o, const char* key, const std::string& where, QRgb fallback) const {
    // A number is read as host colour order: 255 (0x0000FF) has its low byte as red and gives
    // opaque red, qRgb(255,0,0). Fractions, negatives and values above 0xFFFFFF are rejected.
    // Strings must start with '#', so colour names that QColor would accept are refused. "none"
    // gives 0, which the layout treats as transparent.
    if (!o.contains(QLatin1String(key))) return fallback;
    QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble()) {
      double d = v.toDouble();
      if (d < 0 || d > 0xFFFFFF || d != double(qint64(d))) fail(where, std::string("'") + key + "' is no colour");
      auto bgr = quint32(d);
      return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    }
    QString s = text(o, key, where);
    if (s == QLatin1String("none")) return 0;
    QColor c(s);
    if (!s.startsWith(QLatin1Char('#')) || !c.isValid())
      fail(where, std::string("'") + key + "' is no colour: '" + s.toStdString() + "'");
    return c.rgba();
  }

  // Each key given in "font" overrides the fallback, and the other fields are inherited. For
  // example, a report font {"size":10} becomes the default, and a component font {"bold":true}
  // then prints Arial 10 bold.
  FontSpec font(const QJsonObject& o, const std::string& where, const FontSpec& fallback) const {
    if (!o.contains(QLatin1String("font"))) return fallback;
    QJsonObject f = object(o, "font", where);
    std::string at = where + ".font";
    keys(f, at, {"family", "size", "bold", "italic", "underline"});
    FontSpec spec = fallback;
    spec.family = text(f, "family", at, fallback.family);
    spec.size = number(f, "size", at, fallback.size);
    if (spec.size <= 0) fail(at, "'size' must be positive");
    spec.bold = boolean(f, "bold", at, fallback.bold);
    spec.italic = boolean(f, "italic", at, fallback.italic);
    spec.underline = boolean(f, "underline", at, fallback.underline);
    return spec;
  }

  // Reads one report object. child selects which keys and band types are allowed: top-level
  // reports have paper, margins, output and groups, and sub-reports have columns.
  std::shared_ptr<ReportLayout> report(const QJsonObject& o, const std::string& where, bool child);

 private:
  void component(const QJsonObject& o, const std::string& where, Component& c, const FontSpec& defaultFont);
  void band(const QJsonObject& o, const std::string& where, Band& b, const FontSpec& defaultFont);
  void checkNames(ReportLayout& layout, const std::string& where);
  QString source_;
  // Entries are "kind:name" (for example "component:total"). This lets a band and a component
  // share a name while two components anywhere in the layout tree cannot.
  std::set<std::string> names_;
};

// The type is read first because it decides which lengths are required and what the fill defaults
// to.
void Reader::component(const QJsonObject& o, const std::string& at, Component& c, const FontSpec& defaultFont) {
  c.type = choice<ComponentType>(o, "type", at, ComponentType::Label,
                                 {{"label", ComponentType::Label},
                                  {"field", ComponentType::Field},
                                  {"calc", ComponentType::Calc},
                                  {"memo", ComponentType::Memo},
                                  {"picture", ComponentType::Picture},
                                  {"line", ComponentType::Line},
                                  {"shape", ComponentType::Shape},
                                  {"checkbox", ComponentType::CheckBox},
                                  {"system", ComponentType::SystemVariable},
                                  {"subreport", ComponentType::SubReport}});
  // choice() has already given Label as the fallback, but a component must state its type, so a
  // missing type still fails here.
  if (!o.contains(QLatin1String("type"))) fail(at, "'type' is missing");
  keys(o, at,
       {"type",
        "name",
        "left",
        "top",
        "width",
        "height",
        "visible",
        "text",
        "checked",
        "field",
        "font",
        "color",
        "background",
        "align",
        "valign",
        "format",
        "blankWhenZero",
        "suppressRepeated",
        "repeatResetGroup",
        "reprintOnOverflow",
        "function",
        "resetGroup",
        "variable",
        "shape",
        "pen",
        "penWidth",
        "fill",
        "growWithRow",
        "report"});
  c.name = name(o, "name", at);
  // left and top are required for every component. Width and height may be omitted only by lines,
  // and then default to 0.
  c.left = length(o, "left", at, 0, true);
  c.top = length(o, "top", at, 0, true);
  c.width = length(o, "width", at, 0, c.type != ComponentType::Line);
  c.height = length(o, "height", at, 0, c.type != ComponentType::Line);
  c.visible = boolean(o, "visible", at, true);
  c.text = text(o, "text", at);
  c.checked = boolean(o, "checked", at, false);
  c.field = name(o, "field", at);
  c.font = font(o, at, defaultFont);
  c.color = colour(o, "color", at, 0xFF000000);
  c.background = colour(o, "background", at, 0);
  c.align = choice<Align>(o, "align", at, Align::Left,
                          {{"left", Align::Left}, {"center", Align::Center}, {"right", Align::Right}});
  c.valign = choice<VAlign>(o, "valign", at, VAlign::Top,
                            {{"top", VAlign::Top}, {"center", VAlign::Center}, {"bottom", VAlign::Bottom}});
  c.format = name(o, "format", at);
  c.blankWhenZero = boolean(o, "blankWhenZero", at, false);
  c.suppressRepeated = boolean(o, "suppressRepeated", at, false);
  c.repeatResetGroup = name(o, "repeatResetGroup", at);
  c.reprintOnOverflow = boolean(o, "reprintOnOverflow", at, false);
  c.growWithRow = boolean(o, "growWithRow", at, false);
  c.function = choice<CalcFunction>(o, "function", at, CalcFunction::Sum,
                                    {{"sum", CalcFunction::Sum}, {"count", CalcFunction::Count}});
  c.resetGroup = name(o, "resetGroup", at);
  c.variable = choice<SystemVariable>(o, "variable", at, SystemVariable::PrintDateTime,
                                      {{"printDateTime", SystemVariable::PrintDateTime},
                                       {"pageNumber", SystemVariable::PageNumber},
                                       {"pageCount", SystemVariable::PageCount},
                                       {"pageOfPages", SystemVariable::PageOfPages}});
  c.shape = choice<ShapeType>(
      o, "shape", at, ShapeType::Rectangle,
      {{"rectangle", ShapeType::Rectangle}, {"roundRect", ShapeType::RoundRect}, {"ellipse", ShapeType::Ellipse}});
  c.pen = colour(o, "pen", at, 0xFF000000);
  c.penWidth = length(o, "penWidth", at, 0.2);
  // A check box defaults to an opaque white fill. Every other component defaults to transparent,
  // meaning no fill.
  c.fill = colour(o, "fill", at, c.type == ComponentType::CheckBox ? 0xFFFFFFFF : 0);

  switch (c.type) {
    case ComponentType::Field:
    case ComponentType::Calc:
      // A Count calculation counts rows and needs no field. Sum calculations and data fields must
      // name one.
      if (c.field.empty() && !(c.type == ComponentType::Calc && c.function == CalcFunction::Count))
        fail(at, "'field' is missing");
      break;
    case ComponentType::SystemVariable:
      // Only pageOfPages gets a default pattern. In it %1 is the page and %2 the page count.
      if (c.variable == SystemVariable::PageOfPages && c.text.isEmpty())
        c.text = QStringLiteral("Página %1 de %2");
      break;
    case ComponentType::SubReport:
      if (!o.contains(QLatin1String("report"))) fail(at, "'report' is missing");
      // Reads the nested layout recursively with child set. Its element paths continue from this
      // component's path, and its names go into the same name set.
      c.child = report(object(o, "report", at), at + ".report", true);
      break;
    default:
      break;
  }
}

// The band's type is set by the caller, since the allowed types depend on where the band sits.
void Reader::band(const QJsonObject& o, const std::string& at, Band& b, const FontSpec& defaultFont) {
  b.name = name(o, "name", at);
  b.height = length(o, "height", at, 0, true);
  b.visible = boolean(o, "visible", at, true);
  QJsonArray comps = array(o, "components", at);
  // The vector is sized once and filled in place, so it is never resized after loading.
  b.components.resize(size_t(comps.size()));
  for (qsizetype i = 0; i < comps.size(); ++i) {
    std::string where = at + ".components[" + std::to_string(i) + "]";
    if (!comps[i].isObject()) fail(where, "must be an object");
    QJsonObject co = comps[i].toObject();
    // Adds the name to the path only for error messages. The component itself still checks that
    // "name" is a string.
    if (co.contains(QLatin1String("name")))
      where += " (" + co.value(QLatin1String("name")).toString().toStdString() + ")";
    component(co, where, b.components[size_t(i)], defaultFont);
  }
}

// Checks that every resetGroup and repeatResetGroup names a group of this same layout. A
// sub-report has no groups, so any non-empty group reference inside one fails here.
void Reader::checkNames(ReportLayout& layout, const std::string& where) {
  auto groupExists = [&](const std::string& g) {
    for (const Group& grp : layout.groups)
      if (grp.name == g) return true;
    return false;
  };
  auto checkBand = [&](Band& b) {
    for (Component& c : b.components) {
      for (const std::string* g : {&c.resetGroup, &c.repeatResetGroup})
        if (!g->empty() && !groupExists(*g))
          fail(where, "component '" + c.name + "' names an unknown group '" + *g + "'");
    }
  };
  for (Band& b : layout.bands) checkBand(b);
  for (Group& g : layout.groups) {
    checkBand(g.header);
    checkBand(g.footer);
  }
}

std::shared_ptr<ReportLayout> Reader::report(const QJsonObject& o, const std::string& at, bool child) {
  auto layout = std::make_shared<ReportLayout>();
  // The top-level report's path is empty, so its own errors are reported under "layout".
  const std::string self = at.empty() ? "layout" : at;
  if (child)
    keys(o, self, {"name", "pipeline", "font", "columns", "columnWidth", "bands"});
  else
    keys(o, self,
         {"name", "pipeline", "titleLabel", "font", "paper", "orientation", "margins", "output", "bands",
          "groups"});
  // A sub-report never gets a titleLabel: its key list rejects the key.
  layout->name = name(o, "name", at);
  if (!child) layout->titleLabel = name(o, "titleLabel", at);
  layout->pipeline = name(o, "pipeline", at);
  // The report's font, or the built-in Arial 8, becomes the default for every component of this
  // layout.
  const FontSpec defaultFont = font(o, at, FontSpec{});

  if (!child) {
    // The top-level report's own keys are named alone ("margins"), a child's after its path.
    const std::string in = at.empty() ? std::string() : at + ".";
    // paper may be "A4" (the default 210×297), "Letter" (215.9×279.4) or {width, height}. Anything
    // else fails.
    QJsonValue paper = o.value(QLatin1String("paper"));
    double w = 210, h = 297;
    if (paper.isString()) {
      if (paper.toString() == QLatin1String("Letter")) {
        w = 215.9;
        h = 279.4;
      } else if (paper.toString() != QLatin1String("A4")) {
        fail(self, "'paper' must be A4, Letter or {width, height}, not '" + paper.toString().toStdString() + "'");
      }
    } else if (paper.isObject()) {
      QJsonObject p = paper.toObject();
      keys(p, in + "paper", {"width", "height"});
      w = length(p, "width", in + "paper", 0, true);
      h = length(p, "height", in + "paper", 0, true);
    } else if (!paper.isUndefined()) {
      fail(self, "'paper' must be A4, Letter or {width, height}");
    }
    // Orientation decides which side is longer, whatever order the sizes came in. A4 landscape
    // becomes 297×210. {width:300, height:200} portrait becomes 200×300.
    bool landscape = choice<bool>(o, "orientation", at, false, {{"portrait", false}, {"landscape", true}});
    layout->pageWidth = landscape ? std::max(w, h) : std::min(w, h);
    layout->pageHeight = landscape ? std::min(w, h) : std::max(w, h);

    QJsonObject m = object(o, "margins", at);
    keys(m, in + "margins", {"left", "top", "right", "bottom"});
    layout->margins.left = length(m, "left", in + "margins", 6.35);
    layout->margins.top = length(m, "top", in + "margins", 6.35);
    layout->margins.right = length(m, "right", in + "margins", 6.35);
    layout->margins.bottom = length(m, "bottom", in + "margins", 6.35);
    // With the default margins of 6.35 each, 12.7 mm are taken from each dimension. The check
    // fails only when margins use up the whole width or height.
    if (layout->margins.left + layout->margins.right >= layout->pageWidth ||
        layout->margins.top + layout->margins.bottom >= layout->pageHeight)
      fail(self, "the margins leave no room on the paper");

    QJsonObject out = object(o, "output", at);
    std::string ow = in + "output";
    keys(out, ow, {"allowPrintToFile", "outline", "thumbnails", "textSearch"});
    OutputSettings& s = layout->settings;
    s.allowPrintToFile = boolean(out, "allowPrintToFile", ow, s.allowPrintToFile);
    s.outline = boolean(out, "outline", ow, s.outline);
    s.thumbnails = boolean(out, "thumbnails", ow, s.thumbnails);
    s.textSearch = boolean(out, "textSearch", ow, s.textSearch);
  } else {
    // The number is truncated toward zero before the range check, so 2.7 gives 2 columns and 0.5
    // gives 0, which fails.
    layout->columns = int(number(o, "columns", at, 1));
    if (layout->columns < 1 || layout->columns > 50) fail(self, "'columns' must be between 1 and 50");
    layout->columnWidth = length(o, "columnWidth", at, 0);
  }

  QJsonArray bands = array(o, "bands", at);
  std::set<BandType> seen;
  for (qsizetype i = 0; i < bands.size(); ++i) {
    std::string where = at + (at.empty() ? "" : ".") + "bands[" + std::to_string(i) + "]";
    if (!bands[i].isObject()) fail(where, "must be an object");
    QJsonObject bo = bands[i].toObject();
    keys(bo, where, {"type", "name", "height", "visible", "components"});
    if (!bo.contains(QLatin1String("type"))) fail(where, "'type' is missing");
    // Sub-reports take only title, column header, detail and column footer bands. Top-level
    // reports take only page header, title, detail, summary and page footer bands. Group bands
    // come only from groups.
    BandType type = child ? choice<BandType>(bo, "type", where, BandType::Detail,
                                             {{"title", BandType::Title},
                                              {"columnHeader", BandType::ColumnHeader},
                                              {"detail", BandType::Detail},
                                              {"columnFooter", BandType::ColumnFooter}})
                          : choice<BandType>(bo, "type", where, BandType::Detail,
                                             {{"pageHeader", BandType::PageHeader},
                                              {"title", BandType::Title},
                                              {"detail", BandType::Detail},
                                              {"summary", BandType::Summary},
                                              {"pageFooter", BandType::PageFooter}});
    // set::insert reports whether the type was new, so a second band of the same type fails at its
    // own path.
    if (!seen.insert(type).second) fail(where, "a report has one band of each type");
    Band b;
    b.type = type;
    band(bo, where, b, defaultFont);
    layout->bands.push_back(std::move(b));
  }
  // Print order, whatever the order in the file.
  std::stable_sort(layout->bands.begin(), layout->bands.end(),
                   [](const Band& a, const Band& b) { return int(a.type) < int(b.type); });

  QJsonArray groups = array(o, "groups", at);
  for (qsizetype i = 0; i < groups.size(); ++i) {
    std::string where = at + (at.empty() ? "" : ".") + "groups[" + std::to_string(i) + "]";
    if (!groups[i].isObject()) fail(where, "must be an object");
    QJsonObject go = groups[i].toObject();
    keys(go, where,
         {"name", "breakField", "breakComponent", "keepTogether", "newPage", "resetPageNumbers", "reprintHeader",
          "header", "footer"});
    Group g;
    g.name = name(go, "name", where);
    if (g.name.empty()) fail(where, "'name' is missing");
    g.breakField = name(go, "breakField", where);
    g.breakComponent = name(go, "breakComponent", where);
    // Equal emptiness means both keys are set or neither is, and both cases fail.
    if (g.breakField.empty() == g.breakComponent.empty())
      fail(where, "a group breaks on exactly one of 'breakField' and 'breakComponent'");
    g.keepTogether = boolean(go, "keepTogether", where, false);
    g.newPage = boolean(go, "newPage", where, false);
    g.resetPageNumbers = boolean(go, "resetPageNumbers", where, false);
    g.reprintHeader = boolean(go, "reprintHeader", where, true);
    g.header.type = BandType::GroupHeader;
    g.footer.type = BandType::GroupFooter;
    // A missing header or footer stays an empty band of height 0 with its type set, so every group
    // has both bands.
    for (auto [key, b] : {std::pair{"header", &g.header}, std::pair{"footer", &g.footer}}) {
      if (!go.contains(QLatin1String(key))) continue;
      QJsonObject bo = object(go, key, where);
      keys(bo, where + "." + key, {"name", "height", "visible", "components"});
      band(bo, where + "." + key, *b, defaultFont);
    }
    // A component-keyed group reads its key from the text its header prints, so that component
    // must be in this group's own header.
    if (!g.breakComponent.empty()) {
      bool found = false;
      for (const Component& c : g.header.components) found = found || c.name == g.breakComponent;
      if (!found) fail(where, "'breakComponent' must name a component of the group's header");
    }
    layout->groups.push_back(std::move(g));
  }
  // Group references are checked before names are registered, so an unknown group is reported
  // before any duplicate name.
  checkNames(*layout, self);

  // Names are unique across the layout and its sub-reports: before-print events reach elements by name.
  auto unique = [&](const std::string& n, const std::string& what) {
    // Empty names are skipped and may repeat. A sub-report's names were inserted while its
    // component was read, so a clash between parent and child is reported at the parent.
    if (!n.empty() && !names_.insert(what + ":" + n).second) fail(self, "duplicate " + what + " name '" + n + "'");
  };
  for (Band& b : layout->bands) {
    unique(b.name, "band");
    for (Component& c : b.components) unique(c.name, "component");
  }
  for (Group& g : layout->groups) {
    unique(g.name, "group");
    for (Band* b : {&g.header, &g.footer}) {
      unique(b->name, "band");
      for (Component& c : b->components) unique(c.name, "component");
    }
  }
  return layout;
}

}  // namespace

// A JSON syntax error reports the byte offset where parsing stopped. The top level must be an
// object.
std::unique_ptr<Report> Report::fromJson(const QByteArray& json, const QString& source) {
  QJsonParseError error;
  QJsonDocument doc = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError)
    throw ReportError(source.toStdString() + ": not valid JSON at offset " + std::to_string(error.offset) + ": " +
                      error.errorString().toStdString());
  if (!doc.isObject()) throw ReportError(source.toStdString() + ": a layout is a JSON object");
  Reader reader(source);
  // The source appears in every later error, so a layout read from memory still names where it
  // came from.
  return std::make_unique<Report>(reader.report(doc.object(), "", false));
}

// Failing to open the file throws with the system's reason. All other checks are left to fromJson,
// with the path as the source.
std::unique_ptr<Report> Report::load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw ReportError("Cannot read the layout file '" + path.toStdString() +
                      "': " + file.errorString().toStdString());
  return fromJson(file.readAll(), path);
}

}  // namespace est03::report
