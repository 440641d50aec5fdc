/*
 * Runs two dialogs that return a path: one for any file, with an optional anchor inside it, and
 * one for pictures, with a preview. Both work from the text of ValueBox, which FieldPath resolves
 * against PathDlg::BaseFolder to find the file whose details, anchors or picture are shown. Typing
 * arrives through editTextChanged in ValueBoxChange; code that writes the field itself blocks that
 * signal and refreshes explicitly. The drop-down list holds the files of the path's folder and is
 * reloaded on show and after a file was chosen, not while typing. OK hands back the field's text,
 * joined with the selected anchor where there is one.
 */
#include "tags/values/CommonPathDialogs.h"

#include "platform/NativePath.h"
#include "platform/ShellFiles.h"
#include "tags/dialogs/DialogButtons.h"
#include "tags/dialogs/TagDialogPattern.h"
#include "tags/commands/TagPaths.h"

#include <QComboBox>
#include <QFile>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString AllFiles = QStringLiteral("*.*;");
const QString PictureFileMask = QStringLiteral("*.gif;*.bmp;*.jpg;*.jpeg;*.png;*.wmf;*.tif;*.ico;");
const QString NoAnchor = QStringLiteral("(指定しない)");
// Doubles as a marker: FillAnchors compares the first entry with it to decide whether the anchor
// list is enabled.
const QString NoCandidate = QStringLiteral("(候補なし)");

// Creates the labels only; each dialog places them in its own grid. They start with the same "-"
// that ShowFileInfo writes when there is no file.
void AddInfoLabels(TFileInfoLabels &info, QWidget *owner) {
  info.iIcon = new QLabel(owner);
  info.iIcon->setFixedSize(32, 32);
  info.iName = new QLabel(QStringLiteral("-"), owner);
  info.iType = new QLabel(QStringLiteral("-"), owner);
  info.iType->setToolTip(QStringLiteral("ファイルの種類"));
  info.iSize = new QLabel(QStringLiteral("-"), owner);
  info.iSize->setToolTip(QStringLiteral("ファイルサイズ"));
  info.iDate = new QLabel(QStringLiteral("-"), owner);
  info.iDate->setToolTip(QStringLiteral("最終更新日"));
}

// Shows what the path names; "-" everywhere when it is no existing file.
bool ShowFileInfo(const TFileInfoLabels &info, const QString &field, const QString &path) {
  const NativePath::TFileStat stat = NativePath::Stat(path);
  // The field is tested apart from the path, because the path was resolved against a base folder
  // and need not be empty when the field is.
  if (field.isEmpty() || !stat.IsFile) {
    info.iIcon->clear();
    for (QLabel *label : {info.iName, info.iType, info.iSize, info.iDate})
      label->setText(QStringLiteral("-"));
    return false;
  }
  const QFileInfo file(path);
  info.iIcon->setPixmap(ShellFiles::Icon(path).pixmap(32, 32));
  info.iName->setText(NativePath::ShownInLine(file.fileName()));
  // MatchExtension goes by the name alone and does not read the content, which matters because
  // this runs on every change of the text.
  info.iType->setText(QMimeDatabase().mimeTypeForFile(file.fileName(), QMimeDatabase::MatchExtension).comment());
  info.iSize->setText(QLocale().formattedDataSize(stat.Size));
  info.iDate->setText(stat.Modified.toString(QStringLiteral("yyyy/MM/dd hh:mm")));
  return true;
}

QString FieldPath(const QComboBox *box) {
  return TagPaths::AbsolutePath(box->currentText(), PathDlg::BaseFolder());
}

// Anything that is not an existing folder, a missing file included, gives its parent: "/img/a.gif"
// gives "/img".
QString FolderOf(const QString &path) {
  return NativePath::Stat(path).IsDir ? path : QFileInfo(path).absolutePath();
}

void ReplaceEntries(QComboBox *box, const QStringList &entries) {
  // Clearing, filling and restoring the text would each emit editTextChanged and make
  // ValueBoxChange read the file again.
  const QSignalBlocker quiet(box);
  const QString text = box->currentText();
  box->clear();
  box->addItems(entries);
  // Filling the empty box selects its first entry, so the selection is removed again. The saved
  // text is restored last because a change of the index overwrites it. Callers can rely on the
  // index being -1 afterwards.
  box->setCurrentIndex(-1);
  box->setEditText(text);
}

