#include "checks/HtmlValidationSensor.h"

#include "checks/CheckSettings.h"
#include "checks/HtmlValidationDetailForm.h"
#include "checks/RunGuard.h"
#include "editor/view/NotePadView.h"
#include "markup/EmptyElements.h"
#include "markup/HtmlMethod.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

using TResultList = std::vector<TValidationSensorObject>;

// The line (from 1) of each tag, counted forward as the positions grow.
class TLineCounter {
 public:
  explicit TLineCounter(const QString &text) : FText(text) {}
  int LineAt(int offset) {
    const int limit = std::min<int>(offset, int(FText.size()));
    for (; FScanned < limit; ++FScanned)
      if (FText[FScanned] == u'\n')
        ++FLine;
    return FLine;
  }

 private:
  const QString &FText;
  int FScanned = 0;
  int FLine = 1;
};

bool IsEndTag(const TValidationSensorObject &entry) {
  return entry.SubjectTag.NameView().startsWith(u'/');
}

// The records a row keeps hold their own texts, not the document's.
void KeepOwnCopies(TValidationSensorObject &result) {
  result.SubjectTag.KeepOwnCopy();
  result.EvaluatedTag.KeepOwnCopy();
  result.RepairTag.KeepOwnCopy();
  for (TTagData &tag : result.OpenTags) tag.KeepOwnCopy();
}

}  // namespace

THtmlValidationSensor::THtmlValidationSensor(TNotePad *editor, QTreeWidget *listView)
    : FEditor(editor),
      FListView(listView) {
  FListView->setColumnCount(4);
  FListView->setHeaderLabels({u"結果"_s, u"詳細"_s, u"検出値"_s, u"文字インデックス"_s});
  FListView->setRootIsDecorated(false);
  FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FListView->setUniformRowHeights(true);
  for (int column = 0; column < 4; ++column)
    FListView->setColumnWidth(column, CheckSettings::ReadInteger(
                                          u"VALIDATOR"_s, u"ColumnWidth%1"_s.arg(column), 100));
  QObject::connect(FListView, &QTreeWidget::itemClicked, FListView, [this] { ListClick(); });
  QObject::connect(FListView, &QTreeWidget::itemDoubleClicked, FListView,
                   [this] { ListDoubleClick(); });
  ShowReadyHint();
}

THtmlValidationSensor::~THtmlValidationSensor() {
  WriteWhileClosing([this] {
    for (int column = 0; column < 4; ++column)
      CheckSettings::WriteInteger(u"VALIDATOR"_s, u"ColumnWidth%1"_s.arg(column),
                                  FListView->columnWidth(column));
  });
}

void THtmlValidationSensor::ShowReadyHint() {
  FListView->setUpdatesEnabled(false);
  FListView->clear();
  Results.clear();
  AddResult(TValidationSensorObject(), 990, u"実行ボタンで解析開始..."_s);
  FListView->setUpdatesEnabled(true);
}

void THtmlValidationSensor::AddResult(TValidationSensorObject result, int code,
                                      const QString &text) {
  KeepOwnCopies(result);
  result.Code = code;
  switch (code) {
    case 100:
      result.Severity = 0;
      result.Message = u"開始タグが見つかりません"_s;
      break;
    case 110:
      result.Severity = 0;
      result.Message = u"終了タグが見つかりません"_s;
      result.Detail =
          text + u"個の<"_s + result.SubjectTag.Name() + u">タグが閉じられていない可能性"_s;
      break;
    case 120:
    case 130:
      result.Severity = 2;
      result.Message = u"不明な記述 '>' "_s;
      result.Detail = code == 120 ? u"このエラーを優先して解除して下さい(A)"_s
                                  : u"このエラーを優先して解除して下さい(B)"_s;
      break;
    case 140:
      result.Severity = 1;
      result.Message = u"終了タグの交差を検出 <"_s + result.SubjectTag.Name() + u">"_s;
      result.Detail = u"修正ガイドラインをご覧ください"_s;
      break;
    case 990:
      result.Severity = 3;
      result.Message = text;
      break;
    default:
      result.Severity = 4;
      result.Message = text;
      break;
  }
  auto *row = new QTreeWidgetItem({result.Message, result.Detail, result.SubjectTag.Text(),
                                   QString::number(result.SubjectTag.Position)});
  const int icon = result.Severity == 0 || result.Severity == 2 ? 12
                   : result.Severity == 1                       ? 8
                                                                : 47;
  if (SmallIcon)
    row->setIcon(0, SmallIcon(icon));
  FListView->addTopLevelItem(row);
  Results.push_back(std::move(result));
}

