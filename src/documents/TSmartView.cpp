#include "documents/TSmartView.h"

#include "editor/highlight/NotePadMode.h"
#include "platform/NativePath.h"

#include <QAction>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

namespace {

bool IsWebAddress(const QString &reference) {
  return reference.startsWith(QLatin1String("http://")) ||
         reference.startsWith(QLatin1String("https://"));
}

bool IsExistingFile(const QString &path) { return NativePath::Stat(path).IsFile; }

// The ".js" file a script source names, "" for none. The name is tested
// before the disk: an empty source names the folder itself.
QString ScriptFile(const QString &source, const QString &folder) {
  if (IsWebAddress(source))
    return QString();
  const QString file = THtmlMethod::GetLinkedFile(source, folder);
  if (QFileInfo(file).suffix().toLower() != QLatin1String("js") || !IsExistingFile(file))
    return QString();
  return file;
}

// Enough for the pages of a working session; the oldest is read again.
constexpr size_t ReadPagesKept = 32;

// Only pages and style sheets link related files: a script, a program or a
// large text in another mode is not read for the bar.
bool LinksRelatedFiles(const QString &path) {
  const THighlightMode mode = HighlightModeFromPath(path);
  return mode == hmHtml || mode == hmCss;
}

TSmartViewData FileEntry(const QString &path, int subKind) {
  TSmartViewData entry;
  entry.Path = path;
  // A name of hundreds of signs would widen the bar past the window and
  // squeeze the panes beside it; the tip says the path as wide as the screen allows.
  entry.Name = NativePath::ShortenedInLine(QFileInfo(path).fileName(), NativePath::MaxCaptionLength);
  entry.SubKind = subKind;
  return entry;
}

// Pixels a tip's frame and margins take beside its text.
constexpr int TipFrame = 32;

// A tip names the whole path, but no wider than the screen it shows on: a
// path of hundreds of signs takes several lines.
QString PathTip(const QString &path, const QWidget *on) {
  const QScreen *screen = on->screen();
  const int width = screen ? screen->availableGeometry().width() - TipFrame : 640;
  return NativePath::TipText(NativePath::WrappedInLines(path, QFontMetrics(QToolTip::font()), width));
}

// A menu entry no wider than half the screen its menu shows on, cut in its
// middle between whole signs; a "&" in it is no access key.
QString MenuEntryCaption(const QString &text, const QMenu *menu) {
  const QScreen *screen = menu->screen();
  const int width = screen ? screen->availableGeometry().width() / 2 : 640;
  return NativePath::MenuCaption(text, QFontMetrics(menu->font()), width);
}

TSmartViewData SeparatorEntry() {
  TSmartViewData entry;
  entry.Kind = 1;
  entry.Group = 2;
  entry.SubKind = 3;
  return entry;
}

// One button of the bar, drawn by itself: a file name, or a small triangle
// between groups. A left press posts the button's index to the main window.
class TSmartViewButton : public QToolButton {
public:
  TSmartViewButton(const TSmartViewData &entry, int index, QObject *mainWindow,
                   std::function<QString()> activePath, QWidget *parent)
      : QToolButton(parent),
        FEntry(entry),
        FIndex(index),
        FMainWindow(mainWindow),
        FActivePath(std::move(activePath)) {
    if (IsSeparator()) {
      setFixedWidth(8);
    } else {
      setText(NativePath::WithoutAccessKeys(entry.Name));
      setToolTip(PathTip(entry.Path, this));
      setCursor(Qt::PointingHandCursor);
    }
    setAutoRaise(true);
    setAttribute(Qt::WA_Hover);
  }

protected:
  void mousePressEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && !IsSeparator() && FMainWindow)
      PostMessage(FMainWindow, UM_OPENRELATIVE, 0, FIndex);
    event->accept();
  }
  void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }

  void paintEvent(QPaintEvent *) override {
    QPainter canvas(this);
    canvas.fillRect(rect(), palette().button());
    const bool hot = !IsSeparator() && ((FActivePath && FActivePath() == FEntry.Path) ||
                                        underMouse());
    canvas.setPen(palette().color(hot ? QPalette::Link : QPalette::WindowText));
    if (IsSeparator()) {
      const int x = width() - 5;
      const int middle = height() / 2;
      for (int step = 0; step < 4; ++step)
        canvas.drawLine(x + step, middle - 3 + step, x + step, middle + 3 - step);
      return;
    }
    canvas.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, FEntry.Name);
  }

