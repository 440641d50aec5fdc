// The smart edit's editor key hooks and the acceptance of a row. Keys are
// the control's key codes, which for printable keys are the typed
// character, so every keyboard layout classes its keys by what they type.
#include "assist/SmartEdit.h"

#include "assist/AssistKeys.h"

#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"

#include <QFileInfo>
#include <QListWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

using AssistKeys::Printable;

bool TSmartEdit::IsLetterKey(int key) const {
  return AssistKeys::IsLetter(key, LastShift);
}

bool TSmartEdit::IsPunctuationKey(int key) const {
  return AssistKeys::IsPunctuation(key, LastShift);
}

bool TSmartEdit::IsWordKey(int key) const {
  return AssistKeys::IsWord(key, LastShift);
}

void TSmartEdit::MoveKeySelection(int key) {
  if (PopupList->count() == 0)
    return;
  PopupList->setCurrentRow(AssistKeys::MovedRow(key, PopupList->currentRow(), PopupList->count()));
  PopupList->viewport()->update();
}

void TSmartEdit::ExpectCaretMoves() {
  if (FCaretMovesExpected)
    return;
  FCaretMovesExpected = true;
  QTimer::singleShot(0, PopupList, [this] { FCaretMovesExpected = false; });
}

void TSmartEdit::EditorFocusLost() {
  if (PopupVisible())
    SetPopupVisible(false);
}

void TSmartEdit::CaretMoved() {
  if (!FCaretMovesExpected && PopupVisible())
    SetPopupVisible(false);
}

void TSmartEdit::KeyDown(int &key, Qt::KeyboardModifiers shift) {
  ExpectCaretMoves();
  LastShift = shift;
  if (Printable(key))
    LastTyped = QChar();
  const int pressed = key;
  // The popup test first: the gate reads the text around the caret, and
  // most keys come with no popup shown.
  if (PopupVisible() && Gate())
    ListKeyDown(key);
  FSwallowed.KeyDown(pressed, key);
}

void TSmartEdit::ListKeyDown(int &key) {
  switch (AssistKeys::ListKey(key, Navigating)) {
    case AssistKeys::TListKey::Move:
      MoveKeySelection(key);
      key = 0;
      return;
    case AssistKeys::TListKey::Close:
      SetPopupVisible(false);
      return;
    case AssistKeys::TListKey::Other:
      break;
  }
  switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Backspace:
      SetPopupVisible(false);
      break;
    default:
      break;
  }
}

