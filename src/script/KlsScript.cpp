/*
 * Starts and shuts down the script interpreter, and holds the text scanning that reads definition
 * files and takes statements apart. Loading a block goes from the file's lines to the section
 * between a header and its closing line, then through a cleaning step that drops comments, blank
 * lines and outer quotes. The scanners are static and work on copies of the text they are given,
 * so they share no interpreter state. Argument splitting builds on the quote-aware search, which
 * in turn counts quotes with the n-th occurrence search.
 */
#include "script/KlsScript.h"

#include "markup/MarkupText.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"
#include "script/KlsHost.h"
#include "script/KlsMenuDraw.h"
#include "script/KlsTextFile.h"
#include "script/TScriptAssistForm.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include <array>
#include <vector>

TKlsScript::TKlsScript(TKlsHost &host) : FHost(host) {
  DebugMode = Settings().ReadIniInteger(QStringLiteral("Kestline.ini"), QStringLiteral("KLS"),
                                        QStringLiteral("DebugMode"), 0) != 0;
  ScriptPopup = std::make_unique<TKlsMenu>(*this);
  GroupCount = 0;
  DefaultFile = host.KlsFolder() + u'/' +
                Settings().ReadIniString(QStringLiteral("Kestline.ini"), QStringLiteral("KLS"),
                                         QStringLiteral("FileName"), QStringLiteral("basic.kls"));
  // Removing the old log here means log.txt holds only entries written since this interpreter was
  // created.
  const QString log = LogFilePath();
  if (NativePath::Exists(log))
    NativePath::RemoveFile(log);
}

TKlsScript::~TKlsScript() {
  // The popup is emptied in the body, while the menu commands and draw styles still exist; as
  // members declared after ScriptPopup, they would be destroyed before it.
  ClearMenuItems(ScriptPopup.get());
  ClearDrawStyles();
  // The QPointer is null when the form has already been destroyed elsewhere, so it is not deleted
  // twice.
  if (FAssistForm)
    delete FAssistForm.data();
}

QWidget *TKlsScript::MainForm() const {
  return FHost.MainForm();
}

QString TKlsScript::LogFilePath() const {
  return FHost.ScriptsFolder() + QStringLiteral("/log.txt");
}

namespace {

constexpr std::array<std::pair<const char16_t *, QString TKlsFileData::*>, 5> HeaderKeys = {{
    {u"//name:", &TKlsFileData::Name},
    {u"//version:", &TKlsFileData::Version},
    {u"//comment:", &TKlsFileData::Comment},
    {u"//applied:", &TKlsFileData::Applied},
    {u"//author:", &TKlsFileData::Author},
}};

// Looks at the two ends only; a single quote character on its own passes as well.
bool IsQuotedWhole(const QString &text) {
  return text.startsWith(u'"') && text.endsWith(u'"');
}

// Removes the last double quote and then the first one, as the cleaning of
// statement lines and arguments does.
QString StripQuotePair(QString text) {
  // Drops the last character unseen, so callers must first check that it is a quote.
  text.chop(1);
  // Searching for the quote instead of cutting the first character turns #"ab" into #ab. A lone
  // quote is already gone after the chop, hence the test for a negative index.
  const qsizetype first = text.indexOf(u'"');
  if (first >= 0)
    text.remove(first, 1);
  return text;
}

void CleanBlockLines(QStringList &lines) {
  for (qsizetype i = 0; i < lines.size();) {
    QString line = lines[i];
    const qsizetype comment = line.indexOf(QStringLiteral("//"));
    // A line with "://" anywhere is kept whole, trailing comment included, so that an address is
    // not cut at its slashes.
    if (!line.contains(QStringLiteral("://")) && comment >= 0)
      line.truncate(comment);
    line = KlText::Trim(line);
    if (line.isEmpty()) {
      // The index stays put, because the next line has moved into this place.
      lines.removeAt(i);
      continue;
    }
    if (IsQuotedWhole(line))
      line = StripQuotePair(line);
    lines[i++] = line;
  }
}

}  // namespace

void ReadKlsHeader(TKlsFileData &result, const QString &path) {
  QStringList lines;
  if (!NativePath::Stat(path).IsFile || !KlsTextFile::ReadLines(path, lines))
    return;
  bool seen = false;
  for (const QString &line : lines) {
    if (!seen) {
      // The marker must start a line; everything up to and including it is skipped. Without a
      // closing "//." the keys are read to the end of the file, and a repeated key overwrites the
      // earlier value.
      seen = line.startsWith(QStringLiteral("//[DATA]"));
      continue;
    }
    if (line.startsWith(QStringLiteral("//.")))
      return;
    for (const auto &[key, field] : HeaderKeys) {
      const QString prefix = QString::fromUtf16(key);
      if (line.startsWith(prefix)) {
        result.*field = KlText::Trim(QStringView(line).mid(prefix.size()));
        break;
      }
    }
  }
}