private:
  bool IsSeparator() const { return FEntry.SubKind == 2 || FEntry.SubKind == 3; }

  TSmartViewData FEntry;
  int FIndex;
  QPointer<QObject> FMainWindow;
  std::function<QString()> FActivePath;
};

}  // namespace

TSmartView::TSmartView(QObject *mainWindow, QToolBar *bar, THtmlMethod *htmlMethod)
    : FMainWindow(mainWindow), FBar(bar), FHtmlMethod(htmlMethod) {}

TSmartView::~TSmartView() { RemoveButtons(); }

QString TSmartView::ActivePath() const { return ActiveFilePath ? ActiveFilePath() : QString(); }

const TPageReferences &TSmartView::References(const QString &path) const {
  const NativePath::TFileStat file = NativePath::Stat(path);
  const bool unsaved = path == ActivePath() && ActiveModified && ActiveModified();
  const auto read = std::find_if(FReadPages.begin(), FReadPages.end(),
                                 [&](const TReadPage &page) { return page.Path == path; });
  if (read != FReadPages.end()) {
    if (read->Size == file.Size && read->Time == file.Modified && read->Unsaved == unsaved)
      return read->References;
    FReadPages.erase(read);
  }
  TReadPage page;
  page.Path = path;
  page.Size = file.Size;
  page.Time = file.Modified;
  page.Unsaved = unsaved;
  if (FHtmlMethod)
    FHtmlMethod->GetPageReferences(path, page.References);
  if (FReadPages.size() >= ReadPagesKept)
    FReadPages.erase(FReadPages.begin());
  FReadPages.push_back(std::move(page));
  return FReadPages.back().References;
}

void TSmartView::TextEdited() {
  if (FReadPages.empty())
    return;
  const QString path = ActivePath();
  std::erase_if(FReadPages, [&](const TReadPage &page) { return page.Path == path; });
}

std::vector<QString> TSmartView::ScriptFiles(const QString &path) const {
  std::vector<QString> files;
  if (!IsExistingFile(path) || !FHtmlMethod)
    return files;
  const QString folder = QFileInfo(path).path();
  // A page may name one script many times, and every inline script has an
  // empty source: each distinct source is looked up once.
  QHash<QString, QString> known;
  for (const QString &source : References(path).Scripts) {
    auto file = known.constFind(source);
    if (file == known.cend())
      file = known.insert(source, ScriptFile(source, folder));
    if (!file->isEmpty())
      files.push_back(*file);
  }
  return files;
}

std::vector<QString> TSmartView::StyleSheetFiles(const QString &path) const {
  std::vector<QString> sheets;
  if (IsExistingFile(path) && FHtmlMethod) {
    FHtmlMethod->GetLinkedStyleSheets(path, References(path).StyleSheets, sheets, 0, true);
  }
  return sheets;
}

void TSmartView::Refresh(bool force) {
  if (FBar)
    FBar->hide();
  if (!FLocked || force || FBaseFile.isEmpty())
    FBaseFile = ActivePath();
  RemoveButtons();
  FItems.clear();
  if (IsExistingFile(FBaseFile)) {
    // The bar reads: the page, the style sheets, then the scripts, each group
    // last-found first.
    FItems.push_back(FileEntry(FBaseFile, 0));
    const bool links = LinksRelatedFiles(FBaseFile);
    std::vector<TSmartViewData> sheets;
    for (QString sheet : links ? StyleSheetFiles(FBaseFile) : std::vector<QString>()) {
      sheet = sheet.left(sheet.indexOf(QLatin1Char('?')) < 0 ? sheet.size()
                                                             : sheet.indexOf(QLatin1Char('?')));
      if (IsExistingFile(sheet))
        sheets.insert(sheets.begin(), FileEntry(sheet, 1));
    }
    if (!sheets.empty()) {
      FItems.push_back(SeparatorEntry());
      FItems.insert(FItems.end(), sheets.begin(), sheets.end());
    }
    std::vector<TSmartViewData> scripts;
    for (const QString &script : links ? ScriptFiles(FBaseFile) : std::vector<QString>())
      scripts.insert(scripts.begin(), FileEntry(script, 1));
    if (!scripts.empty()) {
      FItems.push_back(SeparatorEntry());
      FItems.insert(FItems.end(), scripts.begin(), scripts.end());
    }
  }
  CreateButtons();
  if (FBar)
    FBar->show();
}

