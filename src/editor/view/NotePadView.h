#pragma once

#include "editor/highlight/NotePadMode.h"
#include "editor/view/NotePadOptions.h"
#include "editor/text/NotePadString.h"

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QRawFont>
#include <QStringList>
#include <QTimer>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDrag;
class QElapsedTimer;
class QMimeData;
class TDDString;
class TDDSource;
class TGlyphBatch;
class TLineNumberDigits;
class TPlainFontTexts;
class TBehindWork;
struct TParsedStates;
class TNotePadPanningWindow;
class TPasteQueue;
struct TClipboardText;

// Scroll codes of the vertical and horizontal scroll handlers. 1722 and 1723
// are how owners scroll the editor on wheel turns (away from / towards the
// user), each by WheelScrollLineCount rows.
enum TScrollCode {
  SB_LINEUP = 0,
  SB_LINELEFT = 0,
  SB_LINEDOWN = 1,
  SB_LINERIGHT = 1,
  SB_PAGEUP = 2,
  SB_PAGELEFT = 2,
  SB_PAGEDOWN = 3,
  SB_PAGERIGHT = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_LEFT = 6,
  SB_BOTTOM = 7,
  SB_RIGHT = 7,
  SB_ENDSCROLL = 8,
  SB_WHEELUP = 1722,
  SB_WHEELDOWN = 1723,
};

// Edit-control requests the control answers (Perform).
enum TEditMessage {
  EM_CANUNDO = 0x00C6,
  EM_UNDO = 0x00C7,
  EM_EMPTYUNDOBUFFER = 0x00CD,
  EM_GETFIRSTVISIBLELINE = 0x00CE,
  EM_CANPASTE = 0x0432,
  EM_REDO = 0x0454,
  EM_CANREDO = 0x0455,
};

// Drop effects, as the drop-target handlers answer them.
enum TDropEffect { deNone = 0, deCopy = 1, deMove = 2, deLink = 4 };