// The header must match a whole line, ignoring case, and the block ends at the first later line
// that is exactly "};". If either is missing the result is false and the caller's lines keep their
// content, though they are still cleaned.
bool TKlsScript::LoadBlock(QStringList &lines, const QString &header, const QString &path) {
  bool found = false;
  QStringList fileLines;
  if (NativePath::Stat(path).IsFile && KlsTextFile::ReadLines(path, fileLines)) {
    const qsizetype headerLine = [&] {
      for (qsizetype i = 0; i < fileLines.size(); ++i)
        if (fileLines[i].compare(header, Qt::CaseInsensitive) == 0)
          return i;
      return qsizetype(-1);
    }();
    const qsizetype end =
        headerLine < 0 ? -1 : fileLines.indexOf(QStringLiteral("};"), headerLine + 1);
    if (end >= 0) {
      QStringList block = fileLines.mid(headerLine + 1, end - headerLine - 1);
      // Only the first line that is just "{" goes; later ones belong to nested blocks.
      block.removeOne(QStringLiteral("{"));
      lines = block;
      found = true;
    }
  }
  CleanBlockLines(lines);
  return found;
}

namespace {

// The bracket walk below for one-character needle and brackets, in one pass:
// positions only ever die (a pair's brackets, or everything inside a pair
// that held the needle), so the first open and the first needle move only
// forward, and the first living close after a position is found through
// links that skip dead closes.
class TBracketWalk {
 public:
  // Both tables have one slot past the text, so that a link from the last character has somewhere
  // to point. The text is held by reference and must outlive the walk.
  TBracketWalk(const QString &text, QChar needle, QChar open, QChar close)
      : FText(text), FNeedle(needle), FOpen(open), FClose(close), FDead(text.size() + 1, false),
        FNextClose(text.size() + 1) {
    for (qsizetype i = 0; i <= text.size(); ++i)
      FNextClose[i] = i;
  }

  int Run() {
    for (;;) {
      const qsizetype o = Next(FOpenFrom, FOpen);
      if (o < 0)
        break;
      // Pairing the first open with the first close still handles nesting: once the inner close is
      // used up, the inner open remains and pairs with the outer close.
      const qsizetype c = CloseAfter(o + 1);
      if (c < 0)
        break;
      const qsizetype n = Next(FNeedleFrom, FNeedle);
      if (n < 0 || n < o)
        break;
      if (c < n) {
        Kill(o);
        Kill(c);
      } else {
        // The brackets themselves stay alive here; the next pass finds the needle beyond them and
        // kills them. For "(a,b),c" and a comma, the first pass kills indexes 1 to 3, the second 0
        // and 4, and the result is 6.
        for (qsizetype i = o + 1; i < c; ++i)
          Kill(i);
      }
    }
    return int(Next(FNeedleFrom, FNeedle) + 1);
  }

 private:
  qsizetype Next(qsizetype &from, QChar wanted) {
    while (from < FText.size() && (FDead[from] || FText[from] != wanted))
      ++from;
    return from < FText.size() ? from : -1;
  }
  // Follows links to the first living close, then points every position it passed straight at it,
  // so later searches skip the stretch. Links never jump over a living close; reaching the slot
  // past the text means there is none.
  qsizetype CloseAfter(qsizetype from) {
    qsizetype root = from;
    while (root < FText.size() && (FNextClose[root] != root || FDead[root] || FText[root] != FClose))
      root = FNextClose[root] != root ? FNextClose[root] : root + 1;
    for (qsizetype i = from; i < root;) {
      const qsizetype next = FNextClose[i] != i ? FNextClose[i] : i + 1;
      FNextClose[i] = root;
      i = next;
    }
    return root < FText.size() ? root : -1;
  }
  void Kill(qsizetype position) {
    FDead[position] = true;
    FNextClose[position] = position + 1;
  }

  const QString &FText;
  QChar FNeedle, FOpen, FClose;
  std::vector<bool> FDead;
  std::vector<qsizetype> FNextClose;
  qsizetype FOpenFrom = 0;
  qsizetype FNeedleFrom = 0;
};

}  // namespace

