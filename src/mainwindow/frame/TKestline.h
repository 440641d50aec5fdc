#pragma once

#include "mainwindow/menus/IconSet.h"
#include "mainwindow/menus/MenuHooks.h"
#include "mainwindow/menus/ToolButtonStates.h"
#include "platform/IniSettings.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct TFileDialogRequest;

class QAction;
class QFrame;
class QHeaderView;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QMouseEvent;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeView;
class QStyle;
class QTreeWidget;
class QTreeWidgetItem;
class TIniFile;
class QWidget;
class TGlobalOutput;
class QNetworkAccessManager;
class TGetInternetData;
class TAppInfo;
class TFilePreload;
class TEditorThemes;
class TFileBar;
class THeaderControl;
class TKestlineHost;
class TSmartView;
class THtmlMethod;
class TMultiHistory;
class TNotePad;
class TStatusBar;
class TBehindWork;

// The private messages the main window dispatches (numbers as WM_USER + n).
constexpr unsigned UM_HANDOVER = 0x0400 + 101;
constexpr unsigned UM_UPDATECHECKED = 0x0400 + 1900;

// The main window: owner of every engine object, reached by all parts through
// the global pointer `Kestline`. Construction builds the window's controls
// and then runs the creation handler `FormCreate`.
class TKestline : public QMainWindow {
  Q_OBJECT

 public:
  explicit TKestline(QWidget *parent = nullptr);
  ~TKestline() override;

  // Screen scaling: the factors are the screen's logical pixels per inch over
  // 96, computed once at construction; results are not rounded.
  void ComputeDpiScale();
  double ScaleX(double value) const;
  double ScaleY(double value) const;
  double ScaleFontSize(double points) const;
  double DpiScaleX = 1.0;
  double DpiScaleY = 1.0;

  // The status-bar panel widths after scaling, by panel index.
  static constexpr std::array<int, 13> StatusPanelDesignWidths = {72, 300, 100, 80, 115, 115, 70,
                                                                  40, 40,  140, 40, 22,  26};
  std::array<int, 13> StatusPanelWidths{};

  const QString AllFileMask;
  const QString HtmlFileMask;
  const QString PictureFileMask;
  const QString TextFileMask;
  // The version check's result: -1 undetermined, 0 up to date, 1 newer published.
  int UpdateState = -1;
  // Shift state of the last key-down in the editor.
  Qt::KeyboardModifiers LastKeyShift;
  bool SpoitDragging = false;

  // Closing is refused while either is set. Start-up runs until the end of
  // the first show; the version check from its start to its result.
  bool StartupRunning = true;
  bool UpdateCheckRunning = false;

  // Settings helpers: a file name that is not an absolute path is taken
  // relative to the data folder.
  QString ReadIniString(const QString &fileName, const QString &section, const QString &key,
                        const QString &defaultValue) const;
  int ReadIniInteger(const QString &fileName, const QString &section, const QString &key,
                     int defaultValue) const;
  void WriteIniString(const QString &fileName, const QString &section, const QString &key,
                      const QString &value) const;
  void WriteIniInteger(const QString &fileName, const QString &section, const QString &key,
                       int value) const;
  bool ReadIniList(const QString &fileName, const QString &section, QStringList &list) const;
  bool ReadIniVector(const QString &fileName, const QString &section,
                     std::vector<QString> &list) const;
  void WriteIniList(const QString &fileName, const QString &section, QStringList &list,
                    int maxCount) const;
  void WriteIniVector(const QString &fileName, const QString &section, std::vector<QString> list,
                      int maxCount) const;

  // Life cycle.
  void FormCreate();
  void FormShow();
  // True when the window may close; closes every document on the way.
  bool FormCloseQuery();
  void FormClose();
  void FormDestroy();

  // Opening documents: mode 0 a new untitled document, 1 a new one with the
  // next number, 2 open in a new tab or activate, 3 into the current tab,
  // 4 a new tab in the background.
  void OpenFile(const QString &path, int mode);
  void CreateNewFileClick();

  // Start-up helpers.
  void SetSplashProgress(int stage);
  void SetInternalBrowserLayout(int side, int orientation);
  void ApplyEditorSettings();
  // At start-up the backup timer also needs the file log; after the
  // environment options the backup check box alone decides (each tick still
  // takes no snapshot while the file log is off).
  void ApplyTimerSettings(bool backUpNeedsFileLog = true);
  // Builds the main menu with its popups, the customisable tool bars and the
  // keyboard shortcuts.
  void BuildMainMenuAndToolBars();

