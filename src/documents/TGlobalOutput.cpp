/*
 * Records log entries newest first, shows them through a table model and announces them as a
 * balloon. Adding or clearing entries goes through the model, which wraps the change in Qt's begin
 * and end notifications so the attached view stays in step with the deque. The model keeps no
 * entries of its own, only a reference to the log and a row count. Column widths are read from the
 * ini file at construction and written back at destruction.
 */
#include "documents/TGlobalOutput.h"

#include "platform/IniSettings.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QHeaderView>
#include <QTableView>
#include <QToolTip>
#include <QTreeView>
#include <QWidget>

namespace {

const QString IniFileName = QStringLiteral("Kestline.ini");
const QString Section = QStringLiteral("GLOBALOUTPUT");
constexpr int NoticeHintMs = 2000;

QString ColumnWidthKey(int column) { return QStringLiteral("ColumnWidth%1").arg(column); }

// Escaping comes first, or the inserted break tags would be escaped too. Only CR LF pairs become
// breaks; a lone line feed stays as it is.
QString HtmlLines(const QString &text) {
  return text.toHtmlEscaped().replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
}

void ShowToolTipBalloon(QWidget *memo, const QString &title, const QString &description, QPoint at) {
  // Both texts go into one arg() call, so a "%2" inside the title is not taken for a placeholder.
  const QString html = QStringLiteral("<b>%1</b><br>%2").arg(HtmlLines(title), HtmlLines(description));
  QToolTip::showText(at, html, memo, QRect(), NoticeHintMs);
}

}  // namespace

// Reports the cached count, which changes only inside InsertFront and Reset, between the begin and
// end calls. Entries have no children, hence 0 under a valid parent.
int TGlobalOutputModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : FCount; }

int TGlobalOutputModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : TGlobalOutput::ColumnCount;
}

QVariant TGlobalOutputModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= FLog.Count())
    return {};
  const TLogItem &item = FLog.Items(index.row());
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
    case 0: return item.Time;
    case 1: return item.Output;
    case 2: return item.Target;
    case 3: return item.Result;
    case 4: return item.Hint;
    default: return {};
    }
  }
  if (role == Qt::DecorationRole && index.column() == 0) {
    // Kinds without an icon give -1, and the cell then shows text only.
    const int icon = TGlobalOutput::IconIndex(item.Kind);
    if (icon >= 0 && FLog.SmallIcon)
      return FLog.SmallIcon(icon);
  }
  return {};
}

QVariant TGlobalOutputModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
    return TGlobalOutput::ColumnCaption(section);
  return {};
}

void TGlobalOutputModel::InsertFront(const std::function<void()> &change) {
  beginInsertRows(QModelIndex(), 0, 0);
  change();
  FCount = FLog.Count();
  endInsertRows();
}

void TGlobalOutputModel::Reset(const std::function<void()> &change) {
  beginResetModel();
  change();
  FCount = FLog.Count();
  endResetModel();
}

TGlobalOutput::TGlobalOutput(QWidget *memo, QAbstractItemView *listView)
    : FMemo(memo), FListView(listView), FModel(std::make_unique<TGlobalOutputModel>(*this)) {
  ShowNoticeHint = [this](const QString &title, const QString &description, QPoint at) {
    ShowToolTipBalloon(FMemo, title, description, at);
  };
  if (FListView) {
    // The model is attached before the widths are applied, because the header has no sections to
    // resize until then.
    FListView->setModel(FModel.get());
    FListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (QHeaderView *header = Header()) {
      header->setSectionsClickable(false);
      for (int column = 0; column < ColumnCount; ++column)
        header->resizeSection(column,
                              Settings().ReadIniInteger(IniFileName, Section, ColumnWidthKey(column), 100));
    }
  }
  LoadSettings();
}

TGlobalOutput::~TGlobalOutput() {
  // Widths are read while the model is still attached; without it the header has no sections to
  // measure. The list view must therefore outlive this object.
  SaveColumnWidths();
  if (FListView)
    FListView->setModel(nullptr);
}

void TGlobalOutput::SaveColumnWidths() const {
  QHeaderView *header = Header();
  if (!header)
    return;
  // This runs from the destructor, where an escaping exception would end the program. A failed
  // write also skips the remaining columns.
  try {
    for (int column = 0; column < ColumnCount; ++column)
      Settings().WriteIniInteger(IniFileName, Section, ColumnWidthKey(column), header->sectionSize(column));
  } catch (const TIniError &) {
    // Shutting down: the widths are only a convenience.
  }
}

QHeaderView *TGlobalOutput::Header() const {
  if (auto *tree = qobject_cast<QTreeView *>(FListView))
    return tree->header();
  if (auto *table = qobject_cast<QTableView *>(FListView))
    return table->horizontalHeader();
  return nullptr;
}

void TGlobalOutput::LoadSettings() {
  FNoticeSilent = Settings().ReadIniInteger(IniFileName, Section, QStringLiteral("NoticeSilent"), 0) != 0;
}

void TGlobalOutput::Add(int kind, const QString &output, const QString &target, const QString &result,
                        const QString &hint) {
  TLogItem item{kind, output, target, result, hint,
                QDateTime::currentDateTime().toString(QString::fromLatin1(TimeFormat()))};
  // The entry is moved into the deque, so the balloon below reads it from the front instead of
  // from the local.
  FModel->InsertFront([&] { FItems.push_front(std::move(item)); });
  if (!FNoticeSilent && kind != 4)
    ShowBalloon(FItems.front());
}

void TGlobalOutput::Clear() {
  FModel->Reset([this] { FItems.clear(); });
}

void TGlobalOutput::ShowBalloon(const TLogItem &item) {
  if (!ShowNoticeHint)
    return;
  const QString crlf = QStringLiteral("\r\n");
  QPoint at;
  if (FMemo)
    at = FMemo->mapToGlobal(FMemo->rect().center()) - QPoint(0, 30);
  // The title starts with a line break: output "A" and target "B" give an empty line, then A, then
  // B. Without a memo the point stays at 0,0.
  ShowNoticeHint(crlf + item.Output + crlf + item.Target, item.Result + crlf + item.Hint, at);
}

int TGlobalOutput::IconIndex(int kind) {
  switch (kind) {
  case 0: return 12;
  case 1:
  case 2: return 123;
  case 3: return 103;
  default: return -1;
  }
}

QString TGlobalOutput::ColumnCaption(int column) {
  // The order must match the column cases in TGlobalOutputModel::data.
  static const QString captions[ColumnCount] = {u"時刻"_qs, u"出力"_qs, u"対象"_qs, u"処理結果"_qs,
                                                u"ヒント"_qs};
  return column >= 0 && column < ColumnCount ? captions[column] : QString();
}
