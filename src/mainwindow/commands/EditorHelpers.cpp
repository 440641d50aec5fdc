/*
 * Places dialogs near the caret, selects text around it, fills folder trees and font lists, and
 * opens paths and pages in outside programs. The functions in EditorHelper work from their
 * arguments, while the TKestline methods gather widget state and settings, call them and act on
 * the result. A page goes through BrowseWithBrowser, which decides between opening it directly and
 * preparing it for preview, then OpenInBrowser, which picks the program by target. Folder trees
 * rely on FolderNameRole: AddFolderNodes stores the exact name there and GetTreeNodePath builds
 * paths from it.
 */
#include "mainwindow/commands/EditorHelpers.h"

#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/menus/DynamicMenus.h"
#include "mainwindow/commands/SmartSelect.h"
#include "mainwindow/frame/TKestline.h"
#include "markup/HtmlMethod.h"
#include "markup/NotePadMarkupEditor.h"
#include "panels/FileDialogs.h"
#include "platform/DetachedProgram.h"
#include "platform/NativePath.h"
#include "platform/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>

namespace EditorHelper {

QPoint PlaceBelowCaret(const TCaretPlacement &placement) {
  const QRect &screen = placement.Screen;
  int top = placement.Caret.y() + placement.FontPoints + 5;
  int left = placement.Caret.x() - 25;
  // QRect::bottom() is one less than top plus height, hence the + 1. On a screen of 800 rows
  // starting at 0 it is 799, so a dialog 200 high that would start at 715 moves up to 600.
  if (top + placement.Dialog.height() > screen.bottom() + 1)
    top = screen.bottom() + 1 - placement.Dialog.height();
  top = top - placement.CssLadderHeight + placement.LocationBarHeight;
  if (left + placement.Dialog.width() > screen.right() + 1)
    left = screen.right() + 1 - placement.Dialog.width();
  // The top and left limits come last and win, so a dialog larger than the screen still shows its
  // upper left corner.
  return {std::max(left, screen.left()), std::max(top, screen.top())};
}

QString UnquoteWord(const QString &word) {
  if (word.count(u'"') < 2 || !word.endsWith(u'"'))
    return word;
  QString result = word;
  result.chop(1);
  // At least two quotes were counted and one was chopped, so indexOf always finds one here. The
  // word href="a.html" becomes href=a.html, and inner quotes between the first and the last stay.
  result.remove(result.indexOf(u'"'), 1);
  return result;
}

bool MatchesFileMask(const QString &path, const QString &mask) {
  const QString suffix = QFileInfo(path).suffix();
  if (suffix.isEmpty())
    return false;
  // The closing ";" keeps "htm" from matching inside "*.html;". It also means that the last
  // pattern of a mask needs its own ";" to count.
  return mask.contains(QStringLiteral("*.") + suffix + u';', Qt::CaseInsensitive);
}

QString ResolveMarkerFolder(const QString &path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  if (slash < 0)
    return path;
  const QString folder = path.left(slash + 1);
  for (const QString &marker : {QStringLiteral("DIR/"), QStringLiteral("PIC/")}) {
    const qsizetype at = folder.indexOf(marker);
    // The marker must end the folder, and the five characters cut are the marker with the slash
    // before it: "/site/DIR/a.html" has the folder "/site/DIR/" and becomes "/site/a.html". A bare
    // "DIR/a.html" has only four characters of folder and stays as it is.
    if (at >= 0 && at + marker.size() == folder.size() && folder.size() >= 5)
      return folder.left(folder.size() - 5) + u'/' + path.mid(slash + 1);
  }
  return path;
}

QStringList ExpandBrowserArguments(const QString &options, const QString &path,
                                   const QString &currentFolder) {
  if (options == QLatin1String("0"))
    return {options};
  const QString folder = QFileInfo(path).path();
  QStringList arguments;
  // Splitting comes before the placeholders are filled in, so blanks in a path cannot split it:
  // the options -new %f with "/a b/c.html" give two arguments, "-new" and "/a b/c.html".
  for (const QString &word : QProcess::splitCommand(options)) {
    QString argument;
    for (qsizetype i = 0; i < word.size(); ++i) {
      // A null character stands for the end of the word, so a "%" in last place is copied as it
      // stands.
      const QChar next = i + 1 < word.size() ? word[i + 1] : QChar();
      if (word[i] == u'%' && (next == u'f' || next == u'p' || next == u'd')) {
        argument += next == u'f' ? path : next == u'p' ? folder : currentFolder;
        // Skips the placeholder's letter. Other pairs, such as "%2", do not get here and are
        // copied character by character.
        ++i;
      } else {
        argument += word[i];
      }
    }
    arguments << argument;
  }
  return arguments;
}

bool StartProgram(const QString &program, const QStringList &arguments) {
  // A page named in bytes that are no UTF-8 must reach the browser as that
  // very name.
  return DetachedProgram::Start(program, arguments);
}

void ListFonts(QStringList &list, int kind) {
  if (kind < 0 || kind > 3)
    return;
  const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
  for (const QString &family : QFontDatabase::families()) {
    if (family.contains(u'@') || !QFontDatabase::isScalable(family))
      continue;
    const bool isJapanese = japanese.contains(family);
    // Kind 0 narrows kind 1 to fixed pitch, and kinds 1 and 2 together make up kind 3. The
    // Japanese list is fetched once above, so each family costs just a lookup.
    const bool accepted = kind == 3 || (kind == 2 && !isJapanese) || (kind == 1 && isJapanese) ||
                          (kind == 0 && isJapanese && QFontDatabase::isFixedPitch(family));
    if (accepted)
      list << family;
  }
}

}  // namespace EditorHelper

