// Opening and narrowing the candidate lists, with the path and anchor rows.
#include "assist/SmartEdit.h"

#include "markup/CharacterReferences.h"
#include "markup/HtmlMethod.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>

#include <set>

using namespace Qt::StringLiterals;

namespace {

// Builds the candidate lists when they open and thins them out as typing goes on. An opener parses
// the text around the caret into PopupMode and the span fields, collects rows into Candidates, and
// leaves showing them to ShowCollectedRows. RefreshCandidates then reads the typed text from the
// same fields, erases rows that no longer fit, and rebuilds ExtraCandidates with file, folder and
// anchor rows. RefillShownCandidates has to run after either step, because the list widget, the
// drawing and the accepting all work from ShownCandidates.
const QString PictureMask = u"*.gif;*.bmp;*.jpg;*.jpeg;*.png;*.wmf;*.tif;*.ico;"_s;

// Rows of kinds 2 and 5 carry their word in Name. Dialog and message rows have no Text and give an
// empty item; their caption is painted by the delegate.
QString ItemText(const TInputCandidate &row) {
  return row.Kind == 2 || row.Kind == 5 ? row.Name : row.Text;
}

bool StartsWithUpper(const QString &text, const QString &prefix) {
  return text.toUpper().startsWith(prefix.toUpper());
}

// The style becomes RowKind: 4 when there is nothing to offer, 5 when what was typed cannot be
// found. Both kinds are coloured apart by ListDrawItem, passed over when a row is selected, and
// refused by AcceptCandidate.
TInputCandidate MessageRow(int group, const QString &message, int style) {
  TInputCandidate row;
  row.Group = group;
  row.Kind = 3;
  row.Caption = message;
  row.RowKind = style;
  return row;
}

}  // namespace

// Returns whether a list was shown. The old rows and the shorthand state are dropped before
// parsing, so a caret outside any known context does not bring back the previous list.
bool TSmartEdit::ShowHtmlCandidates(bool explicitRequest) {
  ShorthandActive = false;
  ShorthandWordMoved = false;
  WordStartShift = 0;
  ClearCandidates();
  int tagStart = 0, tagLength = 0, valueStart = 0, valueLength = 0;
  QString tagName, tagText;
  PopupMode = ParseHtmlContext(tagStart, tagLength, valueStart, valueLength, tagName, tagText);
  // These two modes lie inside a style attribute, so the declaration parser takes over and
  // replaces PopupMode with its own result.
  if (PopupMode == 6 || PopupMode == 7) {
    CollectCssCandidates(1);
  } else if (PopupMode != 0) {
    OpenCaret = Caret();
    ContextStart = tagStart;
    ContextLength = tagLength;
    // The value's position is relative to the tag and both count from 1: a tag at 10 with its
    // value at 7 gives 16. Readers of SpanStart take 1 off to get the offset in the text.
    SpanStart = tagStart + valueStart - 1;
    SpanLength = valueLength;
    CollectCandidates(tagName, tagName, tagText, PopupMode, 1);
  }
  return ShowCollectedRows(explicitRequest);
}

bool TSmartEdit::ShowCssCandidates(bool explicitRequest) {
  ShorthandActive = false;
  ShorthandWordMoved = false;
  ClearCandidates();
  CollectCssCandidates(0);
  return ShowCollectedRows(explicitRequest);
}

// The rows for the declaration at the caret; variant 1 reads it inside a
// style attribute's value.
void TSmartEdit::CollectCssCandidates(int variant) {
  int blockStart = 0, blockLength = 0, spanStart = 0, spanLength = 0;
  QString blockText, property;
  PopupMode =
      ParseCssContext(blockStart, blockLength, spanStart, spanLength, blockText, property, variant);
  // With no declaration at the caret the span fields keep their old values; PopupMode of 0 tells
  // the other methods not to use them.
  if (PopupMode == 0)
    return;
  // RefreshCandidates and GetTypedText measure the typing from this caret, so it must be taken
  // before any further key reaches the text.
  OpenCaret = Caret();
  ContextStart = blockStart;
  ContextLength = blockLength;
  SpanStart = spanStart;
  SpanLength = spanLength;
  CurrentProperty = property;
  CollectCandidates(QString(), QString(), QString(), PopupMode, 2);
}

