#include "platform/DataLines.h"

#include "platform/CodePage.h"
#include "platform/DataFiles.h"
#include "platform/NativePath.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QStringDecoder>

#include <algorithm>
#include <future>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace DataLines {

namespace {

// Where an incomplete UTF-8 sequence at the very end starts (a file cut in
// the middle of a character); -1 when the bytes do not end in one.
qsizetype CutSequenceStart(const QByteArray &bytes) {
  for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto byte = uchar(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80)
      continue;  // a continuation byte: look further back
    const qsizetype needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return needed > back ? bytes.size() - back : -1;
  }
  return -1;
}

QString DecodeUtf8(QByteArrayView bytes, bool &partly) {
  // Stateless: a sequence cut at the end is an error, not something to wait for.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(bytes);
  partly = utf8.hasError();
  return text;
}

}  // namespace

QString DecodeChecked(const QByteArray &bytes, bool &partly) {
  if (bytes.startsWith("\xEF\xBB\xBF"))
    return DecodeUtf8(QByteArrayView(bytes).sliced(3), partly);
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                        : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless);
    QString text = decoder(QByteArrayView(bytes).sliced(2));
    partly = decoder.hasError() || bytes.size() % 2 != 0;
    return text;
  }
  QString text = DecodeUtf8(bytes, partly);
  if (!partly)
    return text;
  // UTF-8 cut in its last character is still UTF-8, less that character.
  if (const qsizetype cut = CutSequenceStart(bytes); cut >= 0) {
    text = DecodeUtf8(QByteArrayView(bytes).first(cut), partly);
    if (!partly) {
      partly = true;
      return text;
    }
  }
  // Not UTF-8: the old Japanese code page, whose undecodable bytes become U+FFFD.
  text = CodePage::Decode(932, bytes);
  partly = text.contains(QChar::ReplacementCharacter);
  return text;
}

QString Decode(const QByteArray &bytes) {
  bool partly = false;
  return DecodeChecked(bytes, partly);
}

QStringList Split(const QString &text) {
  QString lf = text;
  lf.replace(u"\r\n"_s, u"\n"_s);
  lf.replace(u'\r', u'\n');
  QStringList lines = lf.split(u'\n');
  // A final line break ends the last line; it opens no empty line.
  if (!lines.isEmpty() && lines.constLast().isEmpty())
    lines.removeLast();
  return lines;
}

namespace {

bool IsUtf16(const QByteArray &bytes) {
  return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

}  // namespace

QStringList SplitBounded(const QByteArray &bytes, bool cut, const DataFiles::TBounds &bounds,
                         DataFiles::TDamage &damage) {
  using DataFiles::TDamage;
  damage = cut ? TDamage::TooLarge : TDamage::None;
  QByteArrayView text = bytes;
  // Text files hold no NUL outside UTF-16: what follows one is not text.
  if (const qsizetype nul = IsUtf16(bytes) ? -1 : text.indexOf('\0'); nul >= 0) {
    text = text.first(nul);
    cut = true;
    damage = TDamage::Binary;
  }
  bool partly = false;
  QStringList lines = Split(DecodeChecked(text.toByteArray(), partly));
  if (partly && damage == TDamage::None)
    damage = TDamage::Unreadable;
  // The last line of a cut is partial, unless the cut fell on a line end.
  if (cut && !lines.isEmpty() && !text.endsWith('\n') && !text.endsWith('\r'))
    lines.removeLast();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i >= bounds.MaxEntries || lines[i].size() > bounds.MaxLineLength) {
      damage = i >= bounds.MaxEntries ? TDamage::TooManyEntries : TDamage::LineTooLong;
      lines.resize(i);
      break;
    }
  }
  return lines;
}