// The reference button: a file chosen from the current folder, or from the
// folder of the field's path when that exists.
QString ChooseFile(QWidget *owner, const QComboBox *box, const QString &filter) {
  QString folder = TagEnv::CurrentFolder();
  if (!box->currentText().isEmpty()) {
    const QString fieldFolder = QFileInfo(FieldPath(box)).absolutePath();
    if (NativePath::Stat(fieldFolder).IsDir)
      folder = fieldFolder;
  }
  const auto &choose = TagDialogServices().ChooseFile;
  // Without a file chooser the result is empty, which the callers treat like a cancelled choice.
  return choose ? choose(owner, KestCaption, folder, filter) : QString();
}

// For callers that update the rest of the dialog themselves; the signal would make ValueBoxChange
// do the same work a second time.
void SetFieldQuietly(QComboBox *box, const QString &text) {
  const QSignalBlocker quiet(box);
  box->setEditText(text);
}

QComboBox *PathCombo(QWidget *owner) {
  auto *box = new QComboBox(owner);
  box->setEditable(true);
  // Pressing Enter must not add the typed text, since the list stands for the files of a folder.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumWidth(320);
  return box;
}

QToolButton *ReferenceButton(QWidget *owner) {
  auto *button = new QToolButton(owner);
  button->setText(QStringLiteral("参照"));
  button->setAutoRaise(true);
  return button;
}

}  // namespace

namespace PathDlg {

QString BaseFolder() {
  const QString folder = TagEnv::DocumentFolder();
  return folder.isEmpty() ? TagEnv::CurrentFolder() : folder;
}

QStringList FolderEntries(const QString &folder, const QString &patterns) {
  QStringList names = TagPaths::FileList(folder, patterns);
  // Listed by name, as the folder shows them elsewhere, not in directory order.
  names.sort(Qt::CaseInsensitive);
  QStringList entries;
  // Entries are relative to BaseFolder, the same folder FieldPath resolves against, so a picked
  // entry leads back to its file.
  for (const QString &name : names)
    entries << TagPaths::RelativePath(BaseFolder(), folder + u'/' + name, true);
  return entries;
}

// The result is never empty, so FillAnchors may take its first entry. Entry 0 is a placeholder in
// both cases and real anchors start at index 1, which FormShow and Button1Click rely on.
QStringList AnchorEntries(const QString &path) {
  // NAME values come before ID values and the two lists are not merged, so a value found in both
  // appears twice.
  const QStringList values = TagPaths::AttributeValuesInFile(path, QStringLiteral("NAME=")) +
                             TagPaths::AttributeValuesInFile(path, QStringLiteral("ID="));
  if (values.isEmpty())
    return {NoCandidate};
  return QStringList{NoAnchor} + values;
}

}  // namespace PathDlg

TCommonFilePathDlgForm::TCommonFilePathDlgForm(QWidget *owner) : TCommonDlgBase(owner) {
  setObjectName(QStringLiteral("CommonFilePathDlgForm"));
  setWindowTitle(QStringLiteral("ファイルパスの取得"));
  AddInfoLabels(Info, this);
  ValueBox = PathCombo(this);
  GetFile = ReferenceButton(this);
  AnchorList = new QComboBox(this);
  AnchorList->setEnabled(false);
  auto *info = new QGridLayout;
  info->addWidget(Info.iIcon, 0, 0, 2, 1);
  info->addWidget(Info.iName, 0, 1, 1, 3);
  info->addWidget(Info.iType, 1, 1);
  info->addWidget(Info.iSize, 1, 2);
  info->addWidget(Info.iDate, 1, 3);
  auto *fields = new QGridLayout;
  auto *nameLabel = new QLabel(QStringLiteral("ファイル名(&F):"), this);
  nameLabel->setBuddy(ValueBox);
  fields->addWidget(nameLabel, 0, 0);
  fields->addWidget(ValueBox, 0, 1);
  fields->addWidget(GetFile, 0, 2);
  auto *anchorLabel = new QLabel(QStringLiteral("ページ内ジャンプ(&A)"), this);
  anchorLabel->setBuddy(AnchorList);
  fields->addWidget(anchorLabel, 1, 0);
  fields->addWidget(AnchorList, 1, 1, 1, 2);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(info);
  layout->addLayout(fields);
  // The members are assigned inside the braces, which are evaluated from left to right; the
  // connects below need both pointers.
  layout->addLayout(DialogButtons::Row({Button1 = DialogButtons::Ok(this), Button2 = DialogButtons::Cancel(this)}));
  connect(ValueBox, &QComboBox::editTextChanged, this, &TCommonFilePathDlgForm::ValueBoxChange);
  connect(GetFile, &QToolButton::clicked, this, &TCommonFilePathDlgForm::GetFileClick);
  connect(Button1, &QPushButton::clicked, this, &TCommonFilePathDlgForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TCommonDlgBase::Button2Click);
}

