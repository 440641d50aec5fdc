/*
 * Gives scripts their view of an event and of the caret, and runs the code that answers an event.
 * FireEvent and ScanText store the event data in Event first and then enter RunTopLevel, where
 * SetEventVariables turns that data into $ variables before any handler code runs. FireEvent goes
 * on to run an event block from a script file, while ScanText expands the scripts embedded in a
 * text. The caret methods search the editor's text for the tag or brace pair around the caret and
 * publish it through ExecuteAssignment, as the event variables are.
 */
#include "editor/view/NotePadView.h"
#include "markup/KlParser.h"
#include "script/KlsHost.h"
#include "script/KlsScript.h"

#include <QFileInfo>

#include <array>

namespace {

// An unlisted kind gives an empty name, which FireEvent tests for and reports as code 1. The
// onScan event has no case here because ScanText writes its name itself.
QString EventName(int kind) {
  switch (kind) {
    case ekShow:
      return QStringLiteral("onShow");
    case ekMouseDown:
      return QStringLiteral("onMouseDown");
    case ekClick:
      return QStringLiteral("onClick");
    default:
      return QString();
  }
}

QString ButtonName(int button) {
  switch (button) {
    case mbLeft:
      return QStringLiteral("mbLeft");
    case mbRight:
      return QStringLiteral("mbRight");
    case mbMiddle:
      return QStringLiteral("mbMiddle");
    default:
      return QStringLiteral("mbNone");
  }
}

QString Flag(bool value) {
  return value ? QStringLiteral("1") : QStringLiteral("0");
}

// The last position (from 1) of needle in text, 0 when absent.
int LastPos(const QString &text, QChar needle) {
  return int(text.lastIndexOf(needle) + 1);
}
// indexOf gives -1 for no match, so adding 1 makes that 0 and moves real matches to a count from
// 1. FindEnclosingPair relies on 0 meaning absent.
int FirstPos(const QString &text, QChar needle) {
  return int(text.indexOf(needle) + 1);
}

}  // namespace

// Returns false only when $evt.default reads as the number 0 after the handler has run. The
// variable starts as 1, so an object without a handler gives true, and so does a value that is no
// number.
bool TKlsScript::FireEvent(QObject *sender, int kind, const EventInfo &info) {
  AddCallingLog(QStringLiteral("ID"), QString(), QString());
  BlockLines.clear();
  // CurrentFile and Event have to be set before RunTopLevel, since SetEventVariables reads both
  // and LoadBlock searches CurrentFile for the block.
  CurrentFile = info.FilePath.isEmpty() ? DefaultFile : info.FilePath;
  Event = info;
  const QString path = GetObjectPath(sender);
  // Starts as true so that a run which ends before $evt.default is read still gives the same
  // answer as an untouched default.
  bool result = true;
  RunTopLevel([&] {
    SetEventVariables(sender);
    const QString eventName = EventName(kind);
    if (eventName.isEmpty())
      ReportScriptError(path, 1, QStringLiteral("情報はありません。"));
    AddCallingLog(QStringLiteral("event"), path + u'.' + eventName,
                  QStringLiteral("*変数テーブルを参照"));
    if (LoadBlock(BlockLines,
                  QStringLiteral("event ") + path + u'.' + eventName + QStringLiteral("()"),
                  CurrentFile)) {
      // A copy: an event raised while this one waits in a modal window
      // refills BlockLines.
      const QStringList lines = BlockLines;
      ExecuteLines(lines);
    }
    bool ok = false;
    const int value = SubstituteVariables(QStringLiteral("$evt.default")).toInt(&ok);
    result = !ok || value != 0;
  });
  return result;
}

// The result stays without a value when the run ends before ExpandEmbeddedScript returns, so the
// caller can tell a stopped expansion from one that gave an empty text.
std::optional<QString> TKlsScript::ScanText(QObject *sender, const QString &text,
                                            const EventInfo &info) {
  AddCallingLog(QStringLiteral("ID"), QString(), QString());
  BlockLines.clear();
  Event = info;
  std::optional<QString> result;
  RunTopLevel([&] {
    SetEventVariables(sender);
    AddCallingLog(QStringLiteral("event"), GetObjectPath(sender) + QStringLiteral(".onScan"),
                  QStringLiteral("*変数テーブルを参照"));
    result = ExpandEmbeddedScript(text);
  });
  return result;
}

