// The editor text model under the loads of a large document: typing into the
// middle of it, loading it, searching it, and what holding it costs.
#include "editor/view/FontMetrics.h"
#include "editor/text/NotePadSearch.h"
#include "editor/text/NotePadString.h"
#include "editor/text/StringBuffer.h"

#include <QFontMetricsF>
#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace {

constexpr int LargeLines = 1000000;  // about 50 million code units
constexpr int SmallLines = 1000;
constexpr int WrapUnits = 80;

// Lines of words, 0 … 100 code units long (about 50 on average), every
// tenth one Japanese; the same text on every run.
QString MakeText(int lines) {
  static const char16_t *japanese = u"日本語の文章を、折り返して表示する。カタカナとひらがな";
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  QString text;
  text.reserve(qsizetype(lines) * 52);
  for (int line = 0; line < lines; ++line) {
    const int length = int(next(101));
    const int start = int(text.size());
    if (line % 10 == 9) {
      while (int(text.size()) - start < length / 2) text += QChar(japanese[next(26)]);
    } else {
      while (int(text.size()) - start < length) {
        const int word = 1 + int(next(8));
        for (int i = 0; i < word; ++i) text += QChar(u'a' + next(26));
        text += QLatin1Char(' ');
      }
    }
    text += QLatin1Char('\n');
  }
  return text;
}

const QString &Text(int lines) {
  static std::map<int, QString> texts;
  auto it = texts.find(lines);
  if (it == texts.end())
    it = texts.emplace(lines, MakeText(lines)).first;
  return it->second;
}

// The same text with every unit above U+00FF replaced by a Latin-1 letter,
// which a loaded store holds one byte a unit.
QString Latin1Text(int lines) {
  QString text = Text(lines);
  for (QChar &c : text)
    if (c.unicode() > 0xff)
      c = QChar(0xc0 + c.unicode() % 0x3f);
  return text;
}

void UseEditorFont() {
  const QFont &font = DefaultEditorFont();
  SetMetricsFont(font,
                 int(std::lround(QFontMetricsF(font).horizontalAdvance(QStringLiteral("0")))));
}

// A store as the editor holds a loaded document: wrapped at 80 units, with
// every event bound, no undo history.
std::unique_ptr<TNotePadString> LoadedStore(int lines, int *events) {
  auto store = std::make_unique<TNotePadString>();
  const auto count = [events](TNotePadString *) { ++*events; };
  store->OnChanged = store->OnChanging = store->OnModified = store->OnEdited = count;
  store->OnSelectionChanged = store->OnNeedParse = count;
  store->BeginUpdate();
  store->SetWrapByte(WrapUnits);
  store->SetText(Text(lines));
  store->ClearUndo();
  store->EndUpdate();
  return store;
}

// One iteration is two edits, a typed character and a Backspace.
void TypeAt(benchmark::State &state, bool atEnd) {
  UseEditorFont();
  int events = 0;
  const auto store = LoadedStore(int(state.range(0)), &events);
  const int middle = atEnd ? store->TextLength() : store->TextLength() / 2;
  store->SetSelStart(middle);
  store->SetSelEnd(middle);
  // Typing and Backspace in turn keep the text at its size.
  for (auto _ : state) {
    store->SetSelText(QStringLiteral("x"));
    store->InputBackKey();
  }
  state.counters["rows"] = store->Count();
  state.counters["code_units"] = store->TextLength();
  benchmark::DoNotOptimize(events);
}

void BM_TypeCharacterInTheMiddle(benchmark::State &state) {
  TypeAt(state, false);
}
BENCHMARK(BM_TypeCharacterInTheMiddle)
    ->Arg(SmallLines)
    ->Arg(LargeLines)
    ->Unit(benchmark::kMicrosecond);

// The same at the end of the text, where no code units move: what the rows,
// the re-wrap, the undo step and the events cost on their own.
void BM_TypeCharacterAtTheEnd(benchmark::State &state) {
  TypeAt(state, true);
}
BENCHMARK(BM_TypeCharacterAtTheEnd)
    ->Arg(SmallLines)
    ->Arg(LargeLines)
    ->Unit(benchmark::kMicrosecond);

