#pragma once

#include "script/TScriptAssistForm.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QObject;
class QPainter;
class QRect;
class QSize;
class QWidget;
class TKlsHost;
class TKlsMenu;
class TMenuDrawStyle;
class TNotePad;

// One statement of a script menu item. A statement written in a menu file
// is kept as written and runs like a script line; a call the program makes
// from outside data (a colour, a path, a frame name) keeps its arguments as
// values, so that no text inside them can become another call.
struct TKlsMenuCall {
  QString Statement;
  QString Name;
  QStringList Arguments;
};

// What a script menu item runs on click: its statements in order, or, for
// an item that opens a sub-menu, where that sub-menu is read from.
struct TKlsMenuCommand {
  QString Text;
  std::vector<TKlsMenuCall> Calls;
  bool SubMenu = false;
  QString File;
  QString Section;
  int Line = 0;
  int Level = 1;
};

// The five texts of the optional header of a definition file.
struct TKlsFileData {
  QString Name;
  QString Version;
  QString Comment;
  QString Applied;
  QString Author;
};

// Fills the record from the "//[DATA]" … "//." header of a definition file;
// a file without a header leaves it as it was.
void ReadKlsHeader(TKlsFileData &result, const QString &path);

// One entry of the calling log.
struct TKlsCallingLog {
  int Image = -1;
  int Group = 0;
  QString File;
  QString Kind;
  QString Target;
  QString Value;
  QString Time;
};

// Mouse buttons and shift-state flags of an event, with the values scripts see.
enum TKlsMouseButton : int { mbLeft = 0, mbRight = 1, mbMiddle = 2 };
enum TKlsShiftFlag : int {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64,
};

// Event kinds of FireEvent.
enum TKlsEventKind : int { ekShow = 0, ekMouseDown = 1, ekClick = 2 };

// The interpreter of the line-oriented script language: definition files of
// event and function blocks, statements on text values, built-in functions,
// the editor as a host object, the error log and the calling log. Scripts
// never stop the program: every fault becomes an entry of log.txt.
class TKlsScript {
 public:
  struct TVarInfo {
    QString Name;
    QString Value;
    int Tag = 0;
  };

  struct EventInfo {
    int X = -1;
    int Y = -1;
    int Key = -1;
    int Button = mbLeft;
    int Shift = 0;
    QString FilePath;
    QString Extra;
  };

  struct TRange {
    int x1 = -1;
    int x2 = -1;
  };

  struct CaretInfo {
    bool InTag = false;
    bool InCss = false;
    bool InComment = false;
    bool InCloseTag = false;
    bool Selected = false;
    TRange CssRange;
    TRange TagRange;
    QString TagName;
    QString TagBody;
  };

  explicit TKlsScript(TKlsHost &host);
  ~TKlsScript();
  TKlsScript(const TKlsScript &) = delete;
  TKlsScript &operator=(const TKlsScript &) = delete;

  TKlsHost &Host() const { return FHost; }
  QWidget *MainForm() const;

  std::unique_ptr<TKlsMenu> ScriptPopup;
  QStringList BlockLines;
  int GroupId = 0;
  int GroupCount = 0;
  // An item's Tag is minus the index of its entry; indexes are never reused
  // while the interpreter lives. Entries of deleted items are dropped.
  std::unordered_map<int, TKlsMenuCommand> MenuCommands;
  // Entries ever stored: the next entry's index.
  int MenuCommandCount = 0;
  std::vector<std::unique_ptr<TMenuDrawStyle>> DrawStyles;
  QString ReturnValue;
  QString CurrentFile;
  QString DefaultFile;
  bool DebugMode = false;
  CaretInfo Caret;
  EventInfo Event;
  std::vector<TKlsCallingLog> CallingLog;
  std::vector<QString> IncludeFiles;
  std::vector<TVarInfo> Variables;