// Offers the words of the selectors already in the text. After a blank it narrows them to words
// that somewhere follow the word before the caret.
bool TSmartEdit::ShowSelectorCandidates(bool explicitRequest) {
  ClearCandidates();
  int spanStart = 0, spanLength = 0;
  QString selectorText;
  PopupMode = ParseSelectorContext(spanStart, spanLength, selectorText);
  if (PopupMode == 0)
    return false;
  const int caret = Caret();
  OpenCaret = caret;
  ContextStart = spanStart;
  ContextLength = spanLength;
  SpanLength = 0;
  // Only the caret's own line counts: without a line feed lastIndexOf gives -1, so the line starts
  // at the span's start and SpanStart equals spanStart.
  const QString upToCaret = Window(spanStart - 1, caret - (spanStart - 1));
  const int lineFeed = static_cast<int>(upToCaret.lastIndexOf(u'\n'));
  const QString line = upToCaret.mid(lineFeed + 1);
  SpanStart = spanStart + lineFeed + 1;
  QString previous;
  bool hasPrevious = false;
  const int blank = static_cast<int>(line.lastIndexOf(u' '));
  if (blank >= 0) {
    // For "ul li a" the last blank is at 5, so SpanStart moves 6 on to the "a", and the word
    // before it, "li", becomes the one to follow.
    SpanStart += blank + 1;
    const QString head = line.left(blank);
    previous = head.mid(head.lastIndexOf(u' ') + 1);
    hasPrevious = true;
  }
  std::vector<QString> selectors;
  THtmlMethod::GetEditorSelectorNames(selectors, FMarkup);
  std::set<QString> offered;
  for (const QString &selector : selectors) {
    const QStringList pieces = selector.split(u' ');
    for (int i = 0; i < pieces.size(); ++i) {
      // With "li" before the caret, the selector "ul li a" offers "a" alone. A first piece has no
      // word before it and is passed over, which also keeps the index i - 1 valid.
      if (hasPrevious && (i == 0 || pieces[i - 1] != previous))
        continue;
      // A word found in several selectors is offered once, at the place of its first appearance.
      if (!offered.insert(pieces[i]).second)
        continue;
      TInputCandidate row;
      row.Group = 4;
      row.Kind = 5;
      row.Name = pieces[i];
      row.VersionMark1 = 77;
      Candidates.push_back(row);
    }
  }
  return ShowCollectedRows(explicitRequest);
}

// The list must be filled before it is placed, as the popup's height comes from the item count,
// and placed before it is shown. With no rows it returns false and leaves the popup as it was.
bool TSmartEdit::ShowCollectedRows(bool explicitRequest) {
  RefillShownCandidates(false);
  if (ShownCandidates.empty())
    return false;
  // Decides where the typed part begins when a row is accepted: at OpenCaret after an explicit
  // request, otherwise one character earlier, to take in the character that opened the list.
  OpenedExplicitly = explicitRequest;
  FillList(true);
  PlacePopup(Form(), false);
  SetPopupVisible(true);
  return true;
}

// One item per shown row; the first selected when preselect is set, else
// none.
void TSmartEdit::FillList(bool preselect) {
  // Painting is held off while the items are replaced, so the half-built list is not drawn. The
  // items follow the order of ShownCandidates, whose index they share.
  PopupList->setUpdatesEnabled(false);
  PopupList->clear();
  for (const TInputCandidate &row : ShownCandidates)
    PopupList->addItem(ItemText(row));
  PopupList->setCurrentRow(preselect ? 0 : -1);
  Navigating = false;
  PopupList->setUpdatesEnabled(true);
}

// Reads from the text itself, not from a record of keys, so it reflects whatever stands between
// the start and the caret.
QString TSmartEdit::GetTypedText() const {
  const int caret = Caret();
  switch (PopupMode) {
    case 1: {
      QString typed = Window(ContextStart, caret - ContextStart);
      // The tag name ends at the first blank, or else at ">": "table bor" gives "table".
      const int blank = static_cast<int>(typed.indexOf(u' '));
      if (blank >= 0)
        return typed.left(blank);
      const int gt = static_cast<int>(typed.indexOf(u'>'));
      return gt >= 0 ? typed.left(gt) : typed;
    }
    case 2:
      return Window(OpenCaret, caret - OpenCaret);
    case 4:
    case 5:
      return Window(OpenCaret, caret - OpenCaret);
    case 12:
      return Window(SpanStart - 1, caret - (SpanStart - 1));
    default: {
      // What stood in the span at opening plus what was typed since: a span of 3 opened at caret
      // 50 gives 5 characters at caret 52. Once SpanStart has moved to a later word, the same
      // shift comes off the length.
      int length = caret - OpenCaret + SpanLength;
      if (ShorthandWordMoved)
        length -= WordStartShift;
      return Window(SpanStart - 1, std::max(0, length));
    }
  }
}

