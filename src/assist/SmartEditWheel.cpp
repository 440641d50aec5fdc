// Shift+wheel: steps a selected number by its CSS unit, or cycles the value
// at the caret through its candidate list.
#include "assist/SmartEdit.h"

#include "markup/HtmlMethod.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Numbers are always read and written with "." whatever the user's locale:
// CSS knows no other decimal separator.
bool ReadNumber(const QString &text, double &value) {
  static const QRegularExpression number(u"^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"_s);
  if (!number.match(text).hasMatch())
    return false;
  bool ok = false;
  value = text.toDouble(&ok);
  return ok && std::isfinite(value);
}

// General format: at most 15 significant digits, no trailing zeros, and
// scientific notation (1E-6) below 0.00001 or from 16 digits before the point.
QString WriteNumber(double value) {
  const double magnitude = std::fabs(value);
  QString text;
  if (value != 0 && (magnitude < 0.00001 || magnitude >= 1e15)) {
    // One digit before the point and 14 behind it give the 15 significant digits: 0.000001 becomes
    // "1.00000000000000e-06", its mantissa is trimmed to "1" and the result is "1E-6".
    text = QString::number(value, 'e', 14);
    const int e = static_cast<int>(text.indexOf(u'e'));
    QString mantissa = text.left(e);
    const int exponent = text.mid(e + 1).toInt();
    while (mantissa.endsWith(u'0'))
      mantissa.chop(1);
    if (mantissa.endsWith(u'.'))
      mantissa.chop(1);
    return mantissa + u'E' + QString::number(exponent);
  }
  // This counts the digits before the point, zero or negative for fractions, so that the decimals
  // fill up to 15 significant digits: 12.5 gives 2 and 13 decimals. 0.1 + 0.2 gives 0 and 15
  // decimals, which rounds the binary error away to 0.3. Zero gets a fixed 1, since its logarithm
  // is not finite.
  const int whole = value == 0 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
  text = QString::number(value, 'f', std::max(0, 15 - whole));
  if (text.contains(u'.')) {
    while (text.endsWith(u'0'))
      text.chop(1);
    if (text.endsWith(u'.'))
      text.chop(1);
  }
  if (text == u"-0"_s)
    text = u"0"_s;
  return text;
}

}  // namespace

// The order matters, as FindCssUnit takes the first name the text ends with: rem has to stand
// before em, kHz before Hz and ms before s. With em first, "10rem" would leave "10r", which is no
// number. The nameless entry for plain numbers has to stay last, where FindCssUnit takes it with
// back().
void TSmartEdit::BuildCssUnits() {
  CssUnits = {{u"rem"_s, 0.1}, {u"kHz"_s, 1}, {u"em"_s, 0.1}, {u"ex"_s, 1.1},  {u"ch"_s, 1},
              {u"vw"_s, 1},    {u"vh"_s, 1},  {u"vm"_s, 1},   {u"cm"_s, 0.1},  {u"mm"_s, 1},
              {u"in"_s, 0.1},  {u"px"_s, 1},  {u"pt"_s, 1},   {u"pc"_s, 1},    {u"fr"_s, 1},
              {u"gr"_s, 1},    {u"Hz"_s, 1},  {u"ms"_s, 100}, {u"s"_s, 1},     {u"%"_s, 1},
              {u"deg"_s, 1},   {QString(), 1}};
}

// Pointers returned by FindCssUnit point into this list and dangle after the clearing.
// BuildCssUnits has to run again before the next lookup.
void TSmartEdit::FreeCssUnits() {
  CssUnits.clear();
}

// Besides looking up the unit, this narrows the editor's selection to the text without its edge
// blanks, so text has to be the current selection. StepNumber relies on that when it reads the
// selection again. The result is null when no number stands before the unit.
const TCssUnit *TSmartEdit::FindCssUnit(const QString &text) {
  const int leading = THtmlMethod::CountEdgeWhitespace(text, false, true, true, true);
  const int trailing = THtmlMethod::CountEdgeWhitespace(text, true, true, true, true);
  const int start = FMarkup.SelectionStart();
  FMarkup.SetSelectionStart(start + leading);
  FMarkup.SetSelectionLength(std::max(0, static_cast<int>(text.size()) - leading - trailing));
  const QString selected = FMarkup.SelectedText();
  double value = 0;
  if (ReadNumber(selected, value))
    return &CssUnits.back();
  for (const TCssUnit &unit : CssUnits) {
    if (unit.Name.isEmpty() || !selected.endsWith(unit.Name))
      continue;
    // The first unit that fits decides: "abcpx" gives null without a look at later units.
    return ReadNumber(selected.left(selected.size() - unit.Name.size()), value) ? &unit : nullptr;
  }
  return nullptr;
}

// The event is reported as handled even when nothing changes. Without Shift a selected number goes
// to CycleValue too, and a selection that is no number is cycled with or without Shift.
void TSmartEdit::MouseWheel(Qt::KeyboardModifiers shift, int wheelDelta, bool &handled) {
  handled = true;
  if (!UseWheelInput || FMarkup.SelectionLength() == 0)
    return;
  const TCssUnit *unit = FindCssUnit(FMarkup.SelectedText());
  if (unit && shift.testFlag(Qt::ShiftModifier)) {
    StepNumber(*unit, wheelDelta);
    return;
  }
  CycleValue(wheelDelta);
}

