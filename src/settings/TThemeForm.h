#pragma once

#include "settings/EditorThemes.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPainter;
class QRect;
class QToolBar;
class QToolButton;
class TNotePad;

// The theme under edit; it outlives each showing of the dialog.
ThemeData &EditedTheme();

// The colour-theme editor: one row per themable class of the editor and the
// file bar, with the selected row's colours and styles below; themes are
// created, opened, renamed, saved and applied from the tool bar.
class TThemeForm : public QDialog {
  Q_OBJECT

public:
  TThemeForm(TEditorThemes &themes, TNotePad *memo, QWidget *owner = nullptr);
  ~TThemeForm() override;

  // Opens the colour dialog on a colour; false when the user cancelled.
  std::function<bool(TColor &color)> PickColor;
  // Chooses a theme file to open or a name to save under; empty: cancelled.
  std::function<QString(const QString &folder)> ChooseOpenFile;
  std::function<QString(const QString &folder, const QString &name)> ChooseSaveFile;
  // Images of the main window's icon lists.
  std::function<QIcon(int index)> StandardIcon;
  std::function<QIcon(int index)> SmallIcon;

  // Controls, named as the handlers refer to them.
  QFrame *Panel2;
  QLabel *Label7;
  QLabel *ProfileName;
  QToolBar *ToolBar;
  QAction *SaveProfileBtn;
  QAction *CreateNewProfileBtn;
  QAction *OpenProfileBtn;
  QAction *SaveProfileAs;
  QToolButton *ThemeButton;
  QMenu *ThemeMenu;
  QListWidget *ColorList;
  QFrame *Panel3;
  QLabel *TitlePanel;
  QLabel *FontLabel;
  QFrame *FontColor;
  QLabel *FontColorPrev;
  QLabel *BackLabel;
  QFrame *BackColor;
  QLabel *BackColorPrev;
  QLabel *Exchange;
  QCheckBox *FontTransparent;
  QCheckBox *BackTransparent;
  QCheckBox *IsBold;
  QCheckBox *IsItalic;
  QCheckBox *IsUnderline;
  QPushButton *Button2;

  void FormShow();
  void SaveProfileBtnClick();
  void CreateNewProfileBtnClick();
  void OpenProfileBtnClick();
  void SaveProfileAsClick();
  void ThemeMenuPopup();
  void ThemeMenuItemClick(const QString &caption);
  void ColorListClick();
  void ColorListDrawItem(QPainter &canvas, int index, const QRect &rect, bool selected) const;
  void FontColorPrevClick();
  void BackColorPrevClick();
  void ExchangeClick();
  void FontTransparentClick();
  void BackTransparentClick();
  void IsItalicClick();
  void Button2Click();

  bool IsModified() const { return Modified; }
  void LoadThemeFile(const QString &name, int mode);
  // The row texts of the list, as the dialog keys its rows.
  static QStringList RowTexts();

  TColor GetItemFontColor(const QString &rowText) const;
  void SetItemFontColor(const QString &rowText, TColor color);
  TColor GetItemBackColor(const QString &rowText) const;
  void SetItemBackColor(const QString &rowText, TColor color);
  TFontStyles GetItemStyle(const QString &rowText) const;
  void SetItemStyle(const QString &rowText, TFontStyles style);

  static bool HasFontColor(const QString &rowText);
  static bool CanFontTransparent(const QString &rowText);
  static bool HasBackColor(const QString &rowText);
  static bool CanBackTransparent(const QString &rowText);
  static bool CanBold(const QString &rowText);
  static bool CanItalic(const QString &rowText);
  static bool CanUnderline(const QString &rowText);
  static bool IsTabItem(const QString &rowText);
  static bool IsTabBodyItem(const QString &rowText);
  static bool IsTabBorderItem(const QString &rowText);
  void GetTabColors(const QString &rowText, TColor &fColor, TColor &bColor) const;

protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  bool QuerySaveTheme();
  void SetModified(bool value);
  void SaveThemeAs(const QString &name);
  void ShowSelectedItem();
  void DrawUnsetSwatch(QLabel *image);
  void DrawBaseColorSwatch(QLabel *image);
  void ShowSwatch(QLabel *image, TColor color);
  QString SelectedRowText() const;
  void ChangeSelected(const std::function<void(const QString &rowText)> &change);
  void BuildControls();

  TEditorThemes &FThemes;
  TNotePad *FMemo;
  bool Modified = false;
  bool Updating = false;
};
