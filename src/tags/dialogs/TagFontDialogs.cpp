/*
 * Composes FONT or BASEFONT, H1 to H6, HR and RUBY tags in dialogs whose previews follow the
 * controls. Each constructor creates its widgets, calls FinishLayout and connects the signals
 * last, so filling the lists does not run a handler on a half-built dialog. Each FormShow runs the
 * base version first, then brings the preview up to date. On OK the controls are read again by
 * BuildTagText; the previews hold no state that reaches the tag.
 */
#include "tags/dialogs/TagFontDialogs.h"

#include "markup/HtmlMethod.h"
#include "platform/ScreenScale.h"
#include "tags/values/CommonValueDialogs.h"
#include "tags/commands/TagEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shared by the heading and HR dialogs. The first entry has to stay the "no choice" one, because
// ChosenEntry turns it into an empty text; the others are written into ALIGN as they stand.
const QStringList AlignEntries = {u"未指定"_s, u"left"_s, u"center"_s, u"right"_s};

// Red sits in the low byte and blue in the third: 0x0000FF gives red, 0xFF0000 gives blue. Callers
// must deal with negative values first, since -1 would come out as white.
QColor ToQColor(int color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Vertical screen factor; the ruby preview scales its horizontal positions by
// it as well.
int ScaledY(const QWidget *widget, double value) {
  return int(ScreenScale::Scale(value, ScreenScale::FactorOfDotsPerInch(widget->logicalDpiY())));
}

// The size is fixed because DrawPreview makes its pixmap as large as the label; otherwise the
// layout could stretch the label and the drawing would change with it.
QLabel *NewPreviewLabel(QWidget *parent, const QString &name, const QSize &size) {
  auto *label = new QLabel(parent);
  label->setObjectName(name);
  label->setToolTip(u"プレビュー"_s);
  label->setFixedSize(size);
  return label;
}

}  // namespace