  // Private messages and notifications.
  void Dispatch(unsigned message, std::intptr_t wParam, std::intptr_t lParam);
  void HandOverCommandLine(const QStringList &arguments);
  void DropFiles(const QStringList &paths);
  void LogClipboardText();
  void OpenRelativeFile(std::intptr_t index);
  void MoveActiveTab(std::intptr_t index);
  void CloseTabAt(std::intptr_t index);
  void RefreshFileSelectorOnFolderChange();
  void RefreshPreviews();
  void ShowUpdateCheckResult(std::intptr_t code);
  QString MapPreviewUrl(const QString &path) const;
  QString FindRootFolder(const QString &path) const;

  // The docked preview until its control exists: what it shows is handed to
  // these (a path or address; a live text with the document's path).
  std::function<void(const QString &path)> ShowPreviewFile;
  std::function<void(const QString &text, const QString &path)> ShowLiveText;
  // The path the previews show: in lock mode the locked page while one of its
  // own files is edited, else the active document.
  QString PreviewPath() const;
  // The locked page followed by the style sheets and scripts it links; empty
  // while the related-files bar is not locked.
  std::vector<QString> LockedDocumentFamily() const;
  // The preview's width mode and zoom, kept from the settings until the
  // preview control takes them over.
  int PreviewResolution = 0;
  int PreviewZoomType = 0;
  double PreviewZoomFactor = 1.0;

  // Timers.
  void BackUpTimerTimer();
  void AutoSaveTimerTimer();
  void MemoTextChanged();
  void RealTimePreviewTimerTimer();
  // Texts at least this long (code units) are written out for the preview
  // on a worker.
  static constexpr int32_t LiveTextMadeBehindUnits = 1 << 18;

  // Status bar.
  void StatusBarResize();
  void StatusBarMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void StatusSearchBoxEnter();
  void StatusSearchBoxExit();
  void StatusSearchBoxGo();
  // A message about what was typed in the box, which keeps the box open with its text.
  void StatusSearchBoxWarn(const QString &text);
  // The folder the file selector shows (status panel 1).
  QString CurrentFolder() const;

  // About window and the version check. With Shift held, About opens or
  // closes the script assist window instead; its check mark shows that window.
  void AboutClick();
  void OpenHomepageClick();
  // [Network] Homepage when it is a web address, else empty (the default).
  QString HomepageAddress() const;
  void StartUpdateCheck();
  void AbortUpdateCheck();
  void OnUpdateCheckFinished(bool succeeded, const QString &noticeFile);

  // The documents named on the command line of this process.
  QStringList CommandLineArguments;

  // The files the start opens, read while the window is being built; gone
  // once the start has opened them.
  std::unique_ptr<TFilePreload> StartupPreload;
  // Starts reading the files this start will open before the window is built:
  // main() calls it as soon as it knows this process is the editor, so the
  // reading runs while the application and the splash come up. The window
  // takes the reading over; without this call it starts it itself.
  static void PreloadStartupFiles(const QStringList &arguments);

  // Engine objects, created by FormCreate in this order and deleted by
  // FormDestroy in the reverse order of use.
  std::unique_ptr<TKestlineHost> Host;
  std::unique_ptr<TAppInfo> AppInfo;
  std::unique_ptr<TGlobalOutput> GlobalOutput;
  std::unique_ptr<THtmlMethod> HtmlMethod;
  std::unique_ptr<TSmartView> SmartView;
  std::unique_ptr<TEditorThemes> EditorThemes;
  std::unique_ptr<TMultiHistory> MultiHistory;

  // Script engine: the interpreter (ScriptEngine->KlsScript), made with its
  // connections to this window and its editor when the window is first shown
  // (ScriptConnect.cpp).
  static class TScriptConnection *ConnectScriptEngine(TKestline *form);
  TScriptConnection *ScriptEngine = ConnectScriptEngine(this);

  // Connected panels and tools (PanelsConnect.cpp): the picture loader, the
  // markup library's view of the open documents, the restore wizard at
  // start-up, the backup browser and the theme editor.
  std::unique_ptr<class TAnyPicture> AnyPicture;
  std::unique_ptr<class TAppInfoDocuments> MarkupDocuments;
  void ConnectPanelsAndTools();
  void ConnectPanelCommands();
  void ReleasePanelsAndTools();
  bool RunRestoreWizard(const QStringList &snapshotPaths);
  void ShowFileLogClick();
  void OptionThemeClick();

  // Settings dialogs (SettingsConnect.cpp): the editor and environment
  // options, reached from the option menu; Apply has the running program
  // read the stored keys again.
  void ConnectSettingsCommands();
  void OptionEditorClick();
  void OptionEnvironmentClick();
  void ReloadEnvironmentSettings();
  // The link check's options: the option menu and the link list's popup.
  void OptionLinkSensorClick();
  // File-selector options and tool-bar customisation (SettingsConnect.cpp):
  // the option menu, the file selector's menu and the tool bars' menu.
  void ConnectSettingsDialogCommands();
  void OptionFileSelectorClick();
  void OptionToolBarClick();
  void ShowToolBarOptionDirectClick();
  void ShowToolBarOptions(int initialTab);

