// The page viewer. Generation runs on the caller's thread, as everything in the module does; after each page
// the viewer updates its outline and status and, at most every tenth of a second, lets the window process its
// events, so the first page is on screen long before a long report is finished.
#include "report/viewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "report/devices.h"
#include "report/paint.h"
#include "report/report.h"
#include "report/viewer_p.h"

namespace est03::report {
namespace {

// Thumbnail width in pixels; each thumbnail's height follows the paper's proportions, and the
// list's icon size leaves room for a page one and a half times as tall as it is wide.
constexpr int kThumbnailWidth = 90;

}  // namespace

// The canvas starts without a parent; the scroll area takes it in setWidget. It reads the
// document, the current page, the zoom and the search hit from `viewer_`. Every paint fills its
// rectangle first, so the widget can be marked opaque.
PageCanvas::PageCanvas(Viewer* viewer) : QWidget(nullptr), viewer_(viewer) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Paints the dark surround, then the current page's paper at the viewer's scale, centred across
// the canvas but never nearer the left edge than kDeadSpace, and kDeadSpace from the top. When
// `current_` is past the last page, as before the first page exists, only the surround is painted.
void PageCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().color(QPalette::Dark));
  const Document& doc = viewer_->doc_;
  if (viewer_->current_ >= doc.pageCount()) return;
  const double s = viewer_->scale();
  const QSizeF page(doc.paperSize.width() * s, doc.paperSize.height() * s);
  const double left = std::max(double(kDeadSpace), (width() - page.width()) / 2);
  painter.translate(left, kDeadSpace);
  painter.fillRect(QRectF(QPointF(0, 0), page), palette().color(QPalette::Base));
  PaintOptions options;
  // The search hit is highlighted only when it lies on the page being shown.
  if (viewer_->hit_ && viewer_->hit_->page == viewer_->current_) options.highlightText = viewer_->hit_->item;
  PaintPage(painter, doc, viewer_->current_, s, options);
}

// One row per page, used by both the outline and the thumbnail list; `rows_` counts only the pages
// announced through sync, which lets views see new pages as row insertions.
PageListModel::PageListModel(const Document& doc, bool thumbnails, QObject* parent)
    : QAbstractListModel(parent), doc_(doc), thumbnails_(thumbnails) {}

int PageListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant PageListModel::data(const QModelIndex& index, int role) const {
  // Rows beyond the document's pages, as during a reset, yield no data.
  if (!index.isValid() || index.row() >= doc_.pageCount()) return {};
  if (role == Qt::DisplayRole) return QStringLiteral("Página %1").arg(index.row() + 1);
  if (role == Qt::DecorationRole && thumbnails_) {
    if (QPixmap* cached = cache_.object(index.row())) return *cached;
    // Pixels per paper unit for the thumbnail; for a paper 210 by 297, s = 90/210 ≈ 0.43 and the
    // height is int(127.3 + 0.5) = 127 pixels.
    const double s = kThumbnailWidth / doc_.paperSize.width();
    auto* pixmap = new QPixmap(kThumbnailWidth, int(doc_.paperSize.height() * s + 0.5));
    pixmap->fill(Qt::white);
    QPainter painter(pixmap);
    PaintPage(painter, doc_, index.row(), s);
    painter.end();
    // The cache owns the pixmap once inserted and may delete it later, so a copy is taken and
    // returned.
    QPixmap result = *pixmap;
    cache_.insert(index.row(), pixmap);
    return result;
  }
  return {};
}

// A shrinking page count, which only happens when a new document replaces the old one, resets the
// model and drops the cached thumbnails; growth is announced as rows `rows_` through `pages - 1`;
// an unchanged count does nothing.
void PageListModel::sync() {
  const int pages = doc_.pageCount();
  if (pages < rows_) {
    beginResetModel();
    rows_ = pages;
    cache_.clear();
    endResetModel();
  } else if (pages > rows_) {
    beginInsertRows({}, rows_, pages - 1);
    rows_ = pages;
    endInsertRows();
  }
}

