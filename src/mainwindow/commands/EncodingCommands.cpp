// The status bar's encoding and line-break menus and their commands: the
// save encoding and line break take effect at the next save, the read
// encoding reloads the active document at once.
#include "mainwindow/commands/EncodingCommands.h"

#include "documents/TAppInfo.h"
#include "documents/TFileControl.h"
#include "mainwindow/frame/StatusBar.h"
#include "mainwindow/frame/TKestline.h"
#include "mainwindow/menus/MainMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace EncodingCommands {

// The one source for both menus and for the lookups in either direction. Tags jump from 7 to 10,
// so a tag is not an index and the lookups scan the table. The list is built on first use and
// lives until the program ends, which keeps the returned reference and its string pointers valid.
const std::vector<TEncodingItem> &Items() {
  static const std::vector<TEncodingItem> items = {
      {0, fcANSI, "SaveAsSjis", "ReadAsSjis", "S-JIS"},
      {1, fcEUC, "SaveAsEucjp", "ReadAsEucjp", "EUC-JP"},
      {2, fcJIS, "SaveAsJis", "ReadAsJis", "JIS"},
      {3, fcUTF8U, "SaveAsUtf8", "ReadAsUtf8", "UTF-8"},
      {4, fcUTF8W, "SaveAsUtf8bom", "ReadAsUtf8bom", "UTF-8 BOM"},
      {5, fcUNICODE, "SaveAsUnicode", "ReadAsUtf16", "UTF-16"},
      {6, fcBIGEND, "SaveAsBigEndian", "ReadAsUtf16Be", "UTF-16 BE"},
      {7, fcUTF7, "SaveAsUtf7", "ReadAsUtf7", "UTF-7"},
      {10, fcASCII, "SaveAsAscii", "ReadAsAscii", "ASCII"},
      {11, fcEUCKR, "SaveAsEucKr", "ReadAsEucKr", "韓国語(EUC-KR)"},
      {12, fcBIG5, "SaveAsBig5", "ReadAsBig5", "繁体字中国語(Big5)"},
      {13, fcGB2312, "SaveAsGb2312", "ReadAsGb2312", "簡体字中国語(GB2312)"},
      {14, fc1251, "SaveAs1251", "ReadAs1251", "キリル言語"},
  };
  return items;
}

// Lets a caller tell an unknown tag from a known one before CodeOfTag turns it into fcNONE.
bool IsKnownTag(int tag) {
  for (const TEncodingItem &item : Items())
    if (item.Tag == tag)
      return true;
  return false;
}

TFileCode CodeOfTag(int tag) {
  for (const TEncodingItem &item : Items())
    if (item.Tag == tag)
      return item.Code;
  return fcNONE;
}

// A code outside the table still yields an item name, so the save menu can show a check mark for
// it.
const char *SaveItemOf(int code) {
  for (const TEncodingItem &item : Items())
    if (item.Code == code)
      return item.SaveItem;
  return "SaveAsOthers";
}

const char *ReadItemOf(int code) {
  for (const TEncodingItem &item : Items())
    if (item.Code == code)
      return item.ReadItem;
  return "";
}

// The tag is also the value stored in the tab's LineBreak. LineBreakCRLFClick accepts 0 to 2 only,
// so a new row needs a wider check there.
const std::vector<TLineBreakItem> &LineBreakItems() {
  static const std::vector<TLineBreakItem> items = {
      {0, "LineBreakCRLF", "CR+LF (Windows)"},
      {1, "LineBreakCR", "CR (Mac)"},
      {2, "LineBreakLF", "LF (UNIX)"},
  };
  return items;
}

}  // namespace EncodingCommands

using namespace EncodingCommands;

namespace {

// The window owns the menu, and the object name is the key by which findChild reaches it later.
QMenu *RadioMenu(TKestline &window, const char *name) {
  auto *menu = new QMenu(&window);
  menu->setObjectName(QString::fromLatin1(name));
  return menu;
}

// The object name has to be set here, because CreateEncodingMenus connects the command by that
// name right afterwards. The group is exclusive by default, so checking one item clears the one
// checked before.
QAction *AddRadioItem(QMenu *menu, QActionGroup *group, const char *name, const char *caption,
                      int tag) {
  QAction *item = menu->addAction(QString::fromUtf8(caption));
  item->setObjectName(QString::fromLatin1(name));
  item->setCheckable(true);
  item->setEnabled(false);
  SetComponentTag(item, tag);
  group->addAction(item);
  return item;
}

}  // namespace