  // Keyboard shortcuts and the help menu (SettingsConnect.cpp): the shortcut
  // dialog and list, the shipped texts and the web pages, which stay
  // disabled while their address is not set.
  void ConnectShortcutAndHelpCommands();
  void OptionShortCutClick();
  void ShowShortCutListClick();
  void OpenReadmeTextClick();
  void OpenInfoTextClick();
  void SendMailClick();
  // [Network] <key> when it is an http or https address, else empty.
  QString NetworkAddress(const QString &key) const;

  // Preview (PreviewConnect.cpp): the docked preview's controller in
  // PreviewPanel, made at the first show, and the floating preview window.
  std::unique_ptr<class TPreviewControl> LocalBrowser;
  class TLocalPreviewForm *LocalPreviewForm = nullptr;
  int PreviewOrientation = 0;
  int PreviewSide = 0;
  void ConnectPreview();
  // The stored width mode and zoom of the docked preview, at the first show.
  void ApplyStoredPreviewLayout();
  // The docked controller, made when the docked preview first has a page to
  // show; none while the web engine may not start.
  TPreviewControl *DockedPreview();
  void CreatePreviewControl();
  void ConnectPreviewCommands();
  void ReleasePreview();
  void ConnectBrowserToEditor(TPreviewControl *browser);
  bool AnyPreviewVisible() const;
  void ShowLocalPreviewWindow();
  void LocalBrowseCurrentFileClick();
  void RefreshLocalPreviewClick();
  void OptionPreviewClick();
  void SetPreviewResolution(int kind, int fit);
  int GetPreviewResolution() const { return PreviewResolution; }
  void CenterPreviewPanel();
  // The preview's width (beside the editor) or height (above or below it).
  void SetPreviewExtent(int extent);
  void SavePreviewSize();
  void LoadPreviewSize();
  void SetPreviewZoom(int kind, float factor);
  void MemoPreviewSplitterMoved();
  void BrowserEncodeAutoClick(int tag);
  void DeviceMenuPopup(QMenu *menu);
  void DeviceItemClick(const QString &fileName);


  // CSS tools I (CssToolsConnect.cpp): class finder, style loupe, class and
  // colour sensors, CSS ladder, their controls and commands.
  std::unique_ptr<class TCssTools> CssTools;
  void ConnectCssTools();
  void ConnectCssToolCommands();
  // Input assistance (AssistConnect.cpp): the smart edit, the key assist and
  // the quick-info panel, made after the panels and tools and fed by the
  // editor's key, mouse and wheel events before the window's own handling.
  std::unique_ptr<struct TAssistHost> AssistHost;
  std::unique_ptr<class TSmartEdit> SmartEdit;
  std::unique_ptr<class TKeyAssist> KeyAssist;
  std::unique_ptr<class TQuickInfo> QuickInfo;
  void ConnectAssist();
  void ConnectAssistCommands();
  void ReleaseAssist();
  void DoZenExpandClick();
  void DoZenUpdateImageSizeClick();
  void DoZenToggleCommentClick();
  void AssistKeyDown(int &key, Qt::KeyboardModifiers shift);
  void AssistKeyPress(QChar &key);
  void AssistKeyUp(int key, Qt::KeyboardModifiers shift);
  void AssistAfterKeyUp();
  void AssistMouseDown();
  void AssistMouseUp();
  void AssistMouseWheel(Qt::KeyboardModifiers shift, int delta, bool &handled);
  void AssistWheelDone();
  void AssistOpenCssCandidates();
  void QuickInfoLoupeAction(int tag, const QString &value);

  // Colour tools (CssColorConnect.cpp): the favourite colours, the colour
  // dialog, the swatch window and the eyedropper of the standard tool bar.
  std::unique_ptr<class TFavoriteColor> FavoriteColor;
  std::unique_ptr<class TNotePadMarkupEditor> ColorToolsEditor;
  std::unique_ptr<class TEyedropperDrag> SpoitDrag;
  void ConnectColorTools();
  void ConnectColorCommands();
  void ReleaseColorTools();
  bool PickColor(QWidget *owner, int &color);
  bool PickColorFromText(QWidget *owner, const QString &text, int &color);
  void GetColorCodeClick();
  void ShowSwatchClick();
  void AddColorToFavoriteColorClick();
  void BaseSpoitColorMouseDown(QMouseEvent *event);
  void BaseSpoitColorMouseMove(QMouseEvent *event);
  void BaseSpoitColorMouseUp(QMouseEvent *event);
  // Style tools (StyleToolsConnect.cpp): the style apply dialog and the
  // style-sheet builder behind the tag commands and dialogs.
  void ConnectStyleTools();
  void ReleaseStyleTools();
  bool OpenStyleApplyDialog(QWidget *owner, QString &value, QString &kind,
                            const QString &tagName);
  bool OpenBuildStyleSheetDialog(QWidget *owner, QString &text);
  // The style inspector on StyleInspectorPage, following the editor's caret.
  // Made when it is first needed (its page shown, the caret in a rule) or
  // right after the window's first paint, whichever comes first; null before.
  class TStyleInspector *StyleInspector = nullptr;
  QLabel *StyleInspectorTitleLabel = nullptr;
  void RefreshStyleInspector();
  void ConnectStyleInspector();
  void EnsureStyleInspector();

