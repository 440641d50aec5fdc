#pragma once

#include "platform/FileCode.h"
#include "markup/MarkupDocuments.h"
#include "markup/MarkupEditor.h"
#include "markup/SelectorNameItem.h"
#include "markup/TagData.h"

#include <QHash>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <span>
#include <vector>

class QBrush;
class QFont;
class QPainter;
class QPainterPath;
class QPen;
class QRectF;

enum TDocumentTypeKind : int {
  dtHtml5 = 0,
  dtHtml401Strict = 1,
  dtHtml401Transitional = 2,
  dtHtml401Frameset = 3,
  dtXhtml10Strict = 4,
  dtXhtml10Transitional = 5,
  dtXhtml10Frameset = 6,
  dtXhtml11 = 7,
  dtXhtmlBasic10 = 8,
  dtIso15445 = 9,
  dtCompactHtml10 = 10,
  dtHtml40Mobile = 11,
  dtNone = 13,
};

// What a page refers to: the HREF= values of its LINK tags followed by the
// targets of its @import rules, and the SRC= values of its SCRIPT tags, each
// in the order written.
struct TPageReferences {
  std::vector<QString> StyleSheets;
  std::vector<QString> Scripts;
};

// Texts of files read from disk while following a page's links and imports,
// by path: a tool that reads the same sheets' selectors next reads no sheet
// twice.
using TReadTexts = QHash<QString, QString>;

// The markup text library: tag insertion and case, colours and vocabulary,
// attribute and declaration edits, the tag scanner and tag navigation. It
// works on an editor through TMarkupEditor and on plain strings. Settings are
// read from Kestline.ini at every call.
class THtmlMethod {
 public:
  THtmlMethod();
  ~THtmlMethod();
  THtmlMethod(const THtmlMethod &) = delete;
  THtmlMethod &operator=(const THtmlMethod &) = delete;

  // The open documents; null until the document layer hands over its own,
  // and then plain files on disk stand in (DiskDocuments()).
  TMarkupDocuments *Documents = nullptr;
  bool Updating = false;
  // Raised while SetRuleProperty replaces a declaration block, so that the
  // editor events it causes do not re-read the rule being written.
  bool WritingRule = false;
  std::vector<QString> InsertTagLog;
  QStringList AttributeMenuList;
  // Records an insertion in the history of inserted tags (start, end, kind:
  // 0 tag, 1 attribute, 2 CSS declaration); set by the owner of the history.
  std::function<void(const QString &, const QString &, int)> RecordInsertion;

  // Vocabulary and colours. A colour is an int with red in bits 0–7, green in
  // 8–15 and blue in 16–23; −1 stands for no colour.
  static int HexToColor(const QString &text);
  // The colour and the opacity (0 clear to 255 opaque) of "#RGBA" or
  // "#RRGGBBAA"; false for any other text.
  static bool HexToColorWithAlpha(const QString &text, int &color, int &alpha);
  static QString ColorToHex(int color);
  static QString ColorNameToHex(const QString &name);
  static int ColorNameToColor(const QString &name);
  static QString ColorToColorName(int color);
  static void GetColorNames(QStringList &list);
  // 0 #RRGGBB, 1 #RGB, 2 rgb(n,n,n), 3 rgb(n%,n%,n%), 4 colour name, 5 unknown;
  // label receives the notation's caption.
  static int GetColorNotation(const QString &text, QString &label);
  static bool IsHexColorText(const QString &text);
  // "#RRGGBB" and "#RGB", rgb() in numbers or percentages (channels clamped),
  // colour identifiers such as clRed, and colour names; −1 for anything else.
  static int CssToColor(const QString &text);
  static QStringList GetTagNames();
  static bool IsBlockElement(const QString &name);
  static bool IsColorAttribute(const QString &name);
  static bool IsClassAttribute(const QString &name);
  static bool IsIdAttribute(const QString &name);
  static bool IsPathAttribute(const QString &name);

  // Tag insertion, tag case and DOCTYPE kinds.
  void InsertTagPair(TMarkupEditor &editor, QString startTag, QString endTag,
                     const QString &innerText, bool noFormat, bool noRecord);
  void InsertSingleTag(TMarkupEditor &editor, QString tag, bool noFormat, bool noRecord);
  QString FormatTag(const QString &text, bool fragment) const;
  static void SplitTagTokens(QString text, QStringList &list);
  static int GetTagTokenKind(const QString &token);
  bool FindFirstTag(TMarkupEditor &editor, const QString &name, int &start, int &length) const;
  void SelectFirstTag(TMarkupEditor &editor, const QString &name) const;
  bool IsXhtmlDocument(TMarkupEditor &editor) const;
  bool IsXhtmlOutput(TMarkupEditor &editor) const;
  TDocumentTypeKind GetDocumentTypeKind(TMarkupEditor &editor) const;
  bool IsHtml5Document(TMarkupEditor &editor) const;

