// The page viewer: shows a report's pages one at a time in a scroll area, at page width, whole page or a
// percentage. It generates the report itself and shows the first page as soon as it is finished, reporting
// the pages done so far in its status text. Beside the page: an outline with one node per page, page
// thumbnails and a text search over all pages, as the layout's output settings ask.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "report/page.h"

class QDialog;
class QScrollArea;
class QLineEdit;
class QTabWidget;
class QListView;
class QSplitter;

namespace est03::report {

class Report;
class PageCanvas;
class PageListModel;

enum class ZoomSetting { PageWidth, WholePage, Percentage };

class Viewer : public QWidget {
  Q_OBJECT

 public:
  explicit Viewer(QWidget* parent = nullptr);
  ~Viewer() override;

  // The report to show (not owned); clears the pages shown so far.
  void setReport(Report* report);
  Report* report() const { return report_; }

  // Generates the report's pages into the viewer. Events are processed while it runs, so the first page shows
  // and the window answers; cancel() (or closing the window) stops it. Errors of the report propagate.
  void generate();
  void cancel() { cancelled_ = true; }
  bool generating() const { return generating_; }
  const Document& document() const { return doc_; }

  // Prints the pages through the print dialog (after the generation running now, if any).
  void print();
  // How the print dialog is shown (exec() when empty).
  std::function<int(QDialog&)> showModal;

  void firstPage();
  void priorPage();
  void nextPage();
  void lastPage();
  // Goes to a page by number, limited to the pages there are.
  void gotoPage(int number);
  int absolutePageNo() const { return doc_.pageCount() ? current_ + 1 : 0; }
  int pageCount() const { return doc_.pageCount(); }

  QString status() const { return status_; }

  void setZoomSetting(ZoomSetting setting);
  ZoomSetting zoomSetting() const { return zoom_; }
  // Sets the percentage and the setting Percentage.
  void setZoomPercentage(int percent);
  // The percentage the page shows at now, whatever the setting.
  int zoomPercentage() const;
  // Device pixels per millimetre at the current zoom.
  double scale() const;

  QScrollArea* scrollArea() const { return scroll_; }
  QListView* outline() const { return outline_; }
  QListView* thumbnails() const { return thumbnails_; }
  QLineEdit* searchBox() const { return search_; }

  // Finds the next occurrence of text after the last one found, going from page to page; false when none.
  bool find(const QString& text);

 signals:
  void pageChanged();
  void statusChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  friend class PageCanvas;
  void showPage(int index);
  void setStatus(const QString& status);
  void updatePageStatus();
  void relayout();
  void pagesAdded();

  Report* report_ = nullptr;
  Document doc_;
  int current_ = 0;
  ZoomSetting zoom_ = ZoomSetting::PageWidth;
  int percent_ = 100;
  QString status_;
  bool generating_ = false;
  bool cancelled_ = false;
  bool printPending_ = false;
  std::optional<Document::Hit> hit_;
  QString hitText_;

  QSplitter* splitter_;
  QTabWidget* side_;
  QListView* outline_;
  QListView* thumbnails_;
  PageListModel* outlineModel_;
  PageListModel* thumbnailModel_;
  QLineEdit* search_;
  QWidget* searchBar_;
  QScrollArea* scroll_;
  PageCanvas* canvas_;
};

}  // namespace est03::report
