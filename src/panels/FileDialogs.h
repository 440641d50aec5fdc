#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// What an open, save or folder dialog is opened with, and what it gives back.
struct TFileDialogRequest {
  enum class TMode { Open, Save, Folder };
  TMode Mode = TMode::Open;
  QString Caption;
  QString Folder;
  // The name proposed in the name box (Save, Open); a name with a folder
  // part opens in that folder.
  QString FileName;
  // "description (patterns)", the patterns split by " " or ";".
  QStringList Filters;
  // 1-based, in and out.
  int FilterIndex = 1;
  // The descriptions already name their patterns: they are shown as they are.
  bool HideFilterDetails = false;
  // Save: the dialog asks before a file is written over (off where the caller
  // asks itself).
  bool ConfirmOverwrite = true;
  // Save: added with a "." to a chosen name that has no ".".
  QString DefaultSuffix;
  // Save, in DefaultSuffix's place: the name a chosen path is written under,
  // by the file type chosen (1-based), as the one who writes it decides.
  std::function<QString(const QString &path, int filterIndex)> Completed;
  // Save: asked of that name before the dialog closes, with the folder the
  // dialog shows (a question names the file by its name only there); false
  // keeps the dialog open (the one asked told the user why).
  std::function<bool(const QString &path, const QString &folderShown)> MayWrite;
  // The chosen file or folder, by its exact bytes.
  QString Chosen;
};

namespace FileDialogs {

// Every open, save and folder dialog of the program: Qt's own dialog, or,
// where that one cannot show the folder or the name (bytes that are no
// UTF-8 in them, or in a name in the folder, which it would leave out), the
// program's own; also where the user goes to such a folder from Qt's.
// False when cancelled.
bool Execute(QWidget *owner, TFileDialogRequest &request);
// Qt's dialog would lose a name the request leads to.
bool NeedsOwnDialog(const TFileDialogRequest &request);
// "description|pattern;pattern|description|pattern…" as a filter list.
QStringList FiltersFromBars(const QString &filter);
// The patterns of a filter ("HTML (*.html *.htm)" gives "*.html", "*.htm").
QStringList PatternsOf(const QString &filter);

}  // namespace FileDialogs

// What the program's own file dialog does, without its window: the folder's
// list, entering folders, and what a name typed or chosen leads to.
class TFileChooser {
 public:
  struct TItem {
    // The exact name; the list shows it through NativePath::Shown.
    QString Name;
    bool IsFolder = false;
  };
  struct TChoice {
    enum class TKind {
      // Nothing to do (an empty name, or one that leads nowhere when opening).
      None,
      // A folder to enter.
      EnterFolder,
      // The file or folder chosen.
      Accept,
      // Save: the file is there and the question comes first.
      AskOverwrite,
      // Open: no such file.
      Missing,
      // Open: a folder on the way (Path) is there but cannot be read or entered.
      CannotEnter,
      // Something that is no file to read or write over (a FIFO, a socket,
      // a device, a link that leads nowhere or round in a circle).
      NotAFile,
      // A replacement mark typed that stands for no byte of a name.
      NoSuchBytes,
      // Several entries read as the name typed: one must be chosen in the list.
      Ambiguous,
      // Save: the folder cannot be listed, or takes no new file.
      FolderRefused,
    };
    TKind Kind = TKind::None;
    QString Path;
  };