void THtmlValidationSensor::Clear() {
  FListView->setUpdatesEnabled(false);
  FListView->clear();
  Results.clear();
  FListView->setUpdatesEnabled(true);
  if (DetailForm)
    DetailForm->ClearTrees();
}

void THtmlValidationSensor::Run() {
  // A run lets window events run; a second one would mix its rows in.
  if (FBusy)
    return;
  FBusy = true;
  TRunGuard guard;
  FGuard = &guard;
  TWaitCursor wait;
  FListView->setUpdatesEnabled(false);
  Clear();
  Analyse();
  FListView->setUpdatesEnabled(true);
  FGuard = nullptr;
  FBusy = false;
}

void THtmlValidationSensor::LetMessagesRun() {
  if (ProcessMessages)
    ProcessMessages();
  else if (FGuard)
    FGuard->ProcessMessages();
}

bool THtmlValidationSensor::FindClosingTag(const TResultList &list, int index, int &found) {
  const QStringView name = list[index].SubjectTag.NameView();
  const QString closer = u'/' + name.toString();
  int count = 1;
  for (int i = index + 1; i < int(list.size()); ++i) {
    const QStringView other = list[i].SubjectTag.NameView();
    if (other == closer)
      --count;
    else if (other == name)
      ++count;
    if (count == 0) {
      found = i;
      return true;
    }
  }
  return false;
}

void THtmlValidationSensor::Analyse() {
  // Window events run at most every few milliseconds: once per token would
  // cost more than the check itself on a large page.
  QElapsedTimer sinceEvents;
  sinceEvents.start();
  const auto pulse = [&] {
    if (sinceEvents.elapsed() >= 30) {
      LetMessagesRun();
      sinceEvents.restart();
    }
  };

  // 1. The tags of the text as it is now, lower-cased.
  const QString text = FEditor->Text();
  Origin.Take(text);
  const TTagSource lowered = MakeTagSource(text, true);
  TResultList tags;
  TLineCounter lines(text);
  int start = 1, length = 0, kind = 0, state = 0;
  while (THtmlMethod::ScanNextToken(text, start + length, start, length, kind, state)) {
    if (kind == ttTag) {
      TValidationSensorObject entry(TTagData(lowered, start - 1, length, kind, state));
      entry.Line = lines.LineAt(start);
      tags.push_back(std::move(entry));
    }
    pulse();
  }

  // 2. Comments, declarations, elements without an end tag and self-closed
  // foreign elements need no pairing. A "/>" closes nothing else: <div/>
  // stays open.
  TResultList named;
  named.reserve(tags.size());
  TEmptyElements emptyElements(text);
  for (TValidationSensorObject &entry : tags) {
    const QStringView s = entry.SubjectTag.TextView();
    if (emptyElements.OpensNothing(s))
      continue;
    entry.SubjectTag.SetName(ElementNameOfTag(s));
    named.push_back(std::move(entry));
    pulse();
  }
  tags.clear();

  // 3. Whole script and style elements go; stray and malformed tags are reported.
  TResultList paired;
  paired.reserve(named.size());
  for (int i = 0; i < int(named.size()); ++i) {
    TValidationSensorObject &entry = named[i];
    const QStringView s = entry.SubjectTag.TextView();
    int closing = 0;
    if ((s.contains(u"<script"_s) || s.contains(u"<style"_s)) &&
        FindClosingTag(named, i, closing)) {
      i = closing;
      continue;
    }
    if (!s.contains(u' ') && s.indexOf(u'>') <= 0) {
      AddResult(entry, 120, QString());
      continue;
    }
    if (s.indexOf(u'<') != 0 || s.lastIndexOf(u'<') != 0) {
      AddResult(entry, 130, QString());
      continue;
    }
    paired.push_back(std::move(entry));
  }
  named.clear();

  // 4. The tags that take part in the crossing check.
  const TResultList checked = paired;

  // 5. Pairing by name: a start tag closes with the nearest end tag of its
  // name that leaves the tags between balanced. Pairs never cross within
  // one name, so one stack per name finds them in one pass; every tag left
  // over is a row, in document order.
  std::vector<char> matched(paired.size(), 0);
  // Names are views into the lower-cased text, alive for the whole run.
  QHash<QStringView, std::vector<int>> open;
  for (int i = 0; i < int(paired.size()); ++i) {
    const QStringView name = paired[i].SubjectTag.NameView();
    if (!name.startsWith(u'/')) {
      open[name].push_back(i);
      continue;
    }
    auto starts = open.find(name.mid(1));
    if (starts != open.end() && !starts->empty()) {
      matched[starts->back()] = 1;
      matched[i] = 1;
      starts->pop_back();
    }
  }
  // An unclosed start tag's count: one, plus the start tags of its name after
  // it, minus the end tags of its name after it.
  std::vector<int> counts(paired.size(), 0);
  QHash<QStringView, int> balanceAfter;
  for (int i = int(paired.size()) - 1; i >= 0; --i) {
    const QStringView name = paired[i].SubjectTag.NameView();
    if (name.startsWith(u'/')) {
      --balanceAfter[name.mid(1)];
    } else {
      if (!matched[i])
        counts[i] = 1 + balanceAfter.value(name);
      ++balanceAfter[name];
    }
  }
  for (int i = 0; i < int(paired.size()); ++i) {
    if (matched[i])
      continue;
    if (IsEndTag(paired[i]))
      AddResult(paired[i], 100, QString());
    else
      AddResult(paired[i], 110, QString::number(counts[i]));
    pulse();
  }

  // 6. Crossings, only once the structure is otherwise sound.
  if (!Results.empty()) {
    AddResult(TValidationSensorObject(), 990, u"交差の検証はエラーを解除すると有効になります。"_s);
    return;
  }
  std::vector<TTagData> stack;  // back() is the innermost open tag
  for (int i = 0; i < int(checked.size()); ++i) {
    const QStringView name = checked[i].SubjectTag.NameView();
    if (!name.startsWith(u'/')) {
      TTagData tag = checked[i].SubjectTag;
      tag.Index = i;
      stack.push_back(std::move(tag));
      continue;
    }
    if (stack.empty())
      continue;
    if (name.mid(1) == stack.back().NameView()) {
      stack.pop_back();
      continue;
    }
    TTagList tagList;
    tagList.reserve(checked.size());
    for (const TValidationSensorObject &entry : checked)
      tagList.push_back(entry.SubjectTag);
    TValidationSensorObject crossing = checked[i];
    crossing.EvaluatedTag = stack.back();
    int repair = -1;
    if (THtmlMethod::FindMatchingTag(tagList, stack.back().Index, repair, false))
      crossing.RepairTag = tagList[repair];
    crossing.OpenTags.assign(stack.rbegin(), stack.rend());
    AddResult(std::move(crossing), 140, QString());
    AddResult(TValidationSensorObject(), 990, u"交差の検証は１つ検出すると停止します。"_s);
    return;
  }
  // 7.
  if (Results.empty())
    AddResult(TValidationSensorObject(), 990, u"エラーは見つかりませんでした。"_s);
}