// Builds the save, read and line-break menus from the two tables. Each action is added before its
// handler is connected, and each group is owned by its menu.
void TKestline::CreateEncodingMenus() {
  QMenu *save = RadioMenu(*this, "SaveCharCode");
  QMenu *read = RadioMenu(*this, "ReadCharCode");
  auto *saveGroup = new QActionGroup(save);
  auto *readGroup = new QActionGroup(read);
  for (const TEncodingItem &item : Items()) {
    // The row with tag 10 opens the second block in both menus; if that tag changes, the
    // separators go with it.
    if (item.Tag == 10) {
      save->addSeparator();
      read->addSeparator();
    }
    // The handlers capture this copy by value, so one click method serves a whole menu and still
    // learns which item was chosen.
    const int tag = item.Tag;
    AddRadioItem(save, saveGroup, item.SaveItem, item.Caption, tag);
    AddRadioItem(read, readGroup, item.ReadItem, item.Caption, tag);
    ConnectMenuItem(QString::fromLatin1(item.SaveItem), [this, tag] { SaveAsSjisClick(tag); });
    ConnectMenuItem(QString::fromLatin1(item.ReadItem), [this, tag] { ReadAsSjisClick(tag); });
  }
  save->addSeparator();
  // This item has no handler and stays disabled. It only carries the check mark for codes missing
  // from the table, and its tag of -1 matches no row.
  QAction *others = AddRadioItem(save, saveGroup, "SaveAsOthers", "その他の形式", -1);
  others->setEnabled(false);
  connect(save, &QMenu::aboutToShow, this, &TKestline::SaveCharCodePopup);
  connect(read, &QMenu::aboutToShow, this, &TKestline::ReadCharCodePopup);

  QMenu *lineBreak = RadioMenu(*this, "LineBreakTypeMenu");
  auto *lineGroup = new QActionGroup(lineBreak);
  for (const TLineBreakItem &item : LineBreakItems()) {
    const int tag = item.Tag;
    AddRadioItem(lineBreak, lineGroup, item.Name, item.Caption, tag);
    ConnectMenuItem(QString::fromLatin1(item.Name), [this, tag] { LineBreakCRLFClick(tag); });
  }
  connect(lineBreak, &QMenu::aboutToShow, this, &TKestline::ReadCharCodePopup);
}

// Nothing is converted now; the next save writes the chosen encoding.
void TKestline::SaveAsSjisClick(int tag) {
  TTabItem *tab = AppInfo->GetActiveTab();
  // An unknown tag is refused here, otherwise fcNONE would be stored as the save encoding.
  if (!tab || !IsKnownTag(tag))
    return;
  tab->SaveCode = CodeOfTag(tag);
  StatusBar->SetPanelText(5, TFileControl::CodeName(tab->SaveCode));
  StatusBar->update();
  // The text is the same but the next save would write other bytes, so the modified handling is
  // run by hand.
  MemoModifiedChanged(Memo);
}

// Runs each time the menu opens, so the mark follows the active tab. Setting the new item is
// enough, as the exclusive group clears the old one.
void TKestline::SaveCharCodePopup() {
  const TTabItem *tab = AppInfo->GetActiveTab();
  if (!tab)
    return;
  if (QAction *item = findChild<QAction *>(QString::fromLatin1(SaveItemOf(tab->SaveCode))))
    item->setChecked(true);
}

// A tab without a path has no file to read again and is left alone. The tag is not checked first,
// so an unknown one would pass fcNONE to the reload.
void TKestline::ReadAsSjisClick(int tag) {
  if (const TTabItem *tab = AppInfo->GetActiveTab(); tab && !tab->FullPath.isEmpty())
    AppInfo->ReopenFile(tab->FullPath, CodeOfTag(tag));
}

// The read menu marks the encoding the document was read in.
void TKestline::ReadCharCodePopup() {
  const TTabItem *tab = AppInfo->GetActiveTab();
  QMenu *read = findChild<QMenu *>(QStringLiteral("ReadCharCode"));
  if (!tab || !read)
    return;
  // Each item is set either way, so a code without a read item clears the previous mark instead of
  // leaving it.
  for (QAction *item : read->actions())
    item->setChecked(item->objectName() == QLatin1String(ReadItemOf(tab->BaseCode)));
}

// The tag is stored as it is, and a value outside 0 to 2 changes nothing.
void TKestline::LineBreakCRLFClick(int tag) {
  TTabItem *tab = AppInfo->GetActiveTab();
  if (!tab || tag < 0 || tag > 2)
    return;
  tab->LineBreak = tag;
  StatusBar->SetPanelText(6, TFileControl::LineBreakName(tag));
  StatusBar->update();
  MemoModifiedChanged(Memo);
}
