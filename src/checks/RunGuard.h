#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Lets pending window events run between the steps of a long operation on the
// user-interface thread, while keeping the user from changing what the
// operation works on: input outside the allowed window is dropped (no second
// run, no tab switch, no edit) and no window but the allowed one closes.
// Escape still arrives and runs `OnEscape`, so the user can stop the run.
class TRunGuard : public QObject {
 public:
  explicit TRunGuard(QWidget *allowed = nullptr);
  ~TRunGuard() override;
  TRunGuard(const TRunGuard &) = delete;
  TRunGuard &operator=(const TRunGuard &) = delete;

  std::function<void()> OnEscape;
  // A command whose shortcut is pressed meanwhile does not run: it is handed
  // here, so that the operation may do it once it ends.
  std::function<void(QObject *command)> OnCommand;

  void ProcessMessages();
  // True while any guard is active in this process.
  static bool Active();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  bool IsInsideAllowed(QObject *watched) const;
  QPointer<QWidget> FAllowed;
};
