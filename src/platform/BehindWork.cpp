/*
 * Carries work to another thread and its result back, through a link that workers share and that
 * can outlive the object.
 */
#include "platform/BehindWork.h"

#include <QThreadPool>

#include <thread>

TBehindWork::TBehindWork(QObject *owner) : QObject(owner), FLink(std::make_shared<TLink>()) {
  FLink->Alive = this;
}

TBehindWork::~TBehindWork() {
  // Once this is past, no worker posts here again; what was posted before
  // goes with this object.
  std::lock_guard lock(FLink->Mutex);
  FLink->Alive = nullptr;
}

void TBehindWork::HandBack(const std::shared_ptr<TLink> &link, std::function<void()> done) {
  std::lock_guard lock(link->Mutex);
  // Posting happens under the lock, so the destructor cannot finish between the check and the
  // post.
  if (link->Alive)
    QMetaObject::invokeMethod(link->Alive, std::move(done), Qt::QueuedConnection);
}

void TBehindWork::Run(std::function<std::function<void()>()> work) {
  QThreadPool::globalInstance()->start(
      [link = FLink, work = std::move(work)] { HandBack(link, work()); });
}

void TBehindWork::RunOnOwnThread(std::function<std::function<void()>()> work) {
  std::thread([link = FLink, work = std::move(work)] { HandBack(link, work()); }).detach();
}