  // Bounds that keep a faulty script from freezing or crashing the program:
  // nested user-function calls, passes of one while loop, the running time of
  // one event or expansion (time in modal windows not counted) and the length
  // of one text.
  int MaxCallDepth = 100;
  int MaxWhilePasses = 1000000;
  int MaxRunMilliseconds = 10000;
  int MaxTextLength = 1 << 26;
  // Key presses one Key, Left, Right, Up or Down call may post.
  int MaxKeyPresses = 100000;

  // Definition files.
  static bool LoadBlock(QStringList &lines, const QString &header, const QString &path);

  // Text scanning; positions count from 1, 0 is "not found".
  static int FindOutsideBrackets(const QString &text, const QString &needle, const QString &open,
                                 const QString &close);
  static int LastPosBefore(const QString &text, const QString &needle, const QString &stop);
  static int NthPos(const QString &text, const QString &needle, int n);
  static int FindUnquoted(const QString &text, const QString &separator, QChar quote);
  static void SplitArguments(const QString &text, const QString &separator, QStringList &list);
  static QString TextBetween(const QString &text, const QString &open, const QString &close);
  static QString Unquote(const QString &text);

  // Errors.
  void ReportScriptError(const QString &object, int code, const QString &line);
  static QString ErrorKindName(int code);
  static QString ErrorMessage(int code, const QString &object);
  static bool IsWarning(int code);
  QString LogFilePath() const;

  // Statements. Outside a running script, a text that outgrows MaxTextLength
  // while variables are substituted throws TKlsScriptAbort; the running
  // entries (ExecuteLines, FireEvent, ScanText, CallUserFunction) end the
  // script there instead.
  void ExecuteLines(const QStringList &lines);
  bool ExecuteCall(QString &line);
  QString SubstituteVariables(const QString &text);
  void ExecuteAssignment(QString &line);
  void CallUserFunction(const QString &callText);
  void CallUserFunction(const QString &name, const QStringList &arguments);
  // Runs one statement line as a script of its own (menu items).
  void ExecuteStatement(const QString &line);
  QString VariableValue(const QString &name, const QString &fallback = QString()) const;
  void SetVariable(const QString &name, const QString &value);

  // Control blocks.
  bool ExecuteControlBlock(const QString &line, int &index, const QStringList &lines,
                           QStringList &block);
  bool ExecuteIf(const QString &line, QStringList &block);
  bool ExecuteSwitch(QStringList &block);
  bool ExecuteWhile(QStringList &block);
  bool EvaluateCondition(const QString &condition, bool caseSensitive);

  // Built-ins.
  bool CallBuiltin(QString &callText, const QString &name, const QStringList &arguments);
  static void ReplaceCallByResult(QString &callText, const QString &name, const QString &result);
  static void ReplaceCallByText(QString &callText, const QString &name, const QString &text);
  static QString JoinFields(const QStringList &list, const QString &separator, bool quote);

  // Host objects. A component is known to scripts by its object name, or by
  // the text of its property ScriptNameProperty when it has one.
  static constexpr const char *ScriptNameProperty = "klsName";
  static QString GetObjectPath(const QObject *object);
  QObject *FindObjectByPath(const QString &path) const;
  bool CallObjectMethod(QString &callText, const QString &path, const QString &method,
                        const QStringList &arguments);

  // Events and embedded script.
  bool FireEvent(QObject *sender, int kind, const EventInfo &info);
  // No value when a bound of the interpreter stopped the expansion: the user
  // was told, and the caller keeps the text it had.
  std::optional<QString> ScanText(QObject *sender, const QString &text, const EventInfo &info);
  // Linear in the text; the running-time bound is checked at every piece.
  QString ExpandEmbeddedScript(const QString &text);
  void SetEventVariables(QObject *sender);
  void SetCaretVariables(TNotePad &editor, CaretInfo &info);
  static void ComputeCaretInfo(TNotePad &editor, CaretInfo &info);
  static bool FindEnclosingPair(TNotePad &editor, TRange &range, QString &text, const QString &open,
                                const QString &close);

