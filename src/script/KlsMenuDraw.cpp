/*
 * Measures and paints script menu items whose look comes from style blocks in text files, and
 * plugs into Qt through a proxy style. CreateDrawStyle turns a style keyword into a
 * TMenuDrawStyle, keeps it in DrawStyles under the action's pointer and marks the action with a
 * draw kind. When Qt sizes or paints an item, initStyleOption first records the action in
 * CurrentAction; the style then reads its kind and calls the matching TKlsScript method, which
 * finds the stored style by pointer. Measuring and drawing share TextLeft, ItemText and MenuFont,
 * so a change to the layout has to reach both.
 */
#include "script/KlsMenuDraw.h"

#include "documents/TAnyPicture.h"
#include "markup/HtmlMethod.h"
#include "platform/NativePath.h"
#include "script/KlsHost.h"
#include "script/KlsScript.h"
#include "script/KlsTextFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {

QColor MenuQColor(TMenuColor color) {
  return QColor::fromRgba(THtmlMethod::ColorToArgb(color, 255));
}

// An action without the property gives an invalid variant, whose toInt is 0, the value of
// kdSystem; unmarked actions therefore stay with the base style.
int DrawKind(const QAction *item) {
  return item ? item->property(TKlsMenu::DrawKindProperty).toInt() : kdSystem;
}

int ImageIndex(const QAction *item) {
  // The validity test matters because an unset property would convert to 0, which is an image
  // index in its own right; -1 stands for no image.
  const QVariant index = item->property(TKlsMenu::ImageIndexProperty);
  return index.isValid() ? index.toInt() : -1;
}

QFont MenuFont(const QString &family, int points, std::uint8_t styles = 0) {
  QFont font(family);
  // QFont rejects point sizes of 0 or less, and a style block can supply any integer, so the size
  // is held at 1 or more.
  font.setPointSize(std::max(1, points));
  font.setBold(styles & 1);
  font.setItalic(styles & 2);
  font.setUnderline(styles & 4);
  font.setStrikeOut(styles & 8);
  return font;
}

// Where DrawMenuItem writes the text of an item without a picture: after the
// margin, the item's image and the look's offsets.
int TextLeft(const TMenuDrawStyle &style, const TMenuDrawStyle::TDrawStyle &look, bool hasImage) {
  // With the default margin of 4, an image and no offset this gives 4 + 18 + 0 = 22. The icon is
  // drawn 16 wide from 1, so five pixels stay free between the two.
  return style.Margin + (hasImage ? 18 : 0) + look.Left;
}

