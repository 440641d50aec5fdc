/*
 * Shows the active tab's file path as a row of buttons, one for each path component, and lets the
 * user move to a folder or open a file from it. Refresh hands the active tab to Build, which
 * splits the path with ButtonsFor and adds the buttons. A press on a button comes back through
 * ButtonMouseDown, which either changes the current folder or opens a menu of that folder. Items
 * and FButtons run in parallel, and each button's "Index" property is its position in both.
 */
#include "panels/LocationBar.h"

#include "documents/TAppInfo.h"
#include "markup/HtmlMethod.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Shared by painting, size and hit testing, so the drawn separator and the clickable arrow area
// stay in line.
constexpr int ArrowWidth = 14;
// The menu actions carry their full path under this property name; both submenu filling and
// FolderMenuClick read it back.
const char *const HintProperty = "LocationHint";

// A button of the bar: its caption, grey when it names no folder, an arrow at
// the right of every folder-like component.
class TLocationButton : public QToolButton {
 public:
  // The kind comes from ButtonsFor: 1 an existing folder, 2 a parent that is not found as a
  // folder, 3 the last component, 4 the notice that no file is saved.
  TLocationButton(TLocationBar &bar, int kind, QWidget *parent)
      : QToolButton(parent), FBar(bar), FKind(kind) {
    setAutoRaise(true);
  }
  // Set while the button's folder menu is open, so the button stays highlighted when the pointer
  // moves into the menu.
  bool Marked = false;

  QSize sizeHint() const override {
    const QSize text = fontMetrics().size(Qt::TextSingleLine | Qt::TextShowMnemonic, this->text());
    // A text 40 wide and 16 high gives 66 by 22 for kind 1 (40 + 12 + 14), but 52 by 22 for kind
    // 3.
    const int arrow = FKind == 1 || FKind == 2 ? ArrowWidth : 0;
    return {text.width() + 12 + arrow, std::max(22, text.height() + 6)};
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const QRect r = rect().adjusted(1, 0, -1, 0);
    const bool hot = underMouse();
    QColor textColor = Qt::black;
    if (FKind == 3)
      textColor = palette().color(QPalette::Highlight);
    else if (FKind == 2)
      textColor = QColor(0x80, 0x80, 0x80);
    else if (Marked || hot)
      textColor = palette().color(QPalette::Link);
    painter.fillRect(r, palette().color(QPalette::Window));
    if (FKind == 1 || FKind == 2) {
      painter.setPen(Qt::black);
      const int right = r.right();
      // Lines of 7, 5 and 3 pixels and a final point form a small triangle pointing right.
      painter.drawLine(right - 8, 6, right - 8, 12);
      painter.drawLine(right - 7, 7, right - 7, 11);
      painter.drawLine(right - 6, 8, right - 6, 10);
      painter.drawPoint(right - 5, 9);
    }
    if (FKind == 1 && (hot || Marked)) {
      painter.setPen(Marked ? palette().color(QPalette::Window) : palette().color(QPalette::Button).darker(130));
      const int separator = width() - ArrowWidth;
      painter.drawLine(r.left(), 0, r.left(), height());
      painter.drawLine(separator, 0, separator, height());
      painter.drawLine(r.right(), 0, r.right(), height());
    }
    painter.setPen(textColor);
    painter.drawText(QRect(r.left() + 6, 0, r.width() - 6, height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, text());
  }

  void mousePressEvent(QMouseEvent *event) override {
    // The index is read at press time because AddButton renumbers the buttons as the bar grows.
    FBar.ButtonMouseDown(property("Index").toInt(), event->button(), event->position().toPoint().x());
  }

 private:
  TLocationBar &FBar;
  int FKind;
};

}  // namespace

