#include "platform/BehindWork.h"

#include <QThreadPool>

TBehindWork::TBehindWork(QObject *owner) : QObject(owner), FLink(std::make_shared<TLink>()) {
  FLink->Alive = this;
}

TBehindWork::~TBehindWork() {
  // Once this is past, no worker posts here again; what was posted before
  // goes with this object.
  std::lock_guard lock(FLink->Mutex);
  FLink->Alive = nullptr;
}

void TBehindWork::Run(std::function<std::function<void()>()> work) {
  QThreadPool::globalInstance()->start([link = FLink, work = std::move(work)] {
    std::function<void()> done = work();
    std::lock_guard lock(link->Mutex);
    if (link->Alive)
      QMetaObject::invokeMethod(link->Alive, std::move(done), Qt::QueuedConnection);
  });
}