Viewer::Viewer(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  searchBar_ = new QWidget(this);
  auto* searchLayout = new QHBoxLayout(searchBar_);
  searchLayout->setContentsMargins(4, 2, 4, 2);
  searchLayout->addWidget(new QLabel(QStringLiteral("Localizar:"), searchBar_));
  search_ = new QLineEdit(searchBar_);
  search_->setObjectName(QStringLiteral("searchBox"));
  search_->setClearButtonEnabled(true);
  searchLayout->addWidget(search_, 1);
  auto* findNext = new QPushButton(QStringLiteral("Próximo"), searchBar_);
  findNext->setAutoDefault(false);
  searchLayout->addWidget(findNext);
  // Enter and the button both search again for the box's text, going on from the previous hit when
  // the text is unchanged.
  connect(search_, &QLineEdit::returnPressed, this, [this] { find(search_->text()); });
  connect(findNext, &QPushButton::clicked, this, [this] { find(search_->text()); });
  layout->addWidget(searchBar_);

  splitter_ = new QSplitter(this);
  side_ = new QTabWidget(splitter_);
  outline_ = new QListView(side_);
  outlineModel_ = new PageListModel(doc_, false, this);
  outline_->setModel(outlineModel_);
  outline_->setUniformItemSizes(true);
  thumbnails_ = new QListView(side_);
  thumbnailModel_ = new PageListModel(doc_, true, this);
  thumbnails_->setModel(thumbnailModel_);
  thumbnails_->setViewMode(QListView::IconMode);
  thumbnails_->setFlow(QListView::TopToBottom);
  thumbnails_->setWrapping(false);
  thumbnails_->setIconSize(QSize(kThumbnailWidth, kThumbnailWidth * 3 / 2));
  thumbnails_->setUniformItemSizes(true);
  thumbnails_->setMovement(QListView::Static);
  side_->addTab(outline_, QStringLiteral("Páginas"));
  side_->addTab(thumbnails_, QStringLiteral("Miniaturas"));
  // A page chosen in a list, by mouse or keys, is the page shown; a click on the page shown goes to its top.
  for (QListView* list : {outline_, thumbnails_}) {
    // Lists number rows from 0 and gotoPage takes page numbers from 1. `clicked` also catches a
    // click on the row already current, which raises no currentChanged; the `current_` check stops
    // showPage's own setCurrentIndex from navigating again.
    connect(list, &QListView::clicked, this, [this](const QModelIndex& index) { gotoPage(index.row() + 1); });
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
      if (index.isValid() && index.row() != current_) gotoPage(index.row() + 1);
    });
  }

  scroll_ = new QScrollArea(splitter_);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Dark);
  canvas_ = new PageCanvas(this);
  scroll_->setWidget(canvas_);
  splitter_->addWidget(side_);
  splitter_->addWidget(scroll_);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({180, 800});
  layout->addWidget(splitter_, 1);
  // Sizes the canvas for the still-empty document.
  relayout();
}

Viewer::~Viewer() = default;

void Viewer::setReport(Report* report) {
  report_ = report;
  // The old document, position and hit are dropped before the models sync, so both lists lose
  // their rows. The side panels and search bar then follow the new report's output settings; a
  // null report leaves them as they were.
  doc_ = Document{};
  current_ = 0;
  hit_.reset();
  outlineModel_->sync();
  thumbnailModel_->sync();
  if (report_) {
    const OutputSettings& s = report_->layout().settings;
    outline_->setVisible(s.outline);
    thumbnails_->setVisible(s.thumbnails);
    side_->setTabVisible(0, s.outline);
    side_->setTabVisible(1, s.thumbnails);
    side_->setVisible(s.outline || s.thumbnails);
    searchBar_->setVisible(s.textSearch);
  }
  relayout();
  setStatus(QString());
}

void Viewer::generate() {
  // A run already in progress is not started again: processEvents inside the callback can lead
  // back here.
  if (!report_ || generating_) return;
  generating_ = true;
  cancelled_ = false;
  current_ = 0;
  hit_.reset();
  QElapsedTimer sinceEvents;
  sinceEvents.start();
  bool finished = false;
  try {
    finished = report_->generate(doc_, [&](const Document& doc) {
      const int pages = doc.pageCount();
      // The callback runs after each page. The lists and status are refreshed on the first page
      // and otherwise only once 100 ms have passed; the first page is also shown and painted at
      // once with repaint, without waiting for the event loop.
      if (pages == 1 || sinceEvents.elapsed() >= 100) {
        pagesAdded();
        setStatus(QStringLiteral("Páginas geradas: %1").arg(pages));
        if (pages == 1) {
          showPage(0);
          canvas_->repaint();
        }
        QCoreApplication::processEvents();
        sinceEvents.restart();
      }
      // Returning false stops generation; `cancelled_` can be set by cancel, for example from
      // hideEvent, while events are processed.
      return !cancelled_;
    });
  } catch (...) {
    // On an exception the run's flags and pending print are cleared and the lists show the pages
    // made so far before the error is passed on.
    generating_ = false;
    printPending_ = false;
    pagesAdded();
    setStatus(QString());
    throw;
  }
  generating_ = false;
  pagesAdded();
  // The page shown is kept within the pages that exist, for example after a run stopped short.
  if (current_ >= doc_.pageCount()) current_ = std::max(0, doc_.pageCount() - 1);
  canvas_->update();
  if (doc_.pageCount() > 0) emit pageChanged();
  if (finished)
    updatePageStatus();
  else
    setStatus(QStringLiteral("Interrompido: %1 páginas").arg(doc_.pageCount()));
  if (printPending_ && finished) {
    printPending_ = false;
    print();
  }
}

void Viewer::print() {
  if (!report_) return;
  // A print asked for during generation is only recorded; generate runs it once the run finishes
  // without being stopped.
  if (generating_) {
    printPending_ = true;
    return;
  }
  // An incomplete document is generated first, on this thread; a run that stops early leaves it
  // incomplete and nothing is printed.
  if (!doc_.complete) generate();
  if (doc_.complete) PrintWithDialog(doc_, this, report_->allowPrintToFile, showModal);
}