void TSmartEdit::KeyPress(QChar &key) {
  ExpectCaretMoves();
  if (FSwallowed.TakeChar()) {
    key = QChar();
    LastTyped = QChar();
    return;
  }
  LastTyped = key.unicode() > 0x20 ? key : QChar();
  if (!Gate())
    return;
  // The character is typed as it is; what comes after it is ordinary typing
  // that a later accept must not take for part of the name.
  if (PopupVisible() && (EndsCompletedText(PopupMode, key) || CaretLeftList()))
    SetPopupVisible(false);
  const bool visible = PopupVisible();
  const bool ctrl = LastShift.testFlag(Qt::ControlModifier);
  const char16_t c = key.unicode();
  const bool onFreshBraceLine = BraceLineCaret >= 0 && BraceLineCaret == Caret();
  BraceLineCaret = -1;
  // "{" already broke the line and indented it: an Enter typed out of habit
  // right after it keeps the caret there.
  if (c == 13 && onFreshBraceLine) {
    SetPopupVisible(false);
    key = QChar();
    return;
  }
  if (c == u'>' && TypeOverWrittenClose()) {
    SetPopupVisible(false);
    return;
  }
  if ((c == u'}' && StepOverWrittenBrace()) || (c == u'/' && CompleteWrittenComment())) {
    SetPopupVisible(false);
    key = QChar();
    return;
  }
  // The comment's written blank is the one to type over only as the very
  // next key; any other key leaves it untyped.
  const bool onCommentBlank = c == u' ' && StepOverCommentBlank();
  WrittenClosers.ChangeKind(TCloserKind::CommentBlank, TCloserKind::UntypedCommentBlank);
  if (onCommentBlank) {
    key = QChar();
    return;
  }
  if (c == u';' && StepOverSemicolon()) {
    key = QChar();
    return;
  }
  // Enter that does not accept a row breaks the line after the ";" the
  // colon wrote, not between the value and it.
  if (c == 13 && !(visible && PopupList->currentRow() >= 0))
    StepOverWrittenSemicolon();
  if (c == 13 && visible) {
    if (PopupList->currentRow() < 0) {
      SetPopupVisible(false);
    } else {
      key = QChar();
      AcceptCandidate();
    }
    return;
  }
  // Tab never types into a name: it accepts the highlighted row, or does
  // nothing while no row is highlighted.
  if (c == 9 && visible) {
    key = QChar();
    if (PopupList->currentRow() >= 0)
      AcceptCandidate();
    return;
  }
  if (c == u' ' && visible && !ctrl) {
    if (PopupMode == 1) {
      SetPopupVisible(false);
      FinishStartTag(CloseTag);
    } else {
      RefreshCandidates();
    }
    return;
  }
  if (c == u' ' && !visible && ctrl) {
    if (InAttributeValue()) {
      key = QChar();
      ShowHtmlCandidates(true);
      RefreshCandidates();
      return;
    }
    if (InBraces()) {
      key = QChar();
      ShowCssCandidates(true);
      RefreshCandidates();
      return;
    }
    if (InTag()) {
      key = QChar();
      if (AtAttributeGap()) {
        ShowHtmlCandidates(true);
        RefreshCandidates();
      }
      return;
    }
  }
  if (c == u' ' && !visible) {
    if (!InTag())
      FinishStartTag(CloseTag);
    return;
  }
  if (c == u'{' && !visible && seCloseCssKakko) {
    if (!InBraces()) {
      Write(u"{"_s);
      if (CloseCssBrace())
        BraceLineCaret = Caret();
      key = QChar();
    }
    return;
  }
  if (c == u'*' && !visible && seCloseCssComment) {
    if (!InComment()) {
      Write(u"*"_s);
      CloseCssComment();
      key = QChar();
    }
    return;
  }
  if (c == u':' && seCloseCssSemiColon) {
    if (InBraces()) {
      Write(u":"_s);
      CloseCssSemicolon();
      key = QChar();
      PendingPopup = 1;
    }
    return;
  }
  if (c == 13 && !visible) {
    if (InComment() && !InBanner() && seMultilineCssComment) {
      Write(u"\n"_s);
      MakeCssCommentBanner();
      key = QChar();
      return;
    }
    const int caret = Caret();
    if (caret > 0 && InBraces()) {
      const QString line = Editor->GetLine(Editor->CaretLine()).trimmed();
      if (!line.isEmpty() && line.endsWith(u';')) {
        Write(u"\n"_s);
        key = QChar();
        int start = 0;
        int length = 0;
        if (THtmlMethod::FindEnclosingPair(FMarkup, start, length, u"{"_s, u"}"_s))
          Write(FHtml.GetDeclarationIndent(FMarkup, start, length));
      }
      PendingPopup = 1;
    }
  }
}

bool TSmartEdit::EndsCompletedText(int popupMode, QChar typed) {
  switch (popupMode) {
    case 1:  // a tag name
      return typed == u'>';
    case 2:  // an attribute name
      return typed == u' ' || typed == u'=';
    case 8:  // a property name
    case 10:
      return typed == u':';
    case 9:  // a property value
    case 11:
      return typed == u';';
    case 12:  // a selector word
      return typed == u'{' || typed == u',';
    default:
      return false;
  }
}

// A ";" typed right before the ";" that closing a declaration wrote steps
// over it instead of doubling it.
bool TSmartEdit::StepOverSemicolon() {
  if (FMarkup.SelectionLength() != 0 || Window(Caret(), 1) != u";"_s)
    return false;
  int tagStart = 0, tagLength = 0, valueStart = 0, valueLength = 0;
  QString tagName, tagText;
  if (!InBraces()) {
    const int mode =
        ParseHtmlContext(tagStart, tagLength, valueStart, valueLength, tagName, tagText);
    if (mode != 6 && mode != 7)
      return false;
  }
  SetPopupVisible(false);
  if (const TWrittenCloser *written = WrittenSemicolonAtCaret())
    WrittenClosers.Forget(written);
  FMarkup.SetSelectionStart(Caret() + 1);
  return true;
}