// The window's helpers that other dialogs and engines call through Kestline.

namespace {

// An address keeps its scheme, "mailto:" included, which has no "//"; a
// path becomes a file address that carries the name's own bytes.
QUrl UrlOfPath(const QString &path) {
  // The scheme must start at the first character with a letter, so "mailto:x" matches but
  // "/home/a:b" does not and is treated as a path.
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
  if (path.contains(QLatin1String("://")) || scheme.match(path).hasMatch())
    return QUrl(path);
  // By its bytes: a name in bytes that are no UTF-8 is another name in text.
  return path.startsWith(u'/') ? NativePath::ToFileUrl(path) : QUrl::fromLocalFile(path);
}

// A missing or hidden widget takes up no room and counts as 0, which is what TCaretPlacement
// expects.
int VisibleHeight(const QWidget *widget) {
  return widget && widget->isVisible() ? widget->height() : 0;
}

}  // namespace

TNotePad *TKestline::MainEditor() const {
  return Memo;
}

void TKestline::SelectCaretLine(TNotePad *editor) {
  const QString text = editor->Text();
  const int caret = editor->SelectionStart();
  // The search starts one before the caret, so a line break right behind the caret ends this line
  // and does not start it. In "ab\ncd\nef" with the caret at 4, start is 3 and end is 5, which
  // selects "cd". Caret 0 is handled apart because lastIndexOf takes -1 as the last character.
  const int start = caret > 0 ? static_cast<int>(text.lastIndexOf(u'\n', caret - 1)) + 1 : 0;
  qsizetype end = text.indexOf(u'\n', caret);
  if (end < 0)
    end = text.size();
  editor->SetSelectionStart(start);
  editor->SetSelectionLength(static_cast<int>(end) - start);
}

QString TKestline::GetWordAtCaret(TNotePad *editor) const {
  return EditorHelper::UnquoteWord(editor->GetWordFromCaret());
}

void TKestline::SwapSelectionWithClipboard(TNotePad *editor) { editor->ExchangeWithClipboard(); }

// The request is passed by value, so the forced Open mode and the chosen path stay in here. A
// cancelled dialog or a failed read leaves the editor's text and selection alone.
void TKestline::InsertFileText(TNotePad *editor, TFileDialogRequest dialog) {
  dialog.Mode = TFileDialogRequest::TMode::Open;
  if (!FileDialogs::Execute(this, dialog))
    return;
  QString text;
  if (AppInfo->ReadTextFile(dialog.Chosen, text))
    editor->SetSelectedText(text);
}

// The markup-aware selection is tried first; if it reports that it selected nothing, the plain
// word at the caret is selected.
void TKestline::SmartSelectAtCaret(TNotePad *editor, Qt::KeyboardModifiers shift) {
  TNotePadMarkupEditor markup(*editor);
  if (!SmartSelect(markup, shift.testFlag(Qt::ControlModifier), TSmartSelectOptions::Read()))
    editor->SelectWordFromCaret();
}

