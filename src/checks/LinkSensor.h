#pragma once

#include "checks/ResultOrigin.h"

#include <QIcon>
#include <QString>

#include <functional>
#include <vector>

class QTreeWidget;
class THtmlMethod;
class TNotePad;

// One row of the link check.
struct TLinkItemInfo {
  // As written in the document (for a message row: the message).
  QString Value;
  // The local path the value points to, "未検査", or empty.
  QString ProcessedValue;
  QString Attribute;
  QString ResultText;
  int ImageIndex = 0;
  // From 1; 0 for message rows.
  int Line = 0;
  // Where the value stood in the document at the run; -1 for none.
  int Position = -1;
  // 100: nothing selected.
  int Status = 100;
  // 0 a problem, 1 normal or informational, 2 a message row.
  int RowClass = 1;
};

// Which of the list menu's open entries a row takes: open in a tab, hand to
// the browser or the associated program, the picture browser, the folder.
struct TLinkOpenEntries {
  bool Open = false;
  bool Execute = false;
  bool Picture = false;
  bool Folder = false;
};

// The dialogs that ask for a corrected value.
enum TLinkValueDialog : int { lvFilePath, lvPicturePath, lvText, lvJavaScriptFunction };

// Checks the links of the active document: the values of HREF, SRC,
// BACKGROUND, DYNSRC and ACTION and the url() values of some CSS properties,
// each classified by what it points to.
class TLinkSensor {
 public:
  TLinkSensor(TNotePad *editor, QTreeWidget *listView, const THtmlMethod *htmlMethod);
  ~TLinkSensor();
  TLinkSensor(const TLinkSensor &) = delete;
  TLinkSensor &operator=(const TLinkSensor &) = delete;

  void LoadOptions();
  void Run();
  void AddItem(int status, TLinkItemInfo item);
  TLinkItemInfo GetSelectedItem() const;
  bool SelectItemInEditor();
  bool EditSelectedValue(QString &text);
  bool ModifyAll(QString &text);
  // A double click on a row: problem rows (or any row with Shift) are
  // repaired, others located.
  void ListDoubleClick(bool shift);
  // The repair: the corrected value replaces the located one; the check runs
  // again when AutoRecheckAfter is on.
  void RepairSelected();

  void ScanLinks();
  // `lineStart` is the line's offset in the document.
  void ScanAttribute(const QString &line, const QString &attribute, std::vector<TLinkItemInfo> &list,
                     int lineIndex, int lineStart) const;
  void ScanCssUrl(const QString &line, const QString &property, std::vector<TLinkItemInfo> &list,
                  int lineIndex, int lineStart) const;
  void CollectAnchors(const QString &path, std::vector<QString> &anchors) const;
  static bool IsExactCase(const QString &path);
  // The value as the list shows it: a javascript: value only by its scheme.
  static QString DisplayValue(const TLinkItemInfo &item);
  // What the browser and the associated program get: the row's file, or the
  // value as written for a row that was not checked (an address). A file
  // with an anchor, or named in bytes that are no UTF-8, goes as a file
  // address: a path cannot carry either.
  static QString TargetValue(const TLinkItemInfo &item);
  // The file a row points to, without the anchor of an anchor row.
  static QString LinkedFile(const TLinkItemInfo &item);
  // The folder holding the row's file, found by its escapes as the file is,
  // also where the file itself is missing.
  static QString LinkedFolder(const TLinkItemInfo &item);
  // The open entries a row takes by its status: a file that exists opens in
  // a tab, or in the picture browser when `pictureMask` ("*.png;...") holds
  // its extension and it is a regular file; an address goes to the browser;
  // a missing file's folder still opens. A message row, an empty value, a
  // script and what could not be classified take none.
  static TLinkOpenEntries OpenEntries(const TLinkItemInfo &item, const QString &pictureMask);

  std::vector<TLinkItemInfo> Items;
  // The document the rows were found in.
  TResultOrigin Origin;
  bool Taghref = true, TagBackGround = false, TagSrc = true, TagDynsrc = true, TagAction = true;
  bool CssBackGroundImage = false, CssListStyleImage = false, CssCursor = false,
       CssContent = false, CssBehavior = false, CssCueAfter = false, CssCueBefore = false,
       CssPlayDuring = false;
  bool VisibleNormal = true, VisibleNoFile = true, VisibleNoAnchor = true,
       VisibleCantCheck = true, VisibleUrl = true, VisibleMail = true, VisibleTel = true,
       VisibleJavaScript = true, VisibleEmpty = true;

  std::function<QString()> ActiveFileName;
  // The root folder that "/" stands for in the document's path; empty when none.
  std::function<QString(const QString &path)> FindRootFolder;
  // Asks for a corrected value; empty when cancelled.
  std::function<QString(TLinkValueDialog dialog, const QString &title, const QString &value,
                        const QString &explanation)>
      AskValue;
  // The replace dialog with both texts, for replacing a value everywhere.
  std::function<void(const QString &from, const QString &to)> ShowReplaceDialog;
  std::function<QIcon(int)> SmallIcon;
  QString PictureFileMask = QStringLiteral("*.gif;*.bmp;*.jpg;*.jpeg;*.png;*.wmf;*.tif;*.ico;");

 private:
  void Classify(TLinkItemInfo item, std::vector<QString> &anchors);
  QString ProcessedPath(const QString &value, bool local, bool useRoot) const;
  void FillList();
  int SelectedIndex() const;
  TNotePad *FEditor;
  QTreeWidget *FListView;
  const THtmlMethod *FHtmlMethod;
};