// Pasting 10,000 lines of 200 code units (three rows each) into the middle,
// then undoing it; one iteration is both.
void BM_PasteManyLinesInTheMiddle(benchmark::State &state) {
  UseEditorFont();
  int events = 0;
  const auto store = LoadedStore(int(state.range(0)), &events);
  QString lines;
  for (int i = 0; i < 10000; ++i)
    lines +=
        QString(199, QChar(u'a' + i % 26)).replace(40, 1, QLatin1Char(' ')) + QLatin1Char('\n');
  const int middle = store->TextLength() / 2;
  for (auto _ : state) {
    store->SetSelStart(middle);
    store->SetSelEnd(middle);
    store->SetSelText(lines);
    store->Undo();
  }
  state.counters["rows"] = store->Count();
}
BENCHMARK(BM_PasteManyLinesInTheMiddle)->Arg(LargeLines)->Unit(benchmark::kMillisecond);

// Box edits of 1,000 rows from the middle row on, ten columns wide; the
// undo that puts the text back between iterations is not timed.
constexpr int BoxRows = 1000;

void BoxEditInTheMiddle(benchmark::State &state, bool paste) {
  UseEditorFont();
  int events = 0;
  const auto store = LoadedStore(int(state.range(0)), &events);
  QString columns;
  for (int i = 0; i < BoxRows; ++i) columns += QStringLiteral("0123456789\n");
  const int middle = store->Count() / 2;
  store->SetBoxMode(true);
  for (auto _ : state) {
    store->SetSelStartPos(NativePoint(20, middle));
    if (paste) {
      store->SetSelEndPos(NativePoint(20, middle));
      store->SetSelTextBox(columns);
    } else {
      store->SetSelEndPos(NativePoint(30, middle + BoxRows - 1));
      store->SetSelText(QString());
    }
    state.PauseTiming();
    store->Undo();
    state.ResumeTiming();
  }
  state.counters["rows"] = store->Count();
  benchmark::DoNotOptimize(events);
}

void BM_BoxPasteInTheMiddle(benchmark::State &state) {
  BoxEditInTheMiddle(state, true);
}
BENCHMARK(BM_BoxPasteInTheMiddle)->Arg(LargeLines)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BoxDeleteInTheMiddle(benchmark::State &state) {
  BoxEditInTheMiddle(state, false);
}
BENCHMARK(BM_BoxDeleteInTheMiddle)->Arg(LargeLines)->Unit(benchmark::kMillisecond)->Iterations(5);

// The part of one typed character that no layout avoids: moving the half of
// the text behind the caret. A loaded store of the same text lives beside
// it, so that both edits run with the same memory in use.
void BM_BufferInsertInTheMiddle(benchmark::State &state) {
  int events = 0;
  const auto store = LoadedStore(int(state.range(0)), &events);
  const QString &text = Text(int(state.range(0)));
  TStringBuffer buffer;
  buffer.Append(text);
  const int middle = buffer.StringLength() / 2;
  const char16_t x = u'x';
  for (auto _ : state) {
    buffer.Insert(middle, &x, 1);
    buffer.Remove(middle, 1);
  }
  state.counters["code_units"] = buffer.StringLength();
}
BENCHMARK(BM_BufferInsertInTheMiddle)
    ->Arg(SmallLines)
    ->Arg(LargeLines)
    ->Unit(benchmark::kMicrosecond);