void TSmartEdit::KeyUp(int key, Qt::KeyboardModifiers shift) {
  ExpectCaretMoves();
  if (FSwallowed.TakeRelease(key))
    return;
  // A key's release names the key, not what it typed ("," for the "<" of
  // Shift+comma): the character typed since the key went down decides.
  // A modifier may be released first (Shift before the comma key).
  if (Printable(key) && !LastTyped.isNull()) {
    key = LastTyped.unicode();
    LastTyped = QChar();
  }
  // Shift, Ctrl and the other modifier keys type nothing: they neither open
  // nor narrow a list, and only a list waiting for its key's release needs
  // them. Whether the caret is in markup is asked after that: a caret key's
  // release would read the caret's row for nothing.
  const bool typing = Printable(key) || key == Qt::Key_Space;
  if (!typing && PendingPopup == 0)
    return;
  if (!Gate())
    return;
  const bool ctrl = shift.testFlag(Qt::ControlModifier) || LastShift.testFlag(Qt::ControlModifier);
  const bool alt = shift.testFlag(Qt::AltModifier);
  if (!shift.testFlag(Qt::ControlModifier) && !alt && PendingPopup != 0) {
    if (PendingPopup == 1)
      ShowCssCandidates(true);
    else
      ShowHtmlCandidates(true);
    RefreshCandidates();
    PendingPopup = 0;
    return;
  }
  if (!typing)
    return;
  const bool visible = PopupVisible();
  const bool space = key == Qt::Key_Space;
  if (!visible) {
    const QString active = FHost.ActiveFileName ? FHost.ActiveFileName() : QString();
    const QString suffix = QFileInfo(active).suffix();
    if (!active.isEmpty() && suffix.compare(u"css"_s, Qt::CaseInsensitive) == 0 && !InBraces() &&
        !InTag() && !InAttributeValue() &&
        (IsLetterKey(key) || (space && !ctrl) || IsPunctuationKey(key))) {
      ShowSelectorCandidates(false);
      RefreshCandidates();
      return;
    }
    if (space && !ctrl) {
      if (AtAttributeGap() && ShowHtmlCandidates(false))
        RefreshCandidates();
      return;
    }
  }
  if (IsWordKey(key) && visible && !ctrl) {
    RefreshCandidates();
  } else if (IsWordKey(key) && !visible && InTag() && InAttributeValue() && !ctrl) {
    ShowHtmlCandidates(false);
    RefreshCandidates();
  } else if ((IsLetterKey(key) || IsPunctuationKey(key)) && !visible && InBraces() && !ctrl) {
    ShowCssCandidates(false);
    RefreshCandidates();
  } else if (!visible && key == Qt::Key_Less) {
    ShowHtmlCandidates(true);
  } else if (!visible && IsWordKey(key)) {
    RefreshCandidates();
  }
}

void TSmartEdit::ListClick() {
  AcceptCandidate();
}

// The path or colour a dialog row asks for; "" when cancelled.
QString TSmartEdit::DialogValue(int dialogKind) {
  if (dialogKind == 3)
    return PickColorText();
  if (!FHost.PathDialog)
    return {};
  return FHost.PathDialog(dialogKind, dialogKind == 1 ? u"相対パスの取得"_s : u"画像パスの取得"_s,
                          QString());
}

QString TSmartEdit::PickColorText() {
  int color = 0xFFFFFF;
  if (!FHost.PickColor || !FHost.PickColor(color))
    return {};
  QString text;
  if (UseColorName)
    text = THtmlMethod::ColorToColorName(color);
  return text.isEmpty() ? THtmlMethod::ColorToHex(color) : text;
}

void TSmartEdit::SetAttributeValue(const QString &name, const QString &value) {
  int tagStart = 0, tagLength = 0, valueStart = 0, valueLength = 0;
  QString tagName, tagText;
  ParseHtmlContext(tagStart, tagLength, valueStart, valueLength, tagName, tagText);
  FHtml.SetTagAttribute(FMarkup, name + u'=', value, tagStart, tagLength);
}

bool TSmartEdit::CaretLeftList() const {
  const int from = OpenedExplicitly ? OpenCaret : OpenCaret - 1;
  return Caret() < from || FMarkup.SelectionLength() != 0;
}