// An editor as owner puts the dialog below its caret, another widget puts it 50 pixels in from
// that widget's corner, and with any other owner, null included, the dialog stays where it is.
void TKestline::PlaceDialogAtCaret(QWidget *dialog, QObject *owner) {
  if (auto *editor = qobject_cast<TNotePad *>(owner)) {
    EditorHelper::TCaretPlacement placement;
    const QRect caret = editor->CaretRect();
    // CaretRect is mapped from the viewport to the screen; a null rectangle falls back to the
    // viewport's own corner.
    placement.Caret = editor->viewport()->mapToGlobal(caret.isNull() ? QPoint() : caret.topLeft());
    placement.FontPoints = editor->Options().Font.pointSize();
    // The frame is included, so the title bar and borders are kept on the screen too.
    placement.Dialog = dialog->frameGeometry().size();
    const QScreen *screen = editor->screen();
    // Without a screen, a square of 1048576 pixels stands in, large enough that the right and
    // bottom limits hardly come into play.
    placement.Screen = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
    placement.CssLadderHeight = VisibleHeight(CssLadderContainer);
    placement.LocationBarHeight = VisibleHeight(LocationBarContainerPanel);
    dialog->move(EditorHelper::PlaceBelowCaret(placement));
    return;
  }
  const auto *anchor = qobject_cast<QWidget *>(owner);
  if (!anchor)
    return;
  // A window's corner is already in screen coordinates; a child widget's is relative to its parent
  // and has to be mapped.
  const QPoint corner =
      anchor->isWindow() ? anchor->frameGeometry().topLeft() : anchor->mapToGlobal(QPoint(0, 0));
  dialog->move(corner + QPoint(50, 50));
}

void TKestline::CloseOnEscape(QWidget *form, int key) {
  // Escape is accepted both as character code 27 and as Qt's key value.
  if (key == 27 || key == Qt::Key_Escape)
    form->close();
}

bool TKestline::BrowseForFolder(QWidget *owner, QString &path, const QString &initialFolder) {
  TFileDialogRequest dialog;
  dialog.Mode = TFileDialogRequest::TMode::Folder;
  dialog.Caption = QStringLiteral("フォルダを選択して下さい。");
  dialog.Folder = initialFolder;
  // Cancelling empties path instead of keeping its old value. Closing slashes are then dropped,
  // but a lone "/" is kept so that the root can be chosen.
  path = FileDialogs::Execute(owner, dialog) ? dialog.Chosen : QString();
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return !path.isEmpty();
}

// A folder node shows its name readably and keeps its exact bytes here.
constexpr int FolderNameRole = Qt::UserRole + 2;

QString TKestline::GetTreeNodePath(const QTreeWidgetItem *node, const QString &separator) const {
  QStringList parts;
  // Walks upwards and prepends, stopping at the item without a parent, whose name is left out. For
  // "img" under the top item and "new" under that, the separator "/" gives "img/new"; the top item
  // itself gives an empty path.
  for (const QTreeWidgetItem *item = node; item && item->parent(); item = item->parent()) {
    const QVariant name = item->data(0, FolderNameRole);
    // Nodes that carry no exact name are taken by their visible text.
    parts.prepend(name.isValid() ? name.toString() : item->text(0));
  }
  return parts.join(separator);
}

// Reads the whole tree below folder at once by calling itself for each subfolder. A null parent
// makes the nodes top-level items of the tree; the new nodes belong to their parent or the tree.
void TKestline::AddFolderNodes(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &folder,
                               int imageIndex, int selectedImageIndex) {
  NativePath::TListFilter filter;
  filter.Files = false;
  filter.Folders = true;
  filter.DotNames = false;
  filter.Order = NativePath::TListFilter::TOrder::ByNameIgnoringCase;
  for (const NativePath::TEntry &entry : NativePath::List(folder, filter)) {
    const QString &name = entry.Name;
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, NativePath::ShownInLine(name));
    node->setData(0, FolderNameRole, name);
    // This role and the next hold the image numbers, so FolderNameRole must stay different from
    // both.
    node->setData(0, Qt::UserRole, imageIndex);
    node->setData(0, Qt::UserRole + 1, selectedImageIndex);
    node->setIcon(0, MiniIcons.Icon(imageIndex));
    // A link to a folder could lead back up the tree.
    if (!entry.Stat.IsSymLink)
      AddFolderNodes(tree, node, folder + u'/' + name, imageIndex, selectedImageIndex);
  }
}

