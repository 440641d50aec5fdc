/*
 * Holds together what a small caret panel needs: the range and value read from the text, the kind
 * worked out for them, the widgets that show the result and the timer that limits its stay. The
 * editor and its helper come from outside, while the user's switches sit beside them as plain
 * fields. Copying is ruled out, so a single object owns each panel's state.
 */
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QFrame;
class QLabel;
class QTimer;
class QWidget;
class THtmlMethod;
class TNotePad;
class TSmartEdit;
struct TAssistHost;

// A small panel under the caret that describes the colour, class, ID,
// picture or linked file of the value at the caret and offers its action.
class TQuickInfo {
 public:
  TQuickInfo(QWidget *owner, TNotePad *editor, TSmartEdit &smartEdit);
  ~TQuickInfo();
  TQuickInfo(const TQuickInfo &) = delete;
  TQuickInfo &operator=(const TQuickInfo &) = delete;

  QFrame *Panel = nullptr;
  QFrame *InnerPanel = nullptr;
  QFrame *Swatch = nullptr;
  QLabel *InfoLabel = nullptr;
  QTimer *CloseTimer = nullptr;
  QLabel *ActionImage = nullptr;
  QLabel *OpenImage = nullptr;
  TNotePad *Editor = nullptr;

  int RangeStart = 0;
  int RangeLength = 0;
  int ValueOffset = 0;
  int ValueLength = 0;
  QString RangeText;
  QString TagName;
  QString Value;
  QString AttrName;
  int ValueKind = 5;
  int ContextKind = 2;

  int CloseTimerInterval = 2500;
  bool UseActiveCodeHint = true;
  bool EnabledColorPreview = true;
  bool EnabledClassEdit = true;
  bool EnabledImagePreview = true;
  bool EnabledFileEdit = true;

  void LoadSettings();
  void UpdateAtCaret();
  int ClassifyValue(const QString &name, const QString &value) const;
  void ShowKind(int kind, const QString &value);
  void ArrangePanel(int kind);
  void Hide();
  void Reveal();
  bool IsVisible() const;
  void HideIfVisible();
  void PlaceNearCaret();
  void CloseTimerTimer();
  void InfoLabelClick();
  void ActionImageClick(int tag);

 private:
  QString MeantPath(const QString &written) const;
  QString ResolvePath(const QString &path) const;
  void WriteNewPath(const QString &result);

  QWidget *FOwner;
  // Held by reference, so the TSmartEdit must outlive this object.
  TSmartEdit &FSmartEdit;
  // The one member held by an owning pointer, so it is destroyed with this object.
  std::unique_ptr<QObject> FClicks;
};