TTagFontForm::TTagFontForm(QWidget *owner) : TTagDialog(owner, u"文字の変更 <font>"_s, u"FONT"_s) {
  auto *content = new QVBoxLayout;
  Preview = new QLabel(u"ABCDEFG abcdefg 0123456789 !?#$%&"_s, this);
  Preview->setObjectName(u"Preview"_s);
  Preview->setAutoFillBackground(true);
  Preview->setStyleSheet(u"background: white"_s);
  Preview->setMinimumHeight(60);
  Preview->setAlignment(Qt::AlignCenter);
  QFont font = Preview->font();
  // Holds only until FormShow, where SizeChange replaces the pixel size with a point size.
  font.setPixelSize(16);
  Preview->setFont(font);
  content->addWidget(Preview);
  QGridLayout *grid = NewGroup(this, content, QString());
  QWidget *box = grid->parentWidget();
  Face = NewList(box, u"Face"_s, {}, true);
  Face->setToolTip(u"FACE"_s);
  SpeedButton1 = new QToolButton(box);
  SpeedButton1->setObjectName(u"SpeedButton1"_s);
  SpeedButton1->setText(u"参照"_s);
  AddRow(grid, u"書体(&F):"_s, Face, SpeedButton1);
  // The order is part of the logic. Entries 1 to 7 stand for their index, so their captions may
  // carry notes; from entry 8 on the caption itself is the SIZE value. BuildTagText and
  // PreviewPointSize both rely on this.
  Size =
      NewList(box, u"Size"_s,
              {u"未指定"_s,    u"1（最小）"_s, u"2"_s,  u"3（標準）"_s, u"4"_s,  u"5"_s,  u"6"_s,
               u"7（最大）"_s, u"+1"_s,        u"+2"_s, u"+3"_s,        u"+4"_s, u"+5"_s, u"+6"_s,
               u"-1"_s,        u"-2"_s,        u"-3"_s, u"-4"_s,        u"-5"_s, u"-6"_s});
  Size->setToolTip(u"SIZE"_s);
  AddRow(grid, u"サイズ(&S):"_s, Size);
  Color = NewColorCombo(grid, u"色(&C):"_s, u"Color"_s, u"SpeedButton2"_s);
  Color->setToolTip(u"COLOR"_s);
  AddStyleRow(grid, u"Button3"_s);
  FinishLayout(content);
  // Face is editable, so its text is watched and typed names reach the preview too; the fixed Size
  // list needs just the index.
  connect(Face, &QComboBox::currentTextChanged, this, [this] { FaceChange(); });
  connect(Size, &QComboBox::currentIndexChanged, this, [this] { SizeChange(); });
  connect(Color, &QComboBox::currentIndexChanged, this, [this] { ColorChange(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

QString TTagFontForm::BuildTagText() const {
  // Index 3, "3（標準）", yields "3" without the note, and index 8 yields its caption "+1". Index 0 or
  // -1 leaves the text empty, and Attr then drops SIZE.
  const int entry = Size->currentIndex();
  QString size;
  if (entry >= 1 && entry <= 7)
    size = QString::number(entry);
  else if (entry > 7)
    size = Size->currentText();
  return TTagBuilder(BaseFontMode == 1 ? u"BASEFONT"_s : u"FONT"_s)
      .Attr(u"FACE"_s, Face->currentText())
      .Attr(u"SIZE"_s, size)
      .Attr(u"COLOR"_s, ChosenEntry(Color))
      .Style(StyleKind, StyleValue)
      .Close();
}

// BaseFontMode has to be set before the dialog is shown, since the caption is chosen here. Size
// returns to its first entry on each call, while the face text is kept.
void TTagFontForm::FormShow() {
  TTagDialog::FormShow();
  Size->setCurrentIndex(0);
  const auto &listFonts = TagEnvironment().ListFonts;
  // Clearing the list and adding items both change the edit text, the latter by selecting the
  // first font. Saving the text and putting it back keeps a face that was set beforehand, and
  // keeps an empty one empty so that no FACE is written.
  const QString face = Face->currentText();
  Face->clear();
  // An unset ListFonts function falls back to the families Qt knows.
  Face->addItems(listFonts ? listFonts() : QFontDatabase::families());
  Face->setEditText(face);
  if (BaseFontMode == 1)
    setWindowTitle(u"ベースフォント <BASEFONT>"_s);
  // Called directly because setting a combo to the index it already has emits no signal.
  SizeChange();
  ColorChange();
}

void TTagFontForm::FaceChange() {
  QFont font = Preview->font();
  font.setFamily(Face->currentText());
  Preview->setFont(font);
}

// Entry 5 reads points[4], 18 points. The relative sizes from index 8 on, and -1 for no selection,
// fall back to 12.
int TTagFontForm::PreviewPointSize(int entry) {
  static const int points[] = {8, 10, 12, 14, 18, 24, 36};
  // "未指定" shows the browser's standard size, like "3（標準）".
  return entry >= 1 && entry <= 7 ? points[entry - 1] : 12;
}

void TTagFontForm::SizeChange() {
  // Changing a copy of the current font keeps the family that FaceChange put there.
  QFont font = Preview->font();
  font.setPointSize(PreviewPointSize(Size->currentIndex()));
  Preview->setFont(font);
}

void TTagFontForm::ColorChange() {
  QColor color = Qt::black;
  if (Color->currentIndex() > 0) {
    // These two words name no drawable colour, so the sample appears in the palette's disabled
    // text colour. For other entries a negative result from CssToColor is raised to 0, which is
    // black.
    const QString text = Color->currentText().toLower();
    if (text == u"transparent"_s || text == u"none"_s)
      color = palette().color(QPalette::Disabled, QPalette::WindowText);
    else
      color = ToQColor(std::max(0, THtmlMethod::CssToColor(Color->currentText())));
  }
  // setStyleSheet replaces the whole sheet, so the white background has to be repeated with each
  // colour.
  Preview->setStyleSheet(u"background: white; color: %1"_s.arg(color.name()));
}

// An empty result leaves the face alone. A chosen one goes in through setEditText, whose change
// signal runs FaceChange and so updates the preview.
void TTagFontForm::SpeedButton1Click() {
  TCommonFontDlgForm form(this);
  form.DlgTitle = u"フォントの取得"_s;
  form.DlgValue = Face->currentText();
  TagEnv::PlaceDialog(&form, this);
  form.exec();
  if (!form.DlgResult.isEmpty())
    Face->setEditText(form.DlgResult);
}

TTagHForm::TTagHForm(QWidget *owner) : TTagDialog(owner, u"見出し文字 <h>"_s, u"H"_s) {
  auto *content = new QVBoxLayout;
  Preview = new QLabel(u"Preview Text"_s, this);
  Preview->setObjectName(u"Preview"_s);
  Preview->setStyleSheet(u"background: white"_s);
  Preview->setMinimumHeight(50);
  content->addWidget(Preview);
  QGridLayout *grid = NewGroup(this, content, QString());
  QWidget *box = grid->parentWidget();
  Align = NewList(box, u"Align"_s, AlignEntries);
  Align->setToolTip(u"ALIGN"_s);
  AddRow(grid, u"揃え(&A):"_s, Align);
  // There is no "未指定" here because a heading needs a level; the index plus one is that level.
  Size = NewList(box, u"Size"_s, {u"1（最大）"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6（最小）"_s});
  AddRow(grid, u"レベル(&L):"_s, Size);
  AddStyleRow(grid, u"Button3"_s);
  FinishLayout(content);
  connect(Size, &QComboBox::currentIndexChanged, this, [this] { SizeChange(); });
  connect(Align, &QComboBox::currentIndexChanged, this, [this] { AlignChange(); });
}

// Index 2 gives "3"; an index of -1 is clamped and gives "1". The start tag, the end tag and the
// style picker all take the level from here, so they agree.
static QString HeadingLevel(const QComboBox *size) {
  return QString::number(std::clamp(size->currentIndex(), 0, 5) + 1);
}

QString TTagHForm::BuildTagText() const {
  return TTagBuilder(u"H"_s + HeadingLevel(Size))
      .Attr(u"ALIGN"_s, ChosenEntry(Align))
      .Style(StyleKind, StyleValue)
      .Close();
}

QString TTagHForm::BuildEndTagText() const {
  return u"</H"_s + HeadingLevel(Size) + u'>';
}

// The level belongs to the element name, so the picker is asked for "H3", say, instead of the bare
// "H" given to the base constructor.
QString TTagHForm::StyleElementName() const {
  return u"H"_s + HeadingLevel(Size);
}

void TTagHForm::FormShow() {
  TTagDialog::FormShow();
  Size->setCurrentIndex(0);
  Align->setCurrentIndex(0);
  // Needed on the first show, when the index may already be 0 and no signal arrives to set the
  // preview font.
  SizeChange();
}

void TTagHForm::Button1Click() {
  // Stored before the base call, because that call closes the dialog; by then both the start and
  // the end tag are ready for the caller.
  EndTagText = BuildEndTagText();
  TTagDialog::Button1Click();
}

void TTagHForm::SizeChange() {
  // Indexed like the list, from 22 points for level 1 down to 8 for level 6.
  static const int points[] = {22, 16, 14, 11, 9, 8};
  QFont font = Preview->font();
  font.setPointSize(points[std::clamp(Size->currentIndex(), 0, 5)]);
  Preview->setFont(font);
}

void TTagHForm::AlignChange() {
  const QString align = Align->currentText();
  // "未指定" and "left" share this default. The vertical flag is added at the end because
  // setAlignment replaces both directions at once.
  Qt::Alignment alignment = Qt::AlignLeft;
  if (align == u"center"_s)
    alignment = Qt::AlignHCenter;
  else if (align == u"right"_s)
    alignment = Qt::AlignRight;
  Preview->setAlignment(alignment | Qt::AlignVCenter);
}

TTagHRForm::TTagHRForm(QWidget *owner) : TTagDialog(owner, u"罫線 <hr>"_s, u"HR"_s) {
  auto *pages = new QTabWidget(this);
  auto *page = new QWidget(pages);
  auto *pageLayout = new QVBoxLayout(page);
  PreviewImage = NewPreviewLabel(page, u"PreviewImage"_s, QSize(380, 60));
  pageLayout->addWidget(PreviewImage);
  auto *holder = new QWidget(page);
  auto *grid = new QGridLayout(holder);
  pageLayout->addWidget(holder);
  Size = NewList(holder, u"Size"_s,
                 {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s},
                 true);
  Size->setToolTip(u"SIZE"_s);
  AddRow(grid, u"線の太さ(&S):"_s, Size);
  QStringList widths;
  // Gives 100, 200 and so on up to 900, with "100%" added behind them.
  for (int w = 100; w <= 900; w += 100) widths << QString::number(w);
  Width = NewList(holder, u"Width"_s, widths << u"100%"_s, true);
  Width->setToolTip(u"WIDTH"_s);
  AddRow(grid, u"線の長さ(&W):"_s, Width);
  Align = NewList(holder, u"Align"_s, AlignEntries);
  Align->setToolTip(u"ALIGN"_s);
  AddRow(grid, u"表示位置(&A):"_s, Align);
  Noshade = NewCheck(holder, u"Noshade"_s, u"非立体表示(&D)"_s, u"NOSHADE"_s);
  grid->addWidget(Noshade, grid->rowCount(), 1);
  Color = NewColorCombo(grid, u"色(&C):"_s, u"Color"_s, u"SpeedButton2"_s);
  Color->setToolTip(u"COLOR"_s);
  AddStyleRow(grid, u"Button3"_s);
  pages->addTab(page, u"基本設定"_s);
  auto *content = new QVBoxLayout;
  content->addWidget(pages);
  FinishLayout(content);
  // Size and Width can be typed into, so the text signal is used; one handler serves the four
  // combos because any change redraws the whole picture.
  for (QComboBox *combo : {Size, Width, Align, Color})
    connect(combo, &QComboBox::currentTextChanged, this, [this] { SizeChange(); });
  connect(Noshade, &QCheckBox::clicked, this, [this] { NoshadeClick(); });
}

// Size and Width have no "未指定" entry and are written as typed, so "100%" passes through and a
// cleared field drops its attribute. Align and Color go through ChosenEntry instead.
QString TTagHRForm::BuildTagText() const {
  return TTagBuilder(u"HR"_s)
      .Attr(u"SIZE"_s, Size->currentText())
      .Attr(u"WIDTH"_s, Width->currentText())
      .Attr(u"ALIGN"_s, ChosenEntry(Align))
      .Attr(u"COLOR"_s, ChosenEntry(Color))
      .Flag(u"NOSHADE"_s, Noshade->isChecked())
      .Style(StyleKind, StyleValue)
      .Close();
}

void TTagHRForm::FormShow() {
  TTagDialog::FormShow();
  Align->setCurrentIndex(0);
  DrawPreview();
}

void TTagHRForm::SizeChange() {
  DrawPreview();
}

void TTagHRForm::NoshadeClick() {
  DrawPreview();
}

// "100%" is no integer and is previewed as 360 pixels. Zero and negative numbers do parse and are
// returned as they are; DrawPreview then draws no line.
QSize TTagHRForm::PreviewLineSize() const {
  bool ok = false;
  int width = Width->currentText().toInt(&ok);
  if (!ok)
    width = 360;
  int height = Size->currentText().toInt(&ok);
  if (!ok)
    height = 2;
  return QSize(width, height);
}

void TTagHRForm::DrawPreview() {
  const QColor window = palette().color(QPalette::Base);
  const QColor shadow = palette().color(QPalette::Dark);
  const QColor face = palette().color(QPalette::Button);
  QPixmap image(PreviewImage->size());
  image.fill(window);
  const QSize line = PreviewLineSize();
  if (line.width() > 0 && line.height() > 0) {
    QPainter painter(&image);
    // Centres the line: 360 by 2 on the 380 by 60 pixmap starts at x 10, y 29. A width of 900
    // starts at x -260 and is clipped on both sides.
    const QRect rect(image.width() / 2 - line.width() / 2, image.height() / 2 - line.height() / 2,
                     line.width(), line.height());
    const bool colored = Color->currentIndex() > 0;
    // A chosen colour makes the line flat even without NOSHADE. If no colour is chosen, or
    // HexToColor returns a negative value, the flat line takes the shadow colour.
    if (Noshade->isChecked() || colored) {
      const int color = colored ? THtmlMethod::HexToColor(Color->currentText()) : -1;
      painter.fillRect(rect, color < 0 ? shadow : ToQColor(color));
    } else {
      // Sunken: shadow along the top and left, face along the bottom and right.
      painter.fillRect(rect, window);
      painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), shadow);
      painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), shadow);
      // Later fills win where edges meet, so the top right and bottom left corners take the face
      // colour.
      painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), face);
      painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), face);
    }
  }
  PreviewImage->setPixmap(image);
}