  // File selector and side panels (FileSelectorConnect.cpp): the file
  // selector with its menu and commands, made with the engines.
  class TFileSelectorPanels *FileSelectorPanels = nullptr;
  void ConnectFileSelector();
  void ConnectFileSelectorCommands();
  void ReleaseFileSelector();

  // Document checks and search (ChecksConnect.cpp): find and replace, the
  // repeat commands, the quick search and go to line.
  std::unique_ptr<class TSearch> Search;
  void ConnectChecks();
  void ConnectCheckCommands();
  void ConnectSearchSensor();
  void ReleaseChecks();
  // A replace run is in progress: the caret display waits for its end.
  bool InReplace() const;
  // Opening of the find menu: the repeat commands need a last search text.
  void FindMenuClick();
  void FindWordsClick();
  void ReplaceWordsClick();
  void FindNextClick();
  void FindToTopClick();
  void FindToBottomClick();
  void RepeatSearch(void (TSearch::*repeat)());
  void LineJumpClick();
  // The structure check on the tool panel's "整合性" page.
  std::unique_ptr<class THtmlValidationSensor> HtmlValidationSensor;
  QMenu *HtmlValidatoinSensorMenu = nullptr;
  void ShowHtmlValidationSensorClick();
  void RunValidatorClick();
  void ModifyValidatorClick();
  void ValidatorSeeDetailClick();
  // Shows the tool panel on one of its pages.
  void ShowToolSheetPage(QWidget *sheet);
  // The keyword hit list on the "キーワード" page and search in files.
  std::unique_ptr<class TSearchSensor> SearchSensor;
  class QComboBox *KeywordSearchBox = nullptr;
  QMenu *SearchSensorMenu = nullptr;
  void ShowKeywordSensorClick();
  void UseSearchSensorClick();
  void RunSearchSensorClick();
  void ModifySearchSensorClick();
  void SearchSensorCopyClick();
  void SearchSensorDetailClick();
  void SearchSensorSimpleClick();
  void SearchSensorUpperLowerCharClick();
  void SearchSensorMenuPopup();
  void FindInsideFilesClick();
  // The link check on the "リンク" page.
  std::unique_ptr<class TLinkSensor> LinkSensor;
  QMenu *LinkSensorMenu = nullptr;
  void ConnectLinkSensor();
  void RunLinkSensorClick();
  void ModifyLinkSensorClick();
  void LinkSensorModifyAllClick();
  void LinkSensorMenuPopup();
  void OpenLinkByPictureBrowserClick();
  // The outline on the left panel's "アウトライン" page.
  std::unique_ptr<class TOutline> Outline;
  void ConnectOutline();
  void ShowOutlineClick();
  void OutlineModeHtmlStructureClick(int tag);
  void refreshOutlineClick();
  // Selects the outline node of the tag around the caret.
  void SyncOutlineWithCaret();
  // The clipboard history panel, made hidden at start-up.
  class TClipDetailForm *ClipDetailForm = nullptr;
  void ClipDetailClick();

  // The web client of the version check.
  QNetworkAccessManager *Http = nullptr;

  // Image lists of the current screen scale.
  TImageList StandardIcons;
  TImageList MiniIcons;
  TImageList SmallIconList;
  TImageList Images22x12;
  // Script menus' images.
  TImageList MenuImages{TIconListKind::Menu, 16, 16};

  // Popup menus built at run time.
  QMenu *FolderHistoryPopup = nullptr;
  QMenu *FavoriteFolderPopup = nullptr;
  QMenu *ThemePopup = nullptr;
  QMenu *BrowserListPopup = nullptr;
  QMenu *TagLogPopup = nullptr;
  QMenu *ClosedFilePopup = nullptr;
  QMenu *TabListPopup = nullptr;
  QMenu *RelativeFilePopup = nullptr;

  QLineEdit *StatusSearchBox = nullptr;
  bool StatusSearchBoxWarning = false;

  // Timers, all stopped until FormCreate configures them.
  QTimer *BackUpTimer = nullptr;
  QTimer *AutoSaveTimer = nullptr;
  QTimer *RealTimePreviewTimer = nullptr;

