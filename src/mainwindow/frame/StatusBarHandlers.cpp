#include "documents/TAppInfo.h"
#include "checks/MultiHistory.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/StatusBar.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/LockKeys.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/ShownLine.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QUrl>

#include <algorithm>
#include <vector>

void TKestline::StatusBarResize() {
  const int folderWidth = StatusBarLayout::FolderPanelWidth(width(), StatusPanelWidths);
  StatusBar->SetPanelWidth(1, qMax(0, folderWidth));
  const int w = MiniIcons.Width();
  StatusSearchBox->setGeometry(int((w + StatusPanelWidths[0]) + 0.6 * w), 2,
                               qMax(0, int((folderWidth - w) - 0.3 * w)), StatusBar->height() - 2);
}

void TKestline::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  if (StatusBar)
    StatusBarResize();
  if (LeftPanel)
    FormResize();
}

void TKestline::StatusBarMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                   int y) {
  if (button != Qt::LeftButton)
    return;
  std::array<int, TStatusBar::PanelCount> widths{};
  for (int i = 0; i < TStatusBar::PanelCount; ++i)
    widths[size_t(i)] = StatusBar->PanelWidth(i);
  const QPoint at = StatusBar->mapToGlobal(QPoint(x, y));
  // The status bar's popups belong to the commands that fill them.
  const auto popup = [this, at](const char *name) {
    if (auto *menu = findChild<QMenu *>(QString::fromLatin1(name)))
      menu->popup(at);
  };
  // The go-to-line and DOCTYPE commands are menu items of their own code.
  const auto trigger = [this](const char *name) {
    if (auto *item = findChild<QAction *>(QString::fromLatin1(name)))
      item->trigger();
  };
  const int w = MiniIcons.Width();
  const int panel = StatusBarLayout::StatusPanelAt(widths, x);
  switch (panel) {
    case 1:
      if ((shift & Qt::ControlModifier) || x < StatusPanelWidths[0] + w + 0.6 * w) {
        if (StatusSearchBox->isVisible()) {
          StatusSearchBox->hide();
        } else {
          StatusSearchBox->show();
          StatusSearchBox->setFocus();
          StatusSearchBoxEnter();
        }
      } else if (NativePath::Stat(StatusBar->PanelText(1)).IsDir) {
        QDesktopServices::openUrl(NativePath::ToFileUrl(StatusBar->PanelText(1)));
      }
      break;
    case 2:
      if (ThemePopup)
        ThemePopup->popup(at);
      break;
    case 3: popup("EditorModeMenu"); break;
    case 4: popup("ReadCharCode"); break;
    case 5: popup("SaveCharCode"); break;
    case 6: popup("LineBreakTypeMenu"); break;
    case 7:
    case 8:
      LockKeys::Toggle(panel == 7 ? 144 : 20);
      StatusBar->repaint();
      break;
    case 9: trigger("LineJump"); break;
    case 11: trigger("TagDoctype"); break;
    default: break;
  }
}

void TKestline::StatusSearchBoxEnter() {
  // A folder named in bytes that are no UTF-8 or with control characters is
  // edited as a line shows it; what the edit leaves keeps its bytes.
  StatusSearchBox->setText(NativePath::ShownInLine(CurrentFolder()));
  StatusSearchBox->setCursorPosition(int(StatusSearchBox->text().size()));
}

void TKestline::StatusSearchBoxExit() { StatusSearchBox->hide(); }

namespace {
// Every path the typed text may mean. Where it starts with the line of the
// folder shown, or of a folder above it, that folder keeps its own bytes:
// only what follows was typed, and only that is read anew.
std::vector<QString> PathsTyped(const QString &typed, QString folder) {
  while (!folder.isEmpty() && folder != QStringLiteral("/")) {
    const QString shown = NativePath::ShownInLine(folder);
    if (typed == shown)
      return {folder};
    if (typed.startsWith(shown + u'/'))
      return NativePath::PathsReadAs(typed.mid(shown.size() + 1), folder);
    folder = folder.left(std::max<qsizetype>(folder.lastIndexOf(u'/'), 0));
  }
  return NativePath::PathsReadAs(typed);
}
}  // namespace

void TKestline::StatusSearchBoxGo() {
  QString text = StatusSearchBox->text();
  if (text.size() > 1 && text.endsWith(QLatin1Char('/'))) {
    text.chop(1);
    StatusSearchBox->setText(text);
  }
  // A path typed, its names as a line or Qt's dialogs show them.
  std::vector<QString> meant = PathsTyped(text, CurrentFolder());
  std::erase_if(meant, [](const QString &path) { return !NativePath::Stat(path).IsDir; });
  if (meant.size() > 1) {
    MessageBox(this, NativePath::ReadsAsSeveralText(text), QStringLiteral("KEST LINE"), MB_OK | MB_ICONWARNING);
    return;
  }
  std::optional<QString> folder = meant.empty() ? std::nullopt : std::optional<QString>(meant.front());
  // An edit inside a name of the folder shown keeps the bytes it left alone.
  if (!folder)
    folder = NativePath::FromEditedLine(text, CurrentFolder());
  if (!folder || !NativePath::Stat(*folder).IsDir)
    return;
  // Entered as the file selector enters it: one it cannot list is said so.
  if (!NativePath::CanList(*folder)) {
    MessageBox(this, NativePath::CannotListText(*folder), QStringLiteral("KEST LINE"), MB_OK | MB_ICONWARNING);
    return;
  }
  if (*folder != CurrentFolder())
    AppInfo->SetCurrentFolder(*folder, true);
  StatusSearchBox->hide();
}

bool TKestline::eventFilter(QObject *watched, QEvent *event) {
  // Shift held in the editor shows the other history while it is down.
  if (watched == Memo && MultiHistory &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if (event->type() == QEvent::KeyPress && (key->modifiers() & Qt::ShiftModifier))
      MultiHistory->SwitchHistory(true);
    else if (event->type() == QEvent::KeyRelease && MultiHistory->IsSwitched() &&
             !(key->modifiers() & Qt::ShiftModifier))
      MultiHistory->SwitchHistory(false);
    if (key->key() == Qt::Key_NumLock || key->key() == Qt::Key_CapsLock)
      StatusBar->update();
  }
  if (watched == StatusSearchBox) {
    if (event->type() == QEvent::FocusOut)
      StatusSearchBoxExit();
    else if (event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
      StatusSearchBox->hide();
      return true;
    }
  }
  if (watched == StyleInspectorPage && event->type() == QEvent::Show)
    EnsureStyleInspector();
  return QMainWindow::eventFilter(watched, event);
}
