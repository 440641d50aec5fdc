/*
 * Builds three entry dialogs in code and decides when each may be confirmed. The constructors
 * create, name and lay out the widgets, then connect their signals through lambdas to plain
 * methods. In the root folder and device dialogs, edits feed back through textChanged into
 * dependent state: whether OK is enabled, and the preview address. Confirming sets Accepted before
 * accept(), while cancelling goes through reject() and leaves Accepted as it was. The entered
 * values stay in the widgets, and nothing here writes them to the settings.
 */
#include "preview/TRegistForms.h"

#include "panels/FileDialogs.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Returns the widget with its own type, so creating, naming and assigning it fit in one
// expression.
template <typename T>
T *Named(T *widget, const char *name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// Fills columns 0 and 1 of the row, which leaves column 2 free for a browse button. The buddy link
// makes the caption's & shortcut move the focus to the edit.
QLineEdit *LabelledEdit(QGridLayout *grid, int row, const QString &label, const char *name, QWidget *parent) {
  auto *edit = Named(new QLineEdit(parent), name);
  auto *caption = new QLabel(label, parent);
  caption->setBuddy(edit);
  grid->addWidget(caption, row, 0);
  grid->addWidget(edit, row, 1);
  return edit;
}

// The leading stretch pushes both buttons to the right. The row has no parent until the caller
// passes it to addLayout, which takes ownership.
QHBoxLayout *ButtonRow(QPushButton *ok, QPushButton *cancel) {
  auto *row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

}  // namespace

TRegistAppForm::TRegistAppForm(QWidget *owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("アプリの登録"));
  resize(517, 288);
  auto *layout = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  Location = LabelledEdit(grid, 0, QStringLiteral("アプリの場所(&L):"), "Location", this);
  Button1 = Named(new QPushButton(QStringLiteral("参照"), this), "Button1");
  grid->addWidget(Button1, 0, 2);
  Options = LabelledEdit(grid, 1, QStringLiteral("起動オプション(&O):"), "Options", this);
  Options->setText(QStringLiteral("%f"));
  layout->addLayout(grid);
  auto *variables = new QGroupBox(QStringLiteral("利用可能な変数"), this);
  auto *text = new QLabel(QStringLiteral("%f  編集中のファイルのフルパス\n"
                                         "%p 編集中のファイルが保存されているフォルダパス\n"
                                         "%d ファイルセレクターが表示中のフォルダのフルパス"),
                          variables);
  // Lets the user copy a variable from the help text into the options.
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  (new QVBoxLayout(variables))->addWidget(text);
  layout->addWidget(variables, 1);
  Button2 = Named(new QPushButton(QStringLiteral("&OK"), this), "Button2");
  Button2->setDefault(true);
  Button3 = Named(new QPushButton(QStringLiteral("キャンセル"), this), "Button3");
  layout->addLayout(ButtonRow(Button2, Button3));
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

// Reopens the picker at the current file when Location names an existing one, otherwise at
// ProgramFolder. Location changes only when Execute returns true.
void TRegistAppForm::Button1Click() {
  TFileDialogRequest dialog;
  dialog.Filters = {QStringLiteral("ヘルプ(*.hlp *.chm *.htm *.html *.shtm *.shtml *.txt)"),
                    QStringLiteral("実行ファイル(*.exe)"), QStringLiteral("全てのファイル(*)")};
  dialog.FilterIndex = 2;
  dialog.Folder = ProgramFolder;
  const QFileInfo current(Location->text());
  if (!Location->text().isEmpty() && NativePath::Stat(Location->text()).IsFile) {
    dialog.Folder = current.absolutePath();
    dialog.FileName = current.fileName();
  }
  if (FileDialogs::Execute(this, dialog))
    Location->setText(dialog.Chosen);
}

// Empty options are allowed, but only after the user answers Yes. With another answer the method
// returns early, so the dialog stays open and Accepted is untouched.
void TRegistAppForm::Button2Click() {
  if (Options->text().isEmpty() &&
      MessageBox(this,
                 QStringLiteral("起動オプションが空欄ですが、よろしいですか？\r\n\r\n"
                                "起動オプションを空欄にするとアプリケーションを通常起動します。\r\n"
                                "ファイル等を渡して起動する場合は起動オプションに %f 等を設定して下さい。"),
                 QStringLiteral("KEST LINE"), MB_YESNO | MB_ICONINFORMATION) != IDYES)
    return;
  Accepted = true;
  accept();
}

void TRegistAppForm::Button3Click() { reject(); }

TRootFolderRegistForm::TRootFolderRegistForm(QWidget *owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("ルートフォルダーの設定"));
  resize(600, 328);
  auto *layout = new QVBoxLayout(this);
  auto *top = new QGridLayout;
  RootFolder = LabelledEdit(top, 0, QStringLiteral("登録フォルダー(&R):"), "RootFolder", this);
  Button1 = Named(new QPushButton(QStringLiteral("参照"), this), "Button1");
  top->addWidget(Button1, 0, 2);
  layout->addLayout(top);
  auto *group = new QGroupBox(QStringLiteral("ローカルサーバープレビューの設定"), this);
  auto *grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QStringLiteral("ローカルサーバープレビューが有効の時、本登録フォルダー配下のファイルは、"), group),
                  0, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("下記のプレビューパスに従ってプレビューが実行されます。"), group), 1, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("プレビューパス:"), group), 2, 0);
  // Provisional text: SubDomainChange replaces it at the latest when the dialog is shown.
  UrlPreview = Named(new QLabel(QStringLiteral("http://localhost"), group), "UrlPreview");
  grid->addWidget(UrlPreview, 2, 1);
  SubDomain = LabelledEdit(grid, 3, QStringLiteral("サブドメイン(&S):"), "SubDomain", group);
  UserDir = LabelledEdit(grid, 4, QStringLiteral("ユーザーディレクトリ(&U):"), "UserDir", group);
  layout->addWidget(group, 1);
  OkButton = Named(new QPushButton(QStringLiteral("&OK"), this), "OkButton");
  OkButton->setDefault(true);
  CancelButton = Named(new QPushButton(QStringLiteral("キャンセル"), this), "CancelButton");
  layout->addLayout(ButtonRow(OkButton, CancelButton));
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
  // textChanged also fires for setText from code, so values filled in by the caller update the
  // button and the preview just as typing does.
  connect(RootFolder, &QLineEdit::textChanged, this, [this] { RootFolderChange(); });
  connect(SubDomain, &QLineEdit::textChanged, this, [this] { SubDomainChange(); });
  connect(UserDir, &QLineEdit::textChanged, this, [this] { SubDomainChange(); });
  // A new button starts enabled and the empty edit has sent no signal yet, so the first state must
  // be set by hand.
  RootFolderChange();
}

void TRootFolderRegistForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  FormShow();
}

// Rebuilding at each show picks up a server address that changed in the settings since the dialog
// was built.
void TRootFolderRegistForm::FormShow() { SubDomainChange(); }

void TRootFolderRegistForm::RootFolderChange() { OkButton->setEnabled(!RootFolder->text().isEmpty()); }

void TRootFolderRegistForm::SubDomainChange() {
  QString url = QStringLiteral("http://");
  if (!SubDomain->text().isEmpty())
    url += SubDomain->text() + u'.';
  url += Settings().ReadIniString(QStringLiteral("Kestline.ini"), QStringLiteral("BROWSER"),
                                  QStringLiteral("LocalServerAddress"), QStringLiteral("localhost"));
  url += u'/';
  if (!UserDir->text().isEmpty())
    url += UserDir->text() + u'/';
  UrlPreview->setText(url + QStringLiteral("[編集中のファイル]"));
}

void TRootFolderRegistForm::Button1Click() {
  QString folder;
  // Calling an empty std::function throws, so it is tested first. A cancelled choice keeps the
  // text already entered.
  if (BrowseForFolder && BrowseForFolder(this, folder))
    RootFolder->setText(folder);
}

void TRootFolderRegistForm::OkButtonClick() {
  Accepted = true;
  accept();
}

void TRootFolderRegistForm::CancelButtonClick() { reject(); }

namespace {

// Button order and the kinds and texts they stand for.
struct TTypeButton {
  const char *Caption;
  const char *TypeText;
};
// The index here is also the button's id in DeviceTypeButtons. The constructor's loop,
// SetDeviceType and GetDeviceTypeText rely on this order and on there being four entries, so
// change them together.
constexpr TTypeButton TypeButtons[] = {
    {"PC", "PC"}, {"スマホ", "SMARTPHONE"}, {"タブレット", "TABLET"}, {"その他", "UNKNOWN"}};

// A number edit counts when empty or when it reads as a 32-bit integer other
// than the placeholder -99999.
bool IsSizeText(const QString &text) {
  if (text.isEmpty())
    return true;
  bool ok = false;
  // toInt also fails on overflow: "360" and " 360 " pass, while "12px" and "9999999999" do not.
  const int value = text.trimmed().toInt(&ok);
  return ok && value != -99999;
}

}  // namespace

