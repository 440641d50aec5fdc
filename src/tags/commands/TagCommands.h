#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QDialog;
class QWidget;
class THtmlMethod;
class TMarkupEditor;

// One command whose text is fixed: a tag pair around the selection or one
// single tag.
struct TFixedTagCommand {
  QString Item;
  QString Caption;
  bool Single = false;
  QString StartText;
  QString EndText;
};

// The coding menu's tag commands on the main editor: fixed tags, the comment,
// the commands that ask a tag dialog or a value dialog first, and those that
// rework the selection. Every insertion goes through the markup library, which
// applies the configured tag case and records it in the history.
class TTagCommands {
 public:
  TTagCommands(THtmlMethod &htmlMethod, TMarkupEditor &editor, QWidget *owner);

  // Shows a dialog modally; tests replace it to fill and confirm the dialog
  // without a screen.
  std::function<void(QDialog &)> ShowDialog;

  static const std::vector<TFixedTagCommand> &FixedCommands();
  static const TFixedTagCommand *FindFixedCommand(const QString &item);
  // Runs the fixed command of that menu item; false for an unknown item.
  bool FixedTagClick(const QString &item);

  void TagCommentClick();

  void TagAClick();
  void SetFontClick();
  void TagBasefontClick();
  void SetHeadingClick();
  void TagRubyClick();
  void TagHrClick();
  void TagImgClick();
  // The file selector's picture commands: the IMG dialog starts with `path`.
  void InsertImgTagClick(const QString &path);
  void CreateImageTagClick(const QString &path);
  void TagIframeClick();
  void TagFramesetClick();
  void TagFrameClick();
  void TagAppletClick();
  void TagTableClick();
  void TagTrClick();
  void TagTdClick();
  void TagThClick();
  void TagFormClick();
  void TagTextareaClick();
  void TagButtonClick();
  void TagInputTextClick();
  void TagInputPasswordClick();
  void TagInputCheckboxClick();
  void TagInputRadioClick();
  void TagInputSubmitClick();
  void TagInputResetClick();
  void TagInputButtonClick();
  void TagInputHiddenClick();
  void TagInputImageClick();
  void TagSelectClick();
  void TagSelectMultipleClick();
  void TagOptionClick();
  void TagLabelClick();
  void TagDivCssClick();
  void TagSpanCssClick();
  void TagMetaInfoClick();
  void TagMetaCharClick();
  void TagAutoReloadClick();
  void TagLinkClick();
  void TagBaseClick();
  void TagAreaClick();
  void TagLinkCssClick();
  void BuildFrameClick();
  void BuildDocumentClick();
  void BuildMapClick();
  // The file selector's command: the image-map builder starts with `path`.
  void InsertClickableMapClick(const QString &path);
  void BuildStyleClick();
  // Shows the table builder without waiting; it inserts and closes itself.
  void BuildTableClick();

  // DOCTYPE: selects the declaration at the head of the document, asks the
  // dialog for the new one and replaces the old one with it, or inserts it at
  // the top when the document has none.
  void TagDoctypeClick();
  // The same with the dialog given as a function of the current declaration
  // (empty when there is none); it may set RemoveDoctype instead of answering.
  void TagDoctypeClick(const std::function<QString(const QString &current)> &askDeclaration);
  bool RemoveDoctype = false;
  void TagScriptClick();
  void TagScriptSrcClick();
  void BuildListClick();
  void RefreshTagFormatInSelectionClick();
  void DeleteAllTagsInSelectionClick();
  void CloseNearTagClick();

  // Text work of the selection commands, on plain strings.
  static QString ListFromLines(const THtmlMethod &htmlMethod, const QString &text);
  // Re-cases every tag; comments and the bodies of SCRIPT and STYLE elements
  // stay as they are.
  static QString RefreshTagFormat(const THtmlMethod &htmlMethod, const QString &text);
  // Removes every tag and comment; the bodies of SCRIPT and STYLE elements
  // stay, so a "<" comparison in a script does not eat the text up to a ">".
  static QString StripTags(const QString &text);
  // "</name>" of the last start tag that is still open at the end of the text,
  // empty when none is.
  static QString NearestOpenTagEnd(const QString &textBefore);
  // The DOCTYPE declaration at the head of the text (after blanks and an XML
  // declaration), start counting from 0; false when the document has none.
  static bool FindLeadingDoctype(const QString &text, int &start, int &length);
  static qsizetype SkipDocumentHead(const QString &text, qsizetype &afterXml);

 private:
  void Wrap(const QString &startText, const QString &endText);
  void Insert(const QString &tagText);
  // The same for a dialog's result; an empty one (cancelled) changes nothing.
  void WrapResult(const QString &tagText, const QString &endText);
  void InsertResult(const QString &tagText);
  void TableCell(int kind);
  void WriteOverSelection(const QString &text);
  void Focus();
  void Show(QDialog &dialog);
  void StyledBlock(const QString &element);
  void InsertImage(const QString &presetPath, bool focus);
  void InsertFromDialog(const QString &tagText);
  void BuildMap(const QString &presetPath, bool focus);
  // The SELECT dialog as a combo box (0) or a list box (1).
  void SelectList(int mode);
  // A builder's lines as they go into the document: CR LF after each line.
  static QString LinesText(const QStringList &lines);

  THtmlMethod &FHtmlMethod;
  TMarkupEditor &FEditor;
  QWidget *FOwner;
};
