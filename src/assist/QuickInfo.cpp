/*
 * Shows a small panel near the caret for the value the caret stands in: a swatch for a colour,
 * icons for a class, an id or a link, a preview for a picture. UpdateAtCaret finds the value in a
 * tag or a style rule, ClassifyValue gives it a kind from 0 to 5, and ShowKind fills, arranges and
 * reveals the panel. Clicks return through the event filter to handlers that work on the stored
 * kind, value and ranges. These describe the text as UpdateAtCaret last read it, so it has to run
 * again after a change.
 */
#include "assist/QuickInfo.h"

#include "assist/SmartEdit.h"
#include "editor/view/NotePadView.h"
#include "markup/CharacterReferences.h"
#include "markup/CssColor.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupText.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

int ReadCodeHint(const char *key, int defaultValue) {
  return Settings().ReadIniInteger(u"Kestline.ini"_s, u"CODEHINT"_s, QString::fromLatin1(key),
                                   defaultValue);
}

// Extensions of a ";"-separated mask such as "*.gif;*.png;", with their dot.
bool MaskHasExtension(const QString &mask, const QString &extension) {
  if (extension.isEmpty())
    return false;
  // mid(1) drops the star, so "*.gif" is compared as ".gif" and in full: ".jp" does not match
  // ".jpg". The mask's closing ";" would give an empty last part, which SkipEmptyParts leaves out.
  for (const QString &pattern : mask.split(u';', Qt::SkipEmptyParts))
    if (pattern.mid(1).compare(extension, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// The name of the attribute whose value the tag text up to the caret ends
// in: the word before the "=" of the value's opening quote, the last quote of
// the text. A blank inside the value (a second class) does not start it, and
// a line break before the name (an attribute on the tag's next line) ends
// the word before it as a blank does.
QString AttributeNameBefore(const QString &head) {
  // For the text a class="btn ma the quote is at 8 and the "=" at 7, so the scan runs back from 7
  // to 2 and yields class. A last quote without "=" right before it, such as a closing one, gives
  // an empty name.
  const qsizetype opener = head.lastIndexOf(u'"');
  if (opener < 1 || head[opener - 1] != u'=')
    return QString();
  const qsizetype end = opener - 1;
  qsizetype start = end;
  while (start > 0 && !head[start - 1].isSpace() && head[start - 1] != u'"' &&
         head[start - 1] != u'\'' && head[start - 1] != u'<')
    --start;
  return head.mid(start, end - start);
}

qsizetype FirstWhiteSpace(const QString &text) {
  const auto found = std::find_if(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
  return found == text.end() ? text.size() : found - text.begin();
}

// One character replaces one, so lengths and positions in the text stay the same.
QString WithBlanksForWhiteSpace(QString text) {
  for (QChar &c : text)
    if (c.isSpace())
      c = u' ';
  return text;
}

// The swatch of a colour value: a colour that lets the background through
// shows over a checked ground, as colour tools show opacity.
class TColorSwatch : public QFrame {
 public:
  using QFrame::QFrame;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const QColor color = palette().color(QPalette::Window);
    if (color.alpha() < 255) {
      constexpr int Square = 4;
      // Squares at the right and bottom edges may reach past the swatch, where the widget clips
      // them. At x 8, y 4 the sum 2 + 1 is odd, so that square is grey.
      for (int y = 0; y < height(); y += Square)
        for (int x = 0; x < width(); x += Square)
          painter.fillRect(
              x, y, Square, Square,
              (x / Square + y / Square) % 2 ? QColor(204, 204, 204) : QColor(Qt::white));
    }
    painter.fillRect(rect(), color);
  }
};

// The colour a value names, with its opacity; black for a value that names
// none.
QColor SwatchColor(const QString &value) {
  int color = 0;
  int alpha = 255;
  if (!CssColor::Read(value, color, alpha))
    return Qt::black;
  // The number holds red in its lowest byte: 0x336699 gives red 0x99, green 0x66 and blue 0x33.
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF, alpha);
}

const QString PictureFileMask = u"*.gif;*.bmp;*.jpg;*.jpeg;*.png;*.wmf;*.tif;*.ico;"_s;
const QString HtmlFileMask = u"*.htm;*.html;*.shtml;*.shtm;"_s;

// Routes the clicks of the panel's label and images.
class TClickFilter : public QObject {
 public:
  explicit TClickFilter(TQuickInfo &owner) : FOwner(owner) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::MouseButtonRelease)
      return false;
    // The handlers wait for the event loop, so they open dialogs or hide the panel only after the
    // label's event has been dealt with. With Panel as the context, a call still waiting is
    // dropped when the panel is destroyed.
    if (watched == FOwner.InfoLabel)
      QTimer::singleShot(0, FOwner.Panel, [this] { FOwner.InfoLabelClick(); });
    else if (watched == FOwner.ActionImage)
      QTimer::singleShot(0, FOwner.Panel, [this] { FOwner.ActionImageClick(0); });
    else if (watched == FOwner.OpenImage)
      QTimer::singleShot(0, FOwner.Panel, [this] { FOwner.ActionImageClick(1); });
    else
      return false;
    return true;
  }

 private:
  TQuickInfo &FOwner;
};

}  // namespace

