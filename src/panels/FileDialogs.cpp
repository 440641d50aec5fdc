#include "panels/FileDialogs.h"

#include "documents/TAnyPicture.h"
#include "markup/HtmlMethod.h"
#include "panels/PanelsCommon.h"
#include "platform/NativePath.h"
#include "platform/ShellFiles.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using PanelsCommon::Warn;

namespace {

QHBoxLayout *Buttons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel) {
  auto *row = new QHBoxLayout;
  row->addStretch(1);
  ok = new QPushButton(u"OK"_s, dialog);
  ok->setObjectName(u"Button1"_s);
  ok->setDefault(true);
  cancel = new QPushButton(u"キャンセル"_s, dialog);
  cancel->setObjectName(u"Button2"_s);
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

}  // namespace

// ---- create folder

TCreateDirForm::TCreateDirForm(QWidget *owner) : QDialog(owner) {
  setObjectName(u"CreateDirForm"_s);
  setWindowTitle(u"フォルダの作成"_s);
  auto *layout = new QVBoxLayout(this);
  auto *head = new QHBoxLayout;
  FileIcon = new QLabel(this);
  FileIcon->setObjectName(u"FileIcon"_s);
  FileIcon->setFixedSize(32, 32);
  auto *texts = new QVBoxLayout;
  InfoCaptionLabel = new QLabel(u"新しいフォルダを作成します。"_s, this);
  InfoCaptionLabel->setObjectName(u"InfoCaptionLabel"_s);
  TargetDir = new QLineEdit(this);
  TargetDir->setObjectName(u"TargetDir"_s);
  TargetDir->setReadOnly(true);
  TargetDir->setFrame(false);
  TargetDir->setStyleSheet(u"background: transparent;"_s);
  texts->addWidget(InfoCaptionLabel);
  texts->addWidget(TargetDir);
  head->addWidget(FileIcon);
  head->addLayout(texts, 1);
  layout->addLayout(head);
  auto *form = new QFormLayout;
  ValueBox = new QLineEdit(this);
  ValueBox->setObjectName(u"ValueBox"_s);
  form->addRow(u"名前:"_s, ValueBox);
  layout->addLayout(form);
  layout->addLayout(Buttons(this, Button1, Button2));
  resize(380, 140);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TCreateDirForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  FormShow();
}

void TCreateDirForm::FormShow() {
  PanelsCommon::PlaceBesideOwner(this);
  ValueBox->setText(DefaultName);
  InfoCaptionLabel->setText(InfoText);
  TargetDir->setText(NativePath::Shown(TargetPath));
  QIcon icon;
  TAnyPicture::GetLargeIcon(icon, Settings().DataFolder());
  FileIcon->setPixmap(icon.pixmap(32, 32));
  ValueBox->setFocus();
}

void TCreateDirForm::Button1Click() {
  const QString name = ValueBox->text();
  if (!THtmlMethod::IsValidFileName(name)) {
    Warn(this, PanelsCommon::ForbiddenCharactersMessage(u"ファイル名に次の文字は使用できません。"_s));
    ValueBox->selectAll();
    ValueBox->setFocus();
    return;
  }
  if (name.isEmpty()) {
    Warn(this, u"フォルダ名が入力されていません。"_s);
    ValueBox->setFocus();
    return;
  }
  const QString path = QDir(TargetPath).filePath(name);
  Created = NativePath::Stat(TargetPath).IsDir && NativePath::MakeFolder(path);
  if (!Created)
    Warn(this, u"フォルダの作成に失敗しました。\r\n既に同名のフォルダが存在している可能性があります。"_s);
  accept();
}

void TCreateDirForm::Button2Click() {
  Created = false;
  reject();
}

// ---- rename

