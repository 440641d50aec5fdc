#include "css/inspector/InspectorRule.h"

#include "markup/HtmlMethod.h"
#include "markup/MarkupEditor.h"
#include "platform/DataLines.h"
#include "platform/NativePath.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <optional>

using namespace Qt::StringLiterals;

namespace InspectorDefinitions {

namespace {

const QStringList ColorProperties = {
    u"background-color"_s,        u"border-color"_s,           u"border-left-color"_s,
    u"border-right-color"_s,      u"border-top-color"_s,       u"border-bottom-color"_s,
    u"color"_s,                   u"outline-color"_s,          u"text-shadow"_s,
    u"scrollbar-3dlight-color"_s, u"scrollbar-arrow-color"_s,  u"scrollbar-base-color"_s,
    u"scrollbar-darkshadow-color"_s, u"scrollbar-face-color"_s, u"scrollbar-highlight-color"_s,
    u"scrollbar-shadow-color"_s,  u"scrollbar-track-color"_s,  u"outline-color"_s,
    u"-moz-outline-color"_s,      u"layer-background-color"_s,
};

bool IsBlankLine(const QString &line) {
  for (const QChar c : line)
    if (c != u' ' && c != u'\t' && c.unicode() >= 0x20)
      return false;
  return true;
}

}  // namespace

bool ReadSection(const QStringList &lines, const QString &name, QStringList &result) {
  result.clear();
  const QString header = u'[' + name + u']';
  qsizetype at = -1;
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (lines[i].compare(header, Qt::CaseInsensitive) == 0) {
      at = i;
      break;
    }
  if (at < 0)
    return false;
  for (qsizetype i = at + 1; i < lines.size() && !IsBlankLine(lines[i]); ++i) result << lines[i];
  return true;
}

bool IsColorProperty(const QString &name) {
  return ColorProperties.contains(name);
}

TSheet ParsePropertyLine(const QString &line) {
  const QStringList fields = line.split(u'|');
  const auto field = [&](int i) { return i < fields.size() ? fields[i] : QString(); };
  TSheet sheet;
  const QString head = field(0);
  const qsizetype comma = head.indexOf(u',');
  sheet.Name = comma < 0 ? QString() : head.left(comma);
  if (comma >= 0) {
    QString rest = head.mid(comma + 1).mid(1);
    const qsizetype close = rest.lastIndexOf(u')');
    if (close >= 0)
      rest.remove(close, 1);
    if (!rest.isEmpty())
      for (const QString &item : rest.split(u',')) sheet.Choices << item.trimmed();
  }
  sheet.Caption = field(1);
  sheet.Initial = field(2);
  sheet.AppliesTo = field(3);
  sheet.Inherited = field(4);
  sheet.Percentages = field(5);
  sheet.Media = field(6);
  sheet.Description = field(7);
  sheet.Extra = field(8);
  sheet.IsColor = IsColorProperty(sheet.Name);
  return sheet;
}

namespace {

// The line index of each "[name]" header, the first of a repeated one; built
// once, so finding every section of the index costs one pass over the file.
QHash<QString, qsizetype> SectionHeaders(const QStringList &lines) {
  QHash<QString, qsizetype> headers;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString &line = lines[i];
    if (line.size() < 2 || line.front() != u'[' || line.back() != u']')
      continue;
    const QString name = line.mid(1, line.size() - 2).toCaseFolded();
    if (!headers.contains(name))
      headers.insert(name, i);
  }
  return headers;
}

}  // namespace

