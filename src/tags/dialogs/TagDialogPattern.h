#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QToolButton;
class TMarkupEditor;

// The colour and file choosers of the tag dialogs; the rest of what they need
// of the program comes from TagEnvironment(). Tests replace single members; a
// member left empty disables the "参照" button that would call it.
struct TTagDialogServices {
  // Puts "未指定" and the favourite colours into a colour combo, first entry
  // selected.
  std::function<void(QComboBox *combo)> FillColorCombo;
  // Lets the user pick a colour for the combo; a picked colour becomes entry 1
  // and is selected.
  std::function<void(QComboBox *combo)> ChooseComboColor;
  // The name of the index file that the file selector shows in its current
  // folder, "" when it shows none.
  std::function<QString()> IndexFileName;
  // An open-file dialog: returns the chosen file or an empty text.
  std::function<QString(QWidget *owner, const QString &title, const QString &folder,
                        const QString &filter)>
      ChooseFile;
};

// The defaults fill colour combos with "未指定" alone, pick colours with the
// platform's colour dialog and files with the platform's open dialog.
TTagDialogServices &TagDialogServices();

// Asks for a file starting in the current folder, or in the folder of
// `presetPath` (relative to the document) when that folder exists; returns the
// chosen file made relative to the active document, or an empty text.
QString ChooseRelativeFile(QWidget *owner, const QString &filter, const QString &presetPath,
                           QString *fullPath = nullptr);

// Filters of the dialogs' open-file boxes, in the "text (patterns)" form.
extern const QString RelatedFileFilter;
extern const QString PictureFileFilter;

// Builds one start tag: "<NAME", then ` NAME="value"` per attribute, bare
// words for booleans, the style attribute, ">". Values are written exactly as
// given.
class TTagBuilder {
 public:
  explicit TTagBuilder(const QString &element);
  // Left out when the value is empty.
  TTagBuilder &Attr(const QString &name, const QString &value);
  TTagBuilder &AttrAlways(const QString &name, const QString &value);
  TTagBuilder &Flag(const QString &name, bool on);
  // The style attribute (STYLE, CLASS or ID) when the value is not empty.
  TTagBuilder &Style(const QString &kind, const QString &value);
  QString Close() const;

 private:
  QString FText;
};

// The text of a fixed-list entry, or empty while the first entry ("未指定")
// is chosen.
QString ChosenEntry(const QComboBox *combo);

// The common part of the tag dialogs: the result members, OK and Cancel, the
// style row with its picker, placement beside the owner and Escape. A member
// builds its controls in its constructor, calls FinishLayout, and supplies
// BuildTagText; OK stores that text in TagText and closes.
class TTagDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TTagDialog(QWidget *owner, const QString &caption, const QString &element);

  QString StyleKind = QStringLiteral("STYLE");
  QString StyleValue;
  QString TagText;

  // The tag that OK would write with the controls as they stand.
  virtual QString BuildTagText() const = 0;

  QPushButton *Button1 = nullptr;
  QPushButton *Button2 = nullptr;
  QLabel *StyleLabel = nullptr;
  QLineEdit *Style = nullptr;
  QToolButton *StyleButton = nullptr;
  QLabel *StyleType = nullptr;

  virtual void FormShow();
  void FormKeyDown(QKeyEvent *event);
  virtual void Button1Click();
  void Button2Click();
  void StyleChange(const QString &text);
  void StylePickerClick();
  // The element name the style picker offers its classes and ids for.
  virtual QString StyleElementName() const { return FElement; }

 protected:
  // Adds the style row ("スタイルシート(&S):", Style, the "作成" button named
  // `buttonName`, StyleType) as the next rows of `grid`.
  void AddStyleRow(QGridLayout *grid, const QString &buttonName, bool bindChange = true);
  // Adds the OK and Cancel buttons under `content` and sets the dialog's layout.
  void FinishLayout(QLayout *content);
  // Adds a label and a field as the next row of `grid`.
  static void AddRow(QGridLayout *grid, const QString &label, QWidget *field,
                     QWidget *extra = nullptr);
  // A group box titled `title`, added to `layout`, with a grid inside.
  static QGridLayout *NewGroup(QWidget *parent, QBoxLayout *layout, const QString &title);
  static QLineEdit *NewEdit(QWidget *parent, const QString &name, const QString &hint);
  static QCheckBox *NewCheck(QWidget *parent, const QString &name, const QString &caption,
                             const QString &hint = QString());
  static QComboBox *NewList(QWidget *parent, const QString &name, const QStringList &items,
                            bool editable = false);
  // A colour combo and its "参照" button, filled on show.
  QComboBox *NewColorCombo(QGridLayout *grid, const QString &label, const QString &name,
                           const QString &buttonName);
  // A "参照" button that asks for a file and writes the path relative to the
  // document into `field`.
  QToolButton *NewFileButton(const QString &name, QLineEdit *field, const QString &filter);

  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void PutButtonsLastInTabOrder();

  QString FElement;
  bool FShown = false;
  std::vector<QComboBox *> FColorCombos;
};
