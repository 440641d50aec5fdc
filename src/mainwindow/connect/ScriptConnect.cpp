/*
 * Joins the script interpreter to the main window and passes it the events that scripts react to.
 * At the form's first show an event filter queues Start, which builds the host, then the
 * interpreter on top of it, and then the links to the editor, the text scanner and the script
 * menu. From then on right clicks and the Menu key in the editor become mouse-down events, and
 * script-menu picks become click events. In the other direction the interpreter asks the host,
 * which answers from the form's engines at the time of the call.
 */
#include "mainwindow/connect/ScriptConnect.h"

#include "checks/MultiHistory.h"
#include "documents/TAppInfo.h"
#include "documents/TSmartView.h"
#include "css/colors/FavoriteColor.h"
#include "mainwindow/connect/FileSelectorConnect.h"
#include "markup/HtmlMethod.h"
#include "panels/FileSelector.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/KestlineHost.h"
#include "mainwindow/frame/TKestline.h"
#include "script/KlsHost.h"
#include "script/KlsScript.h"
#include "script/TScriptToolBarOptionForm.h"
#include "tags/values/ValueDialogBuiltins.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace {

// Menu lines name their images by an index below this.
constexpr int MenuIconIndexes = 256;

// The file selector's entries and rows as the script object sees them.
class TSelectorFileList : public TKlsFileList {
 public:
  // Two numberings meet here: names and paths go by index in Entries, while rows count what the
  // list shows. The selector is held by reference and must outlive this object.
  explicit TSelectorFileList(TFileSelector &selector) : FSelector(selector) {}
  int FileCount() const override { return int(FSelector.Entries.size()); }
  int ListCount() const override { return FSelector.GetCount(); }
  QString FileName(int i) const override { return Entry(i) ? Entry(i)->Name : QString(); }
  QString FilePath(int i) const override { return Entry(i) ? Entry(i)->FullPath : QString(); }
  // Goes from row to shown item to its path and then to the entry with that path. A row outside
  // the list gives -1.
  int FileIndexOfRow(int row) const override {
    const TFileItem *item = row >= 0 && row < ListCount() ? FSelector.GetShownItem(row) : nullptr;
    return item ? FSelector.IndexOfPath(item->FullPath) : -1;
  }
  // The selector hands out the selected item, not its row, so the row is looked up; no selection
  // gives -1.
  int SelectedRow() const override {
    const TFileItem *item = FSelector.GetSelectedItem();
    return item ? FSelector.RowOfItem(item) : -1;
  }
  void DeleteItem(int i) override { FSelector.DeleteItem(i); }

 private:
  // The range is checked before the cast, since a negative index would turn into a huge
  // std::size_t. The pointer is borrowed and valid only while Entries keeps the item.
  const TFileItem *Entry(int i) const {
    return i >= 0 && i < FileCount() ? FSelector.Entries[std::size_t(i)].get() : nullptr;
  }
  TFileSelector &FSelector;
};

// The interpreter's view of the main window and its engines.
class TKestlineScriptHost : public TKlsHost {
 public:
  // Takes the connection instead of the interpreter, because the host is made first and KlsScript
  // does not exist yet.
  TKestlineScriptHost(TKestline &form, TScriptConnection &connection)
      : FForm(form), FConnection(connection) {}