void TKestline::ListFonts(QStringList &list, int kind) const {
  EditorHelper::ListFonts(list, kind);
}

void TKestline::SplitText(const QString &text, const QString &delimiter, QStringList &list) {
  THtmlMethod::SplitText(text, delimiter, list, false);
}

void TKestline::ShellOpen(QWidget *owner, const QString &path, const QString &program) {
  Q_UNUSED(owner);
  TWaitCursor wait;
  if (path == QLatin1String("My Computer")) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::rootPath()));
    return;
  }
  const QString target = EditorHelper::ResolveMarkerFolder(path);
  // Without a program the desktop picks one for the address; a given program gets the path itself
  // as its single argument.
  if (program.isEmpty())
    QDesktopServices::openUrl(UrlOfPath(target));
  else
    EditorHelper::StartProgram(program, {target});
}

QStringList TKestline::ExpandBrowserCommand(const QString &options, const QString &path) const {
  return EditorHelper::ExpandBrowserArguments(options, path, CurrentFolder());
}

void TKestline::BrowseWithBrowser(const QString &path, const QString &target, int number) {
  TWaitCursor wait;
  // Opened directly are addresses with "://" and files outside HtmlFileMask. "AUTO" and names
  // holding "NewFile <" are not files on disk to test against the mask, so they take the preview
  // route.
  const bool direct =
      (path != QLatin1String("AUTO") && !path.contains(QLatin1String("NewFile <")) &&
       !EditorHelper::MatchesFileMask(path, HtmlFileMask)) ||
      path.contains(QLatin1String("://"));
  if (direct) {
    ShellOpen(this, path, QString());
    return;
  }
  QString document = path == QLatin1String("AUTO") ? PreviewPath() : path;
  int style = ReadIniInteger(QStringLiteral("Kestline.ini"), QStringLiteral("BROWSING"),
                             QStringLiteral("BrowseStyle"), 0);
  // Style 2 is handled exactly like 1. Styles 0 and 1 send the page through MapPreviewUrl, while
  // other values open the document under its plain path.
  if (style == 2)
    style = 1;
  // AddSave is triggered before the address is mapped and the browser started; slots connected
  // directly have finished by then.
  if (style == 1)
    if (QAction *save = FindMenuItem(QStringLiteral("AddSave")))
      emit save->triggered(false);
  if (style == 0 || style == 1)
    document = MapPreviewUrl(document);
  OpenInBrowser(document, target, number);
}

void TKestline::OpenInBrowser(const QString &document, const QString &target, int number) {
  QStringList values;
  // A browser list that cannot be read is no reason to stop: if no default browser comes out of
  // it, the desktop opens the page.
  try {
    ReadIniList(QStringLiteral("Kestline.ini"), QStringLiteral("BROWSERLIST"), values);
  } catch (const TIniError &) {
  }
  const std::vector<DynamicMenu::TBrowserEntry> entries = DynamicMenu::BrowserEntries(values);
  QString program;
  QString options;
  if (target.isEmpty()) {
    if (DynamicMenu::DefaultBrowser(entries, program, options))
      EditorHelper::StartProgram(program, ExpandBrowserCommand(options, document));
    else
      QDesktopServices::openUrl(UrlOfPath(document));
  } else if (target == QLatin1String("LOCAL_BROWSER")) {
    if (MenuHooks.ShowInLocalPreview)
      MenuHooks.ShowInLocalPreview(document);
  } else if (target == QLatin1String("REGISTERED_BROWSERS")) {
    // The loop does not stop at the first hit, so each entry with this number and a usable command
    // is started.
    for (const DynamicMenu::TBrowserEntry &entry : entries)
      if (entry.Number == number && DynamicMenu::BrowserCommand(entry, program, options))
        EditorHelper::StartProgram(
            program, options.isEmpty() ? QStringList() : ExpandBrowserCommand(options, document));
  } else if (NativePath::Stat(target).IsFile) {
    // A target that is none of the fixed words is taken as the path of a program; if no such file
    // exists, nothing happens.
    EditorHelper::StartProgram(target, {document});
  }
}