void TSmartEdit::AcceptCandidate() {
  if (CaretLeftList()) {
    SetPopupVisible(false);
    return;
  }
  ExpectCaretMoves();
  const int index = PopupList->currentRow();
  if (index < 0 || index >= static_cast<int>(ShownCandidates.size())) {
    Editor->setFocus();
    return;
  }
  const TInputCandidate row = ShownCandidates[index];
  if (row.RowKind == 4 || row.RowKind == 5) {
    Editor->setFocus();
    return;
  }
  const int caret = Caret();
  const auto deleteTyped = [&] {
    const int from = OpenedExplicitly ? OpenCaret : OpenCaret - 1;
    FMarkup.SetSelectionStart(from);
    FMarkup.SetSelectionLength(caret - from);
    Write(QString());
  };
  switch (PopupMode) {
    case 1:
      deleteTyped();
      Write(row.Text);
      SetPopupVisible(false);
      FinishStartTag(CloseTag);
      FMarkup.SetSelectionLength(0);
      Write(u" "_s);
      if (row.AcceptMode == 0)
        PendingPopup = 2;
      break;
    case 2: {
      deleteTyped();
      int tagStart = 0, tagLength = 0, valueStart = 0, valueLength = 0;
      QString tagName, tagText;
      ParseHtmlContext(tagStart, tagLength, valueStart, valueLength, tagName, tagText);
      if (row.AcceptMode == 0)
        FHtml.SetTagAttribute(FMarkup, row.Name + u'=', QString(), tagStart, tagLength);
      else
        FHtml.SetTagAttribute(FMarkup, row.Name, QString(), tagStart, tagLength);
      SetPopupVisible(false);
      if (row.AcceptMode == 0)
        PendingPopup = 2;
      break;
    }
    case 4:
    case 5: {
      FMarkup.SetSelectionStart(OpenCaret);
      FMarkup.SetSelectionLength(caret - OpenCaret);
      const bool dialog = row.DialogKind != 0;
      const QString value = dialog ? DialogValue(row.DialogKind) : row.Text;
      if (!dialog || !value.isEmpty()) {
        SetAttributeValue(row.Name, value);
        if (row.DialogKind == 0 && row.RowKind == 0)
          FMarkup.SetSelectionStart(Caret() - 1);
      }
      SetPopupVisible(false);
      break;
    }
    case 8:
    case 10: {
      FMarkup.SetSelectionStart(SpanStart - 1);
      FMarkup.SetSelectionLength(caret - OpenCaret + SpanLength);
      Write(QString());
      Write(row.Name + u":;"_s);
      FMarkup.SetSelectionStart(Caret() - 1);
      RememberWritten(TCloserKind::CssSemicolon, Caret(), u";"_s, Caret() - 1);
      if (row.Name == u"background-image"_s || row.Name == u"list-style-image"_s) {
        Write(u"url()"_s);
        FMarkup.SetSelectionStart(Caret() - 1);
        if (InsertQuoteInUrlFunc) {
          Write(u"''"_s);
          FMarkup.SetSelectionStart(Caret() - 1);
        }
      }
      FMarkup.SetSelectionLength(0);
      SetPopupVisible(false);
      PendingPopup = PopupMode == 8 ? 1 : 2;
      break;
    }
    case 9:
    case 11:
      FMarkup.SetSelectionStart(SpanStart - 1);
      FMarkup.SetSelectionLength(caret - (SpanStart - 1));
      Write(QString());
      AcceptValue(row);
      break;
    case 12:
      FMarkup.SetSelectionStart(SpanStart - 1);
      FMarkup.SetSelectionLength(caret - (SpanStart - 1));
      Write(row.Name);
      SetPopupVisible(false);
      break;
    default:
      break;
  }
  Editor->setFocus();
}

void TSmartEdit::AcceptValue(const TInputCandidate &row) {
  if (row.DialogKind == 0) {
    Write(row.Text);
  } else {
    const QString value = DialogValue(row.DialogKind);
    if (!value.isEmpty())
      Write(value);
  }
  const int mode = PopupMode;
  SetPopupVisible(false);
  CompleteDeclarationAfterValue(row);
  if (mode == 9 && seCssAttrValueReturn) {
    Write(u"\n"_s);
    FMarkup.SetSelectionLength(0);
    int start = 0;
    int length = 0;
    if (THtmlMethod::FindEnclosingPair(FMarkup, start, length, u"{"_s, u"}"_s))
      Write(FHtml.GetDeclarationIndent(FMarkup, start, length));
  }
}

void TSmartEdit::CompleteDeclarationAfterValue(const TInputCandidate &row) {
  if (row.RowKind == 0 || row.AcceptMode == 2)
    return;
  const int caret = Caret();
  const QString after = Window(caret, 100);
  const int semicolon = static_cast<int>(after.indexOf(u';'));
  const int colon = static_cast<int>(after.indexOf(u':'));
  if (semicolon >= 0 && (colon < 0 || semicolon < colon))
    FMarkup.SetSelectionStart(caret + semicolon + 1);
  else
    Write(u";"_s);
}