  // Script menus. A parent is a menu (QMenu or QMenuBar) that receives items.
  void ShowScriptMenu(QObject *target, const QString &file, const QString &name);
  void BuildScriptMenu(QWidget *parent, const QString &file, const QString &name, int start,
                       int level);
  int LoadMenuBlock(QStringList &lines, const QString &file, const QString &name);
  void BuildMenuItems(const QString &file, const QString &name, QWidget *parent,
                      QStringList &lines, int start, int level);
  int ReportMenuError(QWidget *parent, int code, const QString &text);
  static void SplitMenuFields(const QString &text, const QString &separator, QStringList &list);
  int ExecuteMenuControl(QWidget *parent, const QStringList &fields, int level);
  QAction *AddMenuSeparator(QWidget *parent);
  void MenuItemClick(QAction *item);
  void SubMenuClick(QAction *item);
  void ClearMenuItems(QWidget *menu);
  int ExecuteMenuFunction(const QString &file, QWidget *parent, const QStringList &fields,
                          int level);
  static void SplitMenuReference(const QString &reference, const QString &currentFile,
                                 QString &file, QString &name);
  void ApplyMenuStyle(QAction *item, const QString &file, QStringList &fields);
  // Stores the command and returns the Tag of an item that runs it.
  int AddMenuCommand(TKlsMenuCommand command);
  void ReleaseMenuCommand(const QAction *item);
  // Runs one call of a menu item as a script of its own.
  void RunMenuCall(const TKlsMenuCall &call);
  // A new sub-menu that draws the interpreter's owner-drawn items.
  TKlsMenu *NewMenu(QWidget *parent = nullptr);
  // Resolves a menu or style file named in a menu against the folder of the
  // file being built.
  static QString ResolveMenuFile(const QString &file, const QString &currentFile);
  int MaxMenuDepth = 32;

  // Owner-drawn menu items.
  static int LoadDrawStyleBlock(const QString &file, const QString &kind, const QString &name,
                                QStringList &entries);
  static int ParseMenuColor(const QString &value);
  TMenuDrawStyle *FindDrawStyle(const QAction *item) const;
  void RemoveDrawStyle(const QAction *item);
  void ClearDrawStyles();
  void CreateDrawStyle(QAction *item, const QString &field, const QString &file);
  QSize MeasureMenuItem(const QAction *item, const QWidget *menu) const;
  void DrawMenuItem(QPainter &canvas, const QRect &rect, bool selected,
                    const QAction *item) const;
  static QSize MeasureDefaultMenuItem(const QWidget *menu, QSize size);
  static QSize MeasureColorListItem();
  void DrawColorListItem(QPainter &canvas, const QRect &rect, bool selected,
                         const QAction *item) const;

  // Default menus, tag palettes and pick lists.
  bool FindDefaultMenu(const QString &name, QWidget *target);
  QAction *AddScriptMenuItem(QWidget *parent, const QString &caption, const TKlsMenuCommand &command,
                             int imageIndex, bool enabled);
  QAction *AddScriptMenuItem(QWidget *parent, const QString &caption, const QString &statements,
                             int imageIndex, bool enabled);
  void BuildEditTagMenu(QWidget *target);
  void BuildRelativesListMenu(QWidget *target);
  // One row of a tag palette: its caption ("-" for a separator), the main
  // window's command it runs and its menu picture (-1: none).
  struct TPaletteRow {
    const char16_t *Caption;
    const char *Command;
    int Image = -1;
  };
  // Appends items that run the main window's commands of these names.
  void BuildPalette(QWidget *target, const std::vector<TPaletteRow> &rows);
  void BuildColorListMenu(QAction *parent, bool cssMode, const QString &attribute);
  void BuildTargetListMenu(QAction *parent, const QString &attribute);