  // Attribute and declaration editing; editor ranges start at the "<" or "{"
  // counted from 1.
  static bool FindAttributeValueEnd(const QString &text, const QString &name, int &end,
                                    int &quoted);
  static bool FindPropertyValueEnd(const QString &text, const QString &property, int &end);
  static bool FindTagEndAfterWord(const QString &text, const QString &word, int &end);
  static bool FindTagEndAfterWord(QStringView text, const QString &word, int &end);
  // The end of FindTagEndAfterWord once the word is known to follow: the
  // first ">" (before a closing quote), false when a "<" comes first.
  static bool FindTagEnd(QStringView text, int &end);
  void SetTagAttribute(TMarkupEditor &editor, const QString &name, const QString &value, int start,
                       int length);
  void SetInlineStyleProperty(TMarkupEditor &editor, const QString &property, const QString &value,
                              int start, int length);
  void SetRuleProperty(TMarkupEditor &editor, const QString &property, const QString &value,
                       int start, int length);
  QString GetTagAttribute(TMarkupEditor &editor, const QString &name, int start, int length) const;
  static QString GetTagTextAttribute(const QString &tagText, const QString &name);
  QString GetRuleProperty(TMarkupEditor &editor, const QString &property, int start,
                          int length) const;
  QString MergeDeclaration(const QString &declarations, const QString &property,
                           const QString &value, int mode);
  static QString NormalizeDeclarations(const QString &declarations);
  QString FormatDeclarationBlock(const QString &declarations) const;
  QString GetDeclarationIndent(TMarkupEditor &editor, int start, int length) const;
  static QString GetLineIndent(TMarkupEditor &editor, int position);
  static void SplitDeclarations(const QString &text, QStringList &list, bool trim);
  static void SplitText(const QString &text, const QString &delimiter, QStringList &list,
                        bool trim);
  static int IndexOfLineStartingWith(const QStringList &list, const QString &text);
  static void MarkSelectorCombinators(const QString &selector, QString &normalized,
                                      QString &descendants);

  // Tag scanner; positions count from 1 unless said otherwise.
  static bool ScanNextToken(const QString &text, int from, int &start, int &length, int &kind,
                            int &state);
  // Calls visit(start, length, kind, state after it) for each token of text
  // that is not empty, in the order of the text.
  template <typename TVisit>
  static void ForEachToken(const QString &text, TVisit visit) {
    int from = 1;
    int start = 0;
    int length = 0;
    int kind = 0;
    int state = 0;
    while (ScanNextToken(text, from, start, length, kind, state)) {
      from = start + length;
      if (length > 0)
        visit(start, length, kind, state);
    }
  }
  static bool ScanNextTag(const QString &text, int from, int &start, int &length, int &kind,
                          int &state, const QString &name, bool startTagsOnly);
  static bool ScanNextTagSimple(const QString &text, int from, int &start, int &length, int &kind,
                                int &state);
  // start counts from `from` (1 = at from).
  static bool FindComment(const QString &text, int from, int &start, int &length);
  // start counts from 0.
  static bool FindLastTagBefore(TMarkupEditor &editor, int count, int &start, int &length);
  static bool FindLastTagBeforeInText(const QString &text, int position, int &start, int &length);
  static bool ScanTags(const QString &text, TTagList &list, bool lowerCase);
  static bool ListTags(const QString &text, TTagList &list);
  static bool ListTagsNamed(const QString &text, TTagList &list, const QString &name);
  static void FilterTagList(TTagList &list, bool dropComments, bool dropVoidElements,
                            bool removeMatchedTags, bool dropText);
  static void RemoveMatchedPairs(TTagList &list);
  static bool FindMatchingTag(const TTagList &list, int index, int &match, bool backward);

