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
std::vector<QString> FoldersOnly(std::vector<QString> paths) {
  std::erase_if(paths, [](const QString &path) { return !NativePath::Stat(path).IsDir; });
  return paths;
}

// Every folder the typed text may mean. Where it starts with the line of the
// folder shown, or of the nearest folder above it whose line it starts
// with, that folder keeps its own bytes and only what follows was typed;
// where that leads to no folder, the text is read whole, a relative one from
// the folder shown.
std::vector<QString> FoldersTyped(const QString &typed, const QString &shownFolder) {
  for (QString folder = shownFolder; !folder.isEmpty() && folder != QStringLiteral("/");
       folder = folder.left(std::max<qsizetype>(folder.lastIndexOf(u'/'), 0))) {
    const QString shown = NativePath::ShownInLine(folder);
    if (typed == shown)
      return {folder};
    if (typed.startsWith(shown + u'/')) {
      // Only a "~" that begins the whole text is the home folder: one after
      // the folder shown is a folder of that name.
      std::vector<QString> kept =
          FoldersOnly(NativePath::PathsReadAs(QStringLiteral("./") + typed.mid(shown.size() + 1), folder));
      if (!kept.empty())
        return kept;
      break;
    }
  }
  return FoldersOnly(NativePath::PathsReadAs(typed, shownFolder));
}
}  // namespace

void TKestline::StatusSearchBoxWarn(const QString &text) {
  // The message takes the focus for a while; the box is not left for it.
  StatusSearchBoxWarning = true;
  MessageBox(this, text, QStringLiteral("KEST LINE"), MB_OK | MB_ICONWARNING);
  StatusSearchBoxWarning = false;
  StatusSearchBox->setFocus();
}

void TKestline::StatusSearchBoxGo() {
  QString text = StatusSearchBox->text();
  if (text.size() > 1 && text.endsWith(QLatin1Char('/'))) {
    text.chop(1);
    StatusSearchBox->setText(text);
  }
  // A path typed, its names as a line or Qt's dialogs show them.
  const std::vector<QString> meant = FoldersTyped(text, CurrentFolder());
  if (meant.size() > 1) {
    StatusSearchBoxWarn(NativePath::ReadsAsSeveralText(text));
    return;
  }
  std::optional<QString> folder = meant.empty() ? std::nullopt : std::optional<QString>(meant.front());
  // An edit inside a name of the folder shown keeps the bytes it left alone.
  // A "~" typed first is no edit of it but the home folder, read below as
  // every typed path is.
  if (!folder && !NativePath::StartsAtHome(text))
    if (const std::optional<QString> edited = NativePath::FromEditedLine(text, CurrentFolder()))
      folder = NativePath::Absolute(*edited, CurrentFolder());
  // Checked here as well as where the folder is set: that one passes the
  // current folder itself, and its message would take the focus and close
  // the box with what was typed.
  if (!folder || !NativePath::CanEnter(*folder)) {
    // As the own file dialog says it: a replacement mark in a name not there
    // stands for no byte, and a folder that is none or cannot be listed says why.
    const std::vector<QString> typed = NativePath::PathsReadAs(text, CurrentFolder());
    const QString target = folder.value_or(typed.empty() ? text : typed.front());
    StatusSearchBoxWarn(!folder && NativePath::NewPartHoldsReplacementMark(target)
                            ? NativePath::ReplacementMarkRefusal()
                            : NativePath::CannotEnterText(target));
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
    if (event->type() == QEvent::FocusOut && !StatusSearchBoxWarning)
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
