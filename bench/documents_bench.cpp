// Loading a large Japanese document (detection plus conversion to UTF-16)
// against glibc iconv converting the same file, in the same run.
#include "documents/Codeconv.h"
#include "documents/Textfileencoding.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <memory>

namespace {

// A lower bound, not an exact size: the samples are made of whole units, so each may run over it
// by less than one unit.
constexpr qsizetype DocumentBytes = 50 * 1024 * 1024;

// A page of markup with Japanese prose, repeated to the size wanted.
QString SamplePage() {
  // The pieces without a prefix join the first one as a single UTF-16 literal, and the suffix at
  // the end makes a QString of the whole.
  return u"<div class=\"article\">\n"
         "  <h2>第３章　文字コードの判別と変換</h2>\n"
         "  <p>日本語の文書は、シフトJIS、EUC-JP、ISO-2022-JP、UTF-8 など、さまざまな文字コードで"
         "保存されています。エディタはファイルを開くときに文字コードを判別し、内部の UTF-16 に変換します。"
         "①②③ や ⅰⅱⅲ、髙﨑 のような機種依存文字も失われてはいけません。</p>\n"
         "  <p>ｶﾀｶﾅ（半角）とカタカナ（全角）、ひらがな、漢字、ＡＢＣ（全角英字）が混在します。</p>\n"
         "  <a href=\"index.html\">目次へ戻る</a>\n"
         "</div>\n"_qs;
}

// Appends whole units until size is reached, so no multi-byte character is cut at the end: a unit
// of 30 bytes and a size of 100 give 120 bytes. The reserve leaves room for that overshoot, which
// avoids reallocation. The unit must not be empty, or the loop would never end.
QByteArray Repeated(const QByteArray &unit, qsizetype size) {
  QByteArray out;
  out.reserve(size + unit.size());
  while (out.size() < size)
    out += unit;
  return out;
}

// Dense Japanese in EUC-JP that is also valid Shift-JIS to the end: the
// detection has to read the whole file.
QString DensePage() {
  return u"<p>日本語の文書です。漢字とかなが続きます。ｶﾀｶﾅ テキスト</p>\n"_qs;
}

// The sample files on disk, which last as long as this object because Dir removes its folder when
// destroyed. Dir is declared first, so the folder exists before the constructor body writes into
// it.
struct TSampleFiles {
  QTemporaryDir Dir;
  QString Cp932;
  QString EucJp;
  QString DenseEucJp;

