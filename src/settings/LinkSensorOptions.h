#pragma once

#include <QList>
#include <QString>

// The switches of the link check: which HTML attributes and CSS properties
// it examines and which kinds of result it lists ([LINKSENSOR] in
// Kestline.ini, 1 = on).
namespace LinkSensorOptions {

enum TList { HtmlAttributes, CssProperties, Results };

struct TSwitch {
  TList List;
  const char *Text;  // the item's text in its list
  const char *Key;
  bool Default;  // shown when the key is missing
  int Icon;      // results only: the picture of the main window's small icon list
};

// In list order; the lists show their items in this order.
const QList<TSwitch> &Switches();

// One flag per switch, in the order of Switches().
QList<bool> Load(const QString &iniName = QStringLiteral("Kestline.ini"));
// Throws TIniError when the settings file cannot be written.
void Store(const QList<bool> &values, const QString &iniName = QStringLiteral("Kestline.ini"));

}  // namespace LinkSensorOptions
