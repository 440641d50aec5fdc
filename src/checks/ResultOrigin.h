#pragma once

#include <QString>

#include <functional>
#include <vector>

// The document a list of results was made from, and its text then. A row
// acts on that document alone: it is made active first, and a place found
// in the text of the run is followed into the text as it is now. Text that
// was changed at that place leaves the row stale.
// Rows are followed by comparing texts when one is used, not edit by edit as
// the assistant's written closers are: a run may leave thousands of rows and
// each would move on every key, while a row is used seldom. The closers are
// few, asked on every key, and need each edit's own place, which a comparison
// cannot give where the text repeats (a "</p>" typed right before a "</p>").
// Both name their document by the keys of its tab.
// Said when a row's place in its document was changed since the run.
inline const QString ChangedResultText = QStringLiteral(
    "項目が見つかりませんでした。\r\nファイル内容が書きかえられた可能性があります。\r\n"
    "解析結果に現在の状態を反映するには\r\n最新の情報に更新してください。");

class TResultOrigin {
 public:
  // Names the active document (kept when it is saved under another name);
  // empty when there is none.
  std::function<QString()> ActiveDocument;
  // Makes the document of that name active; false when it is closed.
  std::function<bool(const QString &id)> ActivateDocument;

  // Made from the active document's text.
  void Take(const QString &text);
  void Forget();
  bool Known() const { return FKnown; }
  // Makes the results' document the active one; false when it is gone.
  bool Activate() const;
  // Whether the results' document is the active one, left as it is.
  bool IsActive() const;
  // A span of the run's text as it stands in `current`, the results'
  // document now; false when the span's text was changed since.
  bool Follow(const QString &current, int &position, int length);

 private:
  // One edit between two texts seen: the units from Start to OldEnd were
  // replaced by those from Start to NewEnd.
  struct TChange {
    int Start = 0;
    int OldEnd = 0;
    int NewEnd = 0;
  };
  void CatchUp(const QString &current);
  bool FKnown = false;
  QString FDocument;
  QString FText;
  std::vector<TChange> FChanges;
};