void TCommonFilePathDlgForm::FormShow() {
  ValueBox->setFocus();
  // "page.html#top" is split at index 9 into the field text "page.html" and the anchor "top".
  // Without a "#" the whole value goes into the field.
  const qsizetype hash = DlgValue.lastIndexOf(u'#');
  SetFieldQuietly(ValueBox, hash >= 0 ? DlgValue.left(hash) : DlgValue);
  const QString path = FieldPath(ValueBox);
  // Has to come before the anchor is looked up, because it fills and enables AnchorList.
  Refresh(path);
  if (AnchorList->isEnabled() && hash >= 0) {
    const QString anchor = DlgValue.mid(hash + 1);
    int found = 0;
    // Starts at 1 to skip the placeholder and stops at the first match, ignoring case. Without a
    // match `found` stays 0, the "not specified" entry.
    for (int i = 1; i < AnchorList->count() && found == 0; ++i) {
      if (AnchorList->itemText(i).compare(anchor, Qt::CaseInsensitive) == 0)
        found = i;
    }
    AnchorList->setCurrentIndex(found);
  }
}

void TCommonFilePathDlgForm::FillAnchors(const QString &path) {
  const QStringList entries = PathDlg::AnchorEntries(path);
  AnchorList->clear();
  AnchorList->addItems(entries);
  AnchorList->setCurrentIndex(0);
  AnchorList->setEnabled(entries.first() != NoCandidate);
}

// The full update for a path set by code. ReplaceEntries keeps the field's text, so the order
// towards ShowFileInfo does not change what is shown.
void TCommonFilePathDlgForm::Refresh(const QString &path) {
  ShowFileInfo(Info, ValueBox->currentText(), path);
  FillAnchors(path);
  ReplaceEntries(ValueBox, PathDlg::FolderEntries(FolderOf(path), AllFiles));
}

// Leaves the drop-down list alone, so typing does not reload the folder. The anchor list is
// rebuilt and falls back to its first entry with each change.
void TCommonFilePathDlgForm::ValueBoxChange() {
  const QString path = FieldPath(ValueBox);
  ShowFileInfo(Info, ValueBox->currentText(), path);
  FillAnchors(path);
}

void TCommonFilePathDlgForm::GetFileClick() {
  const QString file =
      ChooseFile(this, ValueBox, QStringLiteral("全て(*.*) (*)"));
  if (file.isEmpty())
    return;
  SetFieldQuietly(ValueBox, TagPaths::RelativePath(TagEnv::DocumentFolder(), file));
  // Passes on the chosen file itself, so the relative text just written need not be resolved
  // again.
  Refresh(file);
}

void TCommonFilePathDlgForm::Button1Click() {
  // Index 0 is a placeholder whether or not the file has anchors, so only a higher index adds one
  // to the path.
  if (AnchorList->currentIndex() > 0)
    DlgResult = TagPaths::MakeAnchorHref(TagEnv::ActiveFileName(), ValueBox->currentText(),
                                         AnchorList->currentText());
  else
    DlgResult = ValueBox->currentText();
  accept();
}