TTagRubyForm::TTagRubyForm(QWidget *owner) : TTagDialog(owner, u"ルビ <ruby> "_s, u"RUBY"_s) {
  auto *pages = new QTabWidget(this);
  auto *page = new QWidget(pages);
  auto *pageLayout = new QVBoxLayout(page);
  PreviewImage = NewPreviewLabel(page, u"PreviewImage"_s, QSize(320, 70));
  pageLayout->addWidget(PreviewImage);
  auto *holder = new QWidget(page);
  auto *grid = new QGridLayout(holder);
  pageLayout->addWidget(holder);
  Rt = NewEdit(holder, u"Rt"_s, u"RT"_s);
  AddRow(grid, u"ルビ(&R):"_s, Rt);
  Rb = NewEdit(holder, u"Rb"_s, u"RB"_s);
  AddRow(grid, u"文字列(&S):"_s, Rb);
  AddStyleRow(grid, u"Button3"_s);
  pages->addTab(page, u"基本設定"_s);
  auto *content = new QVBoxLayout;
  content->addWidget(pages);
  FinishLayout(content);
  connect(Rt, &QLineEdit::textChanged, this, [this] { RtChange(); });
  connect(Rb, &QLineEdit::textChanged, this, [this] { RtChange(); });
}

QString TTagRubyForm::BuildTagText() const {
  // The builder supplies just the start tag; the base text, ruby text and end tag are appended by
  // hand. The parentheses in the RP elements appear in browsers that cannot display ruby.
  return TTagBuilder(u"RUBY"_s).Style(StyleKind, StyleValue).Close() + Rb->text() +
         u"<RP>(</RP><RT>"_s + Rt->text() + u"</RT><RP>)</RP></RUBY>"_s;
}