  // The window's controls, top to bottom.
  QMenuBar *MainMenu = nullptr;
  QToolBar *BaseToolBar = nullptr;
  QFrame *LocationBarContainerPanel = nullptr;
  QFrame *LocationBarPanel = nullptr;
  QToolBar *LocationToolBar = nullptr;
  QFrame *MainPanel = nullptr;
  QSplitter *LeftSplitter = nullptr;
  QTabWidget *LeftPanel = nullptr;
  QWidget *FileSelectorPage = nullptr;
  QToolBar *FileSelectorToolBar = nullptr;
  QLineEdit *FileSelectorSearch = nullptr;
  QFrame *FileSelectorIncludePanel = nullptr;
  QWidget *LibraryPage = nullptr;
  QToolBar *LibraryToolBar = nullptr;
  QLineEdit *LibrarySearchButtonEdit = nullptr;
  QFrame *LibraryPanel = nullptr;
  QWidget *OutlinePage = nullptr;
  QToolBar *OutlineToolBar = nullptr;
  QLineEdit *OutlineSearchButtonEdit = nullptr;
  QFrame *OutlinePanel = nullptr;
  QWidget *CssPage = nullptr;
  QToolBar *ClassFinderToolBar = nullptr;
  QLineEdit *ClassFinderSearchEdit = nullptr;
  QFrame *ClassFinderTreePanel = nullptr;
  QWidget *StyleInspectorPage = nullptr;
  QLineEdit *StyleInspectoSearchBox = nullptr;
  QFrame *StyleInspectorListPanel = nullptr;
  QWidget *ResponsivePage = nullptr;
  QFrame *MiddlePanel = nullptr;
  QFrame *MiddleToolContainer = nullptr;
  QFrame *FileBarPanel = nullptr;
  QToolBar *FileBarToolBar = nullptr;
  QScrollArea *FileBarScroller = nullptr;
  TFileBar *FileBar = nullptr;
  QToolBar *FileBarSideToolBar = nullptr;
  QLineEdit *QuickSearchBox = nullptr;
  QFrame *MiddleCommonToolBarPanel = nullptr;
  QToolBar *MainToolBar = nullptr;
  QToolBar *HtmlToolBar = nullptr;
  QToolBar *SupportToolBar = nullptr;
  QSplitter *MemoPreviewSplitter = nullptr;
  QFrame *PreviewWholePanel = nullptr;
  QToolBar *PreviewToolBar = nullptr;
  QToolButton *ShowBrowserEncodeMenu = nullptr;
  QFrame *PreviewPanel = nullptr;
  QSplitter *BottomSplitter = nullptr;
  QFrame *MiddleWholePanel = nullptr;
  QFrame *ToolPanel = nullptr;
  QTabWidget *ToolPageControl = nullptr;
  QWidget *SheetStyleLoupe = nullptr;
  QToolBar *StyleLoupeToolBar = nullptr;
  QTreeWidget *StyleLoupeTreeView = nullptr;
  QWidget *SheetValidator = nullptr;
  QToolBar *ValidatorToolBar = nullptr;
  QTreeWidget *ValidatorListView = nullptr;
  QWidget *SheetClassSensor = nullptr;
  QToolBar *ClassSensorToolBar = nullptr;
  QTreeWidget *ClassSensorListView = nullptr;
  QWidget *SheetLinkSensor = nullptr;
  QToolBar *LinkSensorToolBar = nullptr;
  QTreeWidget *LinkSensorListView = nullptr;
  QWidget *SheetColorSensor = nullptr;
  QToolBar *ColorSensorToolBar = nullptr;
  QTreeWidget *ColorSensorListView = nullptr;
  QWidget *SheetKeywordSensor = nullptr;
  QToolBar *KeywordSearchToolBar = nullptr;
  QTreeView *KeywordSearchListView = nullptr;
  QWidget *SearchSensorUpperLowerChar = nullptr;
  QWidget *SheetGlobalOutput = nullptr;
  QToolBar *GlobalOutputSideToolBar = nullptr;
  QTreeView *GlobalOutputListView = nullptr;
  QFrame *MiddleMemoPanel = nullptr;
  QFrame *MemoContainer = nullptr;
  QFrame *RelativeFilesPanel = nullptr;
  QToolBar *RelativeFilesToolBar = nullptr;
  QToolBar *RelativeFileBar = nullptr;
  QFrame *CssLadderContainer = nullptr;
  QToolBar *CssLadderOptionBar2 = nullptr;
  QScrollArea *CssLadderScroller = nullptr;
  QFrame *MemoPreviewContainer = nullptr;
  QFrame *ToolPalettePanel = nullptr;
  QToolBar *ToolPaletteBar = nullptr;
  TNotePad *Memo = nullptr;
  THeaderControl *MultiHistoryView = nullptr;
  TStatusBar *StatusBar = nullptr;

