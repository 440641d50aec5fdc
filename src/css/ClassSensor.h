#pragma once

#include "css/CssToolsHost.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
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

  // The rows, held compactly: a run over a large page keeps a few numbers
  // per value and the values' texts in one buffer, not six texts per row. A
  // row's TItemInfo is built when it is asked for; its Status, ImageIndex and
  // HasDefinition follow from its Result.
  class TRows {
   public:
    size_t size() const { return FRows.size(); }
    bool empty() const { return FRows.empty(); }
    TItemInfo operator[](size_t index) const;
    TItemInfo back() const { return (*this)[size() - 1]; }
    void push_back(const TItemInfo &item);
    // Keeps the room of the rows and texts for the next run.
    void clear();

    class const_iterator {
     public:
      using iterator_category = std::input_iterator_tag;
      using value_type = TItemInfo;
      using difference_type = std::ptrdiff_t;
      using pointer = void;
      using reference = TItemInfo;
      const_iterator(const TRows &rows, size_t index) : FOwner(&rows), FIndex(index) {}
      TItemInfo operator*() const { return (*FOwner)[FIndex]; }
      const_iterator &operator++() {
        ++FIndex;
        return *this;
      }
      bool operator==(const const_iterator &other) const { return FIndex == other.FIndex; }

     private:
      const TRows *FOwner;
      size_t FIndex;
    };
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }

   private:
    friend class TClassSensor;
    struct TRow {
      // The name's place in FTexts.
      int Name = 0;
      int NameSize = 0;
      int Line = 0;
      int Offset = 0;
      // Numbers in FElements and FPaths (-1: no sheet).
      int Element = 0;
      int Path = -1;
      int8_t Result = 5;
      // 0 "CLASS", 1 "ID", 2 none.
      int8_t Attribute = 2;
    };
    QStringView NameOf(const TRow &row) const {
      return QStringView(FTexts).mid(row.Name, row.NameSize);
    }
    int ElementNumber(QStringView name);
    int PathNumber(const QString &path);
    QString Status(const TRow &row) const;
    int ImageIndex(const TRow &row) const;
    QString Attribute(const TRow &row) const;

    std::vector<TRow> FRows;
    QString FTexts;
    std::vector<QString> FElements{QString()};
    QHash<QString, int> FElementNumbers{{QString(), 0}};
    std::vector<QString> FPaths;
    std::vector<QString> FFileNames;
  };

  TClassSensor(TCssToolsHost &host, QTreeWidget *listView);
  ~TClassSensor();
  TClassSensor(const TClassSensor &) = delete;
  TClassSensor &operator=(const TClassSensor &) = delete;

  QTreeWidget *ListView = nullptr;
  int LineOffset = 0;
  TRows Items;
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
  std::optional<TItemInfo> SelectedItem() const;
  // Runs the scan over a document's text and path; its rows replace Items
  // (no list); false when the user stopped it.
  bool Scan(const QString &path, const QString &text);
  void ListViewMouseDown(bool doubleClick, bool shift);
  // The modify command: rename the selected occurrence and, as configured,
  // run again.
  void Modify();
  void ModifyAll();

 private:
  bool ScanEditorText(const QString &path);
  struct TSheetSelectors;
  // The selectors of the page's sheets and of the page itself, sheet by sheet.
  std::vector<TSheetSelectors> GatherSelectors(const QString &path, const QString &text) const;
  void ScanAttribute(const QString &text, QStringView line, QLatin1String key, int number,
                     TRows &found) const;
  // The list's row of Items' row, -1 when no row is selected.
  int SelectedIndex() const;
  // Empties the list before the rows its items read from.
  void ClearRows();
  void AddItem(TItemInfo item);
  void ShowItems();
  bool AutoRecheckAfter() const;

  TCssToolsHost &Host;
};