  QWidget *MainForm() const override { return &FForm; }
  THtmlMethod &HtmlMethod() override { return *FForm.HtmlMethod; }
  QString ProgramFolder() const override { return FForm.AppInfo->ProgramFolder; }
  QString KlsFolder() const override { return FForm.AppInfo->KlsFolder; }
  QString ScriptsFolder() const override { return FForm.AppInfo->ScriptsFolder; }
  QString DataFolder() const override { return FForm.AppInfo->DataFolder; }
  QString CurrentFolder() const override { return FForm.AppInfo->CurrentFolder; }
  QString ActiveFileName() const override { return FForm.AppInfo->GetActiveFileName(); }
  int VersionNumber() const override { return FForm.AppInfo->VersionNumber; }
  int MinorVersionNumber() const override { return FForm.AppInfo->VersionMinor; }
  QString VersionText() const override { return FForm.AppInfo->VersionText; }
  QString ExtraVersionText() const override { return FForm.AppInfo->ExtraVersion; }
  void AddClipLog(const QString &text) override { FForm.MultiHistory->AddClipLog(text); }
  void ShellOpen(const QString &path, const QString &program) override {
    FForm.ShellOpen(&FForm, path, program);
  }
  QString GetSpecialFolder(int index) const override { return TAppInfo::GetSpecialFolder(index); }
  QIcon MenuImage(int index) const override { return FForm.MenuImages.Icon(index); }
  // True means the name was known and the menu filled by the matching builder; false leaves the
  // menu untouched.
  bool FillListMenu(const QString &list, QMenu *menu) override {
    if (list == QLatin1String("LIST_TAGLOG"))
      FForm.BuildTagLogMenu(menu);
    else if (list == QLatin1String("LIST_BROWSER"))
      FForm.BuildBrowserMenu(menu, 0);
    else if (list == QLatin1String("LIST_FILELOG"))
      FForm.AppInfo->FillClosedFilesMenu(menu);
    else if (list == QLatin1String("HP_SPECIALWORD"))
      FForm.BuildSpecialWordMenu(menu);
    else
      return false;
    return true;
  }
  // Kind 0 collects style sheets, 1 scripts, and any other value HTML files. Without SmartView the
  // list is empty.
  QStringList RelatedFiles(int kind, const QString &path) override {
    QStringList files;
    if (!FForm.SmartView)
      return files;
    if (kind == 0)
      FForm.SmartView->CollectCssFiles(path, files);
    else if (kind == 1)
      FForm.SmartView->CollectScriptFiles(path, files);
    else
      FForm.SmartView->CollectHtmlFiles(path, files);
    return files;
  }
  void OpenFile(const QString &path) override { FForm.AppInfo->OpenFile(path, 2, 0, false); }
  void NewFile() override { FForm.AppInfo->OpenFile(QStringLiteral("0"), 1, 0, false); }
  void SetCurrentFolder(const QString &folder) override {
    FForm.AppInfo->SetCurrentFolder(folder, true);
  }
  QAction *MainCommand(const QString &name) const override { return FForm.FindMenuItem(name); }
  TNotePad *MainEditor() const override { return FForm.Memo; }
  // Null until the panels and their selector exist, so callers must test it. The wrapper is made
  // at the first successful call and then reused; the host keeps ownership.
  TKlsFileList *FileSelector() override {
    if (!FForm.FileSelectorPanels || !FForm.FileSelectorPanels->FileSelector)
      return nullptr;
    if (!FFileList)
      FFileList = std::make_unique<TSelectorFileList>(*FForm.FileSelectorPanels->FileSelector);
    return FFileList.get();
  }
  std::vector<TKlsFavoriteColor> FavoriteColors() override {
    std::vector<TKlsFavoriteColor> colors;
    if (!FForm.FavoriteColor)
      return colors;
    const std::vector<TFavoriteColorItem> items = FForm.FavoriteColor->GetItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The swatches stand in a vector of their own that may be shorter than the items; an item
      // beyond its end gets an empty icon.
      const QImage swatch =
          i < FForm.FavoriteColor->Images.size() ? FForm.FavoriteColor->Images[i] : QImage();
      colors.push_back({items[i].Kind, items[i].Color, items[i].Extra,
                        QIcon(QPixmap::fromImage(swatch))});
    }
    return colors;
  }
  // On false the result is left as it was. Otherwise the chosen colour comes back as hexadecimal
  // text.
  bool PickColor(const QString &start, QString &result) override {
    int color = 0;
    if (!FForm.PickColorFromText(&FForm, start, color))
      return false;
    result = THtmlMethod::ColorToHex(color);
    return true;
  }
  void SmartSelect(TNotePad *editor) override {
    FForm.SmartSelectAtCaret(editor, QGuiApplication::keyboardModifiers());
  }
  // Gaps in the list are skipped but the numbers kept, so pictures at 0 and 2 give the pairs 0 and
  // 2, not 0 and 1.
  std::vector<std::pair<int, QIcon>> MenuIcons() const override {
    std::vector<std::pair<int, QIcon>> icons;
    for (int index = 0; index < MenuIconIndexes; ++index)
      if (FForm.SmallIconList.HasImage(index))
        icons.emplace_back(index, FForm.SmallIconList.Icon(index));
    return icons;
  }
  void SetAssistWindowChecked(bool checked) override {
    if (auto *about = FForm.findChild<QAction *>(QStringLiteral("About")))
      about->setChecked(checked);
  }
  // The value dialogs open below the component the first argument names;
  // a path that names none gives "NULL" and the script error of a missing
  // object. The class and ID choosers match the tag at the caret.
  bool CallDialogBuiltin(const QString &name, const QStringList &arguments,
                         QString &result) override {
    static const QStringList valueDialogs = {"ShowStrDlg",      "ShowNumDlg",     "ShowNumUnitDlg",
                                             "ShowFilePathDlg", "ShowPicPathDlg", "ShowJavaFuncDlg",
                                             "ShowFontDlg",     "ShowClassDlg",   "ShowIdDlg"};
    // False says that the name is none of these dialogs. From here on the call counts as handled,
    // and true is returned even when its component is missing.
    if (!valueDialogs.contains(name))
      return false;
    TKlsScript &script = *FConnection.KlsScript;
    // value(0) gives an empty string for a call without arguments, so such a call also goes
    // through the path lookup instead of reading past the list.
    auto *anchor = qobject_cast<QWidget *>(script.FindObjectByPath(arguments.value(0)));
    if (!anchor) {
      result = QStringLiteral("NULL");
      // The call is put together again from name and arguments so that the error report can quote
      // it.
      script.ReportScriptError(arguments.value(0), 0,
                               name + u'(' + arguments.join(QStringLiteral(", ")) + u')');
      return true;
    }
    // Copied so that the tag name can be added at the end. ShowIdDlg with two arguments therefore
    // passes three on, the last one being the tag at the caret.
    QStringList values = arguments;
    if (name == QLatin1String("ShowClassDlg") || name == QLatin1String("ShowIdDlg"))
      values.append(script.Caret.TagName);
    return RunValueDialogBuiltin(name, anchor, values, result);
  }

 private:
  TKestline &FForm;
  TScriptConnection &FConnection;
  std::unique_ptr<TSelectorFileList> FFileList;
};