int TKlsScript::FindOutsideBrackets(const QString &text, const QString &needle,
                                    const QString &open, const QString &close) {
  if (needle.isEmpty())
    return 0;
  // The fast walk needs three different characters: a needle equal to a bracket could not lie
  // strictly inside or outside a pair.
  if (needle.size() == 1 && open.size() == 1 && close.size() == 1 && needle != open &&
      needle != close && open != close)
    return TBracketWalk(text, needle[0], open[0], close[0]).Run();
  QString copy = text;
  for (;;) {
    const qsizetype o = copy.indexOf(open);
    if (o < 0)
      break;
    const qsizetype c = copy.indexOf(close, o + open.size());
    if (c < 0)
      break;
    const qsizetype n = copy.indexOf(needle);
    if (n < 0 || n < o)
      break;
    if (c < n) {
      // Blanks of equal length replace the brackets, so positions in the copy remain valid for the
      // original text.
      copy.replace(o, open.size(), QString(open.size(), u' '));
      copy.replace(c, close.size(), QString(close.size(), u' '));
    } else {
      const qsizetype inner = o + open.size();
      copy.replace(inner, c - inner, QString(c - inner, u' '));
    }
  }
  return int(copy.indexOf(needle) + 1);
}

// Gives 0 when the stop text is absent, too. For "a.b.c(d)" with "." and "(", the result is 4.
int TKlsScript::LastPosBefore(const QString &text, const QString &needle, const QString &stop) {
  const qsizetype s = text.indexOf(stop);
  if (s < 0 || needle.isEmpty())
    return 0;
  qsizetype last = -1;
  for (qsizetype p = text.indexOf(needle); p >= 0 && p < s; p = text.indexOf(needle, p + 1))
    last = p;
  return int(last + 1);
}

int TKlsScript::NthPos(const QString &text, const QString &needle, int n) {
  if (needle.isEmpty() || n < 1)
    return 0;
  qsizetype p = -1;
  for (int i = 0; i < n; ++i) {
    // Moving on by one character lets matches overlap: the second "aa" in "aaaa" is at position 2.
    p = text.indexOf(needle, p + 1);
    if (p < 0)
      return 0;
  }
  return int(p + 1);
}

int TKlsScript::FindUnquoted(const QString &text, const QString &separator, QChar quote) {
  if (separator.isEmpty())
    return 0;
  const QString quoteText(quote);
  int offset = 0;
  QString copy = text;
  for (;;) {
    const qsizetype s = copy.indexOf(separator);
    if (s < 0)
      return 0;
    const int s1 = int(s + 1);
    const int q1 = int(copy.indexOf(quote) + 1);
    const int q2 = NthPos(copy, quoteText, 2);
    // A quote without a partner protects nothing, and a separator before the first quote needs no
    // further check.
    if (q1 == 0 || q2 == 0 || s1 < q1)
      return offset + s1;
    if (!QStringView(copy).mid(q1 - 1, q2 - q1).contains(separator))
      return offset + s1;
    // Cuts the text after the closing quote and remembers how much went. For "a,b",c the comma at
    // 3 is quoted, five characters go, and the next comma at 1 gives 6.
    offset += q2;
    copy.remove(0, q2);
  }
}

void TKlsScript::SplitArguments(const QString &text, const QString &separator, QStringList &list) {
  list.clear();
  QString copy = text;
  for (int p = FindUnquoted(copy, separator, u'"'); p != 0;
       p = FindUnquoted(copy, separator, u'"')) {
    QString piece = KlText::Trim(QStringView(copy).left(p - 1));
    if (IsQuotedWhole(piece) || (piece.startsWith(QStringLiteral("#\"")) && piece.endsWith(u'"')))
      piece = StripQuotePair(piece);
    list.append(piece);
    copy.remove(0, p - 1 + separator.size());
  }
  QString rest = KlText::Trim(copy);
  if (IsQuotedWhole(rest))
    rest = StripQuotePair(rest);
  // The remainder is appended even when empty, so the list has at least one entry: empty text
  // gives one empty argument, and "a," gives two.
  list.append(rest);
}

// Uses the first occurrence of each mark, searched independently. If either is missing the text
// comes back unchanged; if the close comes first the result is empty.
QString TKlsScript::TextBetween(const QString &text, const QString &open, const QString &close) {
  const qsizetype o = text.indexOf(open);
  const qsizetype c = text.indexOf(close);
  if (o < 0 || c < 0)
    return text;
  if (c < o)
    return QString();
  return text.mid(o + open.size(), c - o - open.size());
}

QString TKlsScript::Unquote(const QString &text) {
  return IsQuotedWhole(text) ? StripQuotePair(text) : text;
}