TRenameFileForm::TRenameFileForm(QWidget *owner) : QDialog(owner) {
  setObjectName(u"RenameFileForm"_s);
  setWindowTitle(u"名前の変更"_s);
  auto *layout = new QVBoxLayout(this);
  auto *head = new QHBoxLayout;
  FileIcon = new QLabel(this);
  FileIcon->setObjectName(u"FileIcon"_s);
  FileIcon->setFixedSize(32, 32);
  CurrentName = new QLabel(this);
  CurrentName->setObjectName(u"CurrentName"_s);
  head->addWidget(FileIcon);
  head->addWidget(CurrentName, 1);
  layout->addLayout(head);
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(u"名前:"_s, this));
  Name = new QLineEdit(this);
  Name->setObjectName(u"Name"_s);
  ExtList = new QComboBox(this);
  ExtList->setObjectName(u"ExtList"_s);
  ExtList->setEditable(true);
  // The extension stays as typed: Return would otherwise pick the listed
  // one that matches it but for case, and ".PNG" for ".png" renamed nothing.
  ExtList->setInsertPolicy(QComboBox::NoInsert);
  ExtList->completer()->setCaseSensitivity(Qt::CaseSensitive);
  row->addWidget(Name, 1);
  row->addWidget(ExtList);
  layout->addLayout(row);
  layout->addLayout(Buttons(this, Button1, Button2));
  resize(400, 130);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TRenameFileForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  FormShow();
}

QStringList TRenameFileForm::ExtensionChoices(const QString &folder) {
  QStringList files;
  THtmlMethod::GetFileList(files, folder, u"*.*;"_s);
  QStringList extensions;
  const auto add = [&extensions](const QString &extension) {
    for (const QString &present : extensions)
      if (present.compare(extension, Qt::CaseInsensitive) == 0)
        return;
    extensions.append(extension);
  };
  for (const QString &file : files) {
    const qsizetype dot = file.lastIndexOf(u'.');
    add(dot < 0 ? QString() : file.mid(dot));
  }
  for (const QString &extension : {u".htm"_s, u".html"_s, u".shtml"_s})
    add(extension);
  std::sort(extensions.begin(), extensions.end(), [](const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  return extensions;
}

void TRenameFileForm::FormShow() {
  PanelsCommon::PlaceBesideOwner(this);
  const QString fileName = QFileInfo(FilePath).fileName();
  const qsizetype dot = fileName.lastIndexOf(u'.');
  FOldName = dot < 0 ? fileName : fileName.left(dot);
  FOldExtension = dot < 0 ? QString() : fileName.mid(dot);
  Name->setText(NativePath::ShownInLine(FOldName));
  QIcon icon;
  TAnyPicture::GetLargeIcon(icon, FilePath);
  FileIcon->setPixmap(icon.pixmap(32, 32));
  CurrentName->setText(NativePath::ShownInLine(fileName));
  ExtList->clear();
  ExtList->addItems(ExtensionChoices(QFileInfo(FilePath).path()));
  ExtList->setEnabled(!IsFolder);
  ExtList->setEditText(NativePath::ShownInLine(FOldExtension));
  Name->setFocus();
}

// A name part left as it was shown keeps its own bytes, even where they are
// no UTF-8 or control characters and were shown as replacement marks or
// control pictures.
QString TRenameFileForm::TypedOrOld(const QString &typed, const QString &old) {
  return typed == NativePath::ShownInLine(old) ? old : typed;
}

void TRenameFileForm::Button1Click() {
  const QString name = TypedOrOld(Name->text(), FOldName);
  const QString extension = TypedOrOld(ExtList->currentText(), FOldExtension);
  if (!THtmlMethod::IsValidFileName(name + extension)) {
    Warn(this, PanelsCommon::ForbiddenCharactersMessage(u"ファイル名に次の文字は使用できません。"_s));
    return;
  }
  if (name.isEmpty()) {
    Warn(this, u"ファイル名が入力されていません。"_s);
    Name->setFocus();
    return;
  }
  const QString target = QFileInfo(FilePath).path() + u'/' + name + extension;
  // The name as it was: nothing to rename.
  if (target == FilePath) {
    accept();
    return;
  }
  // Another file of that name is never replaced.
  if (!ShellFiles::MoveFile(FilePath, target)) {
    Warn(this, u"ファイル名の変更に失敗しました。\r\n既に "_s + NativePath::Shown(name + extension) +
                   u" は存在している可能性があります。"_s);
    Name->selectAll();
    Name->setFocus();
    return;
  }
  NewPath = target;
  accept();
}