TLoadResult Load(const QString &path, std::vector<TSheet> &sheets, QString &title) {
  sheets.clear();
  QStringList lines;
  if (!NativePath::Stat(path).IsFile || !DataLines::Read(path, lines, DataFiles::InspectorBounds))
    return FileMissing;
  const QHash<QString, qsizetype> headers = SectionHeaders(lines);
  const auto section = [&](const QString &name) -> qsizetype {
    return headers.value(name.toCaseFolded(), -1);
  };
  const qsizetype dataAt = section(u"data"_s);
  if (dataAt < 0)
    return DataMissing;
  QString index;
  for (qsizetype i = dataAt + 1; i < lines.size() && !IsBlankLine(lines[i]); ++i) {
    const QString &line = lines[i];
    const qsizetype comma = line.indexOf(u',');
    if (comma < 0)
      continue;
    const QString key = line.left(comma);
    if (key == u"name"_s)
      title = line.mid(comma + 1);
    else if (key == u"index"_s)
      index = line.mid(comma + 1);
  }
  // A name the index repeats shows its section once.
  QSet<qsizetype> shown;
  for (const QString &piece : index.split(u' ')) {
    const QString name = piece.trimmed();
    const qsizetype at = section(name);
    if (at < 0 || shown.contains(at))
      continue;
    shown.insert(at);
    TSheet header;
    header.Name = name;
    header.IsSection = true;
    sheets.push_back(header);
    for (qsizetype i = at + 1; i < lines.size() && !IsBlankLine(lines[i]); ++i)
      sheets.push_back(ParsePropertyLine(lines[i]));
  }
  return Loaded;
}

}  // namespace InspectorDefinitions

namespace InspectorRule {

namespace {

// Whether a stretch of the text before a rule ends inside a <style> element,
// when a "<style" or "</style" begins in it: the last of them decides. A
// ">" closes the tag in the stretch or, when `closedAfter`, in the text
// after it. Each "<" is found by itself and the name compared only there: a
// search without regard to case would fold every character of the text
// looked through, on every key.
std::optional<bool> StyleElementDecides(QStringView stretch, bool closedAfter) {
  for (qsizetype at = stretch.lastIndexOf(u'<'); at >= 0; at = at > 0 ? stretch.lastIndexOf(u'<', at - 1) : -1) {
    const QStringView tag = stretch.mid(at);
    if (tag.startsWith(u"</style", Qt::CaseInsensitive))
      return false;
    if (tag.startsWith(u"<style", Qt::CaseInsensitive))
      return closedAfter || stretch.indexOf(u'>', at) >= 0;
  }
  return std::nullopt;
}

// Whether a rule opening at `open` lies in a <style> element. The element's
// tag is looked for at most StyleLookBack units back, so that a caret move
// in a large page stays quick, and through windows that grow from a few
// lines: the tag is mostly near, and a text that a replace-all cut into
// many pieces is slow to copy out. Each window copies only the stretch the
// last one did not hold, with the few units after it that a tag beginning
// at its end reaches into.
bool InStyleElement(TMarkupEditor &editor, int open) {
  constexpr int StyleLookBack = 200000;
  constexpr int FirstWindow = 4096;
  constexpr int LongestTag = 7;  // "</style"
  const int farthest = std::max(0, open + 1 - StyleLookBack);
  int searched = open;
  bool closedAfter = false;
  for (int window = FirstWindow;; window *= 4) {
    const int from = std::max(farthest, open - window);
    const int to = std::min(open, searched + LongestTag - 1);
    const QString stretch = editor.TextRange(from, to - from);
    if (const std::optional<bool> decided = StyleElementDecides(stretch, closedAfter))
      return *decided;
    if (from == farthest)
      return false;
    closedAfter = closedAfter || stretch.contains(u'>');
    searched = from;
  }
}

}  // namespace

bool FindRule(TMarkupEditor &editor, bool styleSheet, TRuleBlock &block) {
  int start = 0;
  int length = 0;
  if (!THtmlMethod::FindEnclosingPair(editor, start, length, u"{"_s, u"}"_s))
    return false;
  // The brace lies at start - 1.
  if (!styleSheet && !InStyleElement(editor, start - 1))
    return false;
  block.Start = start;
  block.Length = length;
  block.Inner = editor.TextRange(start, length - 2);
  return true;
}

std::vector<std::pair<QString, QString>> Declarations(const QString &inner) {
  QStringList items;
  THtmlMethod::SplitDeclarations(inner, items, true);
  std::vector<std::pair<QString, QString>> result;
  for (const QString &item : items) {
    const qsizetype colon = item.indexOf(u':');
    if (colon < 0)
      continue;
    result.emplace_back(item.left(colon).trimmed(), item.mid(colon + 1).trimmed());
  }
  return result;
}

bool SplitImportant(QString &value) {
  const qsizetype at = value.indexOf(u"!important"_s);
  if (at < 0)
    return false;
  value.remove(at, 10);
  value = value.trimmed();
  return true;
}

}  // namespace InspectorRule
