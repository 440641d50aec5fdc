#pragma once

#include "documents/Textfileencoding.h"
#include "documents/UndecodableBytes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <future>
#include <optional>
#include <thread>
#include <vector>

// A file read and decoded as the reader would read it, with the code asked
// for and the one found.
struct TPreloadedFile {
  Textfileencoding::TFileText Text;
  TFileCode Code = fcNONE;
  bool NulFound = false;
  TUndecodable Undecodable;
};

// Reads the files a start is about to open on a thread of its own while the
// window is being built, so that opening them costs no reading. A text is
// handed out once, and only while its file is as it was when read: any
// change of size or time makes the opener read the file itself.
class TFilePreload {
 public:
  // Starts reading the files (duplicates once) in their order, each as
  // reading with `requestedCode` (fcNONE detects) would.
  TFilePreload(const QStringList &paths, TFileCode requestedCode);
  // Waits for the file being read; the others are not read.
  ~TFilePreload();
  TFilePreload(const TFilePreload &) = delete;
  TFilePreload &operator=(const TFilePreload &) = delete;

  // The text read ahead for path and code, waiting for it if need be; none
  // when the file was not read ahead with that code, could not be read,
  // changed since or was handed out already.
  std::optional<TPreloadedFile> Take(const QString &path, TFileCode requestedCode);

 private:
  struct TStamp {
    qint64 Size = -1;
    QDateTime Time;
    bool operator==(const TStamp &) const = default;
  };
  struct TRead {
    TPreloadedFile File;
    bool Failed = true;
    TStamp Before;
    TStamp After;
  };
  struct TEntry {
    QString Path;
    std::promise<TRead> Promise;
    std::future<TRead> Result;
    bool Taken = false;
  };

  static TStamp StampOf(const QString &path);
  void ReadAll();

  TFileCode FRequestedCode;
  std::vector<TEntry> FEntries;
  std::atomic<bool> FStop{false};
  std::thread FReader;
};
