#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QTreeWidget;
class QWidget;
class THtmlMethod;
class TMarkupEditor;

// What the builders and value dialogs need of the main window and of tools
// that live in other subsystems. The main window fills it in when it starts;
// tests set the members they need. A CSS tool left unset disables the control
// that would open it.
struct TTagEnvironment {
  // The full path of the active document, empty when it is untitled.
  std::function<QString()> ActiveFileName;
  // The file selector's current folder; open dialogs start there.
  std::function<QString()> CurrentFolder;
  // The main editor, or null while there is none.
  std::function<TMarkupEditor *()> Editor;
  // Places a dialog before it is shown (beside its anchor's top-left corner).
  std::function<void(QWidget *dialog, QWidget *anchor)> PlaceDialog;
  // The markup library of the main window (tag case, re-indenting).
  std::function<THtmlMethod *()> HtmlMethod;

  // The style picker: fills value and kind ("STYLE", "CLASS", "ID"), false
  // when the user cancelled.
  std::function<bool(QWidget *owner, QString &value, QString &kind, const QString &element)>
      OpenStyleApplyDialog;
  // The style-sheet builder: the declarations built, empty when cancelled.
  std::function<QString(QWidget *owner)> BuildStyleSheet;
  // Fills a class-chooser tree with the selectors of a document and of the
  // style sheets it links (kind 0 ID, 1 CLASS, 2 both).
  std::function<void(QTreeWidget *tree, const QString &path, int kind, const QString &element)>
      FillClassDialogTree;
  // Installed font families for the font dialog.
  std::function<QStringList()> ListFonts;
};

TTagEnvironment &TagEnvironment();

// Shortcuts over the environment with safe answers when a member is unset.
namespace TagEnv {
QString ActiveFileName();
// The folder of the active document, empty for an untitled one.
QString DocumentFolder();
QString CurrentFolder();
TMarkupEditor *Editor();
THtmlMethod &HtmlMethod();
void PlaceDialog(QWidget *dialog, QWidget *anchor);
// The configured tag case applied to one tag text (not a fragment).
QString FormatTag(const QString &text);
}  // namespace TagEnv

// The message-box caption of the main window and its dialogs.
inline const QString KestCaption = QStringLiteral("KEST LINE");
