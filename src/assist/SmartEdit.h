#pragma once

#include "assist/AssistKeys.h"
#include "assist/WrittenClosers.h"
#include "markup/NotePadMarkupEditor.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class QFrame;
class QListWidget;
class QPainter;
class QRect;
class QWidget;
class THtmlMethod;
class TKlParser;
class TNotePad;

// One row of the completion popup.
struct TInputCandidate {
  int Group = 0;       // 1 HTML data, 2 CSS data, 4 selector words, 0 other
  int Kind = 0;        // 1 tag name, 2 attribute or property name, 3 value, 5 selector word
  int AcceptMode = 0;  // 1 attribute written bare; 2 a shorthand word (no ";" after it)
  int PathKind = 0;    // 1 file list, 2 picture list
  int VersionMark1 = -1;  // badge icons in the main image list, -1 none
  int VersionMark2 = -1;
  QString Owner;  // tag name of an HTML row
  QString Name;
  QString Extra;  // the attribute's present value in the tag at the caret
  QString Text;
  QString Caption;      // command and message rows
  int DialogKind = 0;   // 1 file-path, 2 picture-path, 3 colour dialog
  int RowKind = 3;      // 0 folder or anchor, 1 file, 2 colour, 3 ordinary, 4 notice, 5 warning
  quint8 Marked = 0;    // a property name matched by the initials of its parts
  QStringList SubValues;  // those parts
};

// One property row of sedit_css.dat.
struct TCssData {
  QString Name;
  QString Level;
  QStringList Values;
  QString Text4, Text5, Text6;
  bool Flag7 = false;
  QString Text8, Text9, Text10;
};

struct TCssAttributeData {
  QString Name;
  QStringList Values;
};

// An abbreviation entry of zen_html.dat or zen_css.dat.
struct TZenExpandData {
  bool Closed = true;
  bool VendorPrefix = false;
  QString Title;
  QString Content;
  QString Element;
  QString ElementClose;
  int Condition = 1;
  QStringList Attrs;
};

struct TCssUnit {
  QString Name;
  double Step = 1;
};

extern const QString VendorPrefixes;

// What the assistants need of the main window; every member may stay unset
// (tests, or a tool that has not landed), and then its feature offers nothing.
struct TAssistHost {
  std::function<QString()> ActiveFileName;
  // Names the text in the editor apart from every other open one and from
  // what the same tab held before it was read anew.
  std::function<QString()> ActiveDocumentId;
  std::function<QString()> CurrentFolder;
  std::function<void(int kind, const QString &output, const QString &target,
                     const QString &result, const QString &hint)>
      Log;
  // Colour dialog starting from a colour (0x00BBGGRR); false when cancelled.
  std::function<bool(int &color)> PickColor;
  // Path dialogs: kind 1 any file, 2 picture; "" when cancelled.
  std::function<QString(int kind, const QString &title, const QString &value)> PathDialog;
  std::function<QStringList()> ListFonts;
  // Entries of the current favourite-colour file: (kind, colour text).
  std::function<std::vector<std::pair<QString, QString>>()> FavoriteColors;
  std::function<bool(const QString &path, QImage &image)> LoadPicture;
  std::function<bool(const QString &path, int &width, int &height)> GetPictureSize;
  std::function<QPixmap(int index)> SmallIcon;
  std::function<QPixmap(int index)> Image22x12;
  std::function<void()> HideKeyAssist;
  std::function<void()> HideQuickInfo;
  std::function<void()> CommentSelection;
  // Quick info: the colour dialog on the editor's selected colour, opening a
  // file in a tab, and the style loupe's action for the class or ID at the
  // caret (tag 0 edit the rule, 1 jump to it). Without the loupe, class and
  // ID values show no panel.
  std::function<void()> GetColorCode;
  std::function<void(const QString &path)> OpenFile;
  std::function<void(int tag, const QString &value)> StyleLoupeAction;
};

// The editor's input assistant: completion popup, automatic closing,
// wheel value input and abbreviation expansion. Positions named Start are
// 1-based text positions; a caret is a 0-based offset.
class TSmartEdit {
 public:
  TSmartEdit(QWidget *owner, TNotePad *editor, THtmlMethod &html, TAssistHost &host,
             QString smartEditFolder);
  ~TSmartEdit();
  TSmartEdit(const TSmartEdit &) = delete;
  TSmartEdit &operator=(const TSmartEdit &) = delete;

  QFrame *PopupPanel = nullptr;
  QListWidget *PopupList = nullptr;
  TNotePad *Editor = nullptr;
  std::vector<TCssUnit> CssUnits;

