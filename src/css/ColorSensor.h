#pragma once

#include "css/CssToolsHost.h"

#include <QString>

#include <functional>
#include <vector>

class QTreeWidget;

// Lists every colour value of the active document: the HTML colour
// attributes and the CSS colour properties, with a swatch, the notation, the
// name and the line.
class TColorSensor {
 public:
  struct TItemInfo {
    QString Value;
    QString Name;
    int Line = 0;
    // Where the value starts in its line (0-based), kept from the scan.
    int Offset = 0;
  };

  TColorSensor(TCssToolsHost &host, QTreeWidget *listView);
  ~TColorSensor();
  TColorSensor(const TColorSensor &) = delete;
  TColorSensor &operator=(const TColorSensor &) = delete;

  QTreeWidget *ListView = nullptr;
  bool AutoRecheck = true;
  // The rows of the last scan; empty while the list shows a message.
  std::vector<TItemInfo> Items;
  // The colour dialog on a starting colour text: the chosen colour (red in
  // bits 0–7) or false when cancelled. Unset until the dialog exists.
  std::function<bool(const QString &start, int &color)> PickColorFromText;
  std::function<void(const QString &search, const QString &replacement)> ShowReplaceDialog;

  void ResetView();
  void Run(bool force);
  bool SelectOccurrence();
  bool AskNewColor(QString &newText);
  bool ReplaceAll(QString &newText);
  const TItemInfo *SelectedItem() const;
  static std::vector<TItemInfo> Scan(const QString &text);
  void ListViewMouseDown(bool doubleClick);
  void Modify();
  void ModifyAll();

 private:
  void ShowItems();
  // One swatch per row, drawn after the rows are on the screen.
  void MakeSwatches();
  bool AutoRecheckAfter() const;

  TCssToolsHost &Host;
};
