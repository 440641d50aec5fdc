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

 private:
  struct TLink {
    std::mutex Mutex;
    TBehindWork *Alive = nullptr;
  };
  std::shared_ptr<TLink> FLink;
};