TQuickInfo::TQuickInfo(QWidget *owner, TNotePad *editor, TSmartEdit &smartEdit)
    : Editor(editor), FOwner(owner), FSmartEdit(smartEdit) {
  Panel = new QFrame(owner);
  Panel->setObjectName(u"QuickInfoPanel"_s);
  Panel->setAutoFillBackground(true);
  Panel->setFocusPolicy(Qt::NoFocus);
  Panel->setFont(QFont(u"メイリオ"_s, 8));
  Panel->hide();
  auto *outer = new QVBoxLayout(Panel);
  outer->setContentsMargins(1, 1, 1, 1);
  InnerPanel = new QFrame(Panel);
  InnerPanel->setAutoFillBackground(true);
  outer->addWidget(InnerPanel);
  auto *row = new QHBoxLayout(InnerPanel);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  Swatch = new TColorSwatch(InnerPanel);
  Swatch->setFixedSize(14, 14);
  Swatch->hide();
  InfoLabel = new QLabel(InnerPanel);
  InfoLabel->setCursor(Qt::PointingHandCursor);
  ActionImage = new QLabel(InnerPanel);
  ActionImage->setAlignment(Qt::AlignCenter);
  ActionImage->hide();
  OpenImage = new QLabel(InnerPanel);
  OpenImage->setAlignment(Qt::AlignCenter);
  OpenImage->hide();
  row->addSpacing(1);
  row->addWidget(Swatch);
  row->addSpacing(3);
  row->addWidget(ActionImage);
  row->addWidget(OpenImage);
  row->addWidget(InfoLabel, 1);
  CloseTimer = new QTimer(Panel);
  CloseTimer->setSingleShot(false);
  QObject::connect(CloseTimer, &QTimer::timeout, Panel, [this] { CloseTimerTimer(); });
  FClicks = std::make_unique<TClickFilter>(*this);
  for (QWidget *widget : {static_cast<QWidget *>(InfoLabel), static_cast<QWidget *>(ActionImage),
                          static_cast<QWidget *>(OpenImage)})
    widget->installEventFilter(FClicks.get());
  Panel->resize(100, 100);
  LoadSettings();
}

TQuickInfo::~TQuickInfo() {
  // The labels, the timer and any waiting clicks go with the panel while the click filter still
  // exists; as a member it is destroyed after this body.
  delete Panel;
}

void TQuickInfo::LoadSettings() {
  QPalette palette = Panel->palette();
  palette.setColor(QPalette::Window, QColor(217, 217, 217));
  Panel->setPalette(palette);
  QPalette inner = InnerPanel->palette();
  inner.setColor(QPalette::Window, inner.color(QPalette::Button));
  InnerPanel->setPalette(inner);
  CloseTimerInterval = ReadCodeHint("CloseTimerInterval", 2500);
  UseActiveCodeHint = ReadCodeHint("UseActiveCodeHint", 1) != 0;
  EnabledColorPreview = ReadCodeHint("EnabledColorPreview", 1) != 0;
  EnabledClassEdit = ReadCodeHint("EnabledClassEdit", 1) != 0;
  EnabledImagePreview = ReadCodeHint("EnabledImagePreview", 1) != 0;
  EnabledFileEdit = ReadCodeHint("EnabledFileEdit", 1) != 0;
  // A negative setting counts as 0 here, since a timer interval must not be negative; Reveal
  // starts the timer only for a setting above 0.
  CloseTimer->setInterval(std::max(0, CloseTimerInterval));
}

