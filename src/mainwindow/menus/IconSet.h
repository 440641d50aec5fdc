#pragma once

#include <QIcon>
#include <QString>

#include <vector>

// The image lists of the main window. Other parts refer to images by fixed
// index; the table in IconSet.cpp maps each index to one picture of
// resources/icons. A list is one size of those pictures, so every screen
// scale gets sharp icons of the same set.
enum class TIconListKind { Main, Small, Images22x12, Menu };

class TImageList {
 public:
  TImageList() = default;
  TImageList(TIconListKind kind, int width, int height);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // An empty icon for an index the table does not know.
  QIcon Icon(int index) const;
  QPixmap Pixmap(int index) const;
  bool HasImage(int index) const;

 private:
  TIconListKind FKind = TIconListKind::Main;
  int FWidth = 0;
  int FHeight = 0;
};

namespace IconSet {

// The picture's file name (without folder) of an index, empty when none.
QString FileOf(TIconListKind kind, int index);
// Every file name the tables refer to, for checking the shipped set.
std::vector<QString> AllFiles();
QString IconFolder();
// Starts making every icon the tables name on a worker thread (reading an
// SVG icon parses its file); the first icon asked for takes them over.
void ReadAhead();

// Edge lengths of the standard and mini icons for a horizontal scale factor:
// 1.25 and 1.5 have their own sets, 1.5 takes the 24-pixel mini icons, 1.75
// the 18-pixel ones, 2.0 the 24-pixel ones; the standard icons grow with the
// factor up to 2.0; any other factor gets the 100 % sizes.
int StandardIconSize(double factor);
int MiniIconSize(double factor);

}  // namespace IconSet
