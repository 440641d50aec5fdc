/*
 * Translates shortcuts between three forms, namely a number, a text and a position in the dialog's
 * key list, and walks menus to collect commands or find the one holding a shortcut. The number is
 * the common form: texts and dialog choices are turned into it, and menu items are compared by it.
 * The key list is built once, and its positions are shared by the functions that take or return an
 * index. Menu items are told apart by their object names, and the same names serve as keys when a
 * shortcut is stored.
 */
#include "settings/ShortCutOptions.h"

#include "platform/IniSettings.h"
#include "platform/ShortcutCode.h"

#include <QAction>
#include <QMenu>

#include <array>

namespace ShortCutOptions {

namespace {

using ShortcutCode::Alt;
using ShortcutCode::Ctrl;
using ShortcutCode::Shift;

// Names of the keys that are neither letters, digits, function keys nor
// punctuation.
constexpr std::array<std::pair<int, const char *>, 15> KeyNames = {{
    {0x08, "BkSp"},
    {0x09, "Tab"},
    {0x0D, "Enter"},
    {0x1B, "Esc"},
    {0x20, "Space"},
    {0x21, "PgUp"},
    {0x22, "PgDn"},
    {0x23, "End"},
    {0x24, "Home"},
    {0x25, "Left"},
    {0x26, "Up"},
    {0x27, "Right"},
    {0x28, "Down"},
    {0x2D, "Ins"},
    {0x2E, "Del"},
}};

// The key list's own names for keys named otherwise in shortcut texts.
constexpr std::array<std::pair<int, const char *>, 15> KeyListNames = {{
    {0x2D, "Ins"},
    {0x2E, "Del"},
    {0x08, "Bksp"},
    {0x0D, "Enter"},
    {0x09, "Tab"},
    {0x1B, "Esc"},
    {0x20, "Space"},
    {0x21, "PgUp"},
    {0x22, "PgDown"},
    {0x23, "End"},
    {0x24, "Home"},
    {0x26, "Up"},
    {0x28, "Down"},
    {0x25, "Left"},
    {0x27, "Right"},
}};

// Nine characters, the last being a single backslash. Their order is their order in the key list.
const char *const Punctuation = "@[;:],./\\";

struct TKeyListEntry {
  QString Text;
  int VirtualKey;
};

// A punctuation entry stands for the key that types its character.
int VirtualKeyOfCharacter(QChar c) {
  return ShortcutCode::VirtualKeyOfKey(c.unicode());
}

// The order fixes the indexes: 0 is no key, 1 to 12 are F1 to F12, 13 to 38 the letters, 39 to 48
// the digits with "0" last, then punctuation from 49 and the named keys from 58.
const std::vector<TKeyListEntry> &KeyList() {
  static const std::vector<TKeyListEntry> list = [] {
    std::vector<TKeyListEntry> entries;
    entries.push_back({QStringLiteral("（なし）"), 0});
    // F1 is 0x70, so F12 is 0x70 + 12 - 1 = 0x7B.
    for (int n = 1; n <= 12; ++n) entries.push_back({u'F' + QString::number(n), 0x70 + n - 1});
    // The virtual keys of letters and digits equal their ASCII codes, so "A" is 0x41.
    for (char c = 'A'; c <= 'Z'; ++c) entries.push_back({QString(QLatin1Char(c)), c});
    for (char c : {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'})
      entries.push_back({QString(QLatin1Char(c)), c});
    for (const char *p = Punctuation; *p; ++p)
      entries.push_back({QString(QLatin1Char(*p)), VirtualKeyOfCharacter(QLatin1Char(*p))});
    for (const auto &[vk, name] : KeyListNames) entries.push_back({QString::fromLatin1(name), vk});
    return entries;
  }();
  return list;
}

QString KeyName(int vk) {
  // The range runs to F24 (0x87), further than the key list, so a shortcut such as F13 still has a
  // text.
  if (vk >= 0x70 && vk <= 0x87)
    return u'F' + QString::number(vk - 0x70 + 1);
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
    return QString(QLatin1Char(char(vk)));
  for (const auto &[code, name] : KeyNames)
    if (code == vk)
      return QString::fromLatin1(name);
  const int key = ShortcutCode::KeyOfVirtualKey(vk);
  // A printable key is shown as its character. Other keys get Qt's portable name, and a code that
  // has no key gives the empty text.
  if (key > 0x20 && key < 0x7F)
    return QString(QChar(key));
  return key ? QKeySequence(key).toString(QKeySequence::PortableText) : QString();
}

int VirtualKeyOfName(const QString &name) {
  if (name.isEmpty())
    return 0;
  // Both tables are searched because they spell some keys differently: "PgDn" and "PgDown" both
  // give 0x22.
  for (const auto &[code, text] : KeyNames)
    if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
      return code;
  for (const auto &[code, text] : KeyListNames)
    if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
      return code;
  if (name.size() == 1) {
    // Upper case is needed because only the codes of capital letters are virtual keys: "a" gives
    // 0x41.
    const QChar c = name.at(0).toUpper();
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
      return c.unicode();
    return VirtualKeyOfCharacter(c);
  }
  // Names in neither table, such as "F5", are left to Qt. A text that parses to several keys, or
  // still holds a modifier, is refused.
  const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
  if (sequence.count() != 1 || sequence[0].keyboardModifiers() != Qt::NoModifier)
    return 0;
  return ShortcutCode::VirtualKeyOfKey(sequence[0].key());
}

// A Tag below 0 marks an item that is no command, with its sub-menu; the main
// window keeps the tag as the item's "Tag" property.
int ItemTag(const QAction *item) {
  // An item without the property counts as 0, and so as an ordinary command.
  return item->property("Tag").toInt();
}

bool IsSeparatorItem(const QAction *item) {
  return item->isSeparator() || item->text() == QLatin1String("-");
}

}  // namespace

const QStringList &KeyListEntries() {
  static const QStringList texts = [] {
    QStringList list;
    // Taken from KeyList entry by entry, so an index into these texts is also valid for
    // KeyListVirtualKey.
    for (const TKeyListEntry &entry : KeyList()) list << entry.Text;
    return list;
  }();
  return texts;
}

int KeyListVirtualKey(int index) {
  // The lower bound also covers -1, the index a combo box reports when nothing is chosen.
  return index > 0 && index < int(KeyList().size()) ? KeyList()[index].VirtualKey : 0;
}

int KeyListIndexOf(int vk) {
  // Starting at 1 keeps "no key" from being a match. If two entries share a virtual key, the first
  // one is returned.
  for (int i = 1; i < int(KeyList().size()); ++i)
    if (KeyList()[i].VirtualKey == vk)
      return i;
  return 0;
}

QString ShortCutToText(int value) {
  // The low byte is the key and the bits above it are the modifiers: 0x4041 is Ctrl (0x4000) with
  // "A" (0x41), giving "Ctrl+A". Negative values and those above 0xFFFF give the empty text.
  const QString key = value > 0 && value <= 0xFFFF ? KeyName(value & 0xFF) : QString();
  if (key.isEmpty())
    return {};
  QString text;
  if (value & Shift)
    text += QLatin1String("Shift+");
  if (value & Ctrl)
    text += QLatin1String("Ctrl+");
  if (value & Alt)
    text += QLatin1String("Alt+");
  return text + key;
}

int TextToShortCut(const QString &text) {
  static const std::array<std::pair<const char *, int>, 3> modifiers = {
      {{"Shift+", Shift}, {"Ctrl+", Ctrl}, {"Alt+", Alt}}};
  QString rest = text.trimmed();
  int bits = 0;
  // Passes repeat until one strips nothing, which allows any order. "Ctrl+Shift+A" loses "Ctrl+"
  // in the first pass and "Shift+" in the second; "A" remains, and the value is 0x6041.
  for (bool found = true; found;) {
    found = false;
    for (const auto &[prefix, bit] : modifiers)
      if (rest.size() > int(qstrlen(prefix)) &&
          rest.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
        rest = rest.mid(int(qstrlen(prefix)));
        bits |= bit;
        found = true;
      }
  }
  const int vk = VirtualKeyOfName(rest);
  return vk ? vk | bits : 0;
}

QString ComposeShortCutText(bool shift, bool ctrl, bool alt, int keyIndex) {
  QStringList parts;
  if (shift)
    parts << QStringLiteral("Shift");
  if (ctrl)
    parts << QStringLiteral("Ctrl");
  if (alt)
    parts << QStringLiteral("Alt");
  // Entry 0 is left out, so Ctrl without a key reads "Ctrl" and not "Ctrl+（なし）".
  if (keyIndex > 0 && keyIndex < int(KeyList().size()))
    parts << KeyList()[keyIndex].Text;
  return parts.join(u'+');
}

// Shift and Ctrl with entry 13 ("A") give 0x2000 | 0x4000 | 0x41 = 0x6041, the same value
// TextToShortCut finds for "Shift+Ctrl+A".
int ComposedShortCut(bool shift, bool ctrl, bool alt, int keyIndex) {
  const int vk = KeyListVirtualKey(keyIndex);
  if (vk == 0)
    return 0;
  return vk | (shift ? Shift : 0) | (ctrl ? Ctrl : 0) | (alt ? Alt : 0);
}

const std::vector<TCategory> &Categories() {
  // Sub-menus such as "Hp_Table" are named beside their category's main menu because MenuCommands
  // does not descend into sub-menus.
  static const std::vector<TCategory> categories = {
      {QStringLiteral("ファイル(F)"), {"FileMenu", "ChangeTargetMenu", "FavoriteMenu"}},
      {QStringLiteral("編集(E)"), {"EditMenu"}},
      {QStringLiteral("検索(S)"), {"FindMenu"}},
      {QStringLiteral("コーディング(C)"),
       {"MakeMenu", "ZenCoding", "Hp_Style", "Hp_Html401", "Hp_Scripting", "Hp_Metadata",
        "Hp_Section", "Hp_Grouping", "Hp_List", "Hp_Text", "Hp_Edits", "Hp_Forms", "Hp_Table",
        "Hp_Object"}},
      {QStringLiteral("選択(R)"), {"SelectMenu", "ConvertionMenu"}},
      {QStringLiteral("ツール(T)"), {"ToolMenu"}},
      {QStringLiteral("プレビュー(B)"), {"BrowseMenu"}},
      {QStringLiteral("表示(V)"),
       {"ShowMenu", "ShowValidationToolMenu", "ShowSearchToolMenu", "ShowInformationToolMenu",
        "ShowLayout"}},
      {QStringLiteral("設定(O)"), {"OptionMenu"}},
  };
  return categories;
}

const QStringList &ListedMenus() {
  static const QStringList menus = {"FileMenu",   "EditMenu", "FindMenu",   "MakeMenu",
                                    "SelectMenu", "ToolMenu", "BrowseMenu", "ShowMenu",
                                    "OptionMenu", "HelpMenu"};
  return menus;
}

QString CaptionWithoutFirstAmpersand(const QString &caption) {
  QString text = caption;
  // "検索(&S)" becomes "検索(S)". Only one "&" goes, so "A && B" becomes "A & B".
  const qsizetype at = text.indexOf(u'&');
  if (at >= 0)
    text.remove(at, 1);
  return text;
}

int ShortCutOf(const QAction *item) {
  return ShortcutCode::FromKeySequence(item->shortcut());
}

TCommandInfo CommandInfoOf(QAction *item, bool keepAccelerator) {
  TCommandInfo info;
  info.Item = item;
  info.Name = item->objectName();
  info.Caption = keepAccelerator ? item->text() : CaptionWithoutFirstAmpersand(item->text());
  info.ShortCut = ShortCutOf(item);
  const QVariant image = item->property("ImageIndex");
  // 0 is a usable index, so an item without the property must be marked by -1 instead.
  info.ImageIndex = image.isValid() ? image.toInt() : -1;
  return info;
}

std::vector<QAction *> MenuCommands(const QMenu *menu) {
  std::vector<QAction *> commands;
  for (QAction *item : menu->actions()) {
    // Items after these separators are added while the program runs.
    const QString name = item->objectName();
    if (name == QLatin1String("BrowserSepBottom") || name == QLatin1String("TemplateSep") ||
        name == QLatin1String("FavoriteSep"))
      break;
    // A sub-menu is no command: the ones whose items matter are categories'
    // menus. A hidden item (printing) is no command the user can reach.
    if (ItemTag(item) < 0 || IsSeparatorItem(item) || item->menu() || !item->isVisible())
      continue;
    commands.push_back(item);
  }
  return commands;
}

std::optional<TCommandInfo> FindShortCut(const QList<QAction *> &items, int value) {
  for (QAction *item : items) {
    if (IsSeparatorItem(item) || ItemTag(item) < 0)
      continue;
    // The sub-menu is searched before the item that opens it, so a match inside it wins.
    if (const QMenu *sub = item->menu())
      if (auto found = FindShortCut(sub->actions(), value))
        return found;
    // A value of 0 would match the first item without a shortcut, so callers should pass a real
    // one. The caption found keeps its "&".
    if (ShortCutOf(item) == value)
      return CommandInfoOf(item, true);
  }
  return std::nullopt;
}

// Unlike MenuCommands, this walk tests neither the tag nor visibility: a hidden item with a
// shortcut gets a row too. Rows are appended, so one list can collect several menus.
void AddMenuShortCutRows(const QMenu *menu, std::vector<std::pair<QString, QString>> &rows) {
  for (QAction *item : menu->actions()) {
    if (const QMenu *sub = item->menu())
      AddMenuShortCutRows(sub, rows);
    if (const int value = ShortCutOf(item))
      rows.emplace_back(item->text(), ShortCutToText(value));
  }
}

void StoreShortCut(const QString &name, int value) {
  // A value of 0 is written like any other, so the name keeps an entry that says it has no
  // shortcut.
  Settings().WriteIniInteger(QStringLiteral("scut.dat"), QStringLiteral("SHORTCUT"), name, value);
}

}  // namespace ShortCutOptions