void TTagRubyForm::FormShow() {
  TTagDialog::FormShow();
  DrawPreview();
}

void TTagRubyForm::Button1Click() {
  // Returning before the base call leaves the dialog open and TagText unchanged.
  if (Rt->text().isEmpty() || Rb->text().isEmpty())
    return;
  TTagDialog::Button1Click();
}

void TTagRubyForm::RtChange() {
  DrawPreview();
}

void TTagRubyForm::DrawPreview() {
  QPixmap image(PreviewImage->size());
  image.fill(palette().color(QPalette::Base));
  QPainter painter(&image);
  painter.setPen(QColor(128, 128, 128));
  // Guide lines for the base text, which is drawn from 37 down, between them; the smaller ruby
  // text starts at 25, above the upper line.
  for (const int y : {ScaledY(this, 36), ScaledY(this, 53)})
    painter.drawLine(0, y, image.width(), y);
  painter.setPen(palette().color(QPalette::Text));
  const int x = ScaledY(this, 30);
  // The "this->" is required: inside its own initialiser the plain name already means the new
  // variable.
  QFont font = this->font();
  font.setPointSize(12);
  painter.setFont(font);
  // The rectangle is as large as the image and so runs past its edges; just its top left corner
  // matters, as drawText aligns there by default.
  painter.drawText(QRect(x, ScaledY(this, 37), image.width(), image.height()), Rb->text());
  font.setPointSize(8);
  painter.setFont(font);
  painter.drawText(QRect(x, ScaledY(this, 25), image.width(), image.height()), Rt->text());
  // The painter must let go of the pixmap before the label receives it. In the HR dialog the end
  // of the inner block does the same.
  painter.end();
  PreviewImage->setPixmap(image);
}