// The text-editing control: draws its text store, turns keys, mouse, input
// method and drops into store operations and reports changes as events.
class TNotePad : public QAbstractScrollArea {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TNotePad *sender)>;
  using TRulerEvent = std::function<void(TNotePad *sender, int col)>;
  using TDropFileEvent = std::function<void(TNotePad *sender, const QStringList &files)>;
  using TKeyEvent = std::function<void(TNotePad *sender, int &key, Qt::KeyboardModifiers shift)>;
  using TKeyPressEvent = std::function<void(TNotePad *sender, QChar &key)>;
  using TMouseEvent = std::function<void(TNotePad *sender, Qt::MouseButton button,
                                         Qt::KeyboardModifiers shift, QPoint point)>;
  using TMouseMoveEvent =
      std::function<void(TNotePad *sender, Qt::KeyboardModifiers shift, QPoint point)>;
  using TMouseWheelEvent = std::function<void(TNotePad *sender, Qt::KeyboardModifiers shift,
                                              int wheelDelta, QPoint point, bool &handled)>;
  using TMouseWheelUpDownEvent = std::function<void(TNotePad *sender, Qt::KeyboardModifiers shift,
                                                    QPoint point, bool &handled)>;

  explicit TNotePad(QWidget *parent = nullptr);
  ~TNotePad() override;

  TNotePadString *NotePadString() const { return FStr; }

  QString Text() const;
  void SetText(const QString &value);
  QString TextIf() const;
  int TextLength() const;
  QString SelectedText() const;
  void SetSelectedText(const QString &value);
  int SelectionStart() const;
  void SetSelectionStart(int value);
  int SelectionLength() const;
  void SetSelectionLength(int value);
  bool BoxSelectMode() const;
  void SetBoxSelectMode(bool value);
  bool BoxSelected() const;
  bool SelectedWithoutCRLF() const;
  int CaretLine() const;
  void SetCaretLine(int value);
  THighlightMode EditMode() const;
  void SetEditMode(THighlightMode value);
  TWordWrap WordWrap() const { return FWordWrap; }
  void SetWordWrap(TWordWrap value);
  int WordWrapCount() const { return FWordWrapCount; }
  void SetWordWrapCount(int value);
  bool Modified() const { return FModified; }
  void SetModified(bool value);
  bool CanUndo() const;
  bool CanRedo() const;
  QString SearchText() const { return FSearchText; }
  void SetSearchText(const QString &value);
  bool SearchIgCase() const { return FSearchIgCase; }
  void SetSearchIgCase(bool value);
  TNotePadOptions Options() const;
  void SetOptions(const TNotePadOptions &value);
  TReturnCode ReturnCode() const;
  int MarkCount() const;
  QPoint CompletePoint() const;
  // Accelerated key repeat for every editor: held keys repeat ever faster
  // (off unless switched on).
  static bool KeyRepeatAcceled();
  static void SetKeyRepeatAcceled(bool value);

  void Clear();
  void ClearAll();
  void ClearUndo();
  void Undo();
  void Redo();
  void Cut();
  void Copy();
  // A paste whose text is still on its way from another program waits for it,
  // and the keys that come after it wait behind it.
  void Paste();
  bool CanPaste() const;
  // The selection and the clipboard's text change places; the text put in
  // stays selected.
  void ExchangeWithClipboard();
  void SelectAll();
  void Select(int start, int len);
  void ScrollToCaret();
  // Scrolls so that the whole selection is in view where it fits, else its
  // start; the caret alone may be left outside.
  void ScrollSelectionIntoView();
  // Over a run of many edits (a replace run) the view follows the text once,
  // when the outermost hold ends or at a FlushHeldView, not after every edit;
  // each edit is still its own undo step.
  void HoldView();
  void ReleaseView();
  void FlushHeldView();
  void LoadFromString(const QString &value);
  // The same, taking over the text: a large document is not held twice.
  void LoadFromString(QString &&value);
  // As LoadFromString, handing back the text shown before (LF line ends)
  // without copying it, with its rows: shown again, it needs no new layout.
  // With `breaks`, the new text's line breaks count as that style.
  THeldText ExchangeText(THeldText &&value, std::optional<TLineEnds> breaks = std::nullopt);
  // Grows with every change of the text (loading included): an equal count
  // means the same text.
  uint64_t EditCount() const;
  QString GetTextCR() const;
  QString GetTextLF() const;
  QString GetTextCRLF() const;
  QString GetReturnedString() const;
  int GetLineCount() const;
  QString GetLine(int lineIndex) const;
  int GetLinePos(int lineIndex) const;
  void SelectLine(int lineIndex);
  void PutCaretOnPos(int xPos, int yPos, bool split);
  void PosToRowCol(int xPos, int yPos, bool split, int &aCol, int &aRow) const;
  void CaretToRowCol(int &aRow, int &aCol) const;
  QString GetWordFromCaret() const;
  void SelectWord(int x, int y);
  void SelectWordFromCaret();
  void ReplaseWithoutSelect(const QString &value, int aStart, int aLength);
  // Many replacements of one length by one text, each its own undo step, the
  // text changed once (TNotePadString::ReplaceEach); how many were made.
  int ReplaceEach(const std::vector<int32_t> &starts, int length, const QString &replacement);
  void SubSelect(int aStart, int aEnd);
  void AddMark();
  void AddMark(int value);
  void DeleteMark(int value);
  int GetMarks(int index) const;
  void SetModeFromPath(const QString &pathName);
  static void SetModeExt(THighlightMode mode, const QString &value);
  static QString GetModeExt(THighlightMode mode);
  // Whether a "<script" that ends at or before the offset has no "</script>"
  // after it up to the offset; read from the highlighter's row states, so
  // that the answer costs the same anywhere in a long text.
  bool ScriptOpenAt(int position);
  // How many rows from the top carry the state of a parse from the top.
  int ParsedRowCount() const;
  // Whether rows are being parsed on a worker (after a replace-all).
  bool ParsingBehind() const { return FParseWorkRunning; }
  // Run the key-down or character handling with a copy of a key.
  void InputKey(int key, Qt::KeyboardModifiers shift, bool autoRepeat = false);
  void InputKeyChar(QChar key, Qt::KeyboardModifiers shift = Qt::NoModifier);
  void CompleteFocusStart();
  void CompleteFocusCancel();
  void Reconvert();

  // Scrolling and edit-control requests; the answer as the request defines it.
  int WMVScroll(int code, int trackPos = 0);
  int WMHScroll(int code, int trackPos = 0);
  int Perform(int message);

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  // Drop-target handlers, fed from Qt's drag and drop events. The answer is
  // the drop effect.
  int DragEnter(const QMimeData *data, Qt::KeyboardModifiers keys, QPoint point);
  int DragOver(Qt::KeyboardModifiers keys, QPoint point);
  void DragLeave();
  int Drop(const QMimeData *data, Qt::KeyboardModifiers keys, QPoint point);

  // The hover timer's tick while the button is held: extends the selection
  // and scrolls when the pointer rests outside the view.
  void MouseHover();

  // Client point (viewport coordinates) to pixel x and record.
  void PointToPosition(int xPos, int yPos, bool split, int &x, int &record) const;

  // Geometry, read by owners placing popups and by tests.
  int FirstVisibleLine() const { return FFirstVisibleLine; }
  int FirstVisiblePix() const { return FFirstVisiblePix; }
  int VisibleLineCount() const { return FVisibleLineCount; }
  int VisibleByteCount() const { return FVisibleByteCount; }
  int LineHeight() const { return FLineHeight; }
  int FontWidth() const { return FFontWidth; }
  int LeftBarWidth() const { return FLeftBarWidth; }
  // The caret rectangle in viewport coordinates; empty while hidden.
  QRect CaretRect() const { return FCaretHided ? QRect() : FCaretRect; }
  QString PreeditText() const { return FPreedit; }

  TNotifyEvent OnViewChanged;
  TNotifyEvent OnTextChanged;
  TNotifyEvent OnModifiedChanged;
  TNotifyEvent OnSelectionChanged;
  TDropFileEvent OnFilesDroped;
  TRulerEvent OnRulerDown;
  TRulerEvent OnRulerMove;
  TRulerEvent OnRulerUp;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  // The Shift, Ctrl and Alt keys held at the last double-click, for the
  // OnDblClick handler.
  Qt::KeyboardModifiers DblClickShift() const { return FDblClickShift; }
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  // The line ends of the document shown, where its owner keeps them apart
  // from the text (a tab's line break, changed by a save or a menu): copy,
  // cut and a drag hand text out with them, and the line-end marks show
  // them. Unset or empty: the line ends the text came with.
  std::function<std::optional<TLineEnds>()> DocumentLineEnds;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  bool focusNextPrevChild(bool next) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void inputMethodEvent(QInputMethodEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;
  // Runs the drag loop of a drag started here until the drop or the cancel;
  // the drop targets (this control among them) are called from inside it.
  virtual Qt::DropAction RunDragLoop(QDrag *drag);

 private:
  // core
  void ResetKeptColumn() { FColKeeping = -1; }
  TLineEnds ShownLineEnds() const;
  // The selection as it leaves the editor, with the document's line ends.
  QString SelTextOut() const;
  void AttachModifiedEvents(bool attach);
  void StringChanged();
  void StringEdited();
  void StringModified();
  void StringSelectionChanged();
  void StringNeedParse();
  // Highlighting runs from the top: rows before FParsedRows carry their
  // scanner state. Painting parses what it shows; the rest follows in the
  // background, a slice at a time.
  void EnsureParsed(int record);
  bool FarBeyondParsed(int record) const;
  int FirstRowReadingChange(int changed) const;
  int BatchEnd(int from, int rows, int units);
  void MoveSettleFront(int first, int last, int delta);
  void SettleRows(TNotePadParser &parser, int end);
  void RestartParsing(int fromRecord);
  void ParseAfterFirstPaint();
  void ParseInBackground();
  // After a replace-all the rows from the first replacement on are parsed
  // on a worker, from a frozen copy; their states are then put in the rows
  // a slice at a time.
  bool ParseWorkWorthIt();
  void StartParseWork();
  void StopParseWork();
  void PutParsedStates(const QElapsedTimer &clock, qint64 sliceNanoseconds);
  void DoViewChanged();
  void ShowWholeSelection(int &top, int &pix);
  void HandleKeyPress(QKeyEvent *event);
  // Clipboard work in the order of the keys that asked for it: each waits
  // for the clipboard's text, and the keys and input method events that
  // come after it wait behind it.
  void AfterClipboardRead(std::function<void(const TClipboardText &)> use);
  void ReplayInput(QEvent *event);
  void PaintPendingNow();
  void UpdateFontMetrics();
  void UpdateLeftBarWidth();
  void UpdateScrollBars();
  bool ApplyWordWrap();
  int ClientWidth() const;
  int ClientHeight() const;
  int RecordCount() const;
  int LastRecord() const { return RecordCount() - 1; }
  int LogicalLineOfRecord(int record) const;
  void GetWordAt(int x, int y, bool &canJump, int &length, int &start, int &prev) const;
  void ScrollBarAction(Qt::Orientation orientation, int action);
  void InvalidateRect(const QRect &rect);
  void InvalidateAll();

  // painting
  void PaintLines(QPainter &painter, const QRegion &region);
  void PaintLine(QPainter &painter, int row, int record, bool caretRow);
  void PaintRuler(QPainter &painter, const QRect &band);
  void PaintLeftBar(QPainter &painter, const TLineNumberDigits &digits, int row, int record,
                    int logicalNumber, bool caretRow);
  void PaintCaretAndPreedit(QPainter &painter);
  void DrawTextRun(QPainter &painter, TGlyphBatch &batch, int x, int baseline, const QChar *text,
                   int count, TFontStyles style, const QColor &color);
  const QRawFont &RawFontOf(TFontStyles style);
  const TPlainFontTexts &PlainFontTexts();
  void BuildBackground();
  void FillBackground(QPainter &painter, const QRect &rect, TColor color);
  void MarkSearchHits(int record, std::uint16_t *tokens);

  // keyboard and caret
  void WMKeyDown(int key, Qt::KeyboardModifiers shift, bool autoRepeat);
  void WMChar(QChar ch, Qt::KeyboardModifiers shift);
  int ExecuteKeyCommand(int key, Qt::KeyboardModifiers shift);
  void MoveCaret(TNativePoint to, bool shift, bool alt);
  void EdgeCaret(bool shift);
  int VerticalTargetColumn();
  void InsertChar(QChar ch);
  void InsertTyped(const QString &text);
  void UpdateCaret();
  QRect CaretRectAt(TNativePoint position, int width) const;
  void RestartCaretBlink();
  void CaretBlink();
  void ShowEditCaret();
  void HideEditCaret();
  bool Focused() const;

  // mouse and drop target
  // Where a mouse point falls: pixel x (rounded to the nearer character
  // edge), record, character index, and whether it lies strictly inside the
  // selected columns of its record.
  struct TMouseHit {
    int X = 0;
    int RawRecord = 0;
    int Record = 0;
    int I = 0;
    bool PastEnd = false;
    bool InsideSelection = false;
  };
  TMouseHit HitTest(QPoint point) const;
  void LeftBarSelectTo(int record);
  void DoMouseMoveHandling(QPoint point, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
  void StartDragOfSelection();
  void MouseHoverScroll(QPoint point);
  void StartPanning(QPoint point);

  std::unique_ptr<TNotePadString> FNotePadString;
  int FFirstVisiblePix = 0;
  int FFirstVisibleLine = 0;
  int FLeftBarWidth = 0;
  TWordWrap FWordWrap = wwNone;
  int FWordWrapCount = 70;
  int FShowLeftBar = 1;
  int FShowRuler = 1;
  bool FModified = false;
  int FColKeeping = -1;
  bool FCaretHided = true;
  TDDString *FDDString = nullptr;  // owned by the running drag
  std::unique_ptr<TDDSource> FDDSource;
  const QMimeData *FDDEnter = nullptr;
  bool FDDReady = false;
  int FDDEffect = 0;
  TNativePoint FDragCaret{0, 0};
  bool FDraging = false;
  int FFontWidth = 8;
  int FLineHeight = 0;
  int FAscent = 0;
  int FDescent = 0;
  int FLeading = 0;
  int FLineSelect = -1;
  bool FRulerDrag = false;
  int FVisibleByteCount = 20;
  int FVisibleLineCount = 5;
  TNotePadMode *FCurrentMode = nullptr;
  bool FFontChanged = false;
  bool FForceScroll = false;
  // The next forced scroll shows the whole selection, not only the caret.
  bool FScrollWholeSelection = false;
  bool FCompleting = false;
  QFont FFont;
  QString FSearchText;
  bool FSearchIgCase = false;
  enum TDropFormat { dfNone, dfText, dfUrl, dfFiles } FFormatEtc = dfNone;
  int FAlphaBlend = 70;
  int FSubSelectStart = -1;
  int FSubSelectEnd = -1;
  TNotePadOptions FOptions;
  TNotePadString *FStr = nullptr;  // the same store; every operation goes through it
  bool FDoubleClicked = false;
  bool FLineSelecting = false;
  bool FAfterDoubleClicked = false;
  Qt::KeyboardModifiers FDblClickShift;

  bool FMouseCaptured = false;
  QTimer FHoverTimer;
  QPoint FLastMousePoint;
  Qt::KeyboardModifiers FLastMouseModifiers;
  QRect FCaretRect;
  QTimer FCaretBlinkTimer;
  QTimer FParseTimer;
  int FParsedRows = 0;
  // After an edit whose new states ran on past what a key parses at once,
  // the rows from here up to FParsedRows still hold their states from before
  // it; the background parse goes on from here until they come out the same.
  // -1: none.
  int FSettleFrom = -1;
  // The background parse of a text loaded on screen waits for its first paint.
  bool FParseAwaitsPaint = false;
  // The parse starts again at a large edit within the text (a long paste):
  // rows shown below it further than a key parses at once are coloured from
  // a guessed state until the background parse comes by, not after parsing
  // every row the edit put in.
  bool FParseFromLargeEdit = false;
  bool FCaretBlinkOn = true;
  // A large text was loaded: what its load, first paint and parse freed is
  // handed back to the system once the parse has gone through it.
  bool FReturnMemoryAfterParse = false;
  // The parse after a replace-all: wanted on a worker, running there (its
  // id and stop flag), and its states waiting to be put in the rows. Rows
  // before FParseWorkValidEnd have not changed since its copy was taken;
  // it parses from FParseWorkFrom on.
  bool FParseWorkWanted = false;
  bool FParseWorkRunning = false;
  int FParseWorkId = 0;
  int FParseWorkFrom = 0;
  std::shared_ptr<std::atomic<bool>> FParseWorkStop;
  int FParseWorkValidEnd = 0;
  std::unique_ptr<TParsedStates> FParsedStates;
  TBehindWork *FParseWork = nullptr;
  QString FPreedit;
  int FPreeditCursor = 0;
  QPixmap FBackgroundBuffer;
  std::array<QRawFont, 4> FRawFonts;  // the editor font by bold and italic, made on first use
  std::shared_ptr<const TPlainFontTexts> FPlainFontTexts;  // made on first paint in a font
  bool FBackgroundDirty = true;
  std::unique_ptr<TNotePadPanningWindow> FPanning;
  bool FSyncingScrollBars = false;
  bool FInPaint = false;  // invalidating while painting would paint forever
  // While a key press is handled, view changes are told once, after its
  // repaint has been flushed.
  int FKeyPressDepth = 0;
  int FViewHoldDepth = 0;
  // The text or the selection changed while the view was held.
  bool FHeldViewChanged = false;
  // The next view refresh takes in the whole text, as after a change in the
  // number of rows.
  bool FRefreshWholeView = false;
  bool FViewChangeHeld = false;
  std::unique_ptr<TPasteQueue> FPastes;
};
