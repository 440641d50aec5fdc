#pragma once

#include <QHeaderView>
#include <QIcon>

#include <functional>

class QStandardItemModel;

// A strip of clickable, hot-tracked sections that the user cannot resize or
// move, each with a text and an icon.
class THeaderControl : public QHeaderView {
  Q_OBJECT

 public:
  explicit THeaderControl(QWidget *parent = nullptr);
  ~THeaderControl() override;

  void ClearSections();
  void AddSection(const QString &text, const QIcon &icon);
  int SectionCount() const;
  QString SectionText(int index) const;
  // Index of the section whose span holds x (left <= x < left + width), -1 for none.
  int SectionAtX(int x) const;
  void SetSectionWidth(int index, int width);

  std::function<void()> OnResize;
  std::function<void(int index)> OnSectionClick;
  std::function<void(int x)> OnMouseMove;
  std::function<void()> OnMouseLeave;

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  QStandardItemModel *FModel;
};
