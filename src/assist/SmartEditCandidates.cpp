// Candidate rows from sedit_html.dat and sedit_css.dat, and the generated
// colour, class, ID, font and shorthand rows.
#include "assist/SmartEdit.h"

#include "markup/HtmlMethod.h"

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

TInputCandidate NewRow(int group, int kind) {
  TInputCandidate row;
  row.Group = group;
  row.Kind = kind;
  return row;
}

// The version mark of a line: the text between its last "{" and last "}".
bool LineMark(const QString &line, QString &mark) {
  const int open = static_cast<int>(line.lastIndexOf(u'{'));
  const int close = static_cast<int>(line.lastIndexOf(u'}'));
  if (open < 0 || close < 0)
    return false;
  // A "}" standing before the "{" still counts as a mark, but an empty one. Without both braces
  // the caller's mark isn't touched, which CollectSection uses to carry a mark from line to line.
  mark = close > open ? line.mid(open + 1, close - open - 1) : QString();
  return true;
}

// A position past the end gives an empty string, so the icon lookup that follows finds no badge.
QString MarkLetter(const QString &mark, int index) {
  return index < mark.size() ? QString(mark[index]) : QString();
}

// The value list of an attribute line: after the first "," up to the first ")".
QStringList AttributeValues(const QString &line) {
  // A line marked "(-)" takes no value; the single "-" returned here is skipped by CollectSection.
  if (line.contains(u"(-)"_s))
    return {u"-"_s};
  const int comma = static_cast<int>(line.indexOf(u','));
  if (comma < 0)
    return {};
  const int close = static_cast<int>(line.indexOf(u')', comma));
  if (close < 0)
    return {};
  // The cut runs up to and including the ")" and both parentheses are then removed:
  // "align,(left,right){4}" gives "(left,right)" and from it "left" and "right". The mark in
  // braces stays outside.
  return TSmartEdit::RemoveParentheses(line.mid(comma + 1, close - comma)).split(u',');
}

// Compares only the beginning, so an item with more text after the keyword is still a path row.
int PathKindOf(const QString &item) {
  if (item.startsWith(u"%list_images"_s))
    return 2;
  if (item.startsWith(u"%list_files"_s))
    return 1;
  return 0;
}

// Names the longhand properties whose values a shorthand accepts; a property without an entry gets
// no shorthand rows. Lookups are exact, so names must be in lower case. The order within a list
// has no effect, as AddShorthandCandidates sorts the values it gathers.
const std::map<QString, QStringList> &ShorthandTable() {
  static const std::map<QString, QStringList> table = {
      {u"font"_s,
       {u"font-style"_s, u"font-variant"_s, u"font-weight"_s, u"font-size"_s, u"line-height"_s,
        u"font-family"_s}},
      {u"background"_s,
       {u"background-color"_s, u"background-image"_s, u"background-repeat"_s,
        u"background-attachment"_s, u"background-position"_s}},
      {u"border"_s, {u"border-width"_s, u"border-style"_s, u"border-color"_s}},
      {u"border-top"_s, {u"border-top-width"_s, u"border-top-style"_s, u"border-top-color"_s}},
      {u"border-left"_s,
       {u"border-left-width"_s, u"border-left-style"_s, u"border-left-color"_s}},
      {u"border-right"_s,
       {u"border-right-width"_s, u"border-right-style"_s, u"border-right-color"_s}},
      {u"border-bottom"_s,
       {u"border-bottom-width"_s, u"border-bottom-style"_s, u"border-bottom-color"_s}},
      {u"border-color"_s,
       {u"border-top-color"_s, u"border-left-color"_s, u"border-right-color"_s,
        u"border-bottom-color"_s}},
      {u"border-style"_s,
       {u"border-top-style"_s, u"border-left-style"_s, u"border-right-style"_s,
        u"border-bottom-style"_s}},
      {u"border-width"_s,
       {u"border-top-width"_s, u"border-left-width"_s, u"border-right-width"_s,
        u"border-bottom-width"_s}},
      {u"list-style"_s, {u"list-style-type"_s, u"list-style-position"_s, u"list-style-image"_s}},
      {u"margin"_s, {u"margin-top"_s, u"margin-left"_s, u"margin-right"_s, u"margin-bottom"_s}},
      {u"padding"_s,
       {u"padding-top"_s, u"padding-left"_s, u"padding-right"_s, u"padding-bottom"_s}},
  };
  return table;
}

}  // namespace