  // Editor, file, edit, view and selection commands
  void ConnectCommands();
  // The file bar's menu, the tab menu and the status bar's mode menu, unless
  // they exist already.
  void CreateCommandPopups();
  void MemoKeyDown(TNotePad *sender, int &key, Qt::KeyboardModifiers shift);
  void MemoKeyPress(TNotePad *sender, QChar &key);
  void MemoKeyUp(TNotePad *sender, int &key, Qt::KeyboardModifiers shift);
  void MemoMouseDown(TNotePad *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                     QPoint point);
  void MemoDblClick(TNotePad *sender);
  void MemoMouseWheel(TNotePad *sender, Qt::KeyboardModifiers shift, int delta, QPoint point,
                      bool &handled);
  // A file of the file selector dropped on the editor at a client point.
  void MemoDragDrop(const QString &fullPath, bool isPicture, QPoint point);
  void MemoViewChanged(TNotePad *sender);
  void MemoModifiedChanged(TNotePad *sender);
  void EditMenuClick();
  void EditUndoClick();
  void EditRedoClick();
  void EditCutClick();
  void EditCopyClick();
  void EditPasteClick();
  void ReplaceClipMenuClick();
  void PasteFromFileMenuClick();
  void SelectAllTextClick();
  void SelectLineUnderPosClick();
  void SelectWordUnderPosClick();
  void DeleteSelTextClick();
  void DeleteWordClick();
  void DeleteLineClick();
  void DeleteEndLineSpaceClick();
  void SourceAutoFormatClick();
  void GetFilePathClick();
  void GetPicPathClick();
  void InsertDateClick();
  void InsertTimeClick();
  void GetClassClick();
  void GetIDClick();
  void FileMenuClick();
  void AddSaveClick();
  void SaveAsClick();
  void SaveAllClick();
  void DirectFileOpenClick();
  void CloseCurrentFileClick();
  void CloseAllFilesClick();
  void Exit1Click();
  void CloseFileClick();
  void CloseFilesExceptThisFileClick();
  void CloseGroupClick();
  void CloseFilesExceptThisGroupClick();
  void CloseFileFromTabClick();
  void FileTabMenuPopup();
  void ExecuteFileByReffererClick();
  void OpenTabByBrowserClick();
  void MoveTabToLeftClick();
  void MoveTabToRightClick();
  void CloseAllTabsRightSideClick();
  void CloseAllTabsLeftSideClick();
  void ActiveLeftSideTabClick();
  void ActiveRightSideTabClick();
  // The scroll step for a requested delta (pixels).
  int FileBarScrollerScroll(int delta, Qt::KeyboardModifiers shift);
  void FileBarScrollerContextPopup(QPoint point, bool &handled);
  void ShowMenuClick();
  void ShowFileSelectorClick();
  void ShowLibraryClick();
  void ShowStyleSheetClick();
  void ShowStyleInspectorClick();
  void ShowLinkSensorClick();
  void ShowColorSensorClick();
  void ShowClassSensorClick();
  void ShowLocationBarClick();
  void ShowCssLadderClick();
  void CssPageResize();
  void ColorCaretPositionSelectorsClick();
  void FormResize();
  void ShowQuickSearchClick();
  void ShowQuickSearchBarClick();
  void QuickSearchBoxChange();
  void QuickSearchBoxRightButtonClick();
  void LockRelativeFilesModeClick();
  void ModeClick(int mode);
  void ModeDefaultClick() { ModeClick(0); }
  void ModeHtmlClick() { ModeClick(1); }
  void ModeCSharpClick() { ModeClick(2); }
  void ModeDelphiClick() { ModeClick(3); }
  void ModeJavaScriptClick() { ModeClick(4); }
  void ModeVBScriptClick() { ModeClick(5); }
  void ModePythonClick() { ModeClick(6); }
  void ModeCppClick() { ModeClick(7); }
  void ModeJavaClick() { ModeClick(8); }
  void ModePerlClick() { ModeClick(9); }
  void ModeRubyClick() { ModeClick(10); }
  void ModeVisualBasicClick() { ModeClick(11); }
  void ModeCssClick() { ModeClick(12); }
  void ModeAutoDetectClick();
  void EditorModeMenuPopup();
  void SelectMenuClick();
  void SelectTagUnderCaretClick();
  void SelectTagRangeUnderCaretClick();
  void FindNextTagClick();
  void FindPrevTagClick();
  void FindNextTagRnageClick();
  void FindPrevTagRangeClick();
  void SelectAttributeValueUnderCaretClick();
  void SelectParentTagUnderCaretClick();
  void DeleteTagUnderCaretClick();
  void DeleteParentTagUnderCaretClick();
  void SelectTextBetweenElementsClick();
  void MoveToStartCloseTagClick();
  void AddBrEachEndLineClick();
  void ShowWordCountClick();
  void ShowOnlineDocumentClick();
  void NormalizeSelection(TNotePad *editor);

