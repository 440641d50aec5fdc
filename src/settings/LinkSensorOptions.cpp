/*
 * Reads and writes the link check's switches as a list of flags driven by one table. A flag has no
 * name of its own in that list: its position is the table row it belongs to, so Load, Store and
 * the callers all depend on the same order.
 */
#include "settings/LinkSensorOptions.h"

#include "settings/OptionIni.h"

using namespace Qt::StringLiterals;

namespace LinkSensorOptions {

namespace {

const QString Section = u"LINKSENSOR"_s;

}  // namespace

// BACKGROUND and DYNSRC show other defaults than the link check's own until
// the switches are first stored.
const QList<TSwitch> &Switches() {
  // Row 0 is SRC, stored under "TagSrc". Moving a row changes what a position means to callers,
  // but not the stored settings, which are found by key. Rows that are not results carry -1 as
  // their icon.
  static const QList<TSwitch> switches = {
      {HtmlAttributes, "SRC", "TagSrc", true, -1},
      {HtmlAttributes, "DYNSRC", "TagDynsrc", false, -1},
      {HtmlAttributes, "BACKGROUND", "TagBackGround", true, -1},
      {HtmlAttributes, "HREF", "TagHref", true, -1},
      {HtmlAttributes, "ACTION", "TagAction", true, -1},
      {CssProperties, "background-image", "CssBackGroundImage", false, -1},
      {CssProperties, "list-style-image", "CssListStyleImage", false, -1},
      {CssProperties, "cursor", "CssCursor", false, -1},
      {CssProperties, "content", "CssContent", false, -1},
      {CssProperties, "behavior", "CssBehavior", false, -1},
      {CssProperties, "cue-after", "CssCueAfter", false, -1},
      {CssProperties, "cue-before", "CssCueBefore", false, -1},
      {CssProperties, "play-during", "CssPlayDuring", false, -1},
      {Results, "正常／正常(Anchor)／正常(#)／正常(要確認)", "VisibleNormal", true, 14},
      {Results, "ファイルが存在しません", "VisibleNoFile", true, 15},
      {Results, "アンカーが存在しません", "VisibleNoAnchor", true, 18},
      {Results, "このパスは検査不可", "VisibleCantCheck", true, 22},
      {Results, "URL", "VisibleUrl", true, 17},
      {Results, "e-mail", "VisibleMail", true, 16},
      {Results, "JavaScript", "VisibleJavaScript", true, 21},
      {Results, "リンク未記述", "VisibleEmpty", true, 40},
  };
  return switches;
}

QList<bool> Load(const QString &iniName) {
  const OptionIni::TReader ini(iniName);
  QList<bool> values;
  for (const TSwitch &option : Switches())
    values.append(ini.Flag(Section, QString::fromLatin1(option.Key), option.Default));
  // The result has one flag for each table row, whether or not its key was stored.
  return values;
}

void Store(const QList<bool> &values, const QString &iniName) {
  const OptionIni::TWriter ini(iniName);
  const QList<TSwitch> &switches = Switches();
  // Both lengths limit the loop: a list of three flags writes the first three keys and leaves the
  // others as stored, and surplus flags are ignored.
  for (qsizetype i = 0; i < switches.size() && i < values.size(); ++i)
    ini.Flag(Section, QString::fromLatin1(switches[i].Key), values[i]);
}

}  // namespace LinkSensorOptions