// The typed text runs from where the list opened to the caret; a caret far
// from there (or before it) has left the list's context, and reading the
// span would cost as much as the text is long.
bool TSmartEdit::RefreshCandidates() {
  const int typedLength = Caret() - OpenCaret;
  if (PopupMode == 0 || typedLength < 0 || typedLength > MaxTypedLength) {
    SetPopupVisible(false);
    return false;
  }
  QString typed = GetTypedText();
  // Path rows belong to one state of the typed text and are built again on each refresh.
  ExtraCandidates.clear();
  // A shorthand value is completed word by word: "1px so" moves the span 4 characters on and
  // leaves "so" to match. The flag keeps a list from adding the shift to SpanStart twice.
  if (ShorthandActive && !ShorthandWordMoved && typed.contains(u' ')) {
    WordStartShift = static_cast<int>(typed.lastIndexOf(u' ')) + 1;
    SpanStart += WordStartShift;
    typed = typed.mid(WordStartShift);
    ShorthandWordMoved = true;
  }
  const bool narrowed = !typed.isEmpty();
  // Goes from the end so that erasing does not shift rows still to be tested. Erased rows are gone
  // until a list is opened again, which fits with Backspace closing the popup.
  auto removeWhere = [this](auto predicate) {
    for (int i = static_cast<int>(Candidates.size()) - 1; i >= 0; --i)
      if (predicate(Candidates[i]))
        EraseCandidate(i);
  };
  if (PopupMode == 1) {
    if (narrowed)
      removeWhere([&](const TInputCandidate &row) { return !StartsWithUpper(row.Text, typed); });
  } else if (PopupMode == 2 || PopupMode == 12) {
    if (narrowed)
      removeWhere([&](const TInputCandidate &row) { return !StartsWithUpper(row.Name, typed); });
  } else if (PopupMode == 8 || PopupMode == 10) {
    if (narrowed)
      removeWhere([&](TInputCandidate &row) {
        if (StartsWithUpper(row.Name, typed))
          return false;
        // A name may also match by its initials: "bc" keeps "background-color", while
        // "border-bottom-color" goes because its second part does not begin with "c". This test
        // minds case, unlike the prefix test above.
        const QStringList parts = row.Name.split(u'-');
        if (parts.size() < typed.size())
          return true;
        for (int i = 0; i < typed.size(); ++i)
          if (!parts[i].startsWith(typed[i]))
            return true;
        // ListDrawItem uses the parts and the mark to set the matched initials in bold.
        row.SubValues = parts;
        row.Marked = 1;
        return false;
      });
  } else {
    // Loops over a copy, so the rows being read stay put whatever is done to Candidates meanwhile.
    for (const TInputCandidate &row : std::vector<TInputCandidate>(Candidates))
      if (row.PathKind != 0)
        AddPathRows(row, typed);
    if (narrowed)
      removeWhere([&](const TInputCandidate &row) {
        // The row that asks for paths is their source for the next refresh too, so it must survive
        // the narrowing.
        if (row.PathKind != 0)
          return false;
        // A value typed out in full is dropped as well, since nothing is left to complete.
        return !StartsWithUpper(row.Text, typed) || row.Text.compare(typed, Qt::CaseInsensitive) == 0;
      });
  }
  RefillShownCandidates(true);
  // A dialog row on its own completes nothing typed, so the popup closes as it does for an empty
  // list.
  if (ShownCandidates.empty() ||
      (ShownCandidates.size() == 1 && ShownCandidates.front().DialogKind != 0)) {
    SetPopupVisible(false);
    return false;
  }
  PopupList->setUpdatesEnabled(false);
  PopupList->clear();
  for (const TInputCandidate &row : ShownCandidates)
    PopupList->addItem(ItemText(row));
  // With nothing typed no row is highlighted, and Enter breaks the line instead of accepting a
  // row. Otherwise the first ordinary row is taken, failing that the first dialog row, and the
  // first message if there is nothing else.
  int selected = -1;
  if (narrowed) {
    int provisional = -1;
    for (int i = 0; i < static_cast<int>(ShownCandidates.size()); ++i) {
      const TInputCandidate &row = ShownCandidates[i];
      if (row.DialogKind != 0) {
        if (provisional < 0)
          provisional = i;
        continue;
      }
      if (row.RowKind == 4 || row.RowKind == 5)
        continue;
      selected = i;
      break;
    }
    if (selected < 0)
      selected = provisional >= 0 ? provisional : 0;
  }
  PopupList->setCurrentRow(selected);
  Navigating = false;
  // Only the openers show the list: a list closed by Esc, an arrow key or a
  // click stays closed while the typing goes on.
  PlacePopup(Form(), true);
  PopupList->setUpdatesEnabled(true);
  return true;
}

