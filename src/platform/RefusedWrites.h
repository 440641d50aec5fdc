#pragma once

#include <QString>
#include <QStringList>

// While one exists on a thread (the building of the main window), a write
// that a settings file refuses is noted here instead of thrown: a window
// half built and torn down by an exception would start nothing, and the
// settings read so far are good to start with.
class TRefusedWritesKept {
public:
  TRefusedWritesKept();
  ~TRefusedWritesKept();
  TRefusedWritesKept(const TRefusedWritesKept &) = delete;
  TRefusedWritesKept &operator=(const TRefusedWritesKept &) = delete;
  // The files whose writes were refused, each once.
  const QStringList &Files() const { return FFiles; }
  void Note(const QString &path);
  // The one in effect on this thread, or null.
  static TRefusedWritesKept *Current();

private:
  QStringList FFiles;
  TRefusedWritesKept *FOuter;
};