void TQuickInfo::UpdateAtCaret() {
  if (!UseActiveCodeHint) {
    Hide();
    return;
  }
  TNotePadMarkupEditor &editor = FSmartEdit.Markup();
  const bool inBlock = THtmlMethod::IsCaretBetween(editor, u"{"_s, u"}"_s);
  const bool afterColon = THtmlMethod::IsCaretBetween(editor, u":"_s, u";"_s);
  const bool inTag = THtmlMethod::IsCaretBetween(editor, u"<"_s, u">"_s);
  const bool inQuotes = THtmlMethod::IsCaretBetween(editor, u"=\""_s, u"\""_s);
  // Neither context applies until a branch below has found its value: 1 stands for a tag, 0 for a
  // style rule. It must be set before ClassifyValue runs, which reads paths through MeantPath and
  // so depends on it.
  ContextKind = 2;
  if (inTag && inQuotes) {
    const int mode =
        FSmartEdit.ParseHtmlContext(RangeStart, RangeLength, ValueOffset, ValueLength, TagName,
                                    RangeText);
    if (mode != 4 && mode != 5)
      return;
    // The context runs the name on to the first blank; a line break or TAB
    // after it ends it as well (<link\nhref="a.css">).
    TagName = TagName.left(FirstWhiteSpace(TagName));
    const int caret = editor.SelectionStart();
    // RangeStart counts from 1 and the caret from 0: with the range at 11 and the caret at 26, the
    // 16 characters from offset 10 up to the caret are searched.
    AttrName = AttributeNameBefore(RangeText.left(caret - RangeStart + 1));
    // An attribute at the start of a line follows a line break or a TAB, not
    // a blank: the value is looked for with those read as blanks.
    Value = THtmlMethod::GetTagTextAttribute(WithBlanksForWhiteSpace(RangeText), AttrName + u'=');
    ContextKind = 1;
    if (Value.isEmpty()) {
      Hide();
      return;
    }
    ValueKind = ClassifyValue(AttrName, Value);
    if (ValueKind == 5)
      Hide();
    else if (ValueKind == 1 || ValueKind == 2)
      ShowKind(ValueKind, QString());
    else
      ShowKind(ValueKind, Value);
    return;
  }
  if (inBlock && afterColon) {
    QString property;
    const int mode = FSmartEdit.ParseCssContext(RangeStart, RangeLength, ValueOffset, ValueLength,
                                                RangeText, property, 0);
    if (mode != 9)
      return;
    AttrName = property;
    // The value as the rule holds it may keep the blank after its colon.
    Value =
        FSmartEdit.Html().GetRuleProperty(editor, property, RangeStart, RangeLength).trimmed();
    // The "!important" flag and comments after the value are no part of it:
    // the swatch reads the value alone, and the colour tools replace it alone.
    Value = CssColor::BareValue(Value).toString();
    const QString span = editor.TextRange(ValueOffset - 1, ValueLength);
    const QStringView bare = CssColor::BareValue(span);
    // The bare part is a view into span, so the pointer difference finds its end: starting at 1
    // and 3 long, it gives a length of 4. Whatever stands before it stays inside the length,
    // because ValueOffset is not moved.
    ValueLength = bare.isEmpty() ? 0 : int(bare.constData() + bare.size() - span.constData());
    ContextKind = 0;
    if (Value.isEmpty()) {
      Hide();
      return;
    }
    ValueKind = ClassifyValue(AttrName, Value);
    if (ValueKind == 0 || ValueKind == 3 || ValueKind == 4)
      ShowKind(ValueKind, Value);
    else
      Hide();
    return;
  }
  Hide();
}