void BM_WriteText(benchmark::State &state) {
  UseEditorFont();
  const QString &text = Text(int(state.range(0)));
  TNotePadString store;
  store.SetWrapByte(WrapUnits);
  for (auto _ : state) {
    store.SetText(text);
    store.ClearUndo();
  }
  state.counters["rows"] = store.Count();
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}
BENCHMARK(BM_WriteText)->Arg(LargeLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// A document loaded whole, as opening a file does: line ends converted, rows
// built and checked against the wrap width. Each run loads a fresh copy.
void BM_LoadText(benchmark::State &state) {
  UseEditorFont();
  const QString lines = state.range(2) != 0 ? Latin1Text(LargeLines) : Text(LargeLines);
  QString text;
  if (state.range(0) == 1) {
    text.reserve(lines.size() + LargeLines);
    for (const QChar c : lines) {
      if (c == QLatin1Char('\n'))
        text += QLatin1Char('\r');
      text += c;
    }
  } else {
    text = lines;
  }
  // A fresh store each run, as a file opens into an empty editor: handing
  // the text held before back out is not part of the load.
  std::unique_ptr<TNotePadString> store;
  for (auto _ : state) {
    state.PauseTiming();
    QString copy(text.constData(), text.size());
    store = std::make_unique<TNotePadString>();
    if (state.range(1) != 0)
      store->SetWrapByte(WrapUnits);
    state.ResumeTiming();
    store->ExchangeText(THeldText(std::move(copy)), std::nullopt);
  }
  state.counters["rows"] = store->Count();
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}
BENCHMARK(BM_LoadText)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"crlf", "wrap80", "latin1"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_ScanForLineFeeds(benchmark::State &state) {
  const QString &text = Text(int(state.range(0)));
  for (auto _ : state) {
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    benchmark::DoNotOptimize(std::count(p, p + text.size(), u'\n'));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}
BENCHMARK(BM_ScanForLineFeeds)->Arg(LargeLines)->Unit(benchmark::kMillisecond);

// The pattern occurs once, at the very end, so every search reads it all.
const QString &SearchText() {
  static const QString text = Text(LargeLines) + QStringLiteral("Needle in the hay");
  return text;
}
const QString Pattern = QStringLiteral("needle in the");

void BM_SearchBM(benchmark::State &state) {
  const QString &text = SearchText();
  TSearchBM search;
  search.SetIgCase(state.range(0) != 0);
  search.SetSubStr(state.range(0) != 0 ? Pattern : QStringLiteral("Needle in the"));
  const auto *p = reinterpret_cast<const char16_t *>(text.constData());
  int32_t found = 0;
  for (auto _ : state)
    found = search.Search(p, int32_t(text.size()), 0, int32_t(text.size()), true);
  if (found != text.size() - 16)
    state.SkipWithError("wrong match");
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}
BENCHMARK(BM_SearchBM)->Arg(0)->Arg(1)->ArgName("folded")->Unit(benchmark::kMillisecond);

struct TFoldedHash {
  size_t operator()(char16_t c) const { return std::hash<char16_t>()(UpperCodeUnit(c)); }
};
struct TFoldedEqual {
  bool operator()(char16_t a, char16_t b) const { return UpperCodeUnit(a) == UpperCodeUnit(b); }
};

void BM_StdHorspool(benchmark::State &state) {
  const QString &text = SearchText();
  const std::u16string pattern =
      (state.range(0) != 0 ? Pattern : QStringLiteral("Needle in the")).toStdU16String();
  const auto *p = reinterpret_cast<const char16_t *>(text.constData());
  ptrdiff_t found = 0;
  for (auto _ : state) {
    if (state.range(0) != 0) {
      const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end(),
                                                        TFoldedHash(), TFoldedEqual());
      found = std::search(p, p + text.size(), searcher) - p;
    } else {
      const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
      found = std::search(p, p + text.size(), searcher) - p;
    }
  }
  if (found != text.size() - 17)
    state.SkipWithError("wrong match");
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}
BENCHMARK(BM_StdHorspool)->Arg(0)->Arg(1)->ArgName("folded")->Unit(benchmark::kMillisecond);

size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Heap held by a loaded store, per code unit of its text (the UTF-16 text
// alone is 2 bytes a code unit).
void BM_StoreMemory(benchmark::State &state) {
  UseEditorFont();
  double perCodeUnit = 0;
  for (auto _ : state) {
    QString text = MakeText(LargeLines);
    const qsizetype units = text.size();
    const size_t before = HeapInUse();
    TNotePadString store;
    store.SetWrapByte(WrapUnits);
    store.SetText(text);
    store.ClearUndo();
    text = QString();
    const size_t after = HeapInUse() + size_t(units) * 2;  // the text was freed afterwards
    perCodeUnit = double(after - before) / double(units);
    state.counters["rows"] = store.Count();
  }
  state.counters["bytes_per_code_unit"] = perCodeUnit;
}
BENCHMARK(BM_StoreMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
