/*
 * Declares one QObject that owns the CSS tools through unique pointers and reaches the main window
 * through a plain reference. The actions, menus and the label that drive the tools sit beside them
 * as raw pointers, and the click and popup handlers work on this shared state. The object is
 * constructed for a window first; ConnectCommands has to wait for the main menu, and
 * UpdateWaitingCommands picks up tools that are handed over later.
 */
#pragma once

#include "css/ClassSensor.h"
#include "css/CssToolsHost.h"

#include <QObject>

#include <functional>
#include <memory>

// Forward declarations are enough for the references and pointers below, and they keep the tools'
// own headers out of each file that includes this one.
class QAction;
class QLabel;
class QMenu;
class QTreeWidget;
class TClassFinder;
class TColorSensor;
class TCssLadder;
class TKestline;
class TMarkupEditor;
class TStyleLoupe;

// The CSS tools of the main window with their controls and commands.
class TCssTools : public QObject {
 public:
  explicit TCssTools(TKestline &window);
  // Has to be defined where the forward-declared tools are complete types, because destroying the
  // unique_ptr members needs their destructors. An inline or defaulted destructor here would not
  // compile in a file that sees only this header.
  ~TCssTools() override;

  // Once the main menu exists.
  void ConnectCommands();
  // After a tab was reloaded from disk: the class finder follows when its
  // page shows, no replace run is going on and AutoRecheckOnChange asks for it.
  void ReopenedTab();
  // Connects the commands whose tools were handed over since (the inline
  // editor, the colour dialog, the replace dialog); the others stay disabled.
  void UpdateWaitingCommands();
  // The struct keyword in the parameter declares the type on the spot, so this header needs
  // neither an include nor a separate forward declaration for it.
  void OpenSelectorEditor(const QString &callerTag, const QString &sheet,
                          const struct TSelectorNodeInfo &info, int start, int length);

  // Not owned: the window must outlive this object.
  TKestline &Window;
  TCssToolsHost Host;
  // Host is declared before the tools, so it is constructed before them and destroyed after them.
  // The tools themselves go in reverse order, CssLadder first and Editor last; reordering these
  // members changes that.
  std::unique_ptr<TMarkupEditor> Editor;
  std::unique_ptr<TClassFinder> ClassFinder;
  std::unique_ptr<TStyleLoupe> StyleLoupe;
  std::unique_ptr<TClassSensor> ClassSensor;
  std::unique_ptr<TColorSensor> ColorSensor;
  std::unique_ptr<TCssLadder> CssLadder;

  // Controls made here.
  QAction *ChangeClassViewMode = nullptr;
  // The controls start as null, so code that may run before they are created has to test the
  // pointer first.
  QMenu *ClassFinderViewMode = nullptr;
  QAction *ClassFlatView = nullptr;
  QAction *ClassTreeView = nullptr;
  QAction *ClassFinderExpand = nullptr;
  QAction *ClassFinderCollapse = nullptr;
  QMenu *ClassFinderMenu = nullptr;
  QAction *EditSelector = nullptr;
  QAction *ClassJump = nullptr;
  QAction *CopySelector = nullptr;
  QAction *CopyName = nullptr;
  QAction *CopyBody = nullptr;
  QAction *RefreshClassFinder = nullptr;
  QAction *RefreshStyleLoupe = nullptr;
  QAction *GoEditOfLoupe = nullptr;
  QAction *SelelctCssFromLoupe = nullptr;
  QAction *SelectTagFromLoupe = nullptr;
  QAction *RunClassSensor = nullptr;
  QAction *ModifyClassSensor = nullptr;
  QMenu *ClassSensorMenu = nullptr;
  QAction *ClassSensorRefresh = nullptr;
  QAction *CopySelectorName = nullptr;
  QAction *OpenSelectorFile = nullptr;
  QAction *ClassSensorModify = nullptr;
  QAction *ReplaceModifyItem3 = nullptr;
  QAction *ClassSensorDetail = nullptr;
  QAction *ClassSensorSimple = nullptr;
  QAction *RunColorSensor = nullptr;
  QAction *ModifyColorSensor = nullptr;
  QMenu *ColorSensorMenu = nullptr;
  QAction *ColorSensorRefresh = nullptr;
  QAction *ColorSensorSelect = nullptr;
  QAction *CopyColorCode = nullptr;
  QAction *AddColorToFavoriteColor = nullptr;
  QAction *ColorSensorModify = nullptr;
  QAction *ColorSensorModifyAll = nullptr;
  QAction *ColorSensorDetail = nullptr;
  QAction *ColorSensorSimple = nullptr;
  QLabel *CssLadderOptionPanel = nullptr;
  QAction *RefreshCssLadder = nullptr;

  // Handlers.
  void ShowStyleLoupeClick();
  // Without Q_OBJECT these are ordinary methods and not slots, so connect them through lambdas or
  // member function pointers; a string-based SLOT() would not find them.
  void ExecuteStyleLoupeClick();
  void RefreshCssLadderClick();
  void RefreshClassFinderClick();
  // The document manager's refresh after open, create and save.
  void RefreshClassFinderWhenShown();
  bool ClassFinderStale = false;
  void ChangeClassViewModeClick();
  void ClassFinderViewModePopup();
  void ClassTreeViewClick(QAction *item);
  void ClassFinderExpandClick();
  void ClassFinderCollapseClick();
  void ClassFinderMenuPopup();
  void EditSelectorClick();
  void ClassJumpClick();
  void CopySelectorClick();
  void CopyBodyClick();
  void CopyNameClick();
  void LeftSplitterMoved();
  void GoEditOfLoupeClick();
  void SelectTagFromLoupeClick();
  void SelelctCssFromLoupeClick();
  void RunClassSensorClick();
  void ModifyClassSensorClick();
  void ReplaceModifyItem3Click();
  void OpenSelectorFileClick();
  void CopySelectorNameClick();
  void ClassSensorDetailClick();
  void ClassSensorSimpleClick();
  void ClassSensorMenuPopup();
  void RunColorSensorClick();
  void ModifyColorSensorClick();
  void ColorSensorModifyAllClick();
  void ColorSensorSelectClick();
  void CopyColorCodeClick();
  void ColorSensorDetailClick();
  void ColorSensorSimpleClick();
  void ColorSensorMenuPopup();

 protected:
  // Qt calls this before the watched object sees the event. Returning true ends the event here,
  // false lets it travel on.
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void BuildClassPage();
  void BuildStyleLoupePage();
  void BuildSensorPages();
  void BuildLadder();
  void ApplyEditorColors();
  void ShowToolSheet(QWidget *sheet);
  void Enable(QAction *action, bool enabled);
  void SetViewStyle(QTreeWidget *list, const QString &section, bool report);
  bool AskClassName(const TClassSensor::TItemInfo &item, QString &name);
};