  TFileChooser(TFileDialogRequest::TMode mode, const QStringList &filters, bool confirmOverwrite,
               const QString &defaultSuffix);
  // Save: the name a chosen path is written under (TFileDialogRequest::Completed).
  void SetCompletion(std::function<QString(const QString &path, int filterIndex)> completed);
  // False when the path is no folder that can be listed (NativePath::LastError()
  // says why); the folder stays.
  bool SetFolder(const QString &folder);
  // SetFolder, or where the folder cannot be entered the nearest folder
  // above that can (the home folder when none can); then why the folder
  // asked for was not entered.
  std::optional<QString> SetFolderOrAbove(const QString &folder);
  // The folder shown may be removed or closed after it was listed: then the
  // nearest folder above that can be entered is shown, and why is given.
  std::optional<QString> LeaveFolderIfGone();
  const QString &Folder() const { return FFolder; }
  bool Up();
  // 0-based.
  void SetFilterIndex(int index);
  int FilterIndex() const { return FFilterIndex; }
  // Folders first, then the files the filter takes, each by name with case ignored.
  const std::vector<TItem> &Items() const { return FItems; }
  void Refresh();
  // What the text in the name box leads to; `selected` is the name of the
  // list's chosen entry, which decides between names that are shown alike.
  // "~" and "~/…" lead into the user's home folder.
  TChoice Resolve(const QString &typed, const QString &selected = QString()) const;
  QString PathOf(const QString &name) const;

 private:
  // None: the typed text holds a replacement mark that stands for no byte,
  // or several entries read as it and none was chosen.
  std::optional<QString> NameFor(const QString &typed, const QString &selected) const;
  TFileDialogRequest::TMode FMode;
  QStringList FFilters;
  bool FConfirmOverwrite;
  QString FDefaultSuffix;
  std::function<QString(const QString &path, int filterIndex)> FCompleted;
  QString FFolder;
  int FFilterIndex = 0;
  std::vector<TItem> FItems;
};

// The program's own file dialog over TFileChooser: a folder list (Return or a
// double click enters a folder, Backspace or Alt+Up goes up), a name box and
// the file types.
class TFileChooserForm : public QDialog {
  Q_OBJECT

 public:
  TFileChooserForm(TFileDialogRequest &request, QWidget *owner = nullptr);

  QLineEdit *FolderBox;
  QPushButton *UpButton;
  QListWidget *FileList;
  QLineEdit *NameBox;
  QComboBox *FilterBox;
  QPushButton *OkButton;
  QPushButton *CancelButton;

  void OkButtonClick();
  void UpButtonClick();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void ShowFolder();
  // False when the folder shown was gone and the dialog went above it (the
  // user was told why).
  bool FolderStillThere();
  // False when the folder cannot be entered (the user was told why).
  bool EnterFolder(const QString &folder);
  void ItemActivated(QListWidgetItem *item);
  void SelectionChanged(QListWidgetItem *item);
  void Finish(const QString &path);
  TFileDialogRequest &FRequest;
  TFileChooser FChooser;
  // The exact name of the entry last chosen in the list.
  QString FSelectedName;
  // Why the dialog did not start in the folder asked for, until it is said.
  QString FStartRefusal;
};

// Asks for the name of a new folder and creates it inside TargetPath.
class TCreateDirForm : public QDialog {
  Q_OBJECT

 public:
  explicit TCreateDirForm(QWidget *owner = nullptr);

  QString InfoText;
  QString TargetPath;
  QString DefaultName;
  bool Created = false;

  QLabel *FileIcon;
  QLabel *InfoCaptionLabel;
  QLineEdit *TargetDir;
  QLineEdit *ValueBox;
  QPushButton *Button1;
  QPushButton *Button2;

  void FormShow();
  void Button1Click();
  void Button2Click();

 protected:
  void showEvent(QShowEvent *event) override;
};

// Renames one file or folder, offering the extensions of its folder.
class TRenameFileForm : public QDialog {
  Q_OBJECT

 public:
  explicit TRenameFileForm(QWidget *owner = nullptr);

  QString FilePath;
  bool IsFolder = false;
  QString NewPath;

  QLabel *FileIcon;
  QLabel *CurrentName;
  QLineEdit *Name;
  QComboBox *ExtList;
  QPushButton *Button1;
  QPushButton *Button2;

  void FormShow();
  void Button1Click();
  // The entries of the extension list for a file in the folder.
  static QStringList ExtensionChoices(const QString &folder);

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  QString FOldName;
  QString FOldExtension;
};
