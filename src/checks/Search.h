#pragma once

#include "platform/CaseMapping.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;
class QWidget;
class TNotePad;

// The options and run flags of find and replace. They outlive each dialog,
// so that the repeat commands repeat the last search.
struct TSearchOptions {
  // 0: from the caret; 1: the whole text.
  int StartPos = 0;
  // 0: downward; 1: upward.
  int Direction = 0;
  // Both texts with their escapes already decoded.
  QString SearchText;
  QString ReplaceText;
  bool MatchCase = false;
  // The last dialog was the replace dialog: a search also replaces.
  bool ReplaceMode = false;
  bool Confirm = true;
  bool ReplaceAll = false;
  bool HighSpeed = false;
  int Count = 0;
  bool ShowResult = false;
  // A replace run started from the replace dialog is in progress.
  bool Replacing = false;
  bool Busy = false;
  bool Cancel = false;
  bool Skip = false;
};

// The answers of the confirmation of one replacement.
enum TConfirmAnswer : int {
  caEnd = 0,
  caNextCandidate = 1,
  caReplaceAndNext = 2,
  caReplaceAll = 3,
  caHighSpeedReplaceAll = 4,
};

// Find and replace in the main editor. Searches never wrap to the other end
// of the text and a missing match ends silently.
class TSearch {
 public:
  TSearch(QWidget *mainForm, TNotePad *editor);
  ~TSearch();
  TSearch(const TSearch &) = delete;
  TSearch &operator=(const TSearch &) = delete;

  TSearchOptions &Options() { return *FOptions; }
  const TSearchOptions &Options() const { return *FOptions; }

  void ShowSearchDialog(const std::optional<QString> &text = std::nullopt);
  // An absent argument gives no text; it is not the same as an empty text.
  void ShowReplaceDialog(const std::optional<QString> &searchText = std::nullopt,
                         const std::optional<QString> &replacement = std::nullopt);
  void FindNext();
  void FindToTop();
  void FindToBottom();
  // A case-insensitive downward find from the caret; it replaces the stored
  // options, so a later repeat repeats it.
  void QuickSearch(const QString &text);

  // "\n" and "\t" stand for a line feed and a tab in the dialogs' boxes.
  static QString EncodeSearchEscapes(const QString &text);
  static QString DecodeSearchEscapes(const QString &text);

  // The word the dialogs offer when nothing is selected.
  std::function<QString()> WordAtCaret;
  // Asks whether to replace the selected match; returns a TConfirmAnswer.
  // Unset, the confirmation dialog asks.
  std::function<int(bool replaceAllEnabled)> ConfirmReplace;
  // Lets pending window events run between the steps of a replace run.
  // Unset, a run guard lets only Escape through, which cancels the run.
  std::function<void()> ProcessMessages;
  // Whether a command asked by its shortcut while a replace run lets the
  // window's events run is done once the run ends (a save); any other is
  // dropped with the rest of the input.
  std::function<bool(const QObject *command)> CommandAfterRun;

  // The steps of a search, public for their tests. The region is the part
  // of the text searched: its start is 1-based; `Caret` is the 0-based caret
  // the region was taken from.
  struct TRegion {
    int Start = 1;
    int Length = 0;
    int Caret = 0;
  };
  TRegion GetSearchRegion();
  bool MatchAndSelect(const TRegion &region);
  bool FindAndReplaceOnce();
  // With replace-all answered, the steps that follow in one go: the matches
  // in a stretch of the text ahead, each replaced as its own edit and undo
  // step, the text changed once. Found as FindAndReplaceOnce.
  bool ReplaceMatchesAhead();
  void ReplaceAllFast();
  void ReportReplaceCount();

 private:
  void ResetOptions();
  QString OfferedText() const;
  void CollapseSelectionForRun();
  void RunReplaceLoop(bool fromDialog);
  void FinishRun();
  void LetMessagesRun();
  void KeepCommandForAfterRun(QObject *command);
  void RunCommandsAfterRun();
  bool StopIfTextChangedElsewhere(uint64_t textBefore);
  int AskConfirm();
  int ConfirmWithMatchInView();
  int ConfirmAnswer();
  void HoldRunView();
  void ReleaseRunView();
  QString FoldedKey() const;
  // The finder of the key whatever its case; none when case matters.
  std::optional<CaseMapping::TFinder> Folded() const;
  void ReplaceSelection();
  bool ReplacesAhead() const;
  bool RunStep();

  TNotePad *FEditor;
  QWidget *FMainForm;
  std::unique_ptr<TSearchOptions> FOptions;
  // When the window's events last ran during a run.
  QElapsedTimer FMessagesClock;
  // The run was stopped because the text changed under it, not by the user.
  bool FStoppedByOtherChange = false;
  // A run holds the editor's view, so that it follows the text once a turn
  // of the window's events rather than after every replacement.
  bool FViewHeld = false;
  // The next stretch replaced is shown at once, not at the next turn: the
  // first one after the run took the view holds the matches on screen.
  bool FShowNextStretch = false;
  // The commands asked during the run that are done after it, in order.
  std::vector<QPointer<QAction>> FCommandsAfterRun;
};
