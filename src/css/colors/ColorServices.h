#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class QWidget;
class TFavoriteColor;
class TGlobalOutput;
class TMarkupEditor;

// What the colour tools need of the main window. The main window fills it in
// when it makes the favourite colours; tests set the members they need. An
// unset member reads as "not available": no log entry, no icon, no editor,
// scale factor 1, dialogs left where Qt puts them.
struct TColorServices {
  TFavoriteColor *FavoriteColor = nullptr;
  TGlobalOutput *GlobalOutput = nullptr;
  // Owner and placement reference of the dialogs that the engine opens.
  QWidget *MainForm = nullptr;
  std::function<void(QWidget *dialog, QWidget *reference)> PlaceDialog;
  // Images of the main window's standard and small icon lists.
  std::function<QIcon(int index)> StandardIcon;
  std::function<QIcon(int index)> SmallIcon;
  // The main editor, where the swatch window inserts its colours.
  std::function<TMarkupEditor *()> Editor;
  // The colour picker; unset, the colour dialog of this folder is shown.
  std::function<bool(QWidget *owner, int &color)> PickColor;
  double ScaleXFactor = 1.0;
  double ScaleYFactor = 1.0;
};

TColorServices &ColorServices();

namespace ColorEnv {
int ScaleX(double value);
int ScaleY(double value);
void PlaceDialog(QWidget *dialog, QWidget *reference);
void Log(int kind, const QString &output, const QString &target, const QString &result,
         const QString &hint);
QIcon StandardIcon(int index);
QIcon SmallIcon(int index);
}  // namespace ColorEnv

// Icon indexes of the colour tools in the main window's lists.
namespace ColorIcons {
constexpr int Eyedropper = 138;   // standard list
constexpr int AddToSwatch = 139;  // standard list
constexpr int DeleteColor = 150;  // small list
constexpr int OpenColorSet = 151; // small list
}  // namespace ColorIcons