TLocationBar::TLocationBar(TAppInfo &appInfo, QToolBar *toolBar, QWidget *owner)
    : QObject(owner), ToolBar(toolBar), FAppInfo(appInfo) {
  FolderMenu = std::make_unique<QMenu>(owner);
  FolderMenu->setObjectName(u"FolderMenu"_s);
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

TLocationBar::~TLocationBar() {
  Items.clear();
  FButtons.clear();
}

void TLocationBar::Refresh() {
  // Without an active tab the bar keeps what it shows.
  if (const TTabItem *tab = FAppInfo.GetActiveTab())
    Build(tab->Id);
}

// The two tests are passed in, so the splitting itself never touches the disk. "/home/a.txt" gives
// "/" and "/home" with kind 1 when both exist, then "/home/a.txt" with kind 3.
std::vector<TLocationBarData> TLocationBar::ButtonsFor(
    const QString &path, const std::function<bool(const QString &)> &fileExists,
    const std::function<bool(const QString &)> &folderExists) {
  std::vector<TLocationBarData> buttons;
  if (path.isEmpty() || !fileExists(path)) {
    buttons.push_back({QString(), u"ファイルが保存されていません"_s, 4});
    return buttons;
  }
  const QStringList parts = path.split(u'/');
  for (qsizetype i = 0; i < parts.size(); ++i) {
    // The empty part before the first "/" is the file system's root.
    if (i == 0 && parts[0].isEmpty()) {
      buttons.push_back({u"/"_s, u"/"_s, folderExists(u"/"_s) ? 1 : 2});
      continue;
    }
    // Joining the leading parts again restores the "/" at the front, since the first part is
    // empty: "", "home" becomes "/home".
    const QString componentPath = parts.mid(0, i + 1).join(u'/');
    int kind = 3;
    if (i + 1 < parts.size())
      kind = folderExists(componentPath) ? 1 : 2;
    buttons.push_back({componentPath, parts[i], kind});
  }
  return buttons;
}

void TLocationBar::Build(const QString &tabId) {
  // An unknown tab id leaves the path empty, which ends in the single notice button.
  const TTabItem *tab = FAppInfo.FindTabById(tabId);
  const QString path = tab ? tab->FullPath : QString();
  ToolBar->setUpdatesEnabled(false);
  Clear();
  std::vector<TLocationBarData> buttons = ButtonsFor(
      path, [](const QString &p) { return NativePath::Stat(p).IsFile; },
      [](const QString &p) { return NativePath::Stat(p).IsDir; });
  // AddButton puts each button in front of the others, so the components are added from last to
  // first to read from left to right.
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
    AddButton(std::make_unique<TLocationBarData>(*it));
  ToolBar->setUpdatesEnabled(true);
}

void TLocationBar::Clear() {
  Items.clear();
  // The bar's actions own the buttons.
  FButtons.clear();
  if (ToolBar)
    ToolBar->clear();
}

void TLocationBar::AddButton(std::unique_ptr<TLocationBarData> data) {
  auto *button = new TLocationButton(*this, data->Kind, ToolBar);
  // A very long name would widen the bar and squeeze the panes beside it;
  // the tip shows the whole path.
  button->setText(NativePath::WithoutAccessKeys(NativePath::ShortenedInLine(data->Caption, NativePath::MaxCaptionLength)));
  button->setToolTip(NativePath::TipText(NativePath::ShownInLine(data->Path)));
  button->setCursor(data->Kind == 1 || data->Kind == 3 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  Items.insert(Items.begin(), std::move(data));
  FButtons.insert(FButtons.begin(), button);
  const QList<QAction *> actions = ToolBar->actions();
  if (actions.isEmpty())
    ToolBar->addWidget(button);
  else
    ToolBar->insertWidget(actions.first(), button);
  // Every insertion at the front shifts the rest by one, so all indexes are written again: the
  // file's button starts at 0 and ends at 2 in a path of three components.
  for (size_t i = 0; i < FButtons.size(); ++i)
    FButtons[i]->setProperty("Index", int(i));
}

void TLocationBar::ButtonMouseDown(int index, Qt::MouseButton button, int x) {
  if (index < 0 || index >= int(Items.size()) || button != Qt::LeftButton)
    return;
  const TLocationBarData &data = *Items[size_t(index)];
  if (data.Kind != 1)
    return;
  QToolButton *widget = FButtons[size_t(index)];
  // In a button 80 wide the arrow starts at 66: x up to 65 selects the folder, 66 is the separator
  // and does nothing, and 67 onwards opens the menu.
  const int arrowLeft = widget->width() - ArrowWidth;
  if (x < arrowLeft) {
    FAppInfo.SetCurrentFolder(data.Path, true);
    return;
  }
  if (x == arrowLeft)
    return;
  FolderMenu->clear();
  BuildFolderMenu(FolderMenu.get(), data.Path, index);
  // The cast holds because AddButton, which fills FButtons, creates only TLocationButton objects.
  auto *location = static_cast<TLocationButton *>(widget);
  location->Marked = true;
  location->update();
  FolderMenu->exec(widget->mapToGlobal(QPoint(-2, widget->height())));
  location->Marked = false;
  location->update();
}

// Lists a single level; each subfolder gets an empty submenu that calls this method again when it
// is about to show, so a deep tree is not read in advance.
void TLocationBar::BuildFolderMenu(QMenu *parent, const QString &folder, int buttonIndex) {
  // A folder that cannot be listed is not empty: the menu says why it shows nothing.
  if (!NativePath::CanEnter(folder)) {
    parent->addAction(u"(開けません: "_s + NativePath::LastError() + u')')->setEnabled(false);
    return;
  }
  QStringList folders;
  QStringList files;
  THtmlMethod::GetFolderList(folders, folder);
  THtmlMethod::GetFileList(files, folder, TextFileMask);
  // Names that differ only in case compare as equal, so their order among themselves is not fixed.
  const auto byName = [](const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  for (const QString &name : folders) {
    QMenu *sub = parent->addMenu(NativePath::MenuCaption(name));
    sub->menuAction()->setProperty(HintProperty, QDir(folder).filePath(name));
    // The button index is handed down so that the next level can be built with the same one.
    sub->menuAction()->setData(buttonIndex);
    if (SmallIcon)
      sub->setIcon(SmallIcon(2));
    // Filled once, when it is first reached.
    connect(sub, &QMenu::aboutToShow, this, [this, sub] {
      if (sub->property("Filled").toBool())
        return;
      // Set before filling, and it also stays set when the folder could not be entered, so that
      // submenu keeps its message until the menu is built anew.
      sub->setProperty("Filled", true);
      BuildFolderMenu(sub, sub->menuAction()->property(HintProperty).toString(),
                      sub->menuAction()->data().toInt());
    });
  }
  for (const QString &name : files) {
    QAction *item = parent->addAction(NativePath::MenuCaption(name));
    item->setProperty(HintProperty, QDir(folder).filePath(name));
    item->setData(buttonIndex);
    if (SmallIcon)
      item->setIcon(SmallIcon(123));
    connect(item, &QAction::triggered, this, [this, item] { FolderMenuClick(item); });
  }
  if (folders.isEmpty() && files.isEmpty())
    parent->addAction(u"(なし)"_s)->setEnabled(false);
}

void TLocationBar::FolderMenuClick(QAction *item) {
  // The path comes from the property, not from the caption shown in the menu.
  FAppInfo.OpenFile(item->property(HintProperty).toString(), omOpenOrActivate, fcNONE, true);
}