  // Tag navigation and selection.
  static bool FindEnclosingPair(TMarkupEditor &editor, int &start, int &length, const QString &open,
                                const QString &close);
  static bool FindEnclosingPairAt(TMarkupEditor &editor, int position, int &start, int &length,
                                  const QString &open, const QString &close);
  // FindEnclosingPairAt over a plain text, with the same window.
  static bool FindEnclosingPairAtInText(const QString &text, int position, int &start, int &length,
                                        const QString &open, const QString &close);
  static bool FindEnclosingPairInText(const QString &text, int position, int &start, int &length,
                                      const QString &open, const QString &close);
  static bool IsCaretBetween(TMarkupEditor &editor, const QString &open, const QString &close);
  static bool IsPositionBetween(const QString &text, int position, const QString &open,
                                const QString &close);
  // The same over a text in two runs, reading only as far as the answer needs.
  static bool IsPositionBetween(const TTextPieces &text, int position, QStringView open,
                                QStringView close);
  // The same over an editor's text, read in windows around the position that
  // widen only until the answer is known.
  static bool IsPositionBetween(const TMarkupEditor &editor, int position, QStringView open,
                                QStringView close);
  static bool SelectTagUnderCaret(TMarkupEditor &editor);
  static bool SelectAttributeValueUnderCaret(TMarkupEditor &editor);
  static bool SelectTagRangeUnderCaret(TMarkupEditor &editor);
  static bool FindNextTag(TMarkupEditor &editor, bool startTagsOnly);
  static bool FindPrevTag(TMarkupEditor &editor, bool startTagsOnly);
  static bool FindNextTagRange(TMarkupEditor &editor);
  static bool FindPrevTagRange(TMarkupEditor &editor);
  static bool SelectElementByIndex(TMarkupEditor &editor, int index, const QString &name,
                                   bool wholeElement);
  static void NormalizeSelection(TMarkupEditor &editor);

  // Paths, files and folders. Paths use "/"; a base folder carries no
  // trailing "/" except the root itself.
  static QString GetAbsolutePath(const QString &relativePath, const QString &baseFolder);
  // The file a link written in a page in baseFolder names, by its bytes
  // (its "%XX" escapes read back).
  static QString GetLinkedFile(const QString &written, const QString &baseFolder);
  // A link's path: its "#anchor" or "?query" names no part of the file.
  static QString LinkPathPart(const QString &link);
  // The reference from baseFolder to targetPath, as a link in a page writes
  // it (a name's bytes that are no UTF-8 as "%XX"); empty when there is none.
  QString GetRelativePath(QString baseFolder, const QString &targetPath, bool silent) const;
  static QString MakeAnchorHref(const QString &documentPath, const QString &linkPath,
                                const QString &anchor);
  static QString StripFolderPrefix(const QString &path, const QString &folder);
  // Whether a name holds none of the characters no name may hold. original:
  // the name on disk it was edited from; the runs it keeps unchanged at its
  // start and end are not checked.
  static bool IsValidFileName(const QString &fileName, const QString &original = QString());
  bool IsMarkupContext(TMarkupEditor &editor) const;
  // patterns: ";"-terminated, such as "*.html;*.htm;" or "*.*;".
  static void GetFileList(QStringList &list, const QString &folder, const QString &patterns);
  static std::vector<QString> GetFileNames(const QString &folder, const QString &patterns);
  static void GetFolderList(QStringList &list, const QString &folder);
  static QString StripCssUrl(const QString &value);

  // Re-indenting and line layout.
  static QString FormatHtml(const QString &text);
  static QString FormatTagList(const TTagList &list);
  static QString IndentBlock(const QString &text, const QString &unit, int level);
  static QString RepeatText(const QString &text, int count);
  // The key to pass on: 9 when the editor is to handle TAB itself, 0 when done.
  static int HandleTabKey(TMarkupEditor &editor, bool shift);
  static void SelectWholeLines(TMarkupEditor &editor);
  static QString TrimLineEnds(const QString &text);
  // position counts from 0.
  static QString GetColumnSpaces(TMarkupEditor &editor, int position);