// Callers build the key from a prefix and a level: "CSS" with level "3" gives 50, "HTML" with "5"
// gives 52. An unknown key gives -1, which means no badge.
int TSmartEdit::VersionMarkIcon(const QString &text) {
  static const std::map<QString, int> icons = {
      {u"CSS2"_s, 49},  {u"CSS3"_s, 50},  {u"HTML4"_s, 51}, {u"HTML5"_s, 52},
      {u"HTMLE"_s, 4},  {u"HTMLD"_s, 4},  {u"HTMLH"_s, 4},  {u"HTMLW"_s, 4},
  };
  const auto found = icons.find(text);
  return found == icons.end() ? -1 : found->second;
}

// Appends rows to Candidates without clearing it, so the caller has to empty it first for a fresh
// list. Kind 1 reads the HTML data and kind 2 the CSS data. The result is true on every path, even
// when nothing was added, so only Candidates tells whether there is something to offer.
bool TSmartEdit::CollectCandidates(const QString &section, const QString &tagName,
                                   const QString &tagText, int mode, int kind) {
  if (kind == 1) {
    if (!HtmlDataLoaded)
      return true;
    // Tag names come from THtmlMethod rather than from the data lines, but are still held back
    // until the HTML data is loaded.
    if (mode == 1) {
      for (const QString &name : THtmlMethod::GetTagNames()) {
        TInputCandidate row = NewRow(1, 1);
        row.Text = name;
        row.Owner = tagName;
        Candidates.push_back(row);
      }
      return true;
    }
    if (mode == 2 || mode == 4 || mode == 5) {
      // Each request starts with an empty set, which then follows the whole chain of includes.
      std::set<QString> reading;
      CollectSection(section, tagName, tagText, mode, reading);
    }
    return true;
  }
  if (kind != 2 || !CssDataLoaded)
    return true;
  if (mode == 8 || mode == 10) {
    for (const TCssData &data : CssData) {
      TInputCandidate row = NewRow(2, 2);
      row.Name = data.Name;
      row.VersionMark1 = row.VersionMark2 = VersionMarkIcon(u"CSS"_s + data.Level);
      Candidates.push_back(row);
    }
  } else if (mode == 9 || mode == 11) {
    TCssData data;
    // An unknown property has no values to offer and adds no rows.
    if (!FindCssData(CurrentProperty, data))
      return true;
    // Items starting with "%" can stand for a whole group of rows; colour, font and shorthand
    // items are expanded here, while other items become one row each.
    for (const QString &item : data.Values) {
      if (item == u"%list_color"_s) {
        AddColorCandidates(2, 0, data.Name, QString());
      } else if (item == u"%list_font"_s) {
        AddFontCandidates(2, 0, data.Name, QString());
      } else if (item == u"%shorthand"_s) {
        // Raised here but not lowered again in this method, so it stays set after the rows are
        // collected.
        ShorthandActive = true;
        // The value form 2 ends up as the rows' AcceptMode and marks them as single words of a
        // shorthand, after which no ";" is due.
        AddShorthandCandidates(2, 2, CurrentProperty, QString());
      } else {
        TInputCandidate row = NewRow(2, 3);
        row.Name = data.Name;
        row.Text = item;
        // A file or picture item keeps its keyword as text and is recognised by PathKind, which
        // lets RefillShownCandidates leave it out.
        row.PathKind = PathKindOf(item);
        Candidates.push_back(row);
      }
    }
  }
  return true;
}