void Viewer::pagesAdded() {
  outlineModel_->sync();
  thumbnailModel_->sync();
}

void Viewer::showPage(int index) {
  if (doc_.pageCount() == 0) return;
  index = std::clamp(index, 0, doc_.pageCount() - 1);
  const bool changed = index != current_;
  current_ = index;
  relayout();
  // Every page change scrolls to the top of the new page, which is how a click on the current page
  // returns to its top.
  scroll_->verticalScrollBar()->setValue(0);
  canvas_->update();
  outline_->setCurrentIndex(outlineModel_->index(current_));
  thumbnails_->setCurrentIndex(thumbnailModel_->index(current_));
  // During generation the status shows the page count instead, so it is not overwritten here.
  if (!generating_) updatePageStatus();
  // pageChanged fires for page 0 even when unchanged, so the first page shown during generation is
  // announced.
  if (changed || index == 0) emit pageChanged();
}

void Viewer::firstPage() { showPage(0); }
void Viewer::priorPage() { showPage(current_ - 1); }
void Viewer::nextPage() { showPage(current_ + 1); }
void Viewer::lastPage() { showPage(doc_.pageCount() - 1); }
void Viewer::gotoPage(int number) { showPage(number - 1); }

void Viewer::setStatus(const QString& status) {
  // Listeners hear statusChanged only when the text actually changes.
  if (status == status_) return;
  status_ = status;
  emit statusChanged();
}

void Viewer::updatePageStatus() {
  if (doc_.pageCount() > 0) setStatus(QStringLiteral("Página %1 de %2").arg(current_ + 1).arg(doc_.pageCount()));
}

void Viewer::setZoomSetting(ZoomSetting setting) {
  zoom_ = setting;
  relayout();
}

void Viewer::setZoomPercentage(int percent) {
  percent_ = std::clamp(percent, 5, 800);
  zoom_ = ZoomSetting::Percentage;
  relayout();
}

// Pixels per paper unit. `screen` is pixels per millimetre at the logical DPI; `room` is the
// viewport less kDeadSpace on both sides. PageWidth also leaves room for a vertical scroll bar,
// because a page fitted to the width will usually scroll. Both fitted modes stay at least 0.1. A
// percentage is relative to real size: at 96 dpi, 150% gives 3.78 × 1.5 ≈ 5.67.
double Viewer::scale() const {
  const double screen = logicalDpiX() / 25.4;
  const QSizeF paper = doc_.paperSize;
  const QSize room =
      scroll_->maximumViewportSize() - QSize(2 * PageCanvas::kDeadSpace, 2 * PageCanvas::kDeadSpace);
  const double byWidth = (room.width() - scroll_->verticalScrollBar()->sizeHint().width()) / paper.width();
  switch (zoom_) {
    case ZoomSetting::Percentage:
      break;
    case ZoomSetting::PageWidth:
      return std::max(byWidth, 0.1);
    case ZoomSetting::WholePage:
      return std::max(std::min(room.width() / paper.width(), room.height() / paper.height()), 0.1);
  }
  return screen * percent_ / 100.0;
}

// The inverse of scale, so the fitted modes also report their equivalent percentage.
int Viewer::zoomPercentage() const { return int(scale() / (logicalDpiX() / 25.4) * 100 + 0.5); }

void Viewer::relayout() {
  const double s = scale();
  const QSizeF paper = doc_.paperSize;
  // The canvas is the scaled paper plus kDeadSpace on each side, rounded to whole pixels.
  canvas_->resize(int(paper.width() * s + 2 * PageCanvas::kDeadSpace + 0.5),
                  int(paper.height() * s + 2 * PageCanvas::kDeadSpace + 0.5));
  canvas_->update();
}

void Viewer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void Viewer::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A spontaneous hide comes from the window system, as when the window is minimised; only hides
  // made by the program stop generation.
  if (!event->spontaneous()) cancel();  // closed or hidden, not minimised
}

bool Viewer::find(const QString& text) {
  if (text != hitText_) hit_.reset();
  hitText_ = text;
  std::optional<Document::Hit> from = hit_;
  // With no previous hit, the search is given a starting point on the page before the current one,
  // at an item index no page reaches, so it does not begin at the first page.
  if (!from && current_ > 0) from = Document::Hit{current_ - 1, std::numeric_limits<int>::max() - 1};
  hit_ = doc_.find(text, from);
  if (!hit_) {
    setStatus(QStringLiteral("Texto não encontrado: %1").arg(text));
    canvas_->update();
    return false;
  }
  showPage(hit_->page);
  const TextItem& item = doc_.pages[size_t(hit_->page)].texts[size_t(hit_->item)];
  // Scrolls so the centre of the found text, converted to canvas pixels, is visible.
  scroll_->ensureVisible(int(PageCanvas::kDeadSpace + item.rect.center().x() * scale()),
                         int(PageCanvas::kDeadSpace + item.rect.center().y() * scale()));
  canvas_->update();
  return true;
}

}  // namespace est03::report