// Finds the folder or file the value points to, adds its entries or anchors as links relative to
// the current document, and then drops those that do not fit the typed text. Results go into
// ExtraCandidates alone.
void TSmartEdit::AddPathRows(const TInputCandidate &source, const QString &typedText) {
  const bool files = source.PathKind == 1;
  // Modes 9 and 11 are a style sheet and a style attribute; only a style
  // sheet has no character references.
  const bool inCss = PopupMode == 9 || PopupMode == 11;
  const bool readsReferences = PopupMode != 9;
  const int group = inCss ? 2 : 1;
  // Style 0 is used for folders and anchors, 1 for files. The difference shows on accepting in
  // CSS: a row of kind 0 gets no ";" after it, so a folder's path can be typed further.
  auto pathRow = [&](const QString &text, int style, int icon2) {
    TInputCandidate row;
    row.Group = group;
    row.Kind = 3;
    row.Name = source.Name;
    row.AcceptMode = source.AcceptMode;
    row.Text = text;
    row.RowKind = style;
    row.VersionMark1 = 77;
    row.VersionMark2 = icon2;
    return row;
  };
  // The value as it stands now.
  QString value;
  if (inCss) {
    int blockStart = 0, blockLength = 0, spanStart = 0, spanLength = 0;
    QString blockText, property;
    if (ParseCssContext(blockStart, blockLength, spanStart, spanLength, blockText, property,
                        PopupMode == 11 ? 1 : 0) != 0)
      value = Window(spanStart - 1, spanLength);
  } else {
    int tagStart = 0, tagLength = 0, valueStart = 0, valueLength = 0;
    QString tagName, tagText;
    ParseHtmlContext(tagStart, tagLength, valueStart, valueLength, tagName, tagText);
    const QString head = tagText.left(Caret() - tagStart + 1);
    const int blank = static_cast<int>(head.lastIndexOf(u' '));
    const int quote =
        static_cast<int>(std::max(head.lastIndexOf(u'='), head.lastIndexOf(u'"')));
    // Takes the name between the last blank and the opening quote. In <a href="im the blank is at
    // 2 and the quote at 8, so 4 characters from 3 on give "href".
    const QString attribute = head.mid(blank + 1, quote - 1 - (blank + 1));
    value = FHtml.GetTagAttribute(FMarkup, attribute + u'=', tagStart, tagLength);
  }
  // The path a browser reads: in an attribute, a style attribute included,
  // "&amp;" stands for "&".
  if (readsReferences)
    value = CharacterReferences::Decoded(value);
  // The rows are written as the program writes links, an "&" as "%26": the
  // typed text is read alike to narrow them, in a style sheet (which has no
  // character references) as well.
  QString typed = readsReferences ? CharacterReferences::Decoded(typedText) : typedText;
  // Must come after the decoding: "s&amp;t" becomes "s&t" and then "s%26t", while the other order
  // would leave "s%26amp;t".
  typed.replace(u'&', u"%26"_s);
  const QString active = FHost.ActiveFileName ? FHost.ActiveFileName() : QString();
  const QString base = !active.isEmpty()
                           ? QFileInfo(active).absolutePath()
                           : (FHost.CurrentFolder ? FHost.CurrentFolder() : QString());
  const int hash = static_cast<int>(value.lastIndexOf(u'#'));
  // As a browser finds it: a name's "%XX" escapes may stand for its bytes.
  QString target;
  if (hash >= 0) {
    const QString pathPart = value.left(hash);
    // A bare "#top" has no path part and points into the current document.
    target = pathPart.isEmpty() ? active : THtmlMethod::GetLinkedFile(pathPart, base);
  } else {
    target = THtmlMethod::GetLinkedFile(value, base);
  }
  QString targetFolder = hash >= 0 ? NativePath::LinkTarget(QFileInfo(target).absolutePath()) : target;
  // A value not ending in "/" has an unfinished last name, so its parent is listed: "img/lo" lists
  // "img", as does "img/". An empty value lists the base folder.
  if (hash < 0 && !value.isEmpty() && !value.endsWith(u'/'))
    targetFolder = NativePath::LinkTarget(QFileInfo(target).absolutePath());
  if (value.isEmpty())
    targetFolder = base;

  TInputCandidate command;
  command.Group = group;
  command.Kind = 3;
  command.Name = source.Name;
  command.AcceptMode = source.AcceptMode;
  command.DialogKind = files ? 1 : 2;
  command.Caption = files ? u"ファイルを開く"_s : u"画像を開く"_s;
  command.VersionMark1 = 14;
  command.VersionMark2 = 10;
  // Added before any check, so the dialog stays on offer when the path is wrong or the folder
  // empty. The size tests below count on it: a size of 1 means that nothing but this row is left.
  ExtraCandidates.push_back(command);

  // Removes rows that start with neither prefix, and rows equal to one, which have nothing left to
  // complete. The latter set exact, so a path typed in full is not reported as missing.
  const auto narrow = [this](const QString &prefix, const QString &altPrefix, bool &exact) {
    for (int i = static_cast<int>(ExtraCandidates.size()) - 1; i >= 0; --i) {
      const TInputCandidate &row = ExtraCandidates[i];
      if (row.RowKind == 4 || row.DialogKind != 0)
        continue;
      const bool keep = StartsWithUpper(row.Text, prefix) ||
                        (!altPrefix.isEmpty() && StartsWithUpper(row.Text, altPrefix));
      const bool equal = row.Text.compare(prefix, Qt::CaseInsensitive) == 0 ||
                         (!altPrefix.isEmpty() && row.Text.compare(altPrefix, Qt::CaseInsensitive) == 0);
      if (equal)
        exact = true;
      if (!keep || equal)
        EraseExtraCandidate(i);
    }
  };

  if (hash >= 0 && typed.contains(u'#')) {
    if (!NativePath::Stat(target).IsFile) {
      ExtraCandidates.push_back(MessageRow(group, u"アンカー先ファイルが見つかりません"_s, 5));
      return;
    }
    std::vector<QString> names, ids;
    FHtml.GetAttributeValuesInFile(target, u"name="_s, names);
    FHtml.GetAttributeValuesInFile(target, u"id="_s, ids);
    names.insert(names.end(), ids.begin(), ids.end());
    // The rows must begin the way the typed text does, or narrowing would drop them all: "#to" is
    // matched with "#top", and "page.html#to" with "page.html#top".
    const QString prefix = typed.startsWith(u'#')
                               ? QString()
                               : FHtml.GetRelativePath(base, target, true);
    for (const QString &anchor : names)
      ExtraCandidates.push_back(pathRow(prefix + u'#' + anchor, 0, 77));
    bool exact = false;
    narrow(typed, QString(), exact);
    // A file without anchors gets one message, an anchor that fits none of them another; the names
    // are counted before narrowing to tell the two apart.
    if (names.empty())
      ExtraCandidates.push_back(MessageRow(group, u"補完可能アンカーはありません"_s, 4));
    else if (!exact && ExtraCandidates.size() == 1)
      ExtraCandidates.push_back(MessageRow(group, u"入力中のアンカーは存在しません"_s, 5));
    return;
  }
  if (!NativePath::Stat(targetFolder).IsDir) {
    ExtraCandidates.push_back(MessageRow(group, u"パスが存在しません"_s, 5));
    return;
  }
  QStringList folders, fileNames;
  THtmlMethod::GetFolderList(folders, targetFolder);
  THtmlMethod::GetFileList(fileNames, targetFolder, files ? u"*.*;"_s : PictureMask);
  // Counts the entries found before narrowing, so that an empty folder can be told from a name
  // that fits nothing in it.
  int made = 0;
  for (const QString &folder : folders) {
    if (folder == u"."_s || folder == u".."_s)
      continue;
    // Accepts both bare names and full paths from the listing.
    const QString full = QFileInfo(folder).isAbsolute() ? folder : targetFolder + u'/' + folder;
    ExtraCandidates.push_back(pathRow(FHtml.GetRelativePath(base, full, true), 0, 77));
    ++made;
  }
  for (const QString &file : fileNames) {
    const QString full = QFileInfo(file).isAbsolute() ? file : targetFolder + u'/' + file;
    ExtraCandidates.push_back(pathRow(FHtml.GetRelativePath(base, full, true), 1, 10));
    ++made;
  }
  QString prepared = typed;
  // The rows are compared with both spellings, with and without "./". A lone "." or "./" leaves
  // nothing to compare, and the whole folder stays listed.
  if (prepared.startsWith(u"./"_s))
    prepared = prepared.mid(2);
  if (prepared == u"."_s)
    prepared.clear();
  bool exact = false;
  if (!prepared.isEmpty())
    narrow(prepared, u"./"_s + prepared, exact);
  if (made == 0)
    ExtraCandidates.push_back(MessageRow(group, u"補完可能ファイルはありません"_s, 4));
  else if (!exact && ExtraCandidates.size() == 1)
    ExtraCandidates.push_back(MessageRow(group, u"パスが存在しません"_s, 5));
}
