/*
 * Runs the colour dialog, in which number fields, hex code, palette, scale, eyedropper, menu and
 * clipboard change one current colour. An input builds a colour int and hands it to ShowColor,
 * which rewrites the fields, the swatch and the images; the swatch CurrentColor holds the colour
 * that GetCurrentColor reads back. While ShowColor writes, Updating keeps the fields' change
 * handlers quiet. Run sets DlgColor, shows the dialog and reads DlgCancelled and DlgColor
 * afterwards.
 */
#include "css/colors/CommonColorDlgForm.h"

#include "css/colors/ColorServices.h"
#include "css/colors/FavoriteColor.h"
#include "css/colors/SpoitColorFocusForm.h"
#include "editor/view/EditorClipboard.h"
#include "markup/HtmlMethod.h"
#include "platform/IniSettings.h"

#include <QClipboard>
#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ColorMath;

namespace {

const QString Caption = u"色の取得"_s;

QColor ToQColor(int color) {
  return QColor(Red(color), Green(color), Blue(color));
}

// The href leads nowhere; it makes the text a link, so that a click or the keyboard fires
// linkActivated.
QLabel *LinkLabel(QWidget *parent, const char *name, const QString &text) {
  auto *label = new QLabel(u"<a href=\"#\">"_s + text + u"</a>"_s, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  return label;
}

// A picture inside a one-pixel silver frame.
QFrame *SilverPanel(QWidget *parent, const char *name, TImageView *&image, const char *imageName,
                    QSize size) {
  auto *panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  // The selector names this one frame, so the picture inside is not styled. The margins of one
  // pixel let the silver show as a border.
  panel->setStyleSheet(u"QFrame#"_s + QString::fromLatin1(name) + u" { background: #c0c0c0; }"_s);
  auto *layout = new QVBoxLayout(panel);
  layout->setContentsMargins(1, 1, 1, 1);
  image = new TImageView(panel);
  image->setObjectName(QString::fromLatin1(imageName));
  image->setFixedSize(size);
  layout->addWidget(image);
  return panel;
}

}  // namespace

TImageView::TImageView(QWidget *parent) : QWidget(parent) {}

void TImageView::SetImage(const QImage &image) {
  Image = image;
  update();
}

void TImageView::SetColor(const QColor &color) {
  Color = color;
  update();
}

// Points outside are clamped to the edge, so a drag past the border keeps picking edge colours.
// The rest maps widget to image: in a 308-pixel view of a 256-pixel image, x = 154 reads column
// 154 * 256 / 308 = 128.
QRgb TImageView::PixelAt(QPoint point) const {
  if (Image.isNull())
    return Color.rgb();
  const int x = std::clamp(point.x(), 0, std::max(0, width() - 1));
  const int y = std::clamp(point.y(), 0, std::max(0, height() - 1));
  const int bx = std::min(Image.width() - 1, x * Image.width() / std::max(1, width()));
  const int by = std::min(Image.height() - 1, y * Image.height() / std::max(1, height()));
  return Image.pixel(bx, by);
}

void TImageView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  if (Image.isNull())
    painter.fillRect(rect(), Color);
  else
    painter.drawImage(rect(), Image);
}

void TImageView::mousePressEvent(QMouseEvent *event) {
  if (OnMouseDown)
    OnMouseDown(event);
}

void TImageView::mouseMoveEvent(QMouseEvent *event) {
  if (OnMouseMove)
    OnMouseMove(event);
}

// A release outside the widget does not count, so a press can still be called off by dragging
// away.
void TImageView::mouseReleaseEvent(QMouseEvent *event) {
  if (OnClick && rect().contains(event->position().toPoint()))
    OnClick();
}

TCommonColorDlgForm::TCommonColorDlgForm(QWidget *owner) : QDialog(owner) {
  setObjectName(u"CommonColorDlgForm"_s);
  setWindowTitle(Caption);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setFont(QFont(u"メイリオ"_s, font().pointSize()));
  // The widgets have to exist before the icons are set and the eyedropper gets its button.
  BuildLayout();
  BuildColorNameMenu();
  Spoit->setIcon(ColorEnv::StandardIcon(ColorIcons::Eyedropper));
  AddFavorie->setIcon(ColorEnv::StandardIcon(ColorIcons::AddToSwatch));
  FEyedropper = std::make_unique<TEyedropperDrag>(this, Spoit);
}

