#pragma once

#include <QMimeData>
#include <QObject>

class QDrag;

// The data object of a drag started in the editor: one text, offered as
// plain text (the platform's drag layer converts it for receivers that want
// another text encoding).
class TDDString : public QMimeData {
  Q_OBJECT

 public:
  TDDString() = default;

  QString Text() const { return FData; }
  void SetText(const QString &value) { FData = value; }

  QStringList formats() const override;
  bool hasFormat(const QString &mimeType) const override;

 protected:
  QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

 private:
  QString FData;
};

// The drop source: decides while the drag loop runs whether to go on, drop
// or cancel, and leaves the cursor shapes to the system.
class TDDSource : public QObject {
  Q_OBJECT

 public:
  enum TDragDecision { ddContinue, ddDrop, ddCancel };

  // Escape or the right button cancel; the held left button goes on; its
  // release drops.
  static TDragDecision QueryContinueDrag(bool escapePressed, Qt::MouseButtons buttons);

  // Runs the drag loop of `drag` with the allowed actions and answers the
  // action the receiver performed.
  Qt::DropAction Run(QDrag *drag, Qt::DropActions actions);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};
