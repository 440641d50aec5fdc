#pragma once

#include <QString>

#include <functional>

// What the buttons of the custom edit tool bar show, gathered from the window.
struct TToolButtonContext {
  bool HasSelection = false;
  bool CanUndo = false;
  bool CanRedo = false;
  bool WordWrap = false;
  bool LeftPanelVisible = false;
  bool ToolPanelVisible = false;
  bool PreviewVisible = false;
  bool PictureBrowserVisible = false;
  bool CanGoBackFolder = false;
  bool CanGoForwardFolder = false;
  bool InspectorWritingBack = false;
  bool LastSearchTextEmpty = true;
  // Asked only when a paste button is met.
  std::function<bool()> ClipboardHasText;
};

// The state a button gets: down (checked) and/or enabled; a part that is not
// set is left as it is.
struct TToolButtonState {
  bool SetsDown = false;
  bool Down = false;
  bool SetsEnabled = false;
  bool Enabled = false;
};

// The state of a button that runs the named menu item; false for commands
// whose buttons keep their state.
bool ToolButtonStateOf(const QString &command, const TToolButtonContext &context,
                       TToolButtonState &state);

// The outline-pane button of an outline mode (0…5), "" for another mode.
QString OutlineModeButtonName(int mode);
extern const char *const OutlineModeButtonNames[6];
