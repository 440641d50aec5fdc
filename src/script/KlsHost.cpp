/*
 * Connects the script interpreter to the desktop: folders, opening files, sounds, picture sizes,
 * menus and the colour dialog. TKlsHost carries the behaviour that any host can share and reaches
 * the window through the virtual MainForm. TKlsDefaultHost adds the folders and the shell, and
 * passes clipboard texts on to a callback.
 */
#include "script/KlsHost.h"

#include "markup/HtmlMethod.h"
#include "platform/AppFolders.h"
#include "platform/DetachedProgram.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"
#include "platform/SoundPlayer.h"

#include <QAction>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QUrl>

namespace {

// Red is in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128, blue 255.
QColor ColorOf(int color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

}  // namespace

// The markup library is held by reference, so it has to outlive the host.
TKlsDefaultHost::TKlsDefaultHost(QWidget *mainForm, THtmlMethod &htmlMethod)
    : FMainForm(mainForm), FHtmlMethod(htmlMethod) {}

QString TKlsDefaultHost::ProgramFolder() const { return AppFolders::ProgramFolder(); }

QString TKlsDefaultHost::KlsFolder() const {
  return AppFolders::ResourcesFolder() + QStringLiteral("/kls");
}

// Built on the virtual DataFolder, so a host that overrides that one moves the scripts along with
// it.
QString TKlsDefaultHost::ScriptsFolder() const {
  return DataFolder() + QStringLiteral("/scripts");
}

QString TKlsDefaultHost::DataFolder() const {
  return Settings().DataFolder();
}

// Without a receiver the text is dropped.
void TKlsDefaultHost::AddClipLog(const QString &text) {
  if (OnAddClipLog)
    OnAddClipLog(text);
}

void TKlsDefaultHost::ShellOpen(const QString &path, const QString &program) {
  // An argument list, never a shell command line.
  // The file's address by its name's bytes: a name in bytes that are no
  // UTF-8 would be another name as text.
  if (program.isEmpty())
    QDesktopServices::openUrl(NativePath::ToFileUrl(AppFolders::Absolute(path)));
  else
    DetachedProgram::Start(program, {path});
}

QString TKlsDefaultHost::GetSpecialFolder(int index) const { return AppFolders::SpecialFolder(index); }

void TKlsHost::PlaySystemSound(const QString &alias) {
  SoundPlayer::Current().PlayThemeSound(SoundPlayer::ThemeNamesOfEvent(alias));
}

void TKlsHost::PlaySoundFile(const QString &path) { SoundPlayer::Current().PlayFile(path); }

QSize TKlsHost::PictureSize(const QString &path) const {
  QFile picture;
  const QSize size = NativePath::OpenToRead(picture, path)
                         ? QImageReader(&picture).size()
                         : QSize();
  // Covers a file that cannot be opened as well as one whose size the reader cannot tell.
  return size.isValid() ? size : QSize(12, 12);
}

void TKlsHost::PopupMenu(QMenu *menu, const QPoint &point) {
  // popup returns while the menu is still on screen, so the caller must keep the menu alive after
  // this call.
  menu->popup(point);
}

QAction *TKlsHost::MainCommand(const QString &name) const {
  QWidget *form = MainForm();
  // An empty name is turned away first, because findChild takes a null name as a match for any
  // action.
  return form && !name.isEmpty() ? form->findChild<QAction *>(name) : nullptr;
}

bool TKlsHost::PickColor(const QString &start, QString &result) {
  const int startColor = THtmlMethod::CssToColor(start);
  const QColor initial = startColor < 0 ? QColor(Qt::black) : ColorOf(startColor);
  const QColor chosen = QColorDialog::getColor(initial, MainForm());
  // A cancelled dialog gives an invalid colour, and result stays untouched.
  if (!chosen.isValid())
    return false;
  // Packs the bytes in the order ColorOf reads them: red 255, green 128, blue 0 becomes 0x0080FF.
  result = THtmlMethod::ColorToHex(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
  return true;
}