TCommonPicPathDlgForm::TCommonPicPathDlgForm(QWidget *owner) : TCommonDlgBase(owner) {
  setObjectName(QStringLiteral("CommonPicPathDlgForm"));
  setWindowTitle(QStringLiteral("画像の相対パスの取得"));
  setSizeGripEnabled(true);
  resize(688, 524);
  AddInfoLabels(Info, this);
  QFont bold = Info.iName->font();
  bold.setBold(true);
  Info.iName->setFont(bold);
  iRange = new QLabel(QStringLiteral("-"), this);
  iRange->setToolTip(QStringLiteral("画像の大きさ"));
  Info.iSize->setToolTip(QStringLiteral("ファイルのサイズ"));
  ValueBox = PathCombo(this);
  GetFile = ReferenceButton(this);
  PreviewBox = new QScrollArea(this);
  // Created without a parent, because setWidget below makes the scroll area its owner.
  iImage = new QLabel;
  iImage->setFixedSize(50, 50);
  PreviewBox->setWidget(iImage);
  PreviewBox->setAlignment(Qt::AlignCenter);
  // Sends the picture's mouse events through eventFilter, which turns dragging into scrolling of
  // PreviewBox.
  iImage->installEventFilter(this);
  ShowPrevPic = new QToolButton(this);
  ShowPrevPic->setArrowType(Qt::LeftArrow);
  ShowPrevPic->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  ShowNextPic = new QToolButton(this);
  ShowNextPic->setArrowType(Qt::RightArrow);
  ShowNextPic->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  auto *top = new QGridLayout;
  top->addWidget(Info.iIcon, 0, 0, 2, 1);
  top->addWidget(Info.iName, 0, 1);
  top->addWidget(iRange, 1, 1);
  top->addWidget(Info.iType, 0, 2, Qt::AlignRight);
  top->addWidget(Info.iDate, 1, 2, Qt::AlignRight);
  top->addWidget(Info.iSize, 2, 2, Qt::AlignRight);
  top->setColumnStretch(1, 1);
  auto *location = new QHBoxLayout;
  location->addWidget(ValueBox, 1);
  location->addWidget(GetFile);
  auto *preview = new QHBoxLayout;
  preview->addWidget(ShowPrevPic);
  preview->addWidget(PreviewBox, 1);
  preview->addWidget(ShowNextPic);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(location);
  layout->addLayout(preview, 1);
  layout->addLayout(DialogButtons::Row({Button1 = DialogButtons::Ok(this), Button2 = DialogButtons::Cancel(this)}));
  connect(ValueBox, &QComboBox::editTextChanged, this, &TCommonPicPathDlgForm::ValueBoxChange);
  connect(GetFile, &QToolButton::clicked, this, &TCommonPicPathDlgForm::GetFileClick);
  connect(ShowNextPic, &QToolButton::clicked, this, &TCommonPicPathDlgForm::ShowNextPicClick);
  connect(ShowPrevPic, &QToolButton::clicked, this, &TCommonPicPathDlgForm::ShowPrevPicClick);
  connect(Button1, &QPushButton::clicked, this, &TCommonPicPathDlgForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TCommonDlgBase::Button2Click);
}

void TCommonPicPathDlgForm::FormShow() {
  ValueBox->setFocus();
  SetFieldQuietly(ValueBox, DlgValue);
  // A given value is previewed and kept, with no list entry selected. Without one, the first
  // picture of the current folder is selected and becomes the field's text; if there is none, the
  // field stays empty.
  if (!DlgValue.isEmpty()) {
    const QString path = FieldPath(ValueBox);
    Preview(path);
    FillPictureList(path);
    return;
  }
  FillPictureList(TagEnv::CurrentFolder());
  if (ValueBox->count() > 0) {
    ValueBox->setCurrentIndex(0);
    ValueBoxChange();
  }
}