TCommonColorDlgForm::~TCommonColorDlgForm() = default;

void TCommonColorDlgForm::BuildLayout() {
  auto *root = new QHBoxLayout(this);
  Panel4 = SilverPanel(this, "Panel4", ViewImage, "ViewImage", QSize(308, 308));
  ViewImage->setToolTip(u"クリックで色取得"_s);
  ViewImage->setCursor(Qt::CrossCursor);
  Panel5 = SilverPanel(this, "Panel5", ScaleImage, "ScaleImage", QSize(28, 308));
  root->addWidget(Panel4, 0, Qt::AlignTop);
  root->addWidget(Panel5, 0, Qt::AlignTop);

  auto *right = new QVBoxLayout;
  root->addLayout(right);
  auto *swatches = new QGridLayout;
  CurrentColor = new TImageView(this);
  CurrentColor->setObjectName(u"CurrentColor"_s);
  CurrentColor->setFixedSize(70, 35);
  InitialColor = new TImageView(this);
  InitialColor->setObjectName(u"InitialColor"_s);
  InitialColor->setFixedSize(70, 35);
  swatches->addWidget(new QLabel(u"新しい色"_s, this), 0, 0);
  swatches->addWidget(CurrentColor, 0, 1);
  swatches->addWidget(new QLabel(u"現在の色"_s, this), 1, 0);
  swatches->addWidget(InitialColor, 1, 1);
  right->addLayout(swatches);

  auto *fields = new QGridLayout;
  const auto addRow = [&](int row, int column, QRadioButton *&radio, const char *radioName,
                          const QString &caption, const QString &hint, int tag, QLineEdit *&field,
                          const char *fieldName) {
    radio = new QRadioButton(caption, this);
    radio->setObjectName(QString::fromLatin1(radioName));
    radio->setToolTip(hint);
    // The tag is the TKind number, which PaletteRedClick and RadioOfKind read back.
    radio->setProperty("tag", tag);
    field = new QLineEdit(u"255"_s, this);
    field->setObjectName(QString::fromLatin1(fieldName));
    field->setFixedWidth(60);
    field->installEventFilter(this);
    fields->addWidget(radio, row, column);
    fields->addWidget(field, row, column + 1);
    connect(radio, &QRadioButton::clicked, this, [this, radio] { PaletteRedClick(radio); });
  };
  addRow(0, 0, PaletteRed, "PaletteRed", u"R"_s, QString(), 0, Rpanel, "Rpanel");
  addRow(1, 0, PaletteGreen, "PaletteGreen", u"G"_s, QString(), 1, Gpanel, "Gpanel");
  addRow(2, 0, PaletteBlue, "PaletteBlue", u"B"_s, QString(), 2, Bpanel, "Bpanel");
  addRow(0, 2, PaletteHue, "PaletteHue", u"H"_s, u"色相"_s, 5, Hpanel, "Hpanel");
  addRow(1, 2, PaletteSaturation, "PaletteSaturation", u"S"_s, u"彩度"_s, 6, Spanel, "Spanel");
  addRow(2, 2, PaletteBrightness, "PaletteBrightness", u"B"_s, u"明度"_s, 7, Vpanel, "Vpanel");
  HexValue = new QLineEdit(u"FFFFFF"_s, this);
  HexValue->setObjectName(u"HexValue"_s);
  // One more than six digits leaves room for a pasted code with its #, which HexValueChange then
  // removes.
  HexValue->setMaxLength(7);
  fields->addWidget(new QLabel(u"#"_s, this), 3, 0, Qt::AlignRight);
  fields->addWidget(HexValue, 3, 1, 1, 3);
  right->addLayout(fields);

  Spoit = new QToolButton(this);
  Spoit->setObjectName(u"Spoit"_s);
  Spoit->setText(u"スポイト"_s);
  Spoit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  Spoit->installEventFilter(this);
  right->addWidget(Spoit);
  ShowSystemDialog = LinkLabel(this, "ShowSystemDialog", u"標準カラーピッカー"_s);
  ShowColorNameMenu = LinkLabel(this, "ShowColorNameMenu", u"カラーネーム"_s);
  DivideClip = LinkLabel(this, "DivideClip", u"クリップボード貼付け"_s);
  CopyCode = LinkLabel(this, "CopyCode", u"カラーをコピー"_s);
  for (QLabel *link : {ShowSystemDialog, ShowColorNameMenu, DivideClip, CopyCode})
    right->addWidget(link);
  right->addStretch();
  auto *buttons = new QHBoxLayout;
  Button1 = new QPushButton(u"&OK"_s, this);
  Button1->setObjectName(u"Button1"_s);
  Button1->setDefault(true);
  AddFavorie = new QPushButton(u"スウォッチに追加"_s, this);
  AddFavorie->setObjectName(u"AddFavorie"_s);
  Button2 = new QPushButton(u"キャンセル"_s, this);
  Button2->setObjectName(u"Button2"_s);
  buttons->addWidget(Button1);
  buttons->addWidget(AddFavorie);
  buttons->addWidget(Button2);
  right->addLayout(buttons);

  // Press and move share a handler, so dragging goes on picking colours.
  ViewImage->OnMouseDown = [this](QMouseEvent *event) { ViewImageMouseDown(event); };
  ViewImage->OnMouseMove = [this](QMouseEvent *event) { ViewImageMouseDown(event); };
  ScaleImage->OnMouseDown = [this](QMouseEvent *event) { ScaleImageMouseDown(event); };
  ScaleImage->OnMouseMove = [this](QMouseEvent *event) { ScaleImageMouseDown(event); };
  CurrentColor->OnClick = [this] { CurrentColorClick(); };
  InitialColor->OnClick = [this] { InitialColorClick(); };
  // Connected after the fields got their starting texts, so building the dialog sets off no
  // ShowColor.
  for (QLineEdit *field : {Rpanel, Gpanel, Bpanel})
    connect(field, &QLineEdit::textChanged, this, [this] { RpanelChange(); });
  for (QLineEdit *field : {Hpanel, Spanel, Vpanel})
    connect(field, &QLineEdit::textChanged, this, [this] { SpanelChange(); });
  connect(HexValue, &QLineEdit::textChanged, this, [this] { HexValueChange(); });
  connect(ShowSystemDialog, &QLabel::linkActivated, this, [this] { SystemDialogClick(); });
  connect(ShowColorNameMenu, &QLabel::linkActivated, this, [this] { ShowColorNameMenuClick(); });
  connect(DivideClip, &QLabel::linkActivated, this, [this] { DivideClipClick(); });
  connect(CopyCode, &QLabel::linkActivated, this, [this] { CopyClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(AddFavorie, &QPushButton::clicked, this, [this] { AddFavoriteClick(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TCommonColorDlgForm::BuildColorNameMenu() {
  ColorNameMenu = new QMenu(this);
  ColorNameMenu->setObjectName(u"ColorNameMenu"_s);
  QStringList names;
  THtmlMethod::GetColorNames(names);
  if (names.isEmpty()) {
    ColorNameMenu->addAction(u"（データが見つかりません）"_s)->setEnabled(false);
    return;
  }
  for (const QString &name : names) {
    QPixmap swatch(12, 12);
    swatch.fill(ToQColor(THtmlMethod::ColorNameToColor(name)));
    ColorNameMenu->addAction(QIcon(swatch), name, this, [this, name] { ColorNameMenuClick(name); });
  }
}

// FShown lets FormShow run on the first show alone; a later show would otherwise put the starting
// colour back over the user's choice.
void TCommonColorDlgForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (FShown)
    return;
  FShown = true;
  FormShow();
}

// The colour goes first: SelectPalette redraws from the current colour and may take a fixed value
// from the fields that ShowInitialColor has filled.
void TCommonColorDlgForm::FormShow() {
  ShowInitialColor(DlgColor);
  SelectPalette(Settings().ReadIniInteger(u"Kestline.ini"_s, u"COLORDIALOG"_s, u"PaletteType"_s, 0));
}

// accept, reject and the window's close button end here, so the palette kind is stored after a
// cancel too.
void TCommonColorDlgForm::done(int result) {
  try {
    Settings().WriteIniInteger(u"Kestline.ini"_s, u"COLORDIALOG"_s, u"PaletteType"_s,
                               Palette.PaletteMode);
  } catch (const TIniError &) {
    // The palette kind is a convenience; the dialog still closes.
  }
  QDialog::done(result);
}

int TCommonColorDlgForm::GetCurrentColor() const {
  const QColor color = CurrentColor->Color;
  return MakeColor(color.red(), color.green(), color.blue());
}

// The fields, swatch and images are derived from color here, cut to 24 bits. Updating must be set
// before the first setText: the change signal would otherwise call RpanelChange or SpanelChange
// with fields half old and half new, and those would call ShowColor again.
void TCommonColorDlgForm::ShowColor(int color, bool redrawScale) {
  Updating = true;
  const int r = Red(color), g = Green(color), b = Blue(color);
  const THsv hsv = RgbToHsv(r, g, b);
  Hpanel->setText(QString::number(int(hsv.H)));
  Spanel->setText(QString::number(int(hsv.S)));
  Vpanel->setText(QString::number(int(hsv.V)));
  Rpanel->setText(QString::number(r));
  Gpanel->setText(QString::number(g));
  Bpanel->setText(QString::number(b));
  HexValue->setText(THtmlMethod::ColorToHex(color).mid(1));
  const int shown = MakeColor(r, g, b);
  CurrentColor->SetColor(ToQColor(shown));
  const int mode = Palette.PaletteMode;
  if (TColorPalette::IsKnownKind(mode)) {
    ViewImage->SetImage(Palette.DrawPalette(shown));
    // The hue and brightness scales do not depend on the colour, so they are drawn on a change of
    // kind and kept afterwards. The RGB scales contain the other two components and have to follow
    // the colour.
    const bool scaleFollows = mode <= TColorPalette::ByBlue || mode == TColorPalette::BySaturation;
    if (scaleFollows || redrawScale)
      ScaleImage->SetImage(Palette.DrawScale(shown));
  }
  Updating = false;
}

QRadioButton *TCommonColorDlgForm::RadioOfKind(int kind) const {
  for (QRadioButton *radio : {PaletteRed, PaletteGreen, PaletteBlue, PaletteHue,
                              PaletteSaturation, PaletteBrightness})
    if (radio->property("tag").toInt() == kind)
      return radio;
  return nullptr;
}

// Takes over a kind from a radio button or the settings. A kind without a button clears both
// images and unchecks the radios. The fixed value is read from the fields only if the kind
// changed, so a second click on the active radio keeps what was picked on the scale.
void TCommonColorDlgForm::SelectPalette(int kind) {
  const bool changed = kind != Palette.PaletteMode;
  if (QRadioButton *radio = RadioOfKind(kind)) {
    radio->setChecked(true);
  } else {
    ViewImage->SetImage(QImage());
    ScaleImage->SetImage(QImage());
    for (QRadioButton *other : {PaletteRed, PaletteGreen, PaletteBlue, PaletteHue,
                                PaletteSaturation, PaletteBrightness}) {
      // Qt refuses to uncheck the checked button of an exclusive group, so exclusiveness is lifted
      // for the moment.
      other->setAutoExclusive(false);
      other->setChecked(false);
      other->setAutoExclusive(true);
    }
  }
  if (changed) {
    if (kind == TColorPalette::ByHue)
      Palette.FixedHue = ColorDialog::FieldNumber(Hpanel);
    else if (kind == TColorPalette::BySaturation)
      Palette.FixedSaturation = ColorDialog::FieldNumber(Spanel);
    else if (kind == TColorPalette::ByBrightness)
      Palette.FixedBrightness = ColorDialog::FieldNumber(Vpanel);
  }
  // Set before ShowColor, which draws by PaletteMode.
  Palette.PaletteMode = kind;
  ShowColor(GetCurrentColor(), changed);
}

void TCommonColorDlgForm::ShowInitialColor(int color) {
  FInitialColor = MakeColor(Red(color), Green(color), Blue(color));
  ShowColor(color, false);
  InitialColor->SetColor(ToQColor(FInitialColor));
}

void TCommonColorDlgForm::Button1Click() {
  DlgColor = GetCurrentColor();
  if (TFavoriteColor *favorites = ColorServices().FavoriteColor)
    favorites->AddToHistory(THtmlMethod::ColorToHex(DlgColor));
  DlgCancelled = false;
  accept();
}

void TCommonColorDlgForm::Button2Click() {
  DlgCancelled = true;
  reject();
}

void TCommonColorDlgForm::PaletteRedClick(QRadioButton *button) {
  SelectPalette(button->property("tag").toInt());
}

// Ignores the changes that ShowColor makes itself. Numbers beyond 255 keep their lowest 8 bits in
// MakeColor, so 300 becomes 44 and the field is rewritten to that; an empty field counts as 0.
void TCommonColorDlgForm::RpanelChange() {
  if (Updating)
    return;
  ShowColor(MakeColor(ColorDialog::FieldNumber(Rpanel), ColorDialog::FieldNumber(Gpanel),
                      ColorDialog::FieldNumber(Bpanel)),
            false);
}

// Hue 120 with saturation and brightness 255 gives pure green. The colour goes through RGB, and
// ShowColor then rewrites the three fields from the result.
void TCommonColorDlgForm::SpanelChange() {
  if (Updating)
    return;
  ShowColor(HsvToColor(float(ColorDialog::FieldNumber(Hpanel)),
                       float(ColorDialog::FieldNumber(Spanel)),
                       float(ColorDialog::FieldNumber(Vpanel))),
            false);
}

// Acts on codes of six characters. Seven with a leading # lose it, and that setText calls this
// method again with six; seven without # keep the first six, with the caret put back where it was
// or at the end. Other lengths wait for more typing, and a negative color means that the code
// could not be read.
void TCommonColorDlgForm::HexValueChange() {
  if (Updating)
    return;
  const QString text = HexValue->text();
  if (text.size() == 6) {
    const int color = THtmlMethod::HexToColor(text);
    if (color >= 0)
      ShowColor(color, false);
  } else if (text.size() == 7 && text.startsWith(u'#')) {
    HexValue->setText(text.mid(1));
  } else if (text.size() == 7) {
    const int caret = HexValue->cursorPosition();
    HexValue->setText(text.left(6));
    HexValue->setCursorPosition(std::min(caret, 6));
  }
}

// setText fires the field's change handler, which shows the new colour; a value that did not
// change is not written.
void TCommonColorDlgForm::StepFieldValue(QLineEdit *field, int key, int maximum) {
  if (key != Qt::Key_Up && key != Qt::Key_Down)
    return;
  const int n = ColorDialog::FieldNumber(field);
  const int stepped = TColorPalette::StepFieldValue(n, key == Qt::Key_Up, maximum);
  if (stepped != n)
    field->setText(QString::number(stepped));
}

// In a move event button() is NoButton, so the held buttons are tested. That lets one method serve
// press and drag.
void TCommonColorDlgForm::ViewImageMouseDown(QMouseEvent *event) {
  if (!(event->buttons() & Qt::LeftButton))
    return;
  ShowColor(FromRgb(ViewImage->PixelAt(event->position().toPoint())), false);
}

// x is fixed at 1, so sideways movement during a drag makes no difference. PickOnScale runs before
// ShowColor and may change the fixed value, which the new plane is then drawn with.
void TCommonColorDlgForm::ScaleImageMouseDown(QMouseEvent *event) {
  if (!(event->buttons() & Qt::LeftButton) || ScaleImage->Image.isNull())
    return;
  const QRgb pixel = ScaleImage->PixelAt(QPoint(1, event->position().toPoint().y()));
  ShowColor(Palette.PickOnScale(GetCurrentColor(), pixel), false);
}

// Shows the typed code if it can be read, otherwise the current colour, which also puts a readable
// code back into the field.
void TCommonColorDlgForm::CurrentColorClick() {
  ShowColor(THtmlMethod::HexToColor(HexValue->text()) < 0 ? GetCurrentColor()
                                                          : THtmlMethod::HexToColor(HexValue->text()),
            false);
}

void TCommonColorDlgForm::InitialColorClick() {
  ShowColor(FInitialColor, false);
}

void TCommonColorDlgForm::SystemDialogClick() {
  QColorDialog dialog(ToQColor(GetCurrentColor()), this);
  dialog.setObjectName(u"ColorDialog"_s);
  if (dialog.exec() != QDialog::Accepted)
    return;
  const QColor chosen = dialog.selectedColor();
  ShowColor(MakeColor(chosen.red(), chosen.green(), chosen.blue()), false);
}

// popup returns at once; the choice arrives in ColorNameMenuClick.
void TCommonColorDlgForm::ShowColorNameMenuClick() {
  ColorNameMenu->popup(mapToGlobal(QPoint(0, 0)));
}

void TCommonColorDlgForm::ColorNameMenuClick(const QString &caption) {
  const int color = THtmlMethod::ColorNameToColor(caption);
  if (color >= 0)
    ShowColor(color, false);
}

// Takes # and six digits with nothing around them: a trailing line break already makes the length
// 8 and is turned down. The check runs in the callback, once the text has been read.
void TCommonColorDlgForm::DivideClipClick() {
  WhenClipboardRead(this, [this](const TClipboardText &read) {
    if (read.Text.size() != 7 || !read.Text.startsWith(u'#'))
      return;
    const int color = THtmlMethod::HexToColor(read.Text);
    if (color >= 0)
      ShowColor(color, false);
  });
}

void TCommonColorDlgForm::CopyClick() {
  QGuiApplication::clipboard()->setText(THtmlMethod::ColorToHex(GetCurrentColor()));
}

void TCommonColorDlgForm::AddFavoriteClick() {
  if (TFavoriteColor *favorites = ColorServices().FavoriteColor)
    favorites->AddColor(GetCurrentColor());
}

// The drag begins if Press accepts the point; EyedropperActive then lets moves and the release
// through.
void TCommonColorDlgForm::SpoitMouseDown(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton)
    return;
  const QPoint point = event->globalPosition().toPoint();
  if (!FEyedropper->Press(point, 10))
    return;
  EyedropperActive = true;
  ShowColor(FEyedropper->Move(point), false);
}

// The title shows the position relative to the button, while the colour is read at the global one.
void TCommonColorDlgForm::SpoitMouseMove(QMouseEvent *event) {
  if (!EyedropperActive)
    return;
  const QPoint local = event->position().toPoint();
  setWindowTitle(Caption + u" - X"_s + QString::number(local.x()) + u"  Y:"_s +
                 QString::number(local.y()));
  ShowColor(FEyedropper->Move(event->globalPosition().toPoint()), false);
}

// Reads the colour one last time at the release point before the drag ends.
void TCommonColorDlgForm::SpoitMouseUp(QMouseEvent *event) {
  if (!EyedropperActive)
    return;
  ShowColor(FEyedropper->Release(event->globalPosition().toPoint()), false);
  EyedropperActive = false;
  setWindowTitle(Caption);
}

// Returning true for the button's press, move and release keeps it from handling them as a click.
// Arrow keys in the fields step the number and are then passed on like other keys, so typing still
// works. The up arrow stops at 355 for hue and at 255 for the other fields.
bool TCommonColorDlgForm::eventFilter(QObject *watched, QEvent *event) {
  if (watched == Spoit) {
    // Cast only what is a mouse event: the button also gets paints, moves, ...
    const auto mouse = [event] { return static_cast<QMouseEvent *>(event); };
    switch (event->type()) {
      case QEvent::MouseButtonPress: SpoitMouseDown(mouse()); return true;
      case QEvent::MouseMove: SpoitMouseMove(mouse()); return true;
      case QEvent::MouseButtonRelease: SpoitMouseUp(mouse()); return true;
      default: break;
    }
  } else if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (watched == Hpanel)
      StepFieldValue(Hpanel, key, 355);
    else if (watched == Rpanel || watched == Gpanel || watched == Bpanel ||
             watched == Spanel || watched == Vpanel)
      StepFieldValue(static_cast<QLineEdit *>(watched), key, 255);
  }
  return QDialog::eventFilter(watched, event);
}

namespace ColorDialog {

// A color of -1 opens the dialog on white. A value with bits above 23 set goes through ColorToArgb
// and FromRgb first, which leaves plain red, green and blue. The outcome is judged by
// DlgCancelled, not by the result of exec.
bool Run(QWidget *owner, int &color) {
  TCommonColorDlgForm dialog(owner);
  if (color == -1)
    color = 0xFFFFFF;
  else if (color & 0xFF000000)
    color = FromRgb(THtmlMethod::ColorToArgb(color, 255));
  dialog.DlgColor = color;
  dialog.exec();
  if (dialog.DlgCancelled)
    return false;
  color = dialog.DlgColor;
  return true;
}

// A picker set in the services replaces this dialog, and its answer is passed on as it is.
bool PickColor(QWidget *owner, int &color) {
  if (ColorServices().PickColor)
    return ColorServices().PickColor(owner, color);
  return Run(owner, color);
}

// Spaces around the number are ignored, and text that is no number, the empty text included,
// counts as 0.
int FieldNumber(const QLineEdit *field) {
  bool ok = false;
  const int value = field->text().trimmed().toInt(&ok);
  return ok ? value : 0;
}

}  // namespace ColorDialog