// Rebuilds the text piece by piece: ordinary pieces are copied, and a placeholder is replaced by
// what its code leaves behind. Line ends are put back as a single \n wherever the parser marked
// one.
QString TKlsScript::ExpandEmbeddedScript(const QString &text) {
  TKlParser parser;
  parser.SetText(text);
  parser.SplitPlaceholders();
  QString result;
  for (const TKlString &piece : parser.Tokens()) {
    // Asked before each piece, so that a long row of short placeholders is held to the time limit
    // as well. The logged excerpt is cut to 200 characters.
    if (RunBudgetSpent())
      AbortScript(QStringLiteral("NULL"), piece.Text.left(200),
                  QStringLiteral("埋め込みスクリプトの展開が実行時間の上限（%1 秒）を超えたため、"
                                 "展開を止めました。テキストは挿入していません。")
                      .arg(MaxRunMilliseconds / 1000.0));
    QString part = piece.Text;
    if (piece.Kind == tkPlaceholder) {
      // Drops two characters at the front and one at the end: a placeholder of 10 characters
      // leaves the 7 from index 2 on.
      QString code = part.mid(2, part.size() - 3);
      RunTopLevel([&] {
        try {
          RunStatement(code);
          code = Unquote(code);
        } catch (const TKlsScriptAbort &) {
          // An abort has to pass through untouched; the handler below would otherwise log it as
          // code 3 and carry on with the next piece.
          throw;
        } catch (...) {
          // Any other exception ends just this placeholder. The log entry is written before the
          // box opens, because the box refers to it, and the text then receives code as it stood
          // at the failure.
          ReportScriptError(QStringLiteral("NULL"), 3, code);
          ShowFatalErrorBox();
        }
      });
      part = code;
    }
    result += part;
    if (piece.LineEnd)
      result += u'\n';
  }
  return result;
}

// Each value is run as an assignment line such as "$evt.x = 5". CurrentFile and Event must already
// be those of the event, and $evt.default returns to 1 here so that an earlier handler's answer
// does not carry over.
void TKlsScript::SetEventVariables(QObject *sender) {
  const QFileInfo file(CurrentFile);
  const QString folder = CurrentFile.isEmpty() ? QString() : file.path();
  // The size must match the number of rows: a larger one would leave pairs with a null name, and
  // the loop would run an assignment for those too.
  const std::array<std::pair<const char *, QString>, 27> values = {{
      {"$evt.x", QString::number(Event.X)},
      {"$evt.y", QString::number(Event.Y)},
      {"$evt.key", QString::number(Event.Key == 0 ? -1 : Event.Key)},
      {"$evt.btn", ButtonName(Event.Button)},
      {"$evt.ssShift", Flag(Event.Shift & ssShift)},
      {"$evt.ssCtrl", Flag(Event.Shift & ssCtrl)},
      {"$evt.ssAlt", Flag(Event.Shift & ssAlt)},
      {"$evt.ssDouble", Flag(Event.Shift & ssDouble)},
      {"$evt.ssLeft", Flag(Event.Shift & ssLeft)},
      {"$evt.ssMiddle", Flag(Event.Shift & ssMiddle)},
      {"$evt.ssRight", Flag(Event.Shift & ssRight)},
      {"$evt.path", Event.FilePath},
      {"$evt.default", QStringLiteral("1")},
      {"$this", GetObjectPath(sender)},
      {"$dir.app", FHost.ProgramFolder()},
      {"$dir.kls", FHost.KlsFolder()},
      {"$dir.user_kls", FHost.ScriptsFolder()},
      {"$dir.settings", FHost.DataFolder()},
      {"$file.name", file.fileName()},
      {"$file.dir", folder},
      {"$file.path", CurrentFile},
      {"$app.major_ver", QString::number(FHost.VersionNumber())},
      {"$app.minor_ver", QString::number(FHost.MinorVersionNumber())},
      {"$app.ver", FHost.VersionText()},
      {"$app.extra_ver", FHost.ExtraVersionText()},
      {"$app.name", QStringLiteral("Kestline 5")},
      {"$app.dir", FHost.ProgramFolder()},
  }};
  for (const auto &[name, value] : values) {
    QString line = QLatin1String(name) + QStringLiteral(" = ") + value;
    ExecuteAssignment(line);
  }
}