  // Main window completion: the standard tool bar, the tool palette and the
  // small bars of the file bar, the related-files bar and the log pane, their
  // drop-down menus, and the rule that keeps every command without a handler
  // disabled.
  QMenu *BaseSavingMenu = nullptr;
  QMenu *BaseLinkMenu = nullptr;
  QMenu *BaseImageMenu = nullptr;
  QMenu *BasePreviewMenu = nullptr;
  QMenu *BasePanelSwitchMenu = nullptr;
  QMenu *BaseSearchMenu = nullptr;
  QMenu *BaseHtmlMenu = nullptr;
  QMenu *BaseCssMenu = nullptr;
  QMenu *BaseScriptMenu = nullptr;
  QMenu *BaseSettingsMenu = nullptr;
  void CreateStandardToolBars();
  // True when a handler runs the item's or button's command; sub-menu headers
  // and buttons that only open their menu count as handled.
  bool HasHandler(const QString &name) const;
  bool HasHandler(const QAction *action) const;
  // Enables the item only while it has a handler (and its design allows it).
  void SetCommandEnabled(QAction *item, bool enabled);
  // Gives a tool button its drop-down menu and enables it.
  QAction *ConnectButtonMenu(const QString &name, QMenu *menu);
  void FillMirrorMenu(QMenu *menu, const QString &sourceMenuName);
  void BasePreviewMenuPopup();
  void BasePanelSwitchMenuPopup();
  void ShowStandardToolBarClick();
  void ShowToolPaletteClick();
  void ShowMultiHistoryClick();
  void RefreshRelativeFilesClick();
  void GlobalOutputClearClick();
  // The selection menu's conversions, by SelectionCommands::TConversion.
  void ConvertSelectionClick(int conversion);
  void toUpperMenuClick();
  void toLowerMenuClick();
  void toSpecialMenuClick();
  void toNormalMenuClick();
  void toHankakuMenuClick();
  void toZenkakuMenuClick();
  void toZenkakuKataMenuClick();
  void toZenkakuHiraMenuClick();
  void ReopenClick();
  void Reopen2Click();
  void SetActiveFolderClick();
  void SetActiveFolder2Click();
  void BackDirClick();
  void NextDirClick();
  void BrowseCurrentFileClick();
  void BoxSelectionModeClick();
  void ShowGlobalOutputClick();
  // Layouts: the left panel, the tool panel and the preview together.
  void ShowAllToolsClick();
  void HideAllToolsClick();
  void A1Click();
  void ConnectWindowCommands();
  // The status bar's encoding and line-break menus (tags as in EncodingCommands).
  void CreateEncodingMenus();
  void SaveAsSjisClick(int tag);
  void SaveCharCodePopup();
  void ReadAsSjisClick(int tag);
  void ReadCharCodePopup();
  void LineBreakCRLFClick(int tag);

  // Menus, tool bars, shortcuts and helpers
  TMenuHooks MenuHooks;
  QMenu *MyScript = nullptr;
  QMenu *ToolBarMenu = nullptr;
  // Builds the main menu, the run-time popups, the two custom tool bars and
  // the keyboard shortcuts.
  void CreateMainMenu();
  QAction *FindMenuItem(const QString &name) const;
  // Runs the handler when the item is chosen (replacing the handler an
  // earlier call gave it) and enables the item and its tool buttons.
  QAction *ConnectMenuItem(const QString &name, const std::function<void()> &handler);
  void LoadShortcutTable();
  void ApplyShortcuts(const TIniFile &table, QMenu *menu);
  static int GetDefaultShortcut(const QString &name);
  void BuildToolBar(QToolBar *bar);
  void LoadToolBarList(QStringList &list, const QString &section, bool forceDefault) const;
  void ToolBarMenuPopup();
  void ShowEditToolBarClick();
  void ShowHtmlToolBarClick();
  // Shows the custom tool bars' panel when either bar is shown; the HTML bar
  // keeps a 1-pixel top margin when it is alone.
  void FitCustomToolBarPanel();
  void ToggleCustomToolBar(QToolBar *bar);
  void EnableWordWrapClick();
  void ShowLeftPanelClick();
  void ShowToolPanelClick();
  void ShowPreviewAreaClick();
  void ConnectViewToggles();
  void ClearMenuItems(QMenu *menu);
  void BuildScriptMenu();
  void BuildSpecialWordMenu(QMenu *menu);
  void BuildTagLogMenu(QMenu *menu);
  void BuildBrowserMenu(QMenu *menu, int kind);
  // Opening of the preview menu: the index-file item and the external browsers.
  void BrowseMenuClick();
  void BuildFavoriteMenu(QMenu *menu, const QString &folder, int folderImage, int fileImage);
  void BuildThemeMenu(QMenu *menu);
  void SetMainMenuMeasureHandlers();
  void SetMeasureHandlers(QMenu *menu);
  void MyScriptPopup();
  void MoveUpDropdownMenuPopup();
  void FavoriteDropdownMenuPopup();
  void ThemeMenuPopup();
  void BrowseDropdownMenuPopup();
  void TagLogDropdownMenuPopup();
  void ClosedFileLogDropdownMenuPopup();
  void FileBarTabListMenuPopup();
  void RelativeFilesDropdownMenuPopup();
  void FavoriteItemClick(const QString &favoriteFile);
  void ClearInsertTagLogClick();
  TNotePad *MainEditor() const;
  void SelectCaretLine(TNotePad *editor);
  QString GetWordAtCaret(TNotePad *editor) const;
  void SwapSelectionWithClipboard(TNotePad *editor);
  void InsertFileText(TNotePad *editor, TFileDialogRequest dialog);
  void SmartSelectAtCaret(TNotePad *editor, Qt::KeyboardModifiers shift);
  void PlaceDialogAtCaret(QWidget *dialog, QObject *owner);
  void CloseOnEscape(QWidget *form, int key);
  bool BrowseForFolder(QWidget *owner, QString &path, const QString &initialFolder);
  QString GetTreeNodePath(const QTreeWidgetItem *node, const QString &separator) const;
  void AddFolderNodes(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &folder,
                      int imageIndex, int selectedImageIndex);
  void ListFonts(QStringList &list, int kind) const;
  static void SplitText(const QString &text, const QString &delimiter, QStringList &list);
  void ShellOpen(QWidget *owner, const QString &path, const QString &program);
  void BrowseWithBrowser(const QString &path, const QString &target, int number);
  // The browser's start options as its argument list.
  QStringList ExpandBrowserCommand(const QString &options, const QString &path) const;
  void UpdateToolButtonStates();
  TToolButtonContext ToolButtonContext() const;