// Reads one section of sedit_html.dat; an include already being read is
// skipped, so a cycle of includes ends.
void TSmartEdit::CollectSection(const QString &section, const QString &tagName,
                                const QString &tagText, int mode, std::set<QString> &reading) {
  // In lower case, so that includes differing only in case count as the same section.
  const QString key = section.toLower();
  if (reading.count(key))
    return;
  const int header = FindSectionLine(HtmlData, u'[' + section + u']');
  if (header < 0)
    return;
  reading.insert(key);
  QString mark;
  // The section's own mark is the starting value for attribute rows. A line without a mark keeps
  // the last one seen: after a header with {4}, a line with {5} gives 5 to itself and to the
  // unmarked lines below it.
  if (mode == 2)
    LineMark(HtmlData[header], mark);
  QString typedAttribute;
  if (mode == 4 || mode == 5) {
    // Takes the tag's text up to the caret and cuts the attribute name out of it. For <a href=" at
    // the start of the text, ContextStart is 1 and the caret is 9, so the head has 9 characters,
    // the last blank is at 2 and the quote at 8. The cut of 4 characters from 3 gives "href".
    const QString head = tagText.left(Caret() - ContextStart + 1);
    const int blank = static_cast<int>(head.lastIndexOf(u' '));
    const int quote =
        static_cast<int>(std::max(head.lastIndexOf(u'='), head.lastIndexOf(u'"')));
    typedAttribute = head.mid(blank + 1, quote - 1 - (blank + 1)).toLower();
    // The 1-based start plus the 0-based index gives the caret offset just behind the quote, 1 + 8
    // = 9 in the example above, where the value begins.
    OpenCaret = ContextStart + quote;
  }
  auto &editor = FMarkup;
  // An empty line ends the section, so none may stand inside it.
  for (int i = header + 1; i < HtmlData.size() && !HtmlData[i].isEmpty(); ++i) {
    const QString &line = HtmlData[i];
    if (line.startsWith(u'$')) {
      // The included rows land at the place of the "$" line, which keeps the order of the data.
      CollectSection(line.mid(1), tagName, tagText, mode, reading);
      continue;
    }
    if (mode == 2) {
      LineMark(line, mark);
      const QString name = line.section(u',', 0, 0).toLower();
      TInputCandidate row = NewRow(1, 2);
      // An attribute without a value list of its own, such as "checked,(-)", is to be written
      // bare.
      row.AcceptMode = line.contains(u"(-)"_s) ? 1 : 0;
      row.Name = name;
      row.Owner = tagName;
      row.Extra = FHtml.GetTagAttribute(editor, name + u'=', ContextStart, ContextLength);
      row.VersionMark1 = VersionMarkIcon(u"HTML"_s + MarkLetter(mark, 0));
      // The mark holds up to two letters with one character between them, hence positions 0 and 2:
      // "4,5" gives the badges 51 and 52.
      row.VersionMark2 = VersionMarkIcon(u"HTML"_s + MarkLetter(mark, 2));
      Candidates.push_back(row);
      continue;
    }
    // Without a comma there is no value list, so the line has nothing for the value modes.
    if (!line.contains(u','))
      continue;
    LineMark(line, mark);
    const QString name = line.section(u',', 0, 0);
    if (name.toLower() != typedAttribute)
      continue;
    const QString current = FHtml.GetTagAttribute(editor, name + u'=', ContextStart, ContextLength);
    for (const QString &item : AttributeValues(line)) {
      if (item == u"-"_s)
        continue;
      if (item == u"%list_color"_s) {
        AddColorCandidates(1, 0, name, current);
      } else if (item == u"%list_class"_s) {
        AddClassCandidates(0, tagName, name, current);
      } else if (item == u"%list_id"_s) {
        AddIdCandidates(0, tagName, name, current);
      } else if (item == u"%list_font"_s) {
        AddFontCandidates(1, 0, name, current);
      } else {
        TInputCandidate row = NewRow(1, 3);
        row.Name = name;
        row.Owner = tagName;
        row.Text = item;
        row.Extra = current;
        row.VersionMark1 = VersionMarkIcon(u"HTML"_s + MarkLetter(mark, 0));
        row.VersionMark2 = VersionMarkIcon(u"HTML"_s + MarkLetter(mark, 2));
        row.PathKind = PathKindOf(item);
        Candidates.push_back(row);
      }
    }
    // The first matching line of this section ends the search. Rows from a section included above
    // it have already been added and stay.
    break;
  }
  // Only sections still being read are barred. Without this, a section included a second time by a
  // sibling would add nothing.
  reading.erase(key);
}

// Adds the row that opens the colour dialog first, then the favourites, then the named colours. A
// colour that is both a favourite and a named one appears twice.
void TSmartEdit::AddColorCandidates(int kind, int valueForm, const QString &name,
                                    const QString &current) {
  TInputCandidate command = NewRow(kind, 3);
  command.AcceptMode = valueForm;
  command.Name = name;
  command.Caption = u"色を選択する"_s;
  command.DialogKind = 3;
  Candidates.push_back(command);
  auto addColor = [&](const QString &text) {
    TInputCandidate row = NewRow(kind, 3);
    row.AcceptMode = valueForm;
    row.Name = name;
    row.Text = text;
    row.Extra = current;
    row.RowKind = 2;
    row.VersionMark1 = 77;
    Candidates.push_back(row);
  };
  if (FHost.FavoriteColors)
    for (const auto &[itemKind, color] : FHost.FavoriteColors())
      if (itemKind == u"clr"_s)
        addColor(color);
  QStringList names;
  THtmlMethod::GetColorNames(names);
  for (const QString &colorName : names)
    addColor(colorName);
}