int THtmlValidationSensor::SelectedIndex() const {
  QTreeWidgetItem *row = FListView->currentItem();
  if (!row || !row->isSelected())
    return -1;
  const int index = FListView->indexOfTopLevelItem(row);
  return index >= 0 && index < int(Results.size()) ? index : -1;
}

bool THtmlValidationSensor::SelectErrorInEditor() {
  const int index = SelectedIndex();
  if (index < 0)
    return false;
  const TValidationSensorObject &result = Results[index];
  if (result.Severity == 3 || result.Severity == 4)
    return false;
  int position = result.SubjectTag.Position;
  if (!LocateInEditor(position, result.SubjectTag.Length))
    return false;
  FEditor->Select(position, result.SubjectTag.Length);
  FEditor->ScrollToCaret();
  FEditor->setFocus();
  return true;
}

bool THtmlValidationSensor::LocateInEditor(int &position, int length) {
  if (Origin.Activate() && Origin.Follow(FEditor->Text(), position, length))
    return true;
  MessageBox(FListView->window(), ChangedResultText, u"KEST LINE"_s, MB_OK | MB_ICONINFORMATION);
  return false;
}

// A window most sessions never open: it is made when first asked for.
THtmlValidationDetailForm &THtmlValidationSensor::Detail() {
  if (!DetailForm) {
    DetailForm = std::make_unique<THtmlValidationDetailForm>(FListView, FEditor);
    DetailForm->LocateTag = [this](int &position, int length) {
      return LocateInEditor(position, length);
    };
  }
  return *DetailForm;
}

void THtmlValidationSensor::ShowDetail() {
  Detail().show();
  Detail().raise();
  FillDetail();
}

// Until the window is first shown there is nothing to fill: showing fills it.
void THtmlValidationSensor::FillDetail() {
  if (!DetailForm)
    return;
  const int index = SelectedIndex();
  if (index >= 0 && Results[index].Severity == 1)
    DetailForm->ShowError(Results[index]);
  else
    DetailForm->ClearTrees();
}

void THtmlValidationSensor::ListDoubleClick() {
  const int index = SelectedIndex();
  if (index >= 0 && Results[index].Severity != 3 && Results[index].Severity != 4)
    SelectErrorInEditor();
}

void THtmlValidationSensor::ListClick() { FillDetail(); }