  std::vector<TInputCandidate> Candidates;
  std::vector<TInputCandidate> ExtraCandidates;
  std::vector<TInputCandidate> ShownCandidates;

  QStringList HtmlData;
  QStringList ZenHtmlData;
  QStringList ZenCssData;
  std::vector<TCssData> CssData;
  bool HtmlDataLoaded = false;
  bool CssDataLoaded = false;

  bool UseSmartEdit = true;
  bool UseSmartEditOnlyHtmlFiles = true;
  bool CloseTag = true;
  bool UseColorName = false;
  bool UseSmartIndent = true;
  bool UseTab = true;
  bool UseIndent = true;
  bool UseWheelInput = true;
  bool seCloseCssKakko = true;
  bool seCloseCssComment = true;
  bool seMultilineCssComment = true;
  bool seCssAttrValueReturn = true;
  bool seCloseCssSemiColon = true;
  bool InsertQuoteInUrlFunc = true;
  int TabSpaceCount = 4;

  int PopupMode = 0;
  Qt::KeyboardModifiers LastShift;
  QChar LastTyped;  // the character of the last key press, until its release
  // Where the caret was left on the empty line of a rule block just closed,
  // until the next key press; -1 when none.
  int BraceLineCaret = -1;
  // Set while a key in the editor or an accept is being handled, until the
  // event loop runs again: the caret moves it makes stay with the list.
  bool FCaretMovesExpected = false;
  // The closing texts written after the caret (a start tag's close and end
  // tag, a rule block's "}", a comment's "*/"), each until typed over or
  // reached by an edit.
  TWrittenClosers WrittenClosers;
  bool Navigating = false;
  bool OpenedExplicitly = false;
  int PendingPopup = 0;
  int OpenCaret = 0;
  int ContextStart = 0;
  int ContextLength = 0;
  int SpanStart = 0;
  int SpanLength = 0;
  QString CurrentProperty;
  bool ShorthandActive = false;
  bool ShorthandWordMoved = false;
  int WordStartShift = 0;

  // Data and settings.
  void LoadSettings();
  bool LoadCssData();
  bool FindCssData(const QString &name, TCssData &row) const;
  TCssAttributeData GetCssAttributeData(const QString &name) const;
  void ClearCandidates();
  void EraseCandidate(int index);
  void EraseExtraCandidate(int index);
  void ClearExtraCandidates();
  void ClearShownCandidates();
  int RefillShownCandidates(bool skipPathRows);
  static QString RemoveParentheses(QString text);
  void SetPopupVisible(bool show);
  bool PopupVisible() const;

  // Key hooks.
  void KeyDown(int &key, Qt::KeyboardModifiers shift);
  void KeyPress(QChar &key);
  void KeyUp(int key, Qt::KeyboardModifiers shift);
  void AcceptCandidate();
  void ListClick();
  // The list belongs to the place where it opened: the editor's focus moving
  // elsewhere, or a caret move no key in the editor made (a click, a search
  // jump, a command), closes it, so that no accept writes far from the caret.
  void EditorFocusLost();
  void CaretMoved();
  // The character typed with the list open in this mode ends the text the
  // list completes (">" a tag name, a blank or "=" an attribute name …).
  static bool EndsCompletedText(int popupMode, QChar typed);
  bool IsLetterKey(int key) const;
  bool IsPunctuationKey(int key) const;
  bool IsWordKey(int key) const;

  // Caret context.
  int ParseHtmlContext(int &tagStart, int &tagLength, int &valueStart, int &valueLength,
                       QString &tagName, QString &tagText);
  int ParseCssContext(int &blockStart, int &blockLength, int &spanStart, int &spanLength,
                      QString &blockText, QString &propertyName, int variant);
  int ParseSelectorContext(int &spanStart, int &spanLength, QString &selectorText);

  // Candidate rows.
  bool CollectCandidates(const QString &section, const QString &tagName, const QString &tagText,
                         int mode, int kind);
  static int VersionMarkIcon(const QString &text);
  void AddColorCandidates(int kind, int valueForm, const QString &name, const QString &current);
  void AddClassCandidates(int valueForm, const QString &tagName, const QString &name,
                          const QString &current);
  void AddIdCandidates(int valueForm, const QString &tagName, const QString &name,
                       const QString &current);
  void AddFontCandidates(int kind, int valueForm, const QString &name, const QString &current);
  void AddShorthandCandidates(int kind, int valueForm, const QString &name, const QString &text);

