#pragma once

#include <QDialog>
#include <QString>

class QLabel;

// The properties of a file or folder as the program shows them itself, where
// no file manager of the desktop shows its own: name, folder, size, last
// change, owner and permissions.
class TFilePropertiesForm : public QDialog {
  Q_OBJECT

 public:
  TFilePropertiesForm(const QString &path, QWidget *owner = nullptr);

  QLabel *NameValue;
  QLabel *FolderValue;
  QLabel *SizeValue;
  QLabel *ModifiedValue;
  QLabel *OwnerValue;
  QLabel *PermissionsValue;
};

// The properties of the path: the desktop's file manager shows them when it
// answers, else the program's own window does (shown modally).
void ShowFileProperties(QWidget *owner, const QString &path);