void TCommonPicPathDlgForm::Preview(const QString &path) {
  // No existing file: the previous picture is removed and the label goes back to its initial size.
  if (!ShowFileInfo(Info, ValueBox->currentText(), path)) {
    iImage->clear();
    iImage->setFixedSize(50, 50);
    iRange->setText(QStringLiteral("-"));
    return;
  }
  iImage->hide();
  QFile file;
  NativePath::OpenToRead(file, path);
  QImageReader reader(&file);
  // Asked before reading, since iRange shows the picture's own size and not the scaled one. It is
  // invalid when the reader cannot tell, and then "-" is shown.
  const QSize own = reader.size();
  QImage image = reader.read();
  const QSize box(PreviewBox->width() - 17, PreviewBox->height());
  // A file that exists but cannot be opened or decoded ends up here and gets a white area with a
  // question mark. The size is raised to at least 1 x 1, as an image without area could not be
  // painted on.
  if (image.isNull()) {
    image = QImage(box.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::gray);
    // Only larger pictures are scaled, with their proportions kept: 1200 x 400 in a box of 600 x
    // 400 becomes 600 x 200. Smaller ones keep their size.
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("?"));
  } else if (image.width() > box.width() || image.height() > box.height()) {
    image = image.scaled(box.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  iImage->setPixmap(QPixmap::fromImage(image));
  // The scroll area does not resize its widget, so the label has to take the size of the picture
  // for the scroll range to fit.
  iImage->setFixedSize(image.size());
  iImage->show();
  iRange->setText(own.isValid() ? QStringLiteral("%1 x %2").arg(own.width()).arg(own.height())
                                : QStringLiteral("-"));
}

void TCommonPicPathDlgForm::FillPictureList(const QString &path) {
  ReplaceEntries(ValueBox, PathDlg::FolderEntries(FolderOf(path), PictureFileMask));
}

void TCommonPicPathDlgForm::ValueBoxChange() {
  Preview(FieldPath(ValueBox));
}

void TCommonPicPathDlgForm::GetFileClick() {
  const QString file = ChooseFile(this, ValueBox, PictureFileFilter);
  if (file.isEmpty())
    return;
  SetFieldQuietly(ValueBox, TagPaths::RelativePath(TagEnv::DocumentFolder(), file));
  // The signal was blocked while the field was set, so the preview has to be started here.
  Preview(file);
  FillPictureList(file);
}

void TCommonPicPathDlgForm::ShowNextPicClick() {
  const int count = ValueBox->count();
  if (count == 0)
    return;
  const int index = ValueBox->currentIndex();
  // Wraps around: with three entries 0 leads to 1 and 2 leads back to 0. With nothing selected it
  // starts at 0.
  ValueBox->setCurrentIndex(index < 0 || index + 1 >= count ? 0 : index + 1);
  // Called explicitly because setCurrentIndex emits no text change when the text stays the same,
  // as with a single entry.
  ValueBoxChange();
}

void TCommonPicPathDlgForm::ShowPrevPicClick() {
  const int count = ValueBox->count();
  if (count == 0)
    return;
  // With three entries 2 leads to 1, and 0 wraps to 2.
  const int index = ValueBox->currentIndex();
  // Without a selected entry "previous" starts from the end of the list.
  ValueBox->setCurrentIndex(index <= 0 ? count - 1 : index - 1);
  ValueBoxChange();
}

bool TCommonPicPathDlgForm::eventFilter(QObject *watched, QEvent *event) {
  if (watched != iImage)
    return TCommonDlgBase::eventFilter(watched, event);
  // Only mouse events are QMouseEvents; the picture also gets moves, resizes
  // and paints.
  const auto type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
    return TCommonDlgBase::eventFilter(watched, event);
  auto *mouse = static_cast<QMouseEvent *>(event);
  switch (type) {
    case QEvent::MouseButtonPress:
      if (mouse->button() == Qt::LeftButton) {
        FDragStart = mouse->position().toPoint();
        FDragging = true;
      }
      break;
    case QEvent::MouseMove:
      if (FDragging) {
        // Positions are relative to the label, which moves as the area scrolls. Pressed at x 100
        // and moved to 90, the delta is 10; after scrolling by 10 the pointer is over x 100 of the
        // picture again, so FDragStart needs no update. The scroll bars limit the values to their
        // range.
        const QPoint delta = FDragStart - mouse->position().toPoint();
        PreviewBox->horizontalScrollBar()->setValue(PreviewBox->horizontalScrollBar()->value() + delta.x());
        PreviewBox->verticalScrollBar()->setValue(PreviewBox->verticalScrollBar()->value() + delta.y());
      }
      break;
    case QEvent::MouseButtonRelease:
      FDragging = false;
      break;
    default:
      break;
  }
  // The filter only watches: the event still goes on to the base class and the label.
  return TCommonDlgBase::eventFilter(watched, event);
}

// Returns the text as it stands without checking that the file exists, so a path that names no
// file yet is accepted too.
void TCommonPicPathDlgForm::Button1Click() {
  DlgResult = ValueBox->currentText();
  accept();
}

QString ShowFilePathDlg(QWidget *anchor, const QString &explanation, const QString &title,
                        const QString &value) {
  return CommonDlg::Run<TCommonFilePathDlgForm>(anchor, explanation, title, value);
}

QString ShowPicPathDlg(QWidget *anchor, const QString &explanation, const QString &title,
                       const QString &value) {
  return CommonDlg::Run<TCommonPicPathDlgForm>(anchor, explanation, title, value);
}
