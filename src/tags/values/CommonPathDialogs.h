#pragma once
// Script call: ShowFilePathDlg / ShowPicPathDlg (anchor, explanation, title, value) -> a path relative to the active document, "" when cancelled.

#include "tags/values/CommonValueDialogs.h"

#include <QPoint>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

// The labels that describe the file a path dialog points at.
struct TFileInfoLabels {
  QLabel *iIcon = nullptr;
  QLabel *iName = nullptr;
  QLabel *iType = nullptr;
  QLabel *iSize = nullptr;
  QLabel *iDate = nullptr;
};

// Asks for any file, with an optional anchor from the NAME and ID attributes
// of the target file.
class TCommonFilePathDlgForm : public TCommonDlgBase {
  Q_OBJECT

 public:
  explicit TCommonFilePathDlgForm(QWidget *owner);

  TFileInfoLabels Info;
  QComboBox *ValueBox;
  QToolButton *GetFile;
  QComboBox *AnchorList;
  QPushButton *Button1;
  QPushButton *Button2;

  void ValueBoxChange();
  void GetFileClick();
  void Button1Click();

 protected:
  void FormShow() override;

 private:
  void FillAnchors(const QString &path);
  void Refresh(const QString &path);
};

// Asks for a picture, with a preview, its size and stepping through the
// pictures of its folder.
class TCommonPicPathDlgForm : public TCommonDlgBase {
  Q_OBJECT

 public:
  explicit TCommonPicPathDlgForm(QWidget *owner);

  TFileInfoLabels Info;
  QLabel *iRange;
  QComboBox *ValueBox;
  QToolButton *GetFile;
  QScrollArea *PreviewBox;
  QLabel *iImage;
  QToolButton *ShowPrevPic;
  QToolButton *ShowNextPic;
  QPushButton *Button1;
  QPushButton *Button2;

  void ValueBoxChange();
  void GetFileClick();
  void ShowNextPicClick();
  void ShowPrevPicClick();
  void Button1Click();

 protected:
  void FormShow() override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void Preview(const QString &path);
  void FillPictureList(const QString &path);

  QPoint FDragStart;
  bool FDragging = false;
};

namespace PathDlg {

// The folder that a field's path is resolved against: the active document's,
// or the file selector's current folder for an untitled document.
QString BaseFolder();
// The entries of a path dialog's drop-down: every file of the folder matching
// the patterns, written relative to the document.
QStringList FolderEntries(const QString &folder, const QString &patterns);
// The anchor list of a file: "(指定しない)" and its NAME then ID values, or
// "(候補なし)" alone when it is no file or has none (the list then disabled).
QStringList AnchorEntries(const QString &path);

}  // namespace PathDlg

QString ShowFilePathDlg(QWidget *anchor, const QString &explanation, const QString &title,
                        const QString &value);
QString ShowPicPathDlg(QWidget *anchor, const QString &explanation, const QString &title,
                       const QString &value);
