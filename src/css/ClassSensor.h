#pragma once

#include "css/CssToolsHost.h"

#include <QString>

#include <functional>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// Checks every class and id value of the active document against the
// selectors of the document and of the style sheets it uses, and lists each
// with its status.
class TClassSensor {
 public:
  struct TItemInfo {
    QString Name;
    QString Status;
    QString ElementName;
    QString Attribute;
    QString FileName;
    QString FilePath;
    int Line = 0;
    int ImageIndex = 0;
    int Result = 5;
    int HasDefinition = 1;
    // Where the value starts in its line (0-based), kept from the scan so
    // that a selection lands on this value and nowhere else.
    int Offset = 0;
  };

  TClassSensor(TCssToolsHost &host, QTreeWidget *listView);
  ~TClassSensor();
  TClassSensor(const TClassSensor &) = delete;
  TClassSensor &operator=(const TClassSensor &) = delete;

  QTreeWidget *ListView = nullptr;
  int LineOffset = 0;
  std::vector<TItemInfo> Items;
  // Asks for the new name of a row's value (the class and id chooser); false
  // when cancelled.
  std::function<bool(const TItemInfo &item, QString &newName)> AskNewName;
  // The search engine's replace dialog; the command that needs it stays
  // disabled while it is unset.
  std::function<void(const QString &search, const QString &replacement)> ShowReplaceDialog;
  // A run that takes longer shows its progress and can be stopped.
  int ProgressDelayMs = 500;

  void ResetView();
  void Run();
  bool SelectOccurrence();
  bool Rename(QString &newName);
  bool RenameAll(QString &newName);
  void OpenSelectorFile();
  const TItemInfo *SelectedItem() const;
  // Runs the scan over a document's text and path; its rows replace Items
  // (no list); false when the user stopped it.
  bool Scan(const QString &path, const QString &text);
  void ListViewMouseDown(bool doubleClick, bool shift);
  // The modify command: rename the selected occurrence and, as configured,
  // run again.
  void Modify();
  void ModifyAll();

 private:
  struct TSheetSelectors;
  // The selectors of the page's sheets and of the page itself, sheet by sheet.
  std::vector<TSheetSelectors> GatherSelectors(const QString &path, const QString &text) const;
  struct TScanNames;
  void ScanAttribute(const QString &text, QStringView line, QLatin1String key, int number,
                     TScanNames &names, std::vector<TItemInfo> &found) const;
  // Empties the list before the rows its items read from.
  void ClearRows();
  void AddItem(TItemInfo item);
  void ShowItems();
  bool AutoRecheckAfter() const;

  TCssToolsHost &Host;
};