 private:
  QMenu *CreatePopup(const QString &name, void (TKestline::*onPopup)());
  void CreateStartupPopups();
  void CreateToolBarMenu();
  void ConnectDynamicMenus();
  void ConnectEditorCommands();
  void CreateCustomToolBars();
  void SetUpCustomToolBar(QToolBar *&bar, const QString &name, int tag);
  void RebuildAfterSeparator(const char *separatorName, const std::function<void(QMenu *)> &build);
  void OpenInBrowser(const QString &document, const QString &target, int number);
  QHash<QString, QAction *> FMenuItemIndex;
  QHash<QString, QMetaObject::Connection> FMenuItemHandlers;
  // Handlers by command name, and the buttons that are commands of their own.
  QHash<QString, std::function<void()>> FCommandHandlers;
  QHash<QString, QAction *> FToolButtonIndex;
  QAction *AddBarButton(QToolBar *bar, const struct TBarButtonDef &def, const TImageList &icons);
  void RunCommandOf(const QAction *action);
  QStyle *FMenuItemStyle = nullptr;

 protected:
  bool event(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void changeEvent(QEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void BuildFormDesign();
  void BuildLeftPanel();
  void BuildMiddlePanel();
  void BuildToolPanel();
  void BuildMemoContainer();
  void BuildStatusBar();
  void CreateTimers();
  void CreateEngines();
  void SetUpStatusBar();
  void ListenToTheDesktop();
  void ApplyToolBarSettings();
  void CreateHistoryStrip();
  void ChooseIconSets();
  void ApplyWindowPosition();
  void ApplyPanelSettings();
  // The tabs of the last session that the start opens again.
  struct TTabsToRestore {
    bool Enabled = false;
    bool LastOnly = false;    // only the tab that was active
    bool Unreadable = false;  // tabs.dat could not be read
    QStringList Files;
  };
  static TTabsToRestore TabsToRestore();
  static std::unique_ptr<TFilePreload> PreloadFor(const QStringList &arguments);
  void StartPreload();
  void RestoreTabs();
  // Says in the log pane what a damaged settings file made the reader skip.
  void ReportDamagedSettingsFiles();
  void OpenCommandLineFiles();
  void OpenArgumentFiles(const QStringList &arguments);
  void WriteTabsFile();
  // Empty when the tab list was written (or is not kept), else the message.
  QString WriteTabsFileOrSayWhy();
  bool CloseQueryOrStayOpen();

  bool FFirstShown = false;
  bool FFirstPainted = false;
  // What the start leaves until the window has been painted once.
  void FinishStartAfterFirstPaint();
  bool FClosing = false;
  TGetInternetData *FUpdateDownload = nullptr;
  // Hands the preview the document's text; a push supersedes the ones before.
  void PushLiveText(const QString &active);
  TBehindWork *FLiveTextWork = nullptr;
  int FLivePushes = 0;
};

extern TKestline *Kestline;