  // Calling log and the script-assist window.
  void AddCallingLog(const QString &kind, const QString &target, const QString &value);
  void RefreshVarList();
  void RefreshIncludeList();
  void ShowAssistWindow();
  void CloseAssistWindow();
  bool AssistWindowOpen() const { return !FAssistForm.isNull(); }
  TScriptAssistForm *AssistForm() const { return FAssistForm.data(); }
  static int MakeGroupId(int hhnnss, int groupCount);

 private:
  friend class TKlsRunScope;
  friend class TKlsModalScope;
  friend class TKlsCallDepth;

  void ShowFatalErrorBox();
  void CheckRunBudget(const QString &line);
  bool RunBudgetSpent() const;
  void CheckTextLength(const QString &text, const QString &line);
  // `reason` names the limit that stopped the script; the fatal-error box
  // then tells it instead of blaming the script or the engine.
  [[noreturn]] void AbortScript(const QString &object, const QString &line,
                                const QString &reason = QString());
  void RunTopLevel(const std::function<void()> &body);
  QString SubstituteInto(const QString &text);
  int VariableAt(const QString &text, qsizetype position) const;
  void RebuildVariableIndex();
  void IndexVariable(int index);
  void RunLines(const QStringList &lines);
  // One statement: its call, then the assignment it may be.
  void RunStatement(QString &line);
  void RunUserFunction(const QString &name, const QStringList &arguments);

  // Built-in groups.
  void RunTextBuiltin(int index, QString &callText, const QString &name, const QStringList &args);
  void RunFileBuiltin(int index, QString &callText, const QString &name, const QStringList &args);
  QString ScriptIniFile() const;

  // The built-ins that talk to the user: message boxes, menus, the colour dialog.
  bool RunUserDialogBuiltin(QString &callText, const QString &name, const QStringList &args);
  // The file-selector and file-bar objects.
  bool CallFileSelectorMethod(QString &callText, const QString &fullName, const QString &method,
                              const QStringList &args, int &error);
  bool CallFileBarMethod(QString &callText, const QString &fullName, const QString &method,
                         const QStringList &args, int &error);
  bool DispatchCall(QString &callText, const QString &name, const QStringList &arguments,
                    bool objectCall);
  QWidget *ItemMenu(QAction *item);

  // The editor object.
  bool CallEditorMethod(TNotePad &editor, QString &callText, const QString &fullName,
                        const QString &method, const QStringList &args, int &error);
  void PressKeys(TNotePad &editor, int qtKey, int count);
  void CloseTagAtCaret(TNotePad &editor);

  TKlsHost &FHost;
  QPointer<TScriptAssistForm> FAssistForm;
  int FCallDepth = 0;
  int FRunDepth = 0;
  QElapsedTimer FRunTimer;
  qint64 FModalMilliseconds = 0;
  // Why the running script was stopped, for the fatal-error box; empty for a fault.
  QString FAbortReason;
  // Where each variable whose name starts with "$" stands in Variables;
  // other names (set through the API) are searched one by one.
  QHash<QString, int> FVariableIndex;
  // The (file, section) pairs being built, so that a section that adds
  // itself ends in an error item instead of building for ever.
  QStringList FMenusBeingBuilt;
  std::vector<int> FOtherNames;
  qsizetype FLongestName = 0;
};

// Thrown for a statement the interpreter cannot carry out (a number that is
// no number, a control block without its end); the running line list stops.
class TKlsScriptFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The decimal integer a script's text spells, or the fallback when it spells none.
int KlsToInt(const QString &text, int fallback);
// The decimal integer a script's text spells; TKlsScriptFault when it spells none.
int KlsToIntOrFault(const QString &text);

// Thrown when a script exceeds one of the interpreter's bounds: the whole
// script stops, back to the event or expansion that started it.
class TKlsScriptAbort : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Time spent in a modal window while it lives does not count against the
// script's running time.
class TKlsModalScope {
 public:
  explicit TKlsModalScope(TKlsScript &script);
  ~TKlsModalScope();

 private:
  TKlsScript &FScript;
  QElapsedTimer FTimer;
};
