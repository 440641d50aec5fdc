#pragma once

#include <QIcon>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QWidget;
class THtmlMethod;
class TNotePad;

// One entry of the favourite-colour file as the colour pick lists show it.
struct TKlsFavoriteColor {
  QString Kind;
  QString Color;
  QString Note;
  QIcon Swatch;
};

// What scripts see of the file selector: its entries (file indexes) and the
// rows that show them (list indexes), both counted from 0.
class TKlsFileList {
 public:
  virtual ~TKlsFileList() = default;
  virtual int FileCount() const = 0;
  virtual int ListCount() const = 0;
  virtual QString FileName(int fileIndex) const = 0;
  virtual QString FilePath(int fileIndex) const = 0;
  // The file index of the entry a row shows; -1 when there is no such row.
  virtual int FileIndexOfRow(int listIndex) const = 0;
  // The row of the selected entry; -1 when none is selected.
  virtual int SelectedRow() const = 0;
  virtual void DeleteItem(int fileIndex) = 0;
};

// What the script interpreter needs of the program around it: folders, the
// active document, the markup library, the clipboard history, the shell and
// sound. The main window implements it; tests give the interpreter one of
// their own, so that scripts run without a main window.
class TKlsHost {
 public:
  virtual ~TKlsHost() = default;

  // The main form: owner of the windows a script opens and the window whose
  // named children scripts reach as "Kestline.<name>".
  virtual QWidget *MainForm() const = 0;
  virtual THtmlMethod &HtmlMethod() = 0;

  virtual QString ProgramFolder() const = 0;
  // The program's own definition files.
  virtual QString KlsFolder() const = 0;
  // The user's scripts, beside which log.txt is written.
  virtual QString ScriptsFolder() const = 0;
  virtual QString DataFolder() const = 0;
  // The file selector's folder.
  virtual QString CurrentFolder() const = 0;
  // Full path of the active document; empty when it is untitled or there is none.
  virtual QString ActiveFileName() const = 0;

  virtual int VersionNumber() const { return 522; }
  virtual int MinorVersionNumber() const { return 0; }
  virtual QString VersionText() const { return QStringLiteral("5.22"); }
  virtual QString ExtraVersionText() const { return QString(); }

  virtual void AddClipLog(const QString &text) = 0;
  // Opens a file with its associated program, or with the given one.
  virtual void ShellOpen(const QString &path, const QString &program) = 0;
  // Folder of a special-folder index (0 programs, 1 documents, 2 favourites,
  // 3 desktop, 4 system root, 5 system, 6 send-to, 7 start-up, 8 start menu,
  // 9 application data); empty when the system has none.
  virtual QString GetSpecialFolder(int index) const = 0;
  // Both start the sound and return at once; where the desktop plays no
  // sound, nothing is heard and the script goes on.
  virtual void PlaySystemSound(const QString &alias);
  virtual void PlaySoundFile(const QString &path);
  // The pixel size of a picture file; a file that is no picture gives the
  // 12 by 12 placeholder.
  virtual QSize PictureSize(const QString &path) const;

  // The images menu lines may show by index, with their indexes: the
  // script-assist window's icon page lists them.
  virtual std::vector<std::pair<int, QIcon>> MenuIcons() const { return {}; }

  // The check mark of the main form's menu item that opens the script-assist
  // window follows the window.
  virtual void SetAssistWindowChecked(bool checked) { (void)checked; }

  // The picture of a menu image index; null when there is none.
  virtual QIcon MenuImage(int index) const {
    (void)index;
    return QIcon();
  }
  // Pops a script menu up; the program shows it at the point.
  virtual void PopupMenu(QMenu *menu, const QPoint &point);
  // The main window's command of that name (a menu item); null when the
  // window has none.
  virtual QAction *MainCommand(const QString &name) const;
  // Fills a menu with one of the program's live lists ("LIST_TAGLOG",
  // "LIST_BROWSER", "LIST_FILELOG", "HP_SPECIALWORD"); false when it cannot.
  virtual bool FillListMenu(const QString &list, QMenu *menu) {
    (void)list, (void)menu;
    return false;
  }
  // Files a page links to: kind 0 style sheets, 1 scripts, 2 pages.
  virtual QStringList RelatedFiles(int kind, const QString &path) {
    (void)kind, (void)path;
    return {};
  }
  virtual std::vector<TKlsFavoriteColor> FavoriteColors() { return {}; }
  // The colour dialog, starting from a colour in CSS notation; false when cancelled.
  virtual bool PickColor(const QString &start, QString &result);
  virtual void OpenFile(const QString &path) { (void)path; }
  virtual void NewFile() {}
  // Lists the folder (a file path lists its folder) and records it in the
  // folder history.
  virtual void SetCurrentFolder(const QString &folder) { (void)folder; }
  virtual TKlsFileList *FileSelector() { return nullptr; }
  // The main window's editor, whose options the script editor copies.
  virtual TNotePad *MainEditor() const { return nullptr; }
  // The smart selection a double click makes in an editor.
  virtual void SmartSelect(TNotePad *editor) { (void)editor; }

  // The value dialogs and message boxes that some built-ins open live in the
  // tag-insertion layer; the host runs them. True when the built-in left a
  // result in `result`.
  virtual bool CallDialogBuiltin(const QString &name, const QStringList &arguments,
                                 QString &result) {
    (void)name, (void)arguments, (void)result;
    return false;
  }
};

// The host over the program's own services: folders from the settings' data
// folder and the resources folder, the shell through the desktop services.
// Engines and clipboard history are given by the owner.
class TKlsDefaultHost : public TKlsHost {
 public:
  TKlsDefaultHost(QWidget *mainForm, THtmlMethod &htmlMethod);

  QWidget *MainForm() const override { return FMainForm; }
  THtmlMethod &HtmlMethod() override { return FHtmlMethod; }
  QString ProgramFolder() const override;
  QString KlsFolder() const override;
  QString ScriptsFolder() const override;
  QString DataFolder() const override;
  QString CurrentFolder() const override { return FCurrentFolder; }
  QString ActiveFileName() const override { return FActiveFileName; }
  void AddClipLog(const QString &text) override;
  void ShellOpen(const QString &path, const QString &program) override;
  QString GetSpecialFolder(int index) const override;

  QString FCurrentFolder;
  QString FActiveFileName;
  // Receives the texts of the clipboard-history methods.
  std::function<void(const QString &)> OnAddClipLog;

 private:
  QWidget *FMainForm;
  THtmlMethod &FHtmlMethod;
};
