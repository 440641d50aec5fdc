#pragma once

#include "checks/ResultOrigin.h"
#include "markup/TagData.h"

#include <QIcon>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TNotePad;
class THtmlValidationDetailForm;

// One finding of the structure check, one row of its list.
struct TValidationSensorObject {
  explicit TValidationSensorObject(TTagData subject = EmptyTag()) : SubjectTag(std::move(subject)) {}
  static TTagData EmptyTag() { return TTagData(QString(), 0, 0, 0, 0); }

  TTagData SubjectTag;
  // Crossings only: the innermost open start tag when the offending end tag
  // came, the end tag that closes it, and the tags still open, innermost first.
  TTagData EvaluatedTag = EmptyTag();
  TTagData RepairTag = EmptyTag();
  std::vector<TTagData> OpenTags;
  int Code = 0;
  // Line (from 1) of the tag's start; kept, not shown.
  int Line = 0;
  // 0 structure error, 1 crossing, 2 stray delimiter, 3 note, 4 other.
  int Severity = 4;
  QString Message;
  QString Detail;
};

// The tag-structure check of the main editor's document: end tags without a
// start, start tags never closed, stray delimiters and, once none of those
// is left, the first crossing of elements. Runs on request and writes its
// findings as rows of the result list.
class THtmlValidationSensor {
 public:
  THtmlValidationSensor(TNotePad *editor, QTreeWidget *listView);
  ~THtmlValidationSensor();
  THtmlValidationSensor(const THtmlValidationSensor &) = delete;
  THtmlValidationSensor &operator=(const THtmlValidationSensor &) = delete;

  void Run();
  void Clear();
  void Analyse();
  void AddResult(TValidationSensorObject result, int code, const QString &text);
  static bool FindClosingTag(const std::vector<TValidationSensorObject> &list, int index,
                             int &found);
  void ShowReadyHint();
  bool SelectErrorInEditor();
  // A place in the checked text as it stands in the editor now, its
  // document made active first; says so and answers false when the text
  // there was changed or the document closed.
  bool LocateInEditor(int &position, int length);
  void ShowDetail();
  void FillDetail();
  // The list's double click on a row and its left click.
  void ListDoubleClick();
  void ListClick();
  // True while a run lets window events run.
  bool Busy() const { return FBusy; }

  std::vector<TValidationSensorObject> Results;
  // The document the results were found in.
  TResultOrigin Origin;
  // The detail window, made at its first use (none until then).
  std::unique_ptr<THtmlValidationDetailForm> DetailForm;
  THtmlValidationDetailForm &Detail();
  // The row pictures by index (12 errors, 8 crossings, 47 notes).
  std::function<QIcon(int)> SmallIcon;
  // Lets window events run during a long run; unset, a run guard does.
  std::function<void()> ProcessMessages;

 private:
  int SelectedIndex() const;
  void LetMessagesRun();
  TNotePad *FEditor;
  QTreeWidget *FListView;
  bool FBusy = false;
  class TRunGuard *FGuard = nullptr;
};