namespace {

// A file as Read finds it, before the damage is reported.
struct TFileLines {
  bool Opened = false;
  QStringList Lines;
  DataFiles::TDamage Damage = DataFiles::TDamage::None;
  // What the file was when it was read: a later change makes it read again.
  qint64 Size = -1;
  QDateTime Modified;
};

TFileLines ReadLines(const QString &path, const DataFiles::TBounds &bounds) {
  TFileLines read;
  QByteArray bytes;
  bool cut = false;
  read.Opened = DataFiles::ReadBytes(path, bounds, bytes, cut);
  if (read.Opened)
    read.Lines = SplitBounded(bytes, cut, bounds, read.Damage);
  return read;
}

// Notes the file's size and time before reading it, for Unchanged.
TFileLines ReadLinesAhead(const QString &path, const DataFiles::TBounds &bounds) {
  const NativePath::TFileStat before = NativePath::Stat(path);
  TFileLines read = ReadLines(path, bounds);
  read.Size = before.Exists ? before.Size : 0;
  read.Modified = before.Modified;
  return read;
}

bool Unchanged(const TFileLines &read, const QString &path) {
  const NativePath::TFileStat now = NativePath::Stat(path);
  return (now.Exists ? now.Size : 0) == read.Size && now.Modified == read.Modified;
}

struct TAhead {
  QString Path;
  DataFiles::TBounds Bounds;
  std::shared_future<TFileLines> Result;
};

struct TReadAhead {
  QMutex Lock;
  std::vector<TAhead> Files;
  std::vector<std::future<void>> Readers;
};

TReadAhead &ReadAheadFiles() {
  static TReadAhead files;
  return files;
}

std::optional<TFileLines> TakeReadAhead(const QString &path, const DataFiles::TBounds &bounds) {
  std::shared_future<TFileLines> result;
  {
    TReadAhead &ahead = ReadAheadFiles();
    QMutexLocker lock(&ahead.Lock);
    const auto found = std::find_if(ahead.Files.begin(), ahead.Files.end(), [&](const TAhead &file) {
      return file.Path == path && file.Bounds == bounds;
    });
    if (found == ahead.Files.end())
      return std::nullopt;
    result = std::move(found->Result);
    ahead.Files.erase(found);
  }
  TFileLines read;
  try {
    read = result.get();
  } catch (const std::exception &) {
    return std::nullopt;  // the reader failed: the caller reads the file itself
  }
  if (!Unchanged(read, path))
    return std::nullopt;
  return read;
}

}  // namespace

void ReadAhead(const QStringList &paths, const DataFiles::TBounds &bounds) {
  // One thread reads the files in turn: the start has threads enough.
  auto promises = std::make_shared<std::vector<std::promise<TFileLines>>>(paths.size());
  TReadAhead &ahead = ReadAheadFiles();
  QMutexLocker lock(&ahead.Lock);
  for (qsizetype i = 0; i < paths.size(); ++i)
    ahead.Files.push_back({paths[i], bounds, (*promises)[i].get_future().share()});
  ahead.Readers.push_back(std::async(std::launch::async, [paths, bounds, promises] {
    for (qsizetype i = 0; i < paths.size(); ++i)
      (*promises)[i].set_value(ReadLinesAhead(paths[i], bounds));
  }));
}

void ForgetReadAhead() {
  std::vector<TAhead> dropped;
  std::vector<std::future<void>> readers;
  {
    TReadAhead &ahead = ReadAheadFiles();
    QMutexLocker lock(&ahead.Lock);
    dropped.swap(ahead.Files);
    readers.swap(ahead.Readers);
  }
  // The readers' futures wait for their threads as they go.
}

QStringList ReadAheadWaiting() {
  TReadAhead &ahead = ReadAheadFiles();
  QMutexLocker lock(&ahead.Lock);
  QStringList waiting;
  for (const TAhead &file : ahead.Files)
    waiting << file.Path;
  return waiting;
}

bool Read(const QString &path, QStringList &lines, const DataFiles::TBounds &bounds) {
  std::optional<TFileLines> read = TakeReadAhead(path, bounds);
  if (!read)
    read = ReadLines(path, bounds);
  if (!read->Opened)
    return false;
  lines = std::move(read->Lines);
  if (read->Damage != DataFiles::TDamage::None)
    DataFiles::ReportDamaged(path, read->Damage);
  return true;
}

bool Write(const QString &path, const QStringList &lines, QString *error) {
  if (!DataFiles::MayWrite(path)) {
    if (error)
      *error = QStringLiteral("通常のファイルではありません");
    return false;
  }
  QByteArray bytes;
  for (const QString &line : lines) bytes += (line + u'\n').toUtf8();
  const bool written = NativePath::ReplaceFile(path, bytes) == NativePath::TWriteOutcome::Replaced;
  if (!written && error)
    *error = NativePath::LastError();
  return written;
}

}  // namespace DataLines