// Translates Qt's modifiers into the script's shift bits, which add up: Shift and Ctrl together
// give ssShift | ssCtrl.
int ShiftFlags(Qt::KeyboardModifiers modifiers) {
  int flags = 0;
  if (modifiers & Qt::ShiftModifier)
    flags |= ssShift;
  if (modifiers & Qt::ControlModifier)
    flags |= ssCtrl;
  if (modifiers & Qt::AltModifier)
    flags |= ssAlt;
  return flags;
}

}  // namespace

// A child of the form, which deletes it. The form is also kept as a plain QObject pointer for the
// address comparison in eventFilter. The interpreter is not made here but in Start.
TScriptConnection::TScriptConnection(TKestline *form)
    : QObject(form), FForm(form), FFormObject(form) {
  form->setProperty(TKlsScript::ScriptNameProperty, QStringLiteral("Kestline"));
  form->installEventFilter(this);
}

TScriptConnection::~TScriptConnection() = default;

// The order matters: the interpreter holds the host, the hooks below call the interpreter without
// a null test, and the show event goes last so that its scripts find everything connected.
void TScriptConnection::Start() {
  FHost = std::make_unique<TKestlineScriptHost>(*FForm, *this);
  KlsScript = std::make_unique<TKlsScript>(*FHost);
  if (FForm->Memo) {
    // Both are watched because a scroll area receives mouse events through its viewport and key
    // events itself. The pointers are kept so that eventFilter need not ask the form for them.
    FMemo = FForm->Memo;
    FMemoViewport = FForm->Memo->viewport();
    FMemo->installEventFilter(this);
    FMemoViewport->installEventFilter(this);
  }
  if (FForm->Host)
    FForm->Host->OnScanText = [this](const QString &text, QObject *owner) {
      return KlsScript->ScanText(owner, text, TKlsScript::EventInfo());
    };
  ConnectScriptMenus();
  KlsScript->FireEvent(FForm, ekShow, TKlsScript::EventInfo());
}

