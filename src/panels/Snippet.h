#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TAppInfo;

// The files of the snippet folder: .snp texts, snippet.ini with the
// first-insertion marks, and the editor's test file debug.dat.
namespace SnippetFiles {

// The snippet's path below the snippet folder ("group/name.snp"); a path
// outside the folder is returned whole.
QString RelativePath(const QString &path, const QString &snippetFolder);
QString IniPath(const QString &snippetFolder);
bool IsFirstInsertion(const QString &snippetFolder, const QString &relativePath);
// Marks or unmarks; false when snippet.ini could not be written.
bool SetFirstInsertion(const QString &snippetFolder, const QString &relativePath, bool on);
// The marked snippets whose files exist, in the order of snippet.ini.
QStringList FirstInsertionSnippets(const QString &snippetFolder);
// Every line followed by CR LF, in UTF-8, so that no character is lost; an
// empty text makes an empty file. False when the file could not be written;
// `why` then gets the system's reason, when it gave one.
bool WriteSnippet(const QString &path, const QString &text, QString *why = nullptr);
// The text for editing: a byte-order mark decides, else UTF-8 when the
// bytes are UTF-8, else Shift-JIS (files written before UTF-8 was used).
QString ReadSnippet(const QString &path);

}  // namespace SnippetFiles

// What the library asks of the main window.
struct TSnippetHost {
  // The main window's tag menu of that name.
  std::function<QMenu *(const QString &name)> FindMenu;
  // Runs a menu command by its component name.
  std::function<void(const QString &name)> RunMenuItem;
  // Runs the click event of a script file (as its script-menu item does).
  std::function<void(const QString &path)> RunScript;
  // The script files of the scripts folder in the order of user.lst.
  std::function<QStringList()> ScriptList;
  // The name in a script's header, "" without one.
  std::function<QString(const QString &path)> ScriptCaption;
  // Inserts a snippet file into the main editor.
  std::function<void(const QString &path)> InsertSnippet;
  // Opens the snippet editor: for a new snippet (`path` is the folder to
  // preselect) or an existing one; the saved file's path, "" when not saved.
  std::function<QString(bool isNew, const QString &path)> EditSnippet;
  std::function<bool(const QString &path)> MoveToTrash;
  std::function<bool(const QString &source, const QString &target)> MoveFile;
  std::function<QIcon(int index)> MiniIcon;
  QWidget *DialogOwner = nullptr;
};

// The library tree of the left panel: the user's snippets, a mirror of the
// HTML tag menus and the user's scripts; a double click inserts or runs.
class TSnippet : public QObject {
  Q_OBJECT

 public:
  enum : int {
    nkScriptRoot = 1,
    nkScript = 2,
    nkHtmlRoot = 3,
    nkHtmlGroup = 4,
    nkHtmlItem = 5,
    nkSnippetRoot = 6,
    nkGroup = 7,
    nkSnippet = 8,
    nkSearchRoot = 11,
  };

  struct TNodeInfo {
    QString Path;
    QString Name;
    QString Caption;
    QString Extra1;
    QString Extra2;
    int Kind = 0;
    bool IsItem = true;
    bool FirstInsertion = false;
    int Index = -1;
  };

  TSnippet(TAppInfo &appInfo, QWidget *parentPanel, QLineEdit *searchEdit, TSnippetHost host);
  ~TSnippet() override;

  QTreeWidget *Tree = nullptr;
  QTreeWidgetItem *SnippetRoot = nullptr;
  QLineEdit *SearchEdit = nullptr;
  bool DragArmed = false;
  bool Busy = false;
  bool Loaded = false;
  std::vector<TNodeInfo *> Nodes;

  void Refresh();
  void Search(const QString &text);
  void ExecuteSelected();
  void EditSelectedSnippet();
  void CreateSnippet();
  void CreateGroup();
  void DeleteSelected();
  bool IsLoaded() const { return Loaded; }
  int GetSelectedKind() const;
  bool IsSnippetFileSelected() const { return GetSelectedKind() == nkSnippet; }
  bool IsGroupSelected() const { return GetSelectedKind() == nkGroup; }
  bool IsSnippetNodeSelected() const;
  QTreeWidgetItem *GetSnippetRoot() const { return SnippetRoot; }
  void GetFirstInsertionSnippets(QStringList &list) const;
  // Moves the dragged entry into the group or root `target`.
  void DropOn(QTreeWidgetItem *dragged, QTreeWidgetItem *target);

  static QString StripAccelerator(const QString &caption);
  static TNodeInfo *InfoOf(const QTreeWidgetItem *node);

 private:
  void Clear();
  TNodeInfo *NewInfo(int kind);
  QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, TNodeInfo *info, const QString &text, int image,
                           bool first);
  void ScanFolder(QTreeWidgetItem *parent, const QString &folder);
  void AddMenuGroup(QTreeWidgetItem *parent, QMenu *menu);
  void AddScripts(QTreeWidgetItem *parent);
  TNodeInfo *SnippetInfo(const QString &path);
  int SnippetImage(const TNodeInfo &info) const { return info.FirstInsertion ? 69 : 20; }
  QTreeWidgetItem *SelectedNode() const;

  TAppInfo &FAppInfo;
  TSnippetHost FHost;
  std::vector<std::unique_ptr<TNodeInfo>> FInfos;
};