  // Lists.
  bool ShowHtmlCandidates(bool explicitRequest);
  bool ShowCssCandidates(bool explicitRequest);
  bool ShowSelectorCandidates(bool explicitRequest);
  bool RefreshCandidates();
  QString GetTypedText() const;
  void PlacePopup(QWidget *form, bool keepLeft);
  int ListMeasureItem() const;
  void ListDrawItem(QPainter &painter, int index, const QRect &rect, bool selected) const;
  static bool IsColorName(const QString &name);
  static bool IsFontName(const QString &name);

  // Automatic closing.
  bool FinishStartTag(bool closeTag);
  bool CloseCssBrace();
  bool CloseCssComment();
  bool CloseCssSemicolon();
  bool MakeCssCommentBanner();

  // Abbreviations.
  const QStringList *GetZenLines(int mode) const;
  TZenExpandData LookupZenEntry(const QString &name, int mode) const;
  static bool CollectSectionNames(const QStringList &lines, QStringList &list,
                                  const QString &prefix);
  static int FindSectionLine(const QStringList &lines, const QString &header);
  QString BuildExpansion(TKlParser &parser, int depth, int mode);
  static QString EscapeMarkup(const QString &text);
  QString GetIndentUnit() const;
  bool ExpandAbbreviation();
  QString GetAbbreviationBeforeCaret();
  QString GetExpansionIndent(int position);

  // Commands.
  bool UpdateImageSize();
  void ToggleComment();

  // Wheel value input.
  void MouseWheel(Qt::KeyboardModifiers shift, int wheelDelta, bool &handled);
  const TCssUnit *FindCssUnit(const QString &text);
  void BuildCssUnits();
  void FreeCssUnits();

  // The editor as the markup library sees it.
  TNotePadMarkupEditor &Markup() { return FMarkup; }
  THtmlMethod &Html() { return FHtml; }
  TAssistHost &Host() { return FHost; }

  // The most rows and characters an expansion may produce.
  static constexpr long long MaxExpansionCopies = 10000;
  static constexpr int MaxExpansionLength = 1000000;
  // The longest text typed into an open list that still narrows it.
  static constexpr int MaxTypedLength = 1000;

 private:
  QString Window(int start, int length) const;
  int Caret() const;
  // Whether the caret has left the word the open list completes (a click,
  // a jump, a command): an accept there would write over other text.
  bool CaretLeftList() const;
  void Write(const QString &text);
  bool CaretBetween(const QString &open, const QString &close) const;
  bool InTag() const;
  bool InAttributeValue() const;
  bool InBraces() const;
  bool InComment() const;
  bool InBanner() const;
  bool AtAttributeGap() const;
  bool StepOverSemicolon();
  void ExpectCaretMoves();
  QString DocumentId() const;
  void RememberWritten(TCloserKind kind, int position, const QString &text, int openPosition,
                       const QString &element = QString());
  bool TypeOverWrittenClose();
  bool TypeOverWritten(const TWrittenCloser *written);
  bool ClosesWrittenElement(const TWrittenCloser &endTag) const;
  bool StepOverWrittenBrace();
  const TWrittenCloser *WrittenSemicolonAtCaret() const;
  bool StepOverWrittenSemicolon();
  bool CompleteWrittenComment();
  bool StepOverCommentBlank();
  const TWrittenCloser *WrittenCssCloserAfterGap(TCloserKind kind, int from, int &lineEnd) const;
  void TakeWrittenCssCloser(const TWrittenCloser *closer, int typedFrom, int lineEnd,
                            int blankAt = -1);
  void ListKeyDown(int &key);
  bool Gate();
  void CollectSection(const QString &section, const QString &tagName, const QString &tagText,
                      int mode, std::set<QString> &reading);
  void FillList(bool preselect);
  void CollectCssCandidates(int variant);
  bool ShowCollectedRows(bool explicitRequest);
  void AddPathRows(const TInputCandidate &row, const QString &typed);
  int CellHeight() const;
  QWidget *Form() const;
  void AcceptValue(const TInputCandidate &row);
  void CompleteDeclarationAfterValue(const TInputCandidate &row);
  QString PickColorText();
  QString DialogValue(int dialogKind);
  void SetAttributeValue(const QString &name, const QString &value);
  void MoveKeySelection(int key);
  bool CycleValue(int delta);
  bool StepNumber(const TCssUnit &unit, int delta);
  QString ExpandSibling(const QString &sibling, const QString &inner, bool last, bool xhtml,
                        int &copies);

  QWidget *FOwner;
  THtmlMethod &FHtml;
  TAssistHost &FHost;
  QString FFolder;
  TNotePadMarkupEditor FMarkup;
  QPointer<TNotePad> FEditorAlive;
  bool FExpansionTooLarge = false;
  AssistKeys::TSwallowedKey FSwallowed;
};
