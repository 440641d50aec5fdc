/*
 * Shows the facts about one path in a modal window of selectable labels. ShowFileProperties offers
 * the path to the desktop's file manager first and builds the window only when that declines. The
 * facts are read once, in the constructor, so later changes to the file do not appear.
 */
#include "panels/FilePropertiesForm.h"

#include "platform/FileProperties.h"
#include "platform/NativePath.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString SizeText(const FileProperties::TFacts &facts) {
  if (facts.IsDir)
    return u"フォルダ"_s;
  // The English locale groups the digits with commas: 1234567 shows as 1,234,567.
  return QLocale(QLocale::English).toString(facts.Size) + u" バイト"_s;
}

QString PermissionsText(const FileProperties::TFacts &facts) {
  // The mask drops the file type bits and keeps the rest in octal: a mode of 0100644 shows as 644.
  return facts.Permissions + u" ("_s + QString::number(facts.Mode & 07777, 8) + u')';
}

QLabel *ValueLabel(const QString &text, QWidget *owner) {
  auto *label = new QLabel(text, owner);
  // A file name may look like markup, which a label would otherwise render.
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

TFilePropertiesForm::TFilePropertiesForm(const QString &path, QWidget *owner) : QDialog(owner) {
  setObjectName(u"FilePropertiesForm"_s);
  setWindowTitle(u"ファイルのプロパティ"_s);
  const FileProperties::TFacts facts = FileProperties::ReadFacts(path);
  // A path that is not there still gets its window: the size row says so, and the date and
  // permissions stay blank.
  const bool known = facts.Exists;
  NameValue = ValueLabel(NativePath::ShownInLine(facts.Name), this);
  FolderValue = ValueLabel(NativePath::ShownInLine(facts.Folder), this);
  SizeValue = ValueLabel(known ? SizeText(facts) : u"見つかりません"_s, this);
  ModifiedValue =
      ValueLabel(known ? facts.Modified.toString(u"yyyy/MM/dd HH:mm:ss"_s) : QString(), this);
  OwnerValue = ValueLabel(facts.Owner, this);
  PermissionsValue = ValueLabel(known ? PermissionsText(facts) : QString(), this);
  auto *layout = new QVBoxLayout(this);
  auto *form = new QFormLayout();
  form->addRow(u"名前:"_s, NameValue);
  form->addRow(u"場所:"_s, FolderValue);
  form->addRow(u"サイズ:"_s, SizeValue);
  form->addRow(u"更新日時:"_s, ModifiedValue);
  form->addRow(u"所有者:"_s, OwnerValue);
  form->addRow(u"アクセス権:"_s, PermissionsValue);
  layout->addLayout(form);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

void ShowFileProperties(QWidget *owner, const QString &path) {
  if (FileProperties::ShowInFileManager(path))
    return;
  TFilePropertiesForm form(path, owner);
  form.exec();
}
