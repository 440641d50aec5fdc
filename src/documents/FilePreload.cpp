/*
 * Loads files ahead on a background thread and hands each result over through a promise and future
 * of its own. ReadAll stamps a file before and after loading it, and Take gives the text out only
 * if a third stamp, made on the spot, still matches both.
 */
#include "documents/FilePreload.h"

#include "documents/Textfileencoding.h"
#include "platform/NativePath.h"

TFilePreload::TFilePreload(const QStringList &paths, TFileCode requestedCode)
    : FRequestedCode(requestedCode) {
  QStringList unique = paths;
  unique.removeDuplicates();
  unique.removeAll(QString());
  FEntries.resize(size_t(unique.size()));
  for (qsizetype i = 0; i < unique.size(); ++i) {
    FEntries[size_t(i)].Path = unique[i];
    FEntries[size_t(i)].Result = FEntries[size_t(i)].Promise.get_future();
  }
  // Started last, because ReadAll walks FEntries without a lock and the vector must not be resized
  // any more.
  if (!FEntries.empty())
    FReader = std::thread([this] { ReadAll(); });
}

TFilePreload::~TFilePreload() {
  FStop = true;
  if (FReader.joinable())
    FReader.join();
}

TFilePreload::TStamp TFilePreload::StampOf(const QString &path) {
  const NativePath::TFileStat file = NativePath::Stat(path);
  if (!file.IsFile)
    return {};
  return {file.Size, file.Modified};
}

void TFilePreload::ReadAll() {
  for (TEntry &entry : FEntries) {
    TRead read;
    if (!FStop) {
      read.Before = StampOf(entry.Path);
      TFileCode code = FRequestedCode;
      bool readFailed = true;
      read.File.Text = Textfileencoding::LoadTextFromFile(
          entry.Path, code, true, readFailed, read.File.NulFound, &read.File.Undecodable);
      read.File.Code = code;
      read.Failed = readFailed || read.Before.Size < 0;
      read.After = StampOf(entry.Path);
    }
    // Set even after FStop, with Failed still at its default of true, so that skipped entries get
    // a value too.
    entry.Promise.set_value(std::move(read));
  }
}

std::optional<TPreloadedFile> TFilePreload::Take(const QString &path, TFileCode requestedCode) {
  if (requestedCode != FRequestedCode)
    return std::nullopt;
  for (TEntry &entry : FEntries) {
    if (entry.Path != path || entry.Taken)
      continue;
    // Marked before get(), which may be called only once per future.
    entry.Taken = true;
    TRead read = entry.Result.get();
    // A file that changed while or after it was read is read again.
    if (read.Failed || read.Before != read.After || read.After != StampOf(path))
      return std::nullopt;
    return std::move(read.File);
  }
  return std::nullopt;
}