TUserAgentRegistForm::TUserAgentRegistForm(QWidget *owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("デバイスの登録"));
  resize(574, 346);
  auto *layout = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  Alies = LabelledEdit(grid, 0, QStringLiteral("名称(&N):"), "Alies", this);
  Alies->setPlaceholderText(QStringLiteral("デバイスの名称"));
  layout->addLayout(grid);
  DeviceType = Named(new QGroupBox(QStringLiteral("種類"), this), "DeviceType");
  auto *types = new QHBoxLayout(DeviceType);
  DeviceTypeButtons = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    auto *button = new QRadioButton(QString::fromUtf8(TypeButtons[i].Caption), DeviceType);
    // Explicit ids are needed: QButtonGroup would otherwise hand out negative ones, and
    // UpdateOkButton takes a negative checkedId as no choice.
    DeviceTypeButtons->addButton(button, i);
    types->addWidget(button);
  }
  layout->addWidget(DeviceType);
  auto *agentLabel = new QLabel(QStringLiteral("ユーザーエージェント(&U):"), this);
  UserAgentString = Named(new QPlainTextEdit(this), "UserAgentString");
  UserAgentString->setTabChangesFocus(true);
  UserAgentString->setInputMethodHints(Qt::ImhPreferLatin);
  UserAgentString->installEventFilter(this);
  agentLabel->setBuddy(UserAgentString);
  layout->addWidget(agentLabel);
  layout->addWidget(UserAgentString, 1);
  auto *sizes = new QGridLayout;
  DeviceWidth = LabelledEdit(sizes, 0, QStringLiteral("端末の横幅(&W):"), "DeviceWidth", this);
  DeviceWidth->setPlaceholderText(QStringLiteral("数値"));
  // Restricts typing to digits, but not their number, and setText bypasses validators, so
  // UpdateOkButton still checks the value.
  DeviceWidth->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), DeviceWidth));
  DeviceHeight = LabelledEdit(sizes, 1, QStringLiteral("端末の高さ(&H):"), "DeviceHeight", this);
  DeviceHeight->setPlaceholderText(QStringLiteral("数値"));
  layout->addLayout(sizes);
  Ok = Named(new QPushButton(QStringLiteral("OK"), this), "Ok");
  Ok->setDefault(true);
  Button2 = Named(new QPushButton(QStringLiteral("キャンセル"), this), "Button2");
  layout->addLayout(ButtonRow(Ok, Button2));
  connect(Ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Alies, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
  // idClicked reports user clicks only, which is why SetDeviceType calls UpdateOkButton itself
  // after setChecked.
  connect(DeviceTypeButtons, &QButtonGroup::idClicked, this, [this] { UpdateOkButton(); });
  connect(UserAgentString, &QPlainTextEdit::textChanged, this, [this] {
    // One paragraph: a pasted line break does not stay.
    const QString text = UserAgentString->toPlainText();
    if (text.contains(u'\n')) {
      QString joined = text;
      joined.replace(u'\n', u' ');
      // Emits textChanged again from inside this handler. The nested run finds no line break, so
      // it ends there: "a\nb" becomes "a b". setPlainText also puts the cursor at the start, hence
      // the move to the end.
      UserAgentString->setPlainText(joined);
      UserAgentString->moveCursor(QTextCursor::End);
    }
    UpdateOkButton();
  });
  UpdateOkButton();
}

void TUserAgentRegistForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  UpdateOkButton();
}

// Enter in the one-paragraph user agent reaches the default button.
bool TUserAgentRegistForm::eventFilter(QObject *watched, QEvent *event) {
  if (watched == UserAgentString && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (Ok->isEnabled())
        Ok->click();
      // The key is consumed even while OK is disabled, otherwise the edit would insert a line
      // break.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TUserAgentRegistForm::SetDeviceType(int kind) {
  // Tablet and smartphone swap places between kind and button: kind 1 gives button 2 (TABLET),
  // kind 2 gives button 1 (SMARTPHONE). Kinds other than 0, 1 and 2 give button 3 (UNKNOWN).
  const int button = kind == 0 ? 0 : kind == 2 ? 1 : kind == 1 ? 2 : 3;
  DeviceTypeButtons->button(button)->setChecked(true);
  UpdateOkButton();
}

QString TUserAgentRegistForm::GetDeviceTypeText() const {
  // checkedId is -1 while no button is chosen, which also yields UNKNOWN.
  const int id = DeviceTypeButtons->checkedId();
  return id >= 0 && id < 4 ? QString::fromLatin1(TypeButtons[id].TypeText) : QStringLiteral("UNKNOWN");
}

// Name, user agent and type are required, while the two sizes may stay empty. Code that changes a
// condition without a connected signal must call this itself.
void TUserAgentRegistForm::UpdateOkButton() {
  Ok->setEnabled(!Alies->text().isEmpty() && !UserAgentString->toPlainText().isEmpty() &&
                 DeviceTypeButtons->checkedId() >= 0 && IsSizeText(DeviceWidth->text()) &&
                 IsSizeText(DeviceHeight->text()));
}

// Does no checking of its own: it relies on UpdateOkButton keeping Ok disabled, since a disabled
// button sends no clicked signal.
void TUserAgentRegistForm::OkClick() {
  Accepted = true;
  accept();
}

void TUserAgentRegistForm::Button2Click() { reject(); }
