#pragma once

#include <QDialog>

class QLabel;

// The start-up window: the product picture with the progress of the start-up
// stages. Closing it destroys it.
class TSplashForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSplashForm(QWidget *parent = nullptr);

  // Starts reading the picture on a worker thread, for the splash made
  // next: the start goes on meanwhile, and the splash shows the same picture.
  static void ReadPictureAhead();
  // Waits for that reading and drops the picture, for a start that shows no
  // splash: the reading must end while the application still exists.
  static void DropPictureAhead();

  // Stages 10, 30, 40, 50, 55, 58, 60 and 100 have their texts; any other
  // stage leaves them. The window repaints at once.
  void SetProgress(int stage);

  QLabel *Image1 = nullptr;
  QLabel *Progress = nullptr;
  QLabel *Sub = nullptr;
  QLabel *OptionalVersion = nullptr;
  QLabel *BottomLabel = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;
  void FormShow();
};

// The splash window while start-up runs; null once it has closed.
extern TSplashForm *SplashForm;

// The picture both the splash and the About window show.
QPixmap ProductPicture(const QSize &size);
