#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// A text held as two runs, the second following the first (either may be
// empty), searched as one text without joining them. Positions count from 0
// over the whole text.
struct TTextPieces {
  QStringView First;
  QStringView Second;

  int Size() const { return static_cast<int>(First.size() + Second.size()); }
  // Start of the first occurrence of `needle` lying wholly inside from … to;
  // -1 when there is none. The search reads only as far as it must.
  int IndexOf(QStringView needle, int from, int to) const;
  // Start of the last such occurrence, searching back from `to`.
  int LastIndexOf(QStringView needle, int from, int to) const;

 private:
  // The occurrences that cross from the first run into the second.
  QString Seam(QStringView needle, int from, int to, int &seamStart) const;
};

// What the markup library needs of an editing control: its text, its
// selection (anchor and caret, counted from 0; the length is caret − anchor and
// negative when the caret lies before the anchor) and the replacement of the
// selection. Writing SelectionStart puts anchor and caret at the value;
// writing SelectionLength moves the caret to anchor + value. Both clamp to the
// text. Writing SelectedText replaces the selection and leaves the caret,
// with nothing selected, after the new text.
class TMarkupEditor {
 public:
  virtual ~TMarkupEditor() = default;

  virtual QString Text() const = 0;
  // Part of the text, for the caret tests that look only near the caret; an
  // editor that can hand out a range without building its whole text should.
  virtual QString TextRange(int start, int length) const { return Text().mid(start, length); }
  virtual int TextLength() const { return static_cast<int>(Text().size()); }
  // Hands the whole text to `read` as two runs that are valid during the
  // call; an editor that keeps its text in pieces hands them over in place,
  // so that a search near the caret needs no copy of a large document.
  virtual void ReadText(const std::function<void(const TTextPieces &)> &read) const {
    const QString text = Text();
    read(TTextPieces{text, QStringView()});
  }
  // Whether a "<script" that ends at or before the position (from 0) has no
  // "</script>" after it up to there; empty when the editor keeps no state
  // that answers it without a search of the text.
  virtual std::optional<bool> ScriptOpenAt(int /*position*/) const { return std::nullopt; }
  virtual int SelectionStart() const = 0;
  virtual void SetSelectionStart(int value) = 0;
  virtual int SelectionLength() const = 0;
  virtual void SetSelectionLength(int value) = 0;
  virtual QString SelectedText() const = 0;
  virtual void SetSelectedText(const QString &text) = 0;
  virtual void ScrollToCaret() = 0;
  virtual void SetFocus() = 0;
};

// The markup library's editor over a plain string, for tools that work on a
// text that is not shown (and for driving the library without a window).
class TTextEditor : public TMarkupEditor {
 public:
  explicit TTextEditor(QString text = QString()) : FText(std::move(text)) {}

  QString Text() const override { return FText; }
  QString TextRange(int start, int length) const override { return FText.mid(start, length); }
  int TextLength() const override { return static_cast<int>(FText.size()); }
  void ReadText(const std::function<void(const TTextPieces &)> &read) const override {
    read(TTextPieces{FText, QStringView()});
  }
  void SetText(const QString &text);
  int SelectionStart() const override { return FAnchor; }
  void SetSelectionStart(int value) override;
  int SelectionLength() const override { return FCaret - FAnchor; }
  void SetSelectionLength(int value) override;
  QString SelectedText() const override;
  void SetSelectedText(const QString &text) override;
  void ScrollToCaret() override {}
  void SetFocus() override {}

  int Caret() const { return FCaret; }

 private:
  int Clamp(int value) const;

  QString FText;
  int FAnchor = 0;
  int FCaret = 0;
};