// The user's scripts run from the script menu; the script list window opens
// from the options menu and the standard tool bar.
void TScriptConnection::ConnectScriptMenus() {
  // An object without any display, there so that script-menu clicks have something to be fired at.
  // The form owns it.
  auto *scriptMenu = new QObject(FForm);
  scriptMenu->setObjectName(QStringLiteral("MyScriptEvents"));
  scriptMenu->setProperty(TKlsScript::ScriptNameProperty, QStringLiteral("MyScript"));
  // One object serves the whole script menu; the path in the event data tells which file was
  // picked.
  FForm->MenuHooks.RunScriptMenuItem = [this, scriptMenu](const QString &path) {
    TKlsScript::EventInfo info;
    info.FilePath = path;
    KlsScript->FireEvent(scriptMenu, ekClick, info);
  };
  FForm->ConnectMenuItem(QStringLiteral("OptionScriptToolBar"),
                         [this] { OptionScriptToolBarClick(); });
}

void TScriptConnection::OptionScriptToolBarClick() {
  // Shown without blocking, so the interpreter it borrows must stay alive while the window is
  // open.
  auto *form = new TScriptToolBarOptionForm(FForm, KlsScript.get(), FForm->AppInfo->ScriptsFolder);
  ScriptToolBarOptionForm = form;
  form->show();
}

// Reports a right button press in the editor, also for the Menu key. ssRight is added to the
// modifiers, so Ctrl with a right click gives ssCtrl | ssRight.
void TScriptConnection::FireMouseDown(int x, int y, int shift) {
  TKlsScript::EventInfo info;
  info.X = x;
  info.Y = y;
  info.Button = mbRight;
  info.Shift = shift | ssRight;
  KlsScript->FireEvent(FForm->Memo, ekMouseDown, info);
}

bool TScriptConnection::eventFilter(QObject *watched, QEvent *event) {
  if (watched == FFormObject && event->type() == QEvent::Show && !KlsScript) {
    // After the window's own show handling, once, like its start-up.
    QTimer::singleShot(0, this, [this] {
      // Tested again because a second show event can queue another call before the first has run;
      // Start must not build the engine twice.
      if (!KlsScript)
        Start();
    });
  } else if (KlsScript && watched && (watched == FMemo || watched == FMemoViewport)) {
    // Compared by address only: the form may be in its destructor, when its
    // members must not be read any more.
    // The editor moves the caret first; the script sees the caret where
    // the click put it.
    if (event->type() == QEvent::MouseButtonPress) {
      const auto *mouse = static_cast<QMouseEvent *>(event);
      if (mouse->button() == Qt::RightButton) {
        // Position and modifiers are copied now, since the event object is gone when the delayed
        // call runs.
        const QPoint point = mouse->position().toPoint();
        const int shift = ShiftFlags(mouse->modifiers());
        QTimer::singleShot(0, this,
                           [this, point, shift] { FireMouseDown(point.x(), point.y(), shift); });
      }
    } else if (event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent *>(event)->key() == Qt::Key_Menu) {
      const int shift = ShiftFlags(static_cast<QKeyEvent *>(event)->modifiers());
      // The key has no mouse position, so scripts receive 0, 0. The call is delayed like the
      // click.
      QTimer::singleShot(0, this, [this, shift] { FireMouseDown(0, 0, shift); });
    }
  }
  // Nothing is swallowed: the base class returns false, and the form and the editor handle their
  // events as usual.
  return QObject::eventFilter(watched, event);
}

// The form is the parent and deletes the connection, so the caller must not.
TScriptConnection *TKestline::ConnectScriptEngine(TKestline *form) {
  return new TScriptConnection(form);
}