// Extensions compare without case: photo.PNG is a picture like photo.png.
int TQuickInfo::ClassifyValue(const QString &name, const QString &value) const {
  // A colour attribute is decided here either way: with the preview switched off, or for a value
  // that names no colour, it gets 5, the kind that shows nothing.
  if (THtmlMethod::IsColorAttribute(name)) {
    int color = 0;
    int alpha = 0;
    return EnabledColorPreview && CssColor::Read(value, color, alpha) ? 0 : 5;
  }
  // The icons of kinds 1 and 2 do nothing but call this host action, so without it they are not
  // offered.
  const bool loupe = static_cast<bool>(FSmartEdit.Host().StyleLoupeAction);
  if (THtmlMethod::IsClassAttribute(name))
    return EnabledClassEdit && loupe ? 1 : 5;
  if (THtmlMethod::IsIdAttribute(name))
    return EnabledClassEdit && loupe ? 2 : 5;
  if (!THtmlMethod::IsPathAttribute(name))
    return 5;
  const QString path = THtmlMethod::LinkPathPart(MeantPath(THtmlMethod::StripCssUrl(value)));
  // Only the last part of the path counts, and in it the last dot: "v1.2/a.b.PNG" gives ".PNG",
  // while "v1.2/readme" has no extension.
  const QString fileName = path.section(u'/', -1);
  const int dot = static_cast<int>(fileName.lastIndexOf(u'.'));
  const QString extension = dot >= 0 ? fileName.mid(dot) : QString();
  // Pictures are tested first, so an .ico file in a LINK's HREF is 3; with the picture preview off
  // it goes on and becomes 4, provided file editing is on.
  if (EnabledImagePreview && MaskHasExtension(PictureFileMask, extension))
    return 3;
  if (!EnabledFileEdit)
    return 5;
  const QString tag = TagName.toUpper();
  const QString attribute = name.toUpper();
  if (MaskHasExtension(HtmlFileMask, extension) ||
      (tag == u"SCRIPT"_s && attribute == u"SRC"_s) || (tag == u"LINK"_s && attribute == u"HREF"_s))
    return 4;
  return 5;
}

// The path a browser reads: in an attribute "&amp;" stands for "&"; a style
// sheet's url() has no character references.
QString TQuickInfo::MeantPath(const QString &written) const {
  return ContextKind == 1 ? CharacterReferences::Decoded(written) : written;
}

QString TQuickInfo::ResolvePath(const QString &path) const {
  const QString meant = MeantPath(path);
  // Web addresses and paths from the site's root, also those that start with "//", are not looked
  // up on disk; the empty result means that no file was found.
  if (meant.startsWith(u"http://"_s, Qt::CaseInsensitive) ||
      meant.startsWith(u"https://"_s, Qt::CaseInsensitive) || meant.startsWith(u'/'))
    return {};
  const TAssistHost &host = FSmartEdit.Host();
  const QString active = host.ActiveFileName ? host.ActiveFileName() : QString();
  const QString base = active.isEmpty()
                           ? (host.CurrentFolder ? host.CurrentFolder() : QString())
                           : QFileInfo(active).absolutePath();
  // As a browser finds it: a name's "%XX" escapes may stand for its bytes.
  // The whole path first: an older link may name a "#" in a file as is.
  for (const QString &written : {meant, THtmlMethod::LinkPathPart(meant)}) {
    const QString file = THtmlMethod::GetLinkedFile(written, base);
    if (NativePath::Stat(file).IsFile)
      return file;
  }
  return {};
}