void TSmartView::CreateButtons() {
  if (!FBar)
    return;
  for (int index = 0; index < Count(); ++index) {
    auto *button = new TSmartViewButton(FItems[size_t(index)], index, FMainWindow,
                                        ActiveFilePath, FBar);
    FBar->addWidget(button);
  }
}

void TSmartView::RemoveButtons() {
  if (!FBar)
    return;
  const QList<QAction *> actions = FBar->actions();
  for (auto action = actions.rbegin(); action != actions.rend(); ++action) {
    QWidget *widget = FBar->widgetForAction(*action);
    FBar->removeAction(*action);
    delete widget;
  }
}

const TSmartViewData *TSmartView::GetItem(int index) const {
  if (index < 0 || index >= Count())
    return nullptr;
  return &FItems[size_t(index)];
}

int TSmartView::IndexOfPath(const QString &path) const {
  for (int index = 0; index < Count(); ++index) {
    if (FItems[size_t(index)].Path == path)
      return index;
  }
  return -1;
}

void TSmartView::CollectCssFiles(const QString &path, QStringList &list) const {
  list.clear();
  const QString mask = HtmlFileMask + QStringLiteral("*.css;");
  for (const QString &sheet : StyleSheetFiles(path)) {
    const QString pattern = QStringLiteral("*.") + QFileInfo(sheet).suffix() + QLatin1Char(';');
    if (!QFileInfo(sheet).suffix().isEmpty() && mask.contains(pattern) && IsExistingFile(sheet))
      list.append(sheet);
  }
}

void TSmartView::CollectScriptFiles(const QString &path, QStringList &list) const {
  list.clear();
  for (const QString &script : ScriptFiles(path))
    list.append(script);
}

void TSmartView::CollectHtmlFiles(const QString &, QStringList &list) const { list.clear(); }

void TSmartView::FillRelatedFilesMenu(QMenu *menu, const QString &path) {
  const QString folder = QFileInfo(path).path();
  QStringList sections[3];
  CollectCssFiles(path, sections[0]);
  CollectScriptFiles(path, sections[1]);
  CollectHtmlFiles(path, sections[2]);
  const QString headers[] = {QStringLiteral("CSSファイル"), QStringLiteral("JSファイル"),
                             QStringLiteral("HTMLファイル")};
  // Each entry's tip names the whole path.
  menu->setToolTipsVisible(true);
  bool previousFilled = false;
  for (int section = 0; section < 3; ++section) {
    if (sections[section].isEmpty())
      continue;
    if (previousFilled)
      menu->addSeparator();
    menu->addAction(headers[section])->setEnabled(false);
    for (const QString &file : sections[section]) {
      const QString caption = FHtmlMethod ? FHtmlMethod->GetRelativePath(folder, file, true) : file;
      QAction *item = menu->addAction(MenuEntryCaption(caption.isEmpty() ? file : caption, menu));
      item->setToolTip(PathTip(file, menu));
      QObject::connect(item, &QAction::triggered, menu, [this, file] { LockThenOpen(file); });
    }
    previousFilled = true;
  }
  if (!previousFilled)
    menu->addAction(QStringLiteral("（なし）"))->setEnabled(false);
}

void TSmartView::LockThenOpen(const QString &path) {
  if (!FLocked && LockRelativeFilesModeClick)
    LockRelativeFilesModeClick();
  if (OpenFile)
    OpenFile(path);
}

void TSmartView::OpenRelative(int index) {
  const TSmartViewData *entry = GetItem(index);
  if (!entry || entry->Path.isEmpty())
    return;
  LockThenOpen(entry->Path);
}
