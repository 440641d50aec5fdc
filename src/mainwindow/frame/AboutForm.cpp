/*
 * Builds a frameless 500 by 400 window from labels placed at fixed positions over a picture. The
 * constructor only makes the widgets; each show runs FormShow, which reads texts and state from
 * the global main window, and then centres the window over its parent. A click, Escape, the button
 * and loss of activation all end in close(), which also deletes the object, so it has to be made
 * with new and no pointer to it may be used after closing.
 */
#include "mainwindow/frame/AboutForm.h"

#include "documents/TAppInfo.h"
#include "mainwindow/frame/SplashForm.h"
#include "mainwindow/frame/TKestline.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// The transparent background lets the picture show through. A plain-text QLabel ignores mouse
// presses, so a click on it reaches the form and closes it.
QLabel *Label(QWidget *parent, const char *name, const QRect &geometry, bool bold) {
  auto *label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  QFont font(QStringLiteral("メイリオ"), 9);
  font.setBold(bold);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: #ECECEC; background: transparent;"));
  return label;
}

}  // namespace

TAboutForm::TAboutForm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("TAboutForm"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(500, 400);
  setStyleSheet(QStringLiteral("TAboutForm { background: black; }"));
  // Made first, so the labels and the button made later lie above it. rect() is already 500 by 400
  // here because the size was fixed before.
  Image1 = Label(this, "Image1", rect(), false);
  Image1->setPixmap(ProductPicture(size()));
  Image1->setScaledContents(true);
  Image1->setToolTip(QStringLiteral("クリックで閉じる"));
  SnVersion = Label(this, "SnVersion", QRect(24, 250, 200, 20), true);
  ExtraVersion = Label(this, "ExtraVersion", QRect(230, 250, 200, 20), true);
  CurrentVersionStatus = Label(this, "CurrentVersionStatus", QRect(24, 276, 452, 20), true);
  Label6 = Label(this, "Label6", QRect(24, 302, 452, 20), false);
  Label6->setText(QStringLiteral("Kestlineをご利用頂き、有難うございます。"));
  OtherInfo = Label(this, "OtherInfo", QRect(24, 328, 300, 20), false);
  UpdateNowButton = new QPushButton(QStringLiteral("今すぐ更新"), this);
  UpdateNowButton->setObjectName(QStringLiteral("UpdateNowButton"));
  UpdateNowButton->setGeometry(391, 322, 85, 32);
  connect(UpdateNowButton, &QPushButton::clicked, this, &TAboutForm::UpdateNowButtonClick);
}

QString TAboutForm::StatusText(int updateState) {
  switch (updateState) {
    case 0: return QStringLiteral("Kestline は最新バージョンです。");
    case 1: return QStringLiteral("新しいバージョンが公開されています。");
    default: return QStringLiteral("ネットワーク機能がオフのため、最新バージョンを確認できません。");
  }
}

// Fifteen significant digits hide binary rounding noise, and 'g' drops trailing zeros: 125.0 gives
// "125", 112.5 gives "112.5".
QString TAboutForm::DpiText(double scaledHundred) {
  return QStringLiteral("DPI ") + QString::number(scaledHundred, 'g', 15) +
         QStringLiteral("% Detected.");
}

void TAboutForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  FormShow();
  if (parentWidget())
    move(parentWidget()->geometry().center() - rect().center());
}

void TAboutForm::FormShow() {
  const bool known = Kestline && Kestline->AppInfo;
  SnVersion->setText(known ? Kestline->AppInfo->VersionText : QString());
  ExtraVersion->setText(known ? Kestline->AppInfo->ExtraVersion : QString());
  // Without a main window the state is -1, which StatusText answers with its default text. Scaling
  // 100 yields the percentage itself: 125 for a factor of 1.25.
  const int state = Kestline ? Kestline->UpdateState : -1;
  OtherInfo->setText(DpiText(Kestline ? Kestline->ScaleX(100) : 100));
  CurrentVersionStatus->setText(StatusText(state));
  // Without a home page to go to, the button would only close the window.
  UpdateNowButton->setVisible(state != 0 && Kestline && !Kestline->HomepageAddress().isEmpty());
}

void TAboutForm::UpdateNowButtonClick() {
  if (Kestline)
    Kestline->OpenHomepageClick();
  close();
}

void TAboutForm::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TAboutForm::mousePressEvent(QMouseEvent *event) {
  // The picture fills the window: a click anywhere outside the button closes.
  QDialog::mousePressEvent(event);
  close();
}

// The event comes both on gaining and on losing activation; only the loss closes. The isVisible()
// test keeps the hide that closing causes from closing a second time.
void TAboutForm::changeEvent(QEvent *event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
    close();
}