// The names come in the reverse order of the lookup; a document without any
// gets one notice row instead.
static void AddNameRows(std::vector<TInputCandidate> &rows, const std::vector<QString> &names,
                        QChar mark, int valueForm, const QString &name, const QString &current,
                        const QString &notFound) {
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    TInputCandidate row = NewRow(1, 3);
    row.AcceptMode = valueForm;
    row.Name = name;
    row.Extra = current;
    // Keeps what follows the first mark: "p.note" becomes "note", and a name without the mark is
    // taken whole.
    const int at = static_cast<int>(it->indexOf(mark));
    row.Text = at >= 0 ? it->mid(at + 1) : *it;
    row.VersionMark1 = 77;
    rows.push_back(row);
  }
  // The notice has a caption but no text or attribute name, so it carries nothing to insert.
  if (names.empty()) {
    TInputCandidate row = NewRow(1, 3);
    row.Caption = notFound;
    row.RowKind = 4;
    rows.push_back(row);
  }
}

void TSmartEdit::AddClassCandidates(int valueForm, const QString &tagName, const QString &name,
                                    const QString &current) {
  std::vector<QString> names;
  FHtml.GetClassNames(FHost.ActiveFileName ? FHost.ActiveFileName() : QString(), names, tagName);
  AddNameRows(Candidates, names, u'.', valueForm, name, current, u"CLASSが見つかりませんでした"_s);
}

void TSmartEdit::AddIdCandidates(int valueForm, const QString &tagName, const QString &name,
                                 const QString &current) {
  std::vector<QString> names;
  FHtml.GetIdNames(FHost.ActiveFileName ? FHost.ActiveFileName() : QString(), names, tagName);
  AddNameRows(Candidates, names, u'#', valueForm, name, current, u"IDが見つかりませんでした"_s);
}

// Family names are offered whole: a name such as "Noto Sans 2.0" is one font.
void TSmartEdit::AddFontCandidates(int kind, int valueForm, const QString &name,
                                   const QString &current) {
  // Without a font source no rows are added, not even a notice as for classes and IDs.
  if (!FHost.ListFonts)
    return;
  for (const QString &family : FHost.ListFonts()) {
    TInputCandidate row = NewRow(kind, 3);
    row.AcceptMode = valueForm;
    row.Name = name;
    row.Extra = current;
    row.Text = family;
    row.VersionMark1 = 77;
    Candidates.push_back(row);
  }
}

// Offers the values of all longhands together, each value once. The kind and current text passed
// in are not used; the rows always belong to the CSS group.
void TSmartEdit::AddShorthandCandidates(int, int valueForm, const QString &name,
                                        const QString &) {
  const auto found = ShorthandTable().find(name);
  if (found == ShorthandTable().end())
    return;
  std::vector<TCssAttributeData> work;
  // Only longhands that the loaded data knows contribute values; the others in the table are
  // passed over.
  for (const TCssData &data : CssData)
    if (found->second.contains(data.Name))
      work.push_back(GetCssAttributeData(data.Name));
  QStringList items;
  for (const TCssAttributeData &entry : work)
    items += entry.Values;
  // Sorting has to come first, because std::unique drops only equal neighbours. If all four sides
  // of "margin" offer "auto", one row remains, and several colour longhands lead to a single set
  // of colour rows. Since "%" sorts before letters, those generated groups come ahead of the plain
  // words.
  std::sort(items.begin(), items.end(),
            [](const QString &a, const QString &b) { return QString::compare(a, b) < 0; });
  items.erase(std::unique(items.begin(), items.end()), items.end());
  for (const QString &item : items) {
    if (item == u"%list_color"_s) {
      AddColorCandidates(2, valueForm, CurrentProperty, QString());
    } else if (item == u"%list_font"_s) {
      AddFontCandidates(2, valueForm, CurrentProperty, QString());
    } else {
      TInputCandidate row = NewRow(2, 3);
      row.AcceptMode = valueForm;
      // The rows carry the shorthand the user is filling in, not the longhand that supplied the
      // value.
      row.Name = CurrentProperty;
      row.Text = item;
      row.PathKind = PathKindOf(item);
      Candidates.push_back(row);
    }
  }
}