void TQuickInfo::ShowKind(int kind, const QString &value) {
  // Hidden first, so that an early return below leaves neither the panel of the value before nor a
  // running timer.
  Hide();
  switch (kind) {
    case 0: {
      InfoLabel->setText(value);
      QPalette palette = Swatch->palette();
      palette.setColor(QPalette::Window, SwatchColor(value));
      Swatch->setPalette(palette);
      Swatch->update();
      ArrangePanel(0);
      Reveal();
      break;
    }
    case 1:
    case 2:
      ArrangePanel(kind);
      Reveal();
      break;
    case 3: {
      const QString file = ResolvePath(THtmlMethod::StripCssUrl(value));
      if (file.isEmpty())
        return;
      // A picture that cannot be decoded shows nothing, never an error.
      QFile opened;
      if (!NativePath::OpenToRead(opened, file))
        return;
      QImageReader reader(&opened);
      const QImage image = reader.read();
      if (image.isNull())
        return;
      int width = -1;
      int height = -1;
      const TAssistHost &host = FSmartEdit.Host();
      // The size shown is the one the host reports, not that of the decoded image. Both numbers
      // are reset on failure, in case one was written before it; the label then reads "-1 x -1".
      if (!host.GetPictureSize || !host.GetPictureSize(file, width, height)) {
        width = -1;
        height = -1;
      }
      // Fitted into 100 by 84 with its proportions kept: 800 by 600 becomes 100 by 75, and a 10 by
      // 10 picture is enlarged to 84 by 84.
      ActionImage->setPixmap(QPixmap::fromImage(
          image.scaled(100, 84, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
      InfoLabel->setText(QString::number(width) + u" x "_s + QString::number(height));
      ArrangePanel(3);
      Reveal();
      break;
    }
    case 4:
      if (ResolvePath(THtmlMethod::StripCssUrl(value)).isEmpty())
        return;
      ArrangePanel(4);
      Reveal();
      break;
    default:
      break;
  }
}

void TQuickInfo::ArrangePanel(int kind) {
  // Panel sizes are given for 96 dpi: at 144 the factor is 1.5, and the panel with two icons
  // becomes 34 * 1.5 + 3 = 54 wide and 27 high.
  const double sx = Panel->logicalDpiX() / 96.0;
  const double sy = Panel->logicalDpiY() / 96.0;
  Swatch->hide();
  InfoLabel->hide();
  ActionImage->hide();
  OpenImage->hide();
  ActionImage->setToolTip(QString());
  OpenImage->setToolTip(QString());
  auto *layout = static_cast<QHBoxLayout *>(InnerPanel->layout());
  // Kind 3 stacks the picture above its size, so the direction is set back for the other kinds.
  layout->setDirection(QBoxLayout::LeftToRight);
  const TAssistHost &host = FSmartEdit.Host();
  auto icon = [&](QLabel *label, int index, const QString &hint) {
    label->setPixmap(host.SmallIcon ? host.SmallIcon(index).scaled(16, 16) : QPixmap());
    label->setFixedSize(16, 16);
    label->setToolTip(hint);
    label->setCursor(Qt::PointingHandCursor);
    label->show();
  };
  switch (kind) {
    case 0:
      Swatch->show();
      InfoLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      InfoLabel->show();
      // The width is measured from the label's text, so ShowKind has to set the text before
      // arranging.
      Panel->setFixedSize(
          InfoLabel->fontMetrics().horizontalAdvance(InfoLabel->text()) + static_cast<int>(30 * sy),
          static_cast<int>(18 * sy));
      break;
    case 1:
    case 2:
      icon(ActionImage, 14, u"インラインエディタを開く"_s);
      icon(OpenImage, 10, u"定義先ファイルを開く"_s);
      Panel->setFixedSize(static_cast<int>(34 * sx) + 3, static_cast<int>(18 * sy));
      break;
    case 3:
      layout->setDirection(QBoxLayout::TopToBottom);
      // Lifts the fixed 16 by 16 size that an earlier icon panel gave this same label; otherwise
      // the preview would be held to that size.
      ActionImage->setMinimumSize(0, 0);
      ActionImage->setMaximumSize(100, 84);
      ActionImage->setToolTip(u"画像を変更する"_s);
      ActionImage->setCursor(Qt::PointingHandCursor);
      ActionImage->show();
      InfoLabel->setAlignment(Qt::AlignCenter);
      InfoLabel->show();
      Panel->setFixedSize(static_cast<int>(102 * sx), static_cast<int>(102 * sy));
      break;
    case 4:
      icon(ActionImage, 13, u"リンク先を変更する"_s);
      icon(OpenImage, 10, u"リンク先を開く"_s);
      Panel->setFixedSize(static_cast<int>(34 * sx) + 3, static_cast<int>(18 * sy));
      break;
    default:
      break;
  }
}

void TQuickInfo::Hide() {
  Panel->hide();
  CloseTimer->stop();
}

void TQuickInfo::Reveal() {
  PlaceNearCaret();
  Panel->show();
  Panel->raise();
  // An interval of 0 never closes the panel by time.
  if (CloseTimerInterval > 0)
    CloseTimer->start(CloseTimerInterval);
}

bool TQuickInfo::IsVisible() const {
  return !Panel->isHidden();
}

void TQuickInfo::HideIfVisible() {
  if (IsVisible())
    Hide();
}

void TQuickInfo::PlaceNearCaret() {
  if (!FOwner)
    return;
  const QRect caret = Editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const QPoint point =
      Editor->mapTo(FOwner, QPoint(caret.left() - 30, caret.top() + Panel->fontMetrics().height() +
                                                          Editor->Options().LineMargin));
  int left = point.x() + 20;
  // With an owner 800 wide, left at 720 and a panel of 102, only 60 pixels remain, so left goes
  // back to 678.
  if (FOwner->width() - left - 20 < Panel->width())
    left = FOwner->width() - Panel->width() - 20;
  Panel->move(left + 5, point.y() + 1);
}

void TQuickInfo::CloseTimerTimer() {
  CloseTimer->stop();
  Hide();
}

void TQuickInfo::InfoLabelClick() {
  if (ValueKind == 0) {
    TNotePadMarkupEditor &editor = FSmartEdit.Markup();
    // In a tag ValueOffset counts from the start of the range, in a rule from the start of the
    // text, both from 1. With RangeStart 11 and ValueOffset 8 the tag's value starts at offset 17.
    editor.SetSelectionStart(ContextKind == 1 ? RangeStart + ValueOffset - 2 : ValueOffset - 1);
    editor.SetSelectionLength(ValueLength);
    if (FSmartEdit.Host().GetColorCode)
      FSmartEdit.Host().GetColorCode();
  }
  Hide();
}

void TQuickInfo::WriteNewPath(const QString &result) {
  TNotePadMarkupEditor &editor = FSmartEdit.Markup();
  if (ContextKind == 1) {
    FSmartEdit.Html().SetTagAttribute(editor, AttrName + u'=', result, RangeStart, RangeLength);
    return;
  }
  const bool quote = Settings().ReadIniInteger(u"Kestline.ini"_s, u"STYLESHEET"_s,
                                               u"InsertQuoteInUrlFunc"_s, 1) != 0;
  // For img/b.png the rule receives url('img/b.png') or, with the setting at 0, url(img/b.png).
  const QString url = quote ? u"url('"_s + result + u"')"_s : u"url("_s + result + u')';
  FSmartEdit.Html().SetRuleProperty(editor, AttrName, url, RangeStart, RangeLength);
}

// The tag tells the two icons apart: 0 is ActionImage, 1 is OpenImage. Callbacks the host has not
// set are skipped, and the panel closes in every case.
void TQuickInfo::ActionImageClick(int tag) {
  const TAssistHost &host = FSmartEdit.Host();
  const QString path = THtmlMethod::StripCssUrl(Value);
  switch (ValueKind) {
    case 1:
    case 2:
      if (host.StyleLoupeAction)
        host.StyleLoupeAction(tag, Value);
      break;
    case 3:
      if (host.PathDialog) {
        const QString result = host.PathDialog(2, AttrName, path);
        // An empty or unchanged result writes nothing, so the text is left untouched.
        if (!result.isEmpty() && result != path)
          WriteNewPath(result);
      }
      break;
    case 4:
      if (tag == 1) {
        const QString file = ResolvePath(path);
        if (!file.isEmpty() && host.OpenFile)
          host.OpenFile(file);
      } else if (host.PathDialog) {
        const QString result = host.PathDialog(1, AttrName, path);
        if (!result.isEmpty() && result != path)
          WriteNewPath(result);
      }
      break;
    default:
      break;
  }
  Hide();
}