bool TSmartEdit::StepNumber(const TCssUnit &unit, int delta) {
  const QString selected = FMarkup.SelectedText();
  const int start = FMarkup.SelectionStart();
  if (!selected.endsWith(unit.Name))
    return false;
  double value = 0;
  if (!ReadNumber(selected.left(selected.size() - unit.Name.size()), value))
    return false;
  // Only the sign of delta counts, so one event is one step: "1.5em" turns into "1.6em". A delta
  // of 0 still rewrites the number in the form WriteNumber gives it.
  if (delta > 0)
    value += unit.Step;
  else if (delta < 0)
    value -= unit.Step;
  const QString written = WriteNumber(value) + unit.Name;
  Write(written);
  FMarkup.SetSelectionStart(start);
  FMarkup.SetSelectionLength(static_cast<int>(written.size()));
  return true;
}

// Each context yields a span and a candidate list; the shared tail looks up the current text in
// the list and replaces the span with a neighbouring entry. spanStart counts from 1, hence the - 1
// wherever it meets the editor's selection. Candidates is emptied even when the result is false.
bool TSmartEdit::CycleValue(int delta) {
  ClearCandidates();
  const bool inTag = InTag();
  const bool inBlock = InBraces();
  int spanStart = 0;
  int spanLength = 0;
  QString current;
  if (inTag) {
    int tagStart = 0, tagLength = 0, valueStart = 0, valueLength = 0;
    QString tagName, tagText;
    const int mode =
        ParseHtmlContext(tagStart, tagLength, valueStart, valueLength, tagName, tagText);
    if (mode != 4 && mode != 5)
      return false;
    PopupMode = mode;
    OpenCaret = Caret();
    ContextStart = tagStart;
    ContextLength = tagLength;
    spanStart = tagStart + valueStart - 1;
    spanLength = valueLength;
    CollectCandidates(tagName, tagName, tagText, mode, 1);
    current = Window(spanStart - 1, spanLength);
  } else if (inBlock) {
    int blockStart = 0, blockLength = 0;
    QString blockText, property;
    const int mode =
        ParseCssContext(blockStart, blockLength, spanStart, spanLength, blockText, property, 0);
    if (mode == 9) {
      PopupMode = mode;
      OpenCaret = Caret();
      ContextStart = blockStart;
      ContextLength = blockLength;
      CurrentProperty = property;
      TCssData data;
      if (CssDataLoaded && FindCssData(property, data)) {
        for (const QString &item : data.Values) {
          if (item == u"%list_color"_s) {
            AddColorCandidates(2, 0, property, QString());
          } else if (item == u"%list_font"_s) {
            AddFontCandidates(2, 0, property, QString());
          } else if (item != u"%shorthand"_s) {
            TInputCandidate row;
            row.Group = 2;
            row.Kind = 3;
            row.Name = property;
            row.Text = item;
            // Path placeholders get a PathKind other than 0, which keeps them out of the list
            // below, so that a literal "%list_images" is not written into the text.
            row.PathKind = item.startsWith(u"%list_images"_s)  ? 2
                           : item.startsWith(u"%list_files"_s) ? 1
                                                               : 0;
            Candidates.push_back(row);
          }
        }
      }
      current = Window(spanStart - 1, spanLength);
    } else if (mode == 8) {
      const QString name = FMarkup.SelectedText().trimmed();
      PopupMode = mode;
      OpenCaret = Caret();
      ContextStart = blockStart;
      ContextLength = blockLength;
      CurrentProperty.clear();
      spanLength = static_cast<int>(name.size());
      // At most one prefix is taken off, then the name is offered with each prefix and last
      // without one. Given the prefixes "-webkit- -moz-", "-moz-transition" yields
      // "-webkit-transition", "-moz-transition" and "transition".
      QString bare = name;
      const QStringList prefixes = VendorPrefixes.split(u' ');
      for (const QString &prefix : prefixes)
        if (bare.startsWith(prefix)) {
          bare = bare.mid(prefix.size());
          break;
        }
      for (const QString &text : prefixes + QStringList{QString()}) {
        TInputCandidate row;
        row.Group = 2;
        row.Kind = 2;
        row.Name = name;
        row.Text = text + bare;
        Candidates.push_back(row);
      }
      current = name;
    } else {
      return false;
    }
  } else {
    return false;
  }
  // The colour-dialog row has no text to write: leaving it out keeps a colour
  // value from being cycled into an empty one.
  std::vector<QString> list;
  for (const TInputCandidate &row : Candidates)
    if (row.PathKind == 0 && row.DialogKind == 0 && !row.Text.isEmpty())
      list.push_back(row.Text);
  if (list.empty())
    return false;
  // A value that is not in the list counts as its first entry, so in a longer list a positive
  // delta writes the second entry and a negative one the last.
  int i = THtmlMethod::IndexOfText(list, current, false);
  if (i < 0)
    i = 0;
  const int count = static_cast<int>(list.size());
  if (delta > 0)
    i = i + 1 == count ? 0 : i + 1;
  else if (delta < 0)
    i = i == 0 ? count - 1 : i - 1;
  FMarkup.SetSelectionStart(spanStart - 1);
  FMarkup.SetSelectionLength(spanLength);
  Write(list[i]);
  FMarkup.SetSelectionStart(spanStart - 1);
  FMarkup.SetSelectionLength(static_cast<int>(list[i].size()));
  return true;
}