  TSampleFiles() {
    const QString page = SamplePage().repeated(20);
    // Neither encoding carries a shift state from one character to the next, so encoding the page
    // once and repeating its bytes gives the same file as encoding the whole text.
    Cp932 = Write(u"cp932.html"_qs, Repeated(CodePage::Encode(932, page).Bytes, DocumentBytes));
    EucJp = Write(u"eucjp.html"_qs, Repeated(Codeconv::Wide2Euc(page, false, false), DocumentBytes));
    DenseEucJp = Write(u"dense-eucjp.html"_qs,
                       Repeated(Codeconv::Wide2Euc(DensePage().repeated(50), false, false), DocumentBytes));
  }
  QString Write(const QString &name, const QByteArray &bytes) {
    QFile file(Dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    // The path is returned by value, and the file is flushed and closed as it goes out of scope,
    // before a benchmark reads it.
    return file.fileName();
  }
};

const TSampleFiles &Samples() {
  // Written on the first call and shared by the benchmarks after it; the folder goes away when the
  // program exits.
  static const TSampleFiles samples;
  return samples;
}

QByteArray ReadAll(const QString &path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

void LoadWithDetection(benchmark::State &state, const QString &path, TFileCode expected) {
  qint64 bytes = 0;
  for (auto _ : state) {
    // Reset on each pass, since the load stores the code it detected here and the check below
    // compares it.
    TFileCode code = fcNONE;
    bool readFailed = false, nulFound = false;
    const QString text = Textfileencoding::LoadFromFile(path, code, true, readFailed, nulFound);
    // A wrong guess would time another conversion than the one meant, so the run is reported as an
    // error instead of a figure.
    if (code != expected)
      state.SkipWithError("wrong code detected");
    benchmark::DoNotOptimize(text.constData());
    bytes += QFileInfo(path).size();
  }
  state.SetBytesProcessed(bytes);
}

void IconvLoad(benchmark::State &state, const QString &path, const char *charset) {
  qint64 bytes = 0;
  for (auto _ : state) {
    QByteArray in = ReadAll(path);
    // One UTF-16 unit per input byte is enough, as no character of these charsets needs more units
    // than it has bytes. Leaving the buffer uninitialised keeps a needless fill out of the time.
    QString text(in.size(), Qt::Uninitialized);
    // Naming the byte order keeps iconv from writing a byte order mark in front of the text.
    iconv_t cd = iconv_open("UTF-16LE", charset);
    char *inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char *outPtr = reinterpret_cast<char *>(text.data());
    // iconv counts in bytes, and each QString unit has two.
    size_t outLeft = size_t(text.size()) * 2;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
      state.SkipWithError("iconv failed");
    iconv_close(cd);
    // outLeft holds the bytes not written. Ten input bytes holding five two-byte characters start
    // with outLeft at 20 and end with 10, so the text shrinks from 10 units to 5.
    text.truncate(text.size() - qsizetype(outLeft / 2));
    benchmark::DoNotOptimize(text.constData());
    bytes += in.size();
  }
  state.SetBytesProcessed(bytes);
}

void BM_LoadCp932(benchmark::State &state) { LoadWithDetection(state, Samples().Cp932, fcANSI); }
void BM_IconvCp932(benchmark::State &state) { IconvLoad(state, Samples().Cp932, "CP932"); }
void BM_LoadEucJp(benchmark::State &state) { LoadWithDetection(state, Samples().EucJp, fcEUC); }
// The sample page has vendor characters such as ①, which this glibc charset covers besides the
// standard ones.
void BM_IconvEucJp(benchmark::State &state) { IconvLoad(state, Samples().EucJp, "EUC-JP-MS"); }
void BM_LoadDenseEucJp(benchmark::State &state) { LoadWithDetection(state, Samples().DenseEucJp, fcEUC); }
void BM_IconvDenseEucJp(benchmark::State &state) { IconvLoad(state, Samples().DenseEucJp, "EUC-JP-MS"); }
// Hiragana in EUC-JP reads as valid half-width katakana in Shift-JIS too, so
// the detection cannot stop early: one full pass with two live candidates.
void BM_EncodingCheckWorstCase(benchmark::State &state) {
  const QByteArray bytes =
      Repeated(Codeconv::Wide2Euc(u"ひらがなだけのぶんしょうです。\n"_qs, false, false), DocumentBytes);
  for (auto _ : state)
    benchmark::DoNotOptimize(Codeconv::EncodingCheck(bytes, bytes.size()));
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The steps of BM_LoadDenseEucJp on their own: reading the file, the
// detection (which must read all of it) and the conversion.
void BM_ReadDenseEucJp(benchmark::State &state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadAll(Samples().DenseEucJp).constData());
  state.SetBytesProcessed(state.iterations() * QFileInfo(Samples().DenseEucJp).size());
}

void BM_EncodingCheckDenseEucJp(benchmark::State &state) {
  // Read ahead of the loop, so the time covers the detection without the disk.
  const QByteArray bytes = ReadAll(Samples().DenseEucJp);
  for (auto _ : state)
    benchmark::DoNotOptimize(Codeconv::EncodingCheck(bytes, bytes.size()));
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The detection as loading uses it: it reads the EUC-JP text on the way.
void BM_EncodingCheckReadingEucDenseEucJp(benchmark::State &state) {
  const QByteArray bytes = ReadAll(Samples().DenseEucJp);
  for (auto _ : state) {
    // A new string on each pass, so no pass can reuse the buffer of the one before.
    QString text;
    benchmark::DoNotOptimize(Codeconv::EncodingCheck(bytes, text));
    benchmark::DoNotOptimize(text.constData());
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_Euc2WideDenseEucJp(benchmark::State &state) {
  const QByteArray bytes = ReadAll(Samples().DenseEucJp);
  for (auto _ : state)
    benchmark::DoNotOptimize(Codeconv::Euc2Wide(bytes).constData());
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

}  // namespace

// Each load is registered next to its iconv counterpart, so the two figures for one file are
// printed together.
BENCHMARK(BM_LoadCp932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconvCp932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEucJp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconvEucJp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDenseEucJp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconvDenseEucJp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodingCheckWorstCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDenseEucJp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodingCheckDenseEucJp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodingCheckReadingEucDenseEucJp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Euc2WideDenseEucJp)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

