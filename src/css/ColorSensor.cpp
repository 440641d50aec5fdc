/*
 * Finds the colour values written in HTML attributes and CSS declarations and lists them with a
 * swatch, so that one can be selected, changed or handed to the replace dialog. Scan goes line by
 * line and fills Items; ShowItems adds one row per item in the same order, and this shared index
 * leads SelectedItem from a row back to its value. A change first selects the value in the editor
 * by its stored line and offset, then asks for the colour. A new scan replaces Items, so pointers
 * into it end there.
 */
#include "css/ColorSensor.h"

#include "css/SensorList.h"
#include "css/colors/SwatchPaint.h"
#include "markup/CssColor.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupEditor.h"
#include "markup/MarkupText.h"
#include "platform/IniSettings.h"
#include "platform/UpdateBlock.h"
#include "platform/WaitCursor.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>

namespace {

const QString Section = QStringLiteral("COLORSENSOR");
const QString IniName = QStringLiteral("Kestline.ini");

// Upper case, since they are sought in the upper-cased line. The "=" belongs to the key and is cut
// off again for the item's Name.
const char *const Attributes[] = {
    "COLOR=",          "TEXT=",    "VLINK=",       "ALINK=",
    "LINK=",           "BGCOLOR=", "BORDERCOLOR=", "BORDERCOLORLIGHT=",
    "BORDERCOLORDARK="};
const char *const Properties[] = {"color",
                                  "background-color",
                                  "border-top-color",
                                  "border-bottom-color",
                                  "border-left-color",
                                  "border-right-color",
                                  "outline-color",
                                  "text-shadow",
                                  "scrollbar-3dlight-color",
                                  "scrollbar-arrow-color",
                                  "scrollbar-base-color",
                                  "scrollbar-darkshadow-color",
                                  "scrollbar-face-color",
                                  "scrollbar-highlight-color",
                                  "scrollbar-shadow-color",
                                  "scrollbar-track-color"};

// base is where raw starts in its line; the call sets Offset to where the value itself starts.
TColorSensor::TItemInfo Unquoted(const QString &raw, int base, const QString &name, int line) {
  TColorSensor::TItemInfo item;
  item.Name = name;
  item.Line = line;
  item.Value = SensorList::Unquoted(raw, base, item.Offset);
  return item;
}

void ScanAttribute(const QString &wide, const QString &upper, const QString &key, int line,
                   std::vector<TColorSensor::TItemInfo> &found) {
  // The blank keeps "COLOR=" from matching inside "BGCOLOR=", and "LINK=" inside "VLINK=".
  const QString blankKey = u' ' + key;
  for (qsizetype at = upper.indexOf(blankKey); at >= 0; at = upper.indexOf(blankKey, at + 1)) {
    int end = 0;
    int quoted = 0;
    const QString rest = upper.mid(at + 1);
    if (!THtmlMethod::FindAttributeValueEnd(rest, key, end, quoted))
      break;
    // In <font color="#FF0000"> the blank is at 5; 5 + 1 + 6 for "COLOR=" + 1 for the quote gives
    // 13, the place of "#".
    const int start = static_cast<int>(at) + 1 + static_cast<int>(key.size()) + quoted;
    found.push_back(
        Unquoted(wide.mid(start, end - key.size()), start, key.left(key.size() - 1), line));
  }
}

// The smallest position of the property after a quote, blank, ";" or "{".
qsizetype NextProperty(const QString &upper, const QString &property, qsizetype from) {
  // The result is the place of the lead character, so the property starts one further on; -1 when
  // there is none. The lead keeps "COLOR" from matching the end of "BACKGROUND-COLOR".
  qsizetype best = -1;
  for (const QChar lead : {u'"', u' ', u';', u'{'}) {
    const qsizetype at = upper.indexOf(lead + property, from);
    if (at >= 0 && (best < 0 || at < best))
      best = at;
  }
  return best;
}

void ScanDeclaration(const QString &wide, const QString &upper, const QString &property, int line,
                     std::vector<TColorSensor::TItemInfo> &found) {
  const QString key = KlText::UpperCase(property);
  for (qsizetype at = NextProperty(upper, key, 0); at >= 0; at = NextProperty(upper, key, at + 1)) {
    int end = 0;
    const QString rest = upper.mid(at + 1);
    // The colon must follow at once, or the match is only the beginning of a longer name; the
    // search then goes on behind it.
    if (!rest.startsWith(key + u':') || !THtmlMethod::FindPropertyValueEnd(rest, key, end))
      continue;
    // In a{color:red} the "{" is at 1, so the value starts at 1 + 1 + 5 + 1 = 8.
    const int start = static_cast<int>(at) + 1 + static_cast<int>(key.size()) + 1;
    // The flag and comments after the value are no part of the colour: a new
    // colour replaces the value alone and keeps them.
    const QString raw = wide.mid(start, end - key.size() - 2);
    const QStringView bare = CssColor::BareValue(raw);
    // bare is a view into raw, so the distance of their pointers is the number of characters
    // skipped in front. raw has to stay alive and unchanged until the item is built.
    const int lead = static_cast<int>(bare.constData() - raw.constData());
    found.push_back(Unquoted(bare.toString(), start + lead, property, line));
  }
}

QIcon Swatch(const QString &value, const QColor &window) {
  QPixmap picture(16, 16);
  picture.fill(window);
  QPainter painter(&picture);
  const QString lower = KlText::LowerCase(value);
  const QRect box(1, 1, 14, 14);
  if (lower == QLatin1String("transparent") || lower == QLatin1String("none")) {
    DrawHatchedSwatch(painter, box);
  } else {
    // Red is in the low byte: 0x0080FF gives red 255, green 128, blue 0. A negative result means
    // no colour was recognised and leaves the box white.
    const int color = THtmlMethod::CssToColor(value);
    painter.setPen(QColor(192, 192, 192));
    painter.setBrush(color < 0 ? QColor(Qt::white)
                               : QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    painter.drawRect(box);
  }
  return QIcon(picture);
}

}  // namespace

TColorSensor::TColorSensor(TCssToolsHost &host, QTreeWidget *listView)
    : ListView(listView), Host(host) {
  SensorList::Setup(ListView, Section,
                    {QStringLiteral("カラーコード"), QStringLiteral("種類"), QStringLiteral("属性"),
                     QStringLiteral("行")});
  ResetView();
}

TColorSensor::~TColorSensor() {
  WriteWhileClosing([this] { SensorList::SaveColumnWidths(ListView, Section); });
}

// Items is emptied along with the list, so the message row has no item behind it and SelectedItem
// returns null for it.
void TColorSensor::ResetView() {
  AutoRecheck = Settings().ReadIniInteger(IniName, Section, QStringLiteral("AutoRecheck"), 1) != 0;
  Items.clear();
  SensorList::ShowMessage(ListView, QStringLiteral("実行ボタンで解析開始..."));
}

// Without force the scan depends on AutoRecheck, which ResetView read from the settings. With no
// editor an empty text is scanned.
void TColorSensor::Run(bool force) {
  if (!force && !AutoRecheck)
    return;
  TWaitCursor cursor;
  Items = Scan(Host.Editor ? Host.Editor->Text() : QString());
  ShowItems();
}

std::vector<TColorSensor::TItemInfo> TColorSensor::Scan(const QString &text) {
  std::vector<TItemInfo> found;
  int index = 0;
  for (const SensorList::TLine &line : SensorList::SplitLines(text)) {
    QString wide = line.Text.toString();
    // One character for one, so that offsets still fit the document's line; a tab then also counts
    // as the blank before a key.
    wide.replace(u'\t', u' ');
    // Places found in upper are used to cut from wide, so both must keep the same length.
    const QString upper = KlText::UpperCase(wide);
    // Most lines name no colour: one look for the words spares the rest.
    if (upper.contains(QLatin1String("COLOR")) || upper.contains(QLatin1String("LINK=")) ||
        upper.contains(QLatin1String("TEXT")) || upper.contains(QLatin1String("SHADOW"))) {
      // Within a line the items come in the order of these tables, not of their columns. A new key
      // needs one of the words tested above, or its lines are passed over.
      for (const char *key : Attributes)
        ScanAttribute(wide, upper, QLatin1String(key), index, found);
      for (const char *property : Properties)
        ScanDeclaration(wide, upper, QLatin1String(property), index, found);
    }
    ++index;
  }
  return found;
}

void TColorSensor::ShowItems() {
  TUpdateBlock update(ListView);
  ListView->clear();
  if (Items.empty()) {
    SensorList::ShowMessage(ListView, QStringLiteral("検出されませんでした。"));
  } else {
    QList<QTreeWidgetItem *> rows;
    for (const TItemInfo &item : Items) {
      auto *row = new QTreeWidgetItem;
      QString label;
      THtmlMethod::GetColorNotation(item.Value, label);
      row->setText(0, item.Value);
      row->setText(1, label);
      row->setText(2, item.Name);
      // Lines count from 0 in Items and from 1 in the list.
      row->setText(3, QString::number(item.Line + 1));
      rows.append(row);
    }
    ListView->addTopLevelItems(rows);
    // User input stays queued, so no click or key can start another run before MakeSwatches pairs
    // the rows with Items.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    MakeSwatches();
  }
}

// Takes Items[i] for row i without a check, so it may run only while the rows are those of Items,
// not while a message is shown.
void TColorSensor::MakeSwatches() {
  const QColor window = ListView->palette().color(QPalette::Base);
  for (int i = 0; i < ListView->topLevelItemCount(); ++i)
    ListView->topLevelItem(i)->setIcon(0, Swatch(Items[i].Value, window));
}

// The current row may be unselected and then does not count. The pointer is valid until Items is
// changed.
const TColorSensor::TItemInfo *TColorSensor::SelectedItem() const {
  QTreeWidgetItem *row = ListView->currentItem();
  if (!row || !row->isSelected())
    return nullptr;
  const int index = ListView->indexOfTopLevelItem(row);
  return index >= 0 && index < static_cast<int>(Items.size()) ? &Items[index] : nullptr;
}

bool TColorSensor::SelectOccurrence() {
  const TItemInfo *item = SelectedItem();
  if (!item || !Host.Editor)
    return false;
  return SensorList::SelectValue(*Host.Editor, Host.Owner, item->Line, item->Offset, item->Value);
}

// On true the old value is selected in the editor and newText holds its replacement; on false
// newText is untouched. The dialog is tested before SelectOccurrence, so the selection stays as it
// was when there is no dialog.
bool TColorSensor::AskNewColor(QString &newText) {
  const TItemInfo *item = SelectedItem();
  if (!item || !PickColorFromText || !SelectOccurrence())
    return false;
  int color = 0;
  // Cancelling and confirming the same colour both end here, so an unchanged value is not
  // rewritten.
  if (!PickColorFromText(item->Value, color) ||
      CssColor::ConfirmedUnchanged(item->Value, color, CssColor::TWriteBack::KeepNotation))
    return false;
  QString name;
  if (Settings().ReadIniInteger(IniName, QStringLiteral("HTML"), QStringLiteral("UseColorName"),
                                0) != 0)
    name = THtmlMethod::ColorToColorName(color);
  // A colour without a name is written as lower-case hex even when names are preferred.
  newText = name.isEmpty() ? KlText::LowerCase(THtmlMethod::ColorToHex(color)) : name;
  return true;
}

bool TColorSensor::ReplaceAll(QString &newText) {
  const TItemInfo *item = SelectedItem();
  if (!item || !ShowReplaceDialog)
    return false;
  // A copy, because item points into Items and the text is needed after the colour dialog.
  const QString old = item->Value;
  if (!AskNewColor(newText))
    return false;
  ShowReplaceDialog(old, newText);
  Run(false);
  return true;
}

// Read at each call, so a changed setting counts at once, unlike AutoRecheck, which is kept from
// ResetView.
bool TColorSensor::AutoRecheckAfter() const {
  return Settings().ReadIniInteger(IniName, Section, QStringLiteral("AutoRecheckAfter"), 1) != 0;
}

void TColorSensor::Modify() {
  QString text;
  if (!AskNewColor(text))
    return;
  // Editor needs no test here: AskNewColor succeeds only after SelectOccurrence has found one.
  Host.Editor->SetSelectedText(text);
  // The new text may differ in length, which moves later values in the line; a new scan renews
  // their offsets. It takes both this setting and AutoRecheck.
  if (AutoRecheckAfter())
    Run(false);
}

// Replacing them all runs the check again in any case.
void TColorSensor::ModifyAll() {
  QString text;
  ReplaceAll(text);
}

void TColorSensor::ListViewMouseDown(bool doubleClick) {
  if (doubleClick && SelectedItem())
    SelectOccurrence();
}