QString ItemText(const TMenuDrawStyle &style) {
  // Works on a copy because replace changes the string in place, and the stored text keeps its
  // CRLF pairs.
  return QString(style.Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The size that shows every line of the item's text whole, unwrapped.
QSize TextItemSize(const TMenuDrawStyle &style, const TMenuDrawStyle::TDrawStyle &look,
                   bool hasImage) {
  const QFontMetrics metrics(MenuFont(style.FontName, style.FontSize, look.FontStyle));
  const QSize text = metrics.size(0, ItemText(style));
  // A text 100 wide beside an image, with margin 4 and no offset, needs 4 + 18 + 100 + 4 = 126.
  return QSize(TextLeft(style, look, hasImage) + text.width() + style.Margin,
               style.Margin + look.Top + text.height() + style.Margin);
}

// Draws the owner-drawn script items and measures them; other items are the
// base style's.
class TKlsMenuStyle : public QProxyStyle {
 public:
  QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                         const QWidget *widget) const override {
    // Computed first because it is the answer for other contents and for system items, and because
    // kdDefaultMenu keeps its width and replaces just the height.
    const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto *menu = qobject_cast<const TKlsMenu *>(widget);
    if (type != CT_MenuItem || !menu || !menu->CurrentAction)
      return base;
    switch (DrawKind(menu->CurrentAction)) {
      case kdOwnerDraw:
        return menu->Script.MeasureMenuItem(menu->CurrentAction, menu);
      case kdDefaultMenu:
        return TKlsScript::MeasureDefaultMenuItem(menu, base);
      case kdColorList:
        return TKlsScript::MeasureColorListItem();
      default:
        return base;
    }
  }

  void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                   const QWidget *widget) const override {
    const auto *menu = qobject_cast<const TKlsMenu *>(widget);
    // The option carries no pointer to the action, so the kind has to come from CurrentAction.
    // kdDefaultMenu has no branch here: it differs from a system item in height, not in painting.
    if (element == CE_MenuItem && menu && menu->CurrentAction) {
      const bool selected = option->state & State_Selected;
      const int kind = DrawKind(menu->CurrentAction);
      if (kind == kdOwnerDraw) {
        menu->Script.DrawMenuItem(*painter, option->rect, selected, menu->CurrentAction);
        return;
      }
      if (kind == kdColorList) {
        menu->Script.DrawColorListItem(*painter, option->rect, selected, menu->CurrentAction);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

bool EntryIs(const QString &entry, const char *key) {
  // The keys passed in end with "=", so a key cannot match a longer one that begins with the same
  // letters. The comparison is case-sensitive.
  return entry.startsWith(QLatin1String(key));
}

QString EntryValue(const QString &entry) {
  // Splits at the first "=", so the value may contain more of them. Without one, indexOf gives -1
  // and the whole entry is returned.
  return entry.mid(entry.indexOf(u'=') + 1).trimmed();
}

int EntryInteger(const QString &entry, int fallback) {
  bool ok = false;
  // The whole value must be a number: "12" gives 12, while "12px" or an empty value gives the
  // fallback.
  const int value = EntryValue(entry).toInt(&ok);
  return ok ? value : fallback;
}

bool EntryFlag(const QString &entry) {
  return EntryValue(entry) == QLatin1String("true");
}

// Adds the bits named in the value to those already set and clears none, so repeated entries
// accumulate: "fsBold,fsItalic" on 0 gives 1 + 2 = 3.
std::uint8_t EntryFontStyles(const QString &entry, std::uint8_t styles) {
  const QString value = EntryValue(entry);
  if (value.contains(QLatin1String("fsBold")))
    styles |= 1;
  if (value.contains(QLatin1String("fsItalic")))
    styles |= 2;
  if (value.contains(QLatin1String("fsUnderline")))
    styles |= 4;
  if (value.contains(QLatin1String("fsStrike")))
    styles |= 8;
  return styles;
}

// The keys shared by the normal and the selected look; `prefix` is "" or "Sel".
bool ApplyLookEntry(TMenuDrawStyle::TDrawStyle &look, const QString &entry, const QString &prefix) {
  // Returns false when the entry is not a key of this look, which lets ApplyEntry try the next
  // group. With prefix "Sel", "SelLeft=3" is cut to "Left=3" and sets Left of the selected look.
  if (!prefix.isEmpty() && !entry.startsWith(prefix))
    return false;
  const QString key = entry.mid(prefix.size());
  if (EntryIs(key, "BkColor="))
    look.BkColor = TKlsScript::ParseMenuColor(EntryValue(key));
  else if (EntryIs(key, "FtColor="))
    look.FontColor = TKlsScript::ParseMenuColor(EntryValue(key));
  else if (EntryIs(key, "BdrColor="))
    look.BdrColor = TKlsScript::ParseMenuColor(EntryValue(key));
  else if (EntryIs(key, "GradStart="))
    look.Grad->Start = TKlsScript::ParseMenuColor(EntryValue(key));
  else if (EntryIs(key, "GradEnd="))
    look.Grad->End = TKlsScript::ParseMenuColor(EntryValue(key));
  else if (EntryIs(key, "GradDirec="))
    look.Grad->Direction = EntryInteger(key, 0);
  else if (EntryIs(key, "HasGrad="))
    look.Grad->HasGrad = EntryFlag(key);
  else if (EntryIs(key, "HasBdr="))
    look.HasBdr = EntryFlag(key);
  else if (EntryIs(key, "Left="))
    look.Left = EntryInteger(key, 0);
  else if (EntryIs(key, "Top="))
    look.Top = EntryInteger(key, 0);
  else if (EntryIs(key, "FtStyle="))
    look.FontStyle = EntryFontStyles(key, look.FontStyle);
  else
    return false;
  return true;
}

}  // namespace

// One style serves every script menu: making a style per menu would create a
// base style each time. It lives as long as the application, which outlives
// every menu that uses it.
QStyle *TKlsMenu::SharedStyle() {
  // The QPointer turns null when the application object deletes the style, so a later call would
  // make a new one instead of using a dangling pointer.
  static QPointer<TKlsMenuStyle> style;
  if (!style) {
    style = new TKlsMenuStyle;
    style->setParent(QCoreApplication::instance());
  }
  return style;
}

TKlsMenu::TKlsMenu(TKlsScript &script, QWidget *parent) : QMenu(parent), Script(script) {
  // setStyle does not take ownership, so closing one menu leaves the style intact for the others.
  setStyle(SharedStyle());
}

TKlsMenu::~TKlsMenu() = default;

void TKlsMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const {
  QMenu::initStyleOption(option, action);
  // This method is const in QMenu, which is why CurrentAction is mutable. Without this assignment
  // the style would treat each item as a system item.
  CurrentAction = action;
}

void TMenuDrawStyle::ApplyEntry(const QString &entry) {
  // "SelWidth=5" fits neither look and falls through to the item-wide keys, where it matches
  // nothing. The numeric fallbacks below equal the member defaults in the header, so an unreadable
  // number resets its field; keep the two in step.
  if (ApplyLookEntry(*Selected, entry, QStringLiteral("Sel")) ||
      ApplyLookEntry(*Normal, entry, QString()))
    return;
  if (EntryIs(entry, "FontSize="))
    FontSize = EntryInteger(entry, 9);
  else if (EntryIs(entry, "FontName="))
    FontName = EntryValue(entry);
  else if (EntryIs(entry, "Width="))
    Width = EntryInteger(entry, 150);
  else if (EntryIs(entry, "Height="))
    Height = EntryInteger(entry, 20);
  else if (EntryIs(entry, "ClrRectBrush="))
    ColorRect->Brush = TKlsScript::ParseMenuColor(EntryValue(entry));
  else if (EntryIs(entry, "ClrRectFrame="))
    ColorRect->Frame = TKlsScript::ParseMenuColor(EntryValue(entry));
  else if (EntryIs(entry, "ClrRectSize="))
    ColorRect->FrameSize = EntryInteger(entry, 1);
  else if (EntryIs(entry, "ClrRectLeft="))
    ColorRect->Left = EntryInteger(entry, 0);
  else if (EntryIs(entry, "ClrRectTop="))
    ColorRect->Top = EntryInteger(entry, 0);
  else if (EntryIs(entry, "ClrRectWidth="))
    ColorRect->Width = EntryInteger(entry, 16);
  else if (EntryIs(entry, "ClrRectHeight="))
    ColorRect->Height = EntryInteger(entry, 16);
  else if (EntryIs(entry, "ClrRectAutoPos="))
    ColorRect->AutoPos = EntryFlag(entry);
  else if (EntryIs(entry, "HasClrRect="))
    ColorRect->HasClrRect = EntryFlag(entry);
}

// Returns 1 on success, -52 when the file is missing, -50 when the start line is missing and -51
// when no end line follows it. The entries are cleared first and filled last, so each failure
// leaves them empty.
int TKlsScript::LoadDrawStyleBlock(const QString &file, const QString &kind, const QString &name,
                                   QStringList &entries) {
  entries.clear();
  if (!NativePath::Stat(file).IsFile)
    return -52;
  QStringList lines;
  KlsTextFile::ReadLines(file, lines);
  const QString startLine = QStringLiteral("#!START_") + kind + u':' + name;
  const QString endLine = QStringLiteral("#!END_") + kind;
  const auto start = std::find_if(lines.cbegin(), lines.cend(), [&](const QString &line) {
    return line.compare(startLine, Qt::CaseInsensitive) == 0;
  });
  if (start == lines.cend())
    return -50;
  // The search begins after the start line, so end lines of earlier blocks in the same file do not
  // count.
  const auto end = std::find_if(start + 1, lines.cend(), [&](const QString &line) {
    return line.compare(endLine, Qt::CaseInsensitive) == 0;
  });
  if (end == lines.cend())
    return -51;
  for (auto line = start + 1; line != end; ++line) {
    if (line->isEmpty())
      continue;
    const qsizetype equals = line->indexOf(u'=');
    if (equals < 0) {
      entries.append(line->trimmed());
      continue;
    }
    // Trimming both sides of the first "=" turns "Width = 200" into "Width=200", the form that
    // EntryIs can match, since its keys include the "=".
    QString entry = line->left(equals).trimmed() + u'=' + line->mid(equals + 1).trimmed();
    entries.append(entry);
  }
  return 1;
}

int TKlsScript::ParseMenuColor(const QString &value) {
  const int color = THtmlMethod::CssToColor(value);
  // -1 would otherwise be stored as a colour with high byte 0xFF and be taken for a system colour;
  // 0 is black.
  return color == -1 ? 0 : color;
}

TMenuDrawStyle *TKlsScript::FindDrawStyle(const QAction *item) const {
  for (const auto &style : DrawStyles)
    if (style->Item == item)
      return style.get();
  return nullptr;
}

// Has to run before an action is deleted: styles are found by address, and a new action allocated
// at the same address would inherit the old look.
void TKlsScript::RemoveDrawStyle(const QAction *item) {
  const auto found = std::find_if(DrawStyles.begin(), DrawStyles.end(),
                                  [&](const auto &style) { return style->Item == item; });
  if (found != DrawStyles.end())
    DrawStyles.erase(found);
}

void TKlsScript::ClearDrawStyles() {
  DrawStyles.clear();
}

// "MenuOwnerDraw(style)" draws the caption; "MenuImageDraw(picture, style)"
// draws a thumbnail of the picture instead.
void TKlsScript::CreateDrawStyle(QAction *item, const QString &field, const QString &file) {
  auto style = std::make_unique<TMenuDrawStyle>(item);
  const qsizetype open = field.indexOf(u'(');
  const qsizetype close = field.indexOf(u')');
  // The text between the first "(" and the first ")" is the argument list:
  // MenuOwnerDraw(looks.txt->Big) gives "looks.txt->Big". Without both parentheses the whole field
  // is used.
  QString inner = open < 0 || close < 0 ? field : field.mid(open + 1, close - open - 1);
  inner.remove(u'"');
  QString reference = inner.trimmed();
  if (field.startsWith(QLatin1String("MenuImageDraw"))) {
    const qsizetype comma = inner.indexOf(u',');
    const QString picture = (comma < 0 ? inner : inner.left(comma)).trimmed();
    reference = comma < 0 ? QString() : inner.mid(comma + 1).trimmed();
    const QString active = FHost.ActiveFileName();
    // A relative picture path starts from the folder of the active document, or from the current
    // folder when there is none; the style reference further down starts from the menu file
    // instead.
    const QString folder = active.isEmpty() ? FHost.CurrentFolder() : QFileInfo(active).path();
    // Inside this branch "file" is the picture; after it the name means the menu file again.
    QFile file;
    NativePath::OpenToRead(file, THtmlMethod::GetAbsolutePath(picture, folder));
    QImage image = QImageReader(&file).read();
    style->Picture->HasPicture = true;
    style->Picture->Size = 130;
    if (!image.isNull()) {
      const QSize fitted = TAnyPicture::FittedSize(image.width(), image.height(), {0, 0, 130, 130});
      style->Picture->Bitmap =
          image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
  } else {
    style->Text = item->text();
    // A menu line cannot hold a real line break, so the four characters \r\n typed in a caption
    // stand for one.
    style->Text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
  }
  QString styleFile;
  QString styleName;
  SplitMenuReference(reference, file, styleFile, styleName);
  QStringList entries;
  const int result = LoadDrawStyleBlock(ResolveMenuFile(styleFile, file),
                                        QStringLiteral("OWNERDRAW"), styleName, entries);
  for (QString &entry : entries) {
    const qsizetype equals = entry.indexOf(u'=');
    // Substituting after the split keeps a variable's content on the value side, where it cannot
    // change the key. Quotes go afterwards, including those a variable brought in.
    if (equals >= 0)
      entry = entry.left(equals + 1) + SubstituteVariables(entry.mid(equals + 1));
    entry.remove(u'"');
    style->ApplyEntry(entry);
  }
  item->setProperty(TKlsMenu::DrawKindProperty, int(kdOwnerDraw));
  // The old style goes before the new one is added, since FindDrawStyle returns the first match
  // and would otherwise keep serving the old look.
  RemoveDrawStyle(item);
  DrawStyles.push_back(std::move(style));
  // ItemMenu gives the action a sub-menu if it has none, and the error item appears there. The
  // style itself is kept, with its default values.
  if (result != 1)
    ReportMenuError(ItemMenu(item), result, field);
}

QSize TKlsScript::MeasureMenuItem(const QAction *item, const QWidget *menu) const {
  const TMenuDrawStyle *style = FindDrawStyle(item);
  if (!style)
    return MeasureDefaultMenuItem(menu, QSize(150, 0));
  auto *form = FHost.MainForm();
  // Sizes in style blocks are meant for 96 dpi. At 144 dpi the factor is 1.5, so a width of 150
  // becomes 225; without a main form the factor is 1.
  const double sx = form ? form->logicalDpiX() / 96.0 : 1.0;
  const double sy = form ? form->logicalDpiY() / 96.0 : 1.0;
  if (style->Picture->HasPicture)
    return QSize(int(sx * (style->Picture->Bitmap.width() + 2 * style->Margin)),
                 int(sy * (style->Picture->Bitmap.height() + 2 * style->Margin)));
  // The style's size is the least the item takes: its text is never cut off.
  return QSize(int(sx * style->Width), int(sy * style->Height))
      .expandedTo(TextItemSize(*style, *style->Normal, ImageIndex(item) != -1))
      .expandedTo(TextItemSize(*style, *style->Selected, ImageIndex(item) != -1));
}

// Paints in layers: background and border, then either the picture or icon and text, then the
// colour rectangle on top. Each way out must restore the canvas, which Qt goes on using for the
// following items.
void TKlsScript::DrawMenuItem(QPainter &canvas, const QRect &rect, bool selected,
                              const QAction *item) const {
  canvas.save();
  const TMenuDrawStyle *style = FindDrawStyle(item);
  if (!style) {
    canvas.drawText(rect.adjusted(3, 3, 0, 0), Qt::TextWordWrap, QStringLiteral("OwnerDrawError"));
    canvas.restore();
    return;
  }
  const int x0 = rect.left() + style->Margin;
  const int y0 = rect.top() + style->Margin;
  const TMenuDrawStyle::TDrawStyle &look = selected ? *style->Selected : *style->Normal;
  canvas.setFont(MenuFont(style->FontName, style->FontSize, look.FontStyle));
  if (look.Grad->HasGrad) {
    TAnyPicture::GradientFill(canvas, rect, MenuQColor(look.Grad->Start),
                              MenuQColor(look.Grad->End), look.Grad->Direction);
    if (look.HasBdr) {
      canvas.setPen(MenuQColor(look.BdrColor));
      canvas.setBrush(Qt::NoBrush);
      // An outline drawn by drawRect reaches one pixel past the rectangle's width and height, so a
      // 150 by 20 item is outlined as 149 by 19 to stay inside its own area.
      canvas.drawRect(rect.adjusted(0, 0, -1, -1));
    }
  } else {
    // Without a border the outline takes the background colour, so the same call fills the item to
    // its edge.
    canvas.setPen(MenuQColor(look.HasBdr ? look.BdrColor : look.BkColor));
    canvas.setBrush(MenuQColor(look.BkColor));
    canvas.drawRect(rect.adjusted(0, 0, -1, -1));
  }
  if (style->Picture->HasPicture) {
    canvas.drawImage(QPoint(x0, y0), style->Picture->Bitmap);
  } else {
    const int image = ImageIndex(item);
    if (image != -1) {
      const QIcon icon = FHost.MenuImage(image);
      const int edge = 16;
      // With margin 4 the "- 4" cancels the margin in y0 and the icon is centred: in an item 20
      // high it starts at 10 - 8 = 2 and leaves 2 below.
      icon.paint(&canvas, QRect(x0 - 3, y0 - 4 + rect.height() / 2 - edge / 2, edge, edge));
    }
    canvas.setPen(MenuQColor(look.FontColor));
    canvas.drawText(QRect(QPoint(rect.left() + TextLeft(*style, look, image != -1), y0 + look.Top),
                          rect.bottomRight()),
                    Qt::TextWordWrap, ItemText(*style));
  }
  const TMenuDrawStyle::TDrawColorRect &box = *style->ColorRect;
  if (box.HasClrRect) {
    canvas.setBrush(MenuQColor(box.Brush));
    QPen pen(MenuQColor(box.Frame));
    pen.setWidth(box.FrameSize);
    canvas.setPen(pen);
    // With AutoPos the box is centred on the item and Top is ignored: in an item 28 high a box of
    // 16 starts at 14 - 8 = 6. Left applies in both cases.
    const int top = box.AutoPos ? rect.top() + rect.height() / 2 - box.Height / 2 : y0 + box.Top;
    canvas.drawRect(QRect(x0 + box.Left, top, box.Width, box.Height));
  }
  canvas.restore();
}

QSize TKlsScript::MeasureDefaultMenuItem(const QWidget *menu, QSize size) {
  const QFontMetrics metrics(menu ? menu->font() : QFont());
  // "Ag" has both an ascender and a descender, so its height covers ordinary text; a height of 15
  // becomes 21. The width passed in is kept.
  size.setHeight(int(metrics.boundingRect(QStringLiteral("Ag")).height() * 1.4));
  return size;
}

QSize TKlsScript::MeasureColorListItem() {
  return QSize(200, 22);
}

void TKlsScript::DrawColorListItem(QPainter &canvas, const QRect &rect, bool selected,
                                   const QAction *item) const {
  canvas.save();
  const QString caption = item->text();
  const qsizetype comma = caption.indexOf(u',');
  const QString first = comma < 0 ? caption : caption.left(comma);
  const QString second = comma < 0 ? QString() : caption.mid(comma + 1);
  canvas.setFont(MenuFont(QStringLiteral("ＭＳ ゴシック"), 9));
  canvas.fillRect(rect, MenuQColor(selected ? clHighlightColor : clMenuColor));
  const QIcon swatch = item->icon();
  // In the 22 high item from MeasureColorListItem the 16 pixel swatch starts at 11 - 8 = 3. It
  // spans 10 to 26 across, which leaves 9 pixels before the text at 35.
  if (!swatch.isNull())
    swatch.paint(&canvas, QRect(rect.left() + 10, rect.top() + rect.height() / 2 - 8, 16, 16));
  canvas.setPen(MenuQColor(selected ? clHighlightTextColor : clWindowTextColor));
  canvas.drawText(QRect(QPoint(rect.left() + 35, rect.top() + 4), rect.bottomRight()),
                  Qt::TextWordWrap, first);
  if (!second.isEmpty())
    canvas.drawText(QRect(QPoint(rect.left() + 35, rect.top() + 20), rect.bottomRight()),
                    Qt::TextWordWrap, second);
  canvas.restore();
}
