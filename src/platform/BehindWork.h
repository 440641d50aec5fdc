#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

// Work done on the thread pool for an object of the window's thread: what
// the work hands back runs on that thread afterwards, or never once this
// (owned by the object) is gone.
class TBehindWork : public QObject {
 public:
  explicit TBehindWork(QObject *owner);
  ~TBehindWork() override;

  // Runs `work` on the pool, then the function it returns on this object's
  // thread.
  void Run(std::function<std::function<void()>()> work);
  // The same on a thread of its own, for work that may wait long on another
  // program: it holds no thread of the pool, and leaving the program does not
  // wait for it.
  void RunOnOwnThread(std::function<std::function<void()>()> work);

 private:
  struct TLink {
    std::mutex Mutex;
    TBehindWork *Alive = nullptr;
  };
  static void HandBack(const std::shared_ptr<TLink> &link, std::function<void()> done);
  std::shared_ptr<TLink> FLink;
};
