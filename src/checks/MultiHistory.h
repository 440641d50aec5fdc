#pragma once

#include <QIcon>
#include <QPoint>
#include <QString>

#include <functional>
#include <vector>

class QWidget;
class THeaderControl;
class THtmlMethod;
class TNotePad;

// One entry of the history of inserted tags.
struct TInsertLog {
  // Kind 0: the start tag or single tag; 1: the attribute part (name with its
  // "="); 2: the property name.
  QString Start;
  // Kind 0: the end tag (empty for a single tag); 1 and 2: the value.
  QString End;
  QString Time;
  int Kind = 0;
};

// One entry of the clipboard history.
struct TClipLog {
  QString Text;
  QString Time;
  int Length = 0;
  // The text was longer than the history keeps and was cut.
  bool Cut = false;
};

// The in-memory histories of inserted tags and of clipboard texts, newest
// first, without two entries of the same texts. Attached to a header control,
// it shows one history at a time as a strip of sections; a click on a section
// inserts its entry into the editor again.
class TMultiHistory {
 public:
  static constexpr int MaxEntries = 100;
  static constexpr int MaxClipLength = 2000000;
  static constexpr int MaxSections = 10;
  static constexpr int FirstClipIcon = 48;
  static constexpr int TagIcon = 58;
  static constexpr int CssIcon = 59;
  // Modes: which history the strip shows.
  static constexpr int InsertMode = 0;
  static constexpr int ClipMode = 1;

  // A history in memory only, without a strip.
  TMultiHistory() = default;
  // `owner` places the hint; `htmlMethod` re-inserts entries. The header's
  // events are hooked here.
  TMultiHistory(QWidget *owner, THeaderControl *header, TNotePad *editor, THtmlMethod *htmlMethod);
  TMultiHistory(const TMultiHistory &) = delete;
  TMultiHistory &operator=(const TMultiHistory &) = delete;

  void SetMode(int mode);
  int Mode() const { return FMode; }
  // Shows the other history than the default one (true) or the default (false).
  void SwitchHistory(bool other);
  bool IsSwitched() const { return FMode != FDefaultMode; }
  // Rebuilds the strip when `mode` is the one shown.
  void Refresh(int mode);
  void FitSections();
  void SectionClick(int index);
  // The inserted-tag menu's items carry the entry index.
  void LogMenuClick(int index);
  void HeaderMouseMove(int x);
  void HeaderMouseLeave();
  // The text a section or menu item shows for an insertion entry.
  static QString InsertLogCaption(const TInsertLog &entry);

  // The main window's mini icons, by index.
  std::function<QIcon(int index)> MiniIcon;
  // Shows or hides (empty text) the hint at a screen point.
  std::function<void(const QString &text, QPoint at)> ShowHint;

  // kind: 0 tag, 1 attribute, 2 CSS declaration.
  void AddInsertLog(const QString &start, const QString &end, int kind);
  void AddClipLog(const QString &text);

  std::vector<TInsertLog> InsertLogs;
  std::vector<TClipLog> ClipLogs;

 private:
  void ReinsertEntry(const TInsertLog &entry);

  QWidget *FOwner = nullptr;
  THeaderControl *FHeader = nullptr;
  TNotePad *FEditor = nullptr;
  THtmlMethod *FHtmlMethod = nullptr;
  int FDefaultMode = ClipMode;
  int FMode = ClipMode;
  QPoint FLastHintPoint;
};