  // Text conversions and string utilities; positions count from 1.
  static QString ToFullWidth(const QString &text);
  static QString ToHalfWidth(const QString &text);
  static QString ToHiragana(const QString &text);
  static QString ToKatakana(const QString &text);
  static QString ToSpecialCharacters(const QString &text);
  static QString ToNormalCharacters(const QString &text);
  static void AddRecent(std::vector<QString> &list, const QString &text, int maxCount);
  static int IndexOfText(const std::vector<QString> &list, const QString &text, bool ignoreCase);
  static QString JoinLines(const std::vector<QString> &list);
  static std::vector<QString> StringsToVector(const QStringList &strings);
  static std::vector<QString> ArrayToVector(std::span<const QString> items);
  static int LastPos(const QString &text, const QString &search);
  static int LastUnescapedQuotePos(const QString &text);
  static QString CrLfToLf(const QString &text);
  static int MinNonZero3(int a, int b, int c);
  static int MinNonZero2(int a, int b);
  static int MaxOf3(int a, int b, int c);
  static int MaxOf2(int a, int b);
  static int MinOfList(std::vector<int> values, bool dropZeros);
  static QString TrimLeadingWhitespace(const QString &text);
  static int CountLeadingWhitespace(const QString &text);
  static int CountEdgeWhitespace(const QString &text, bool fromEnd, bool blanks, bool tabs,
                                 bool lineBreaks);
  static QString ReplaceAll(const QString &text, const QString &search, const QString &replacement);
  static QString RemoveBracketedText(const QString &text, bool withBrackets);
  // Counts code points (a surrogate pair once); -1 when there is none.
  static int FindFirstFullWidth(const QString &text);

  // Drawing. Alignments: 0 near, 1 centre, 2 far, anything else near.
  static void DrawTextInRect(QPainter &graphics, const QBrush &brush, const QFont &font,
                             const QRectF &layout, const QString &text, int horizontal,
                             int vertical);
  static void DrawRoundRect(QPainter &graphics, const QPen &pen, const QBrush &brush,
                            const QRectF &rect, double radius);
  // Null when the radius is larger than a side.
  static std::unique_ptr<QPainterPath> CreateRoundRectPath(const QRectF &rect, int radius);
  // color: 0x00BBGGRR, or a system colour (0xFF0000nn with the system index nn).
  static QRgb ColorToArgb(int color, int alpha);

  // Linked style sheets and name lists.
  // texts, when given, keeps the text of every file read from disk.
  void GetLinkedStyleSheets(const QString &path, std::vector<QString> &result, int depth,
                            bool dropWebReferences, TReadTexts *texts = nullptr) const;
  // The style sheets of a page whose references are already read: resolved
  // against its folder and followed through their own links and imports.
  void GetLinkedStyleSheets(const QString &path, const std::vector<QString> &references,
                            std::vector<QString> &result, int depth, bool dropWebReferences,
                            TReadTexts *texts = nullptr) const;
  // A page's references from one reading of it, read as GetLinkedStyleSheets
  // and GetTagAttributeValuesInFile read them; false when path is no file.
  bool GetPageReferences(const QString &path, TPageReferences &references) const;
  bool GetTagAttributeValuesInFile(const QString &path, const QString &tagName,
                                   const QString &attribute, std::vector<QString> &result) const;
  bool GetImportedStyleSheets(const QString &path, std::vector<QString> &result) const;
  bool GetAttributeValuesInFile(const QString &path, const QString &attribute,
                                std::vector<QString> &result) const;
  static bool GetAttributeValuesInEditor(TMarkupEditor &editor, const QString &attribute,
                                         std::vector<QString> &result);
  bool GetAnchorNamesInFile(const QString &path, std::vector<QString> &result) const;
  // A sheet read from disk is taken from texts when they hold it.
  bool GetSelectorNames(std::vector<QString> &result, const QString &path,
                        const TReadTexts *texts = nullptr) const;
  static bool GetEditorSelectorNames(std::vector<QString> &result, TMarkupEditor &editor);
  static bool GetSelectorItems(const QString &text, std::vector<TSelectorNameItem> &items);
  void GetClassNames(const QString &documentPath, std::vector<QString> &result,
                     const QString &tagName) const;
  void GetIdNames(const QString &documentPath, std::vector<QString> &result,
                  const QString &tagName) const;
  bool GetJavaScriptFunctionNames(const QString &path, QStringList &list) const;

  // Declared charsets and the computer's name.
  static bool GetCssCharset(const QString &text, QString &charset);
  static bool GetMetaCharset(const QString &text, QString &charset);
  static bool IsDeclaredCharset(const QString &text, TFileCode code);
  static QString GetComputerName();

 private:
  TMarkupDocuments &Docs() const { return Documents ? *Documents : DiskDocuments(); }
  void ReadReferences(const QString &path, std::vector<QString> &sheets,
                      std::vector<QString> *scripts, TReadTexts *texts = nullptr) const;
  void GetNamesWithMark(const QString &documentPath, std::vector<QString> &result,
                        const QString &tagName, QChar mark) const;
  void Record(const QString &start, const QString &end, int kind) const;
  QString BuildDeclarationBlock(const QStringList &items, const QString &indent,
                                bool lineBeforeBrace) const;
};