// Looks at most 600 characters to each side of the caret and compares just the first character of
// open and close. When it returns false, range and text are left as they were.
bool TKlsScript::FindEnclosingPair(TNotePad &editor, TRange &range, QString &text,
                                   const QString &open, const QString &close) {
  constexpr int Window = 600;
  const int caret = editor.SelectionStart();
  const int from = std::max(0, caret - Window);
  const QString full = editor.Text();
  const QString before = full.mid(from, caret - from);
  const QString after = full.mid(caret, Window);
  const int lo = LastPos(before, open[0]);
  const int lc = LastPos(before, close[0]);
  // The caret is outside a pair when nothing opens before it, or when the last thing before it is
  // a closing character.
  if (lo == 0 || lc > lo)
    return false;
  const int fo = FirstPos(after, open[0]);
  const int fc = FirstPos(after, close[0]);
  // The same test forwards: the next closing character must come before the next opening one.
  if (fc == 0 || (fo != 0 && fo < fc))
    return false;
  // x1 is the position of the opening character counted from 1, and x2 is a length, not an end.
  // For "ab<br id>" with the caret at 5, lo is 3 and fc is 4, so x1 is 5 + 3 - 5 = 3, x2 is 4 + 5
  // - 3 + 1 = 7, and text is "<br id>".
  range.x1 = caret + lo - int(before.size());
  range.x2 = fc + int(before.size()) - lo + 1;
  text = full.mid(range.x1 - 1, range.x2);
  return true;
}

void TKlsScript::ComputeCaretInfo(TNotePad &editor, CaretInfo &info) {
  info = CaretInfo();
  QString tag;
  if (FindEnclosingPair(editor, info.TagRange, tag, QStringLiteral("<"), QStringLiteral(">"))) {
    info.InTag = true;
    // The name ends at the first blank, or at ">" when there is none: "<br id>" with skip 1 gives
    // "br", and "</p>" with skip 2 gives "p". The lower bound of 0 matters because a negative
    // length would make mid take the whole rest.
    auto nameFrom = [&](int skip) {
      const qsizetype blank = tag.indexOf(u' ');
      const qsizetype end = blank >= 0 ? blank : tag.indexOf(u'>');
      return tag.mid(skip, std::max<qsizetype>(0, end - skip));
    };
    if (tag.startsWith(QStringLiteral("</"))) {
      info.InCloseTag = true;
      info.TagName = nameFrom(2);
    } else if (tag.startsWith(QStringLiteral("<!--")) || tag.contains(QStringLiteral("-->"))) {
      info.InComment = true;
      // Takes what stands between the comment marks, 4 characters in front and 3 behind: "<!-- a
      // -->" has ">" at index 9, so 9 + 1 - 7 = 3 characters are taken from index 4.
      info.TagName = tag.mid(4, std::max<qsizetype>(0, tag.indexOf(u'>') + 1 - 7));
    } else {
      info.TagName = nameFrom(1);
    }
    info.TagBody = tag;
  }
  QString braces;
  // Runs after the tag search and wins over it: TagName is emptied and TagBody becomes the brace
  // text, while InTag and TagRange keep what the tag search found.
  if (FindEnclosingPair(editor, info.CssRange, braces, QStringLiteral("{"), QStringLiteral("}"))) {
    info.InCss = true;
    info.TagName.clear();
    info.TagBody = braces;
  }
  info.Selected = !editor.SelectedText().isEmpty();
}

// Resets and refills info before publishing it, so the caller's structure and the $caret variables
// describe the same moment.
void TKlsScript::SetCaretVariables(TNotePad &editor, CaretInfo &info) {
  ComputeCaretInfo(editor, info);
  const std::array<std::pair<const char *, QString>, 11> values = {{
      {"TagName", info.TagName},
      {"TagBody", info.TagBody},
      {"InTag", Flag(info.InTag)},
      {"InCss", Flag(info.InCss)},
      {"InComment", Flag(info.InComment)},
      {"InCloseTag", Flag(info.InCloseTag)},
      {"Selected", Flag(info.Selected)},
      {"TagRange.x1", QString::number(info.TagRange.x1)},
      {"TagRange.x2", QString::number(info.TagRange.x2)},
      {"CssRange.x1", QString::number(info.CssRange.x1)},
      {"CssRange.x2", QString::number(info.CssRange.x2)},
  }};
  for (const auto &[field, value] : values) {
    QString line = QStringLiteral("$caret.") + QLatin1String(field) + QStringLiteral(" = ") + value;
    ExecuteAssignment(line);
  }
}
