#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// The parts of the editor, dialog and shell helpers that need no window.
namespace EditorHelper {

// Where a dialog goes below the editor caret. Caret is the caret's top-left
// on the screen; the heights of the CSS ladder and the location bar are 0
// while they are hidden.
struct TCaretPlacement {
  QPoint Caret;
  int FontPoints = 0;
  QSize Dialog;
  QRect Screen;
  int CssLadderHeight = 0;
  int LocationBarHeight = 0;
};
// Below the caret by the font size and 5 pixels, 25 pixels to its left; kept
// inside the screen at the bottom and right before the two bars shift it, and
// at the top and left at last.
QPoint PlaceBelowCaret(const TCaretPlacement &placement);

// The word at the caret without the double quotes around it: when the word
// holds at least two double quotes and ends with one, its last and its first
// double quote are removed.
QString UnquoteWord(const QString &word);

// True when the path's extension is one of the ";"-terminated "*.ext;"
// patterns of the mask, compared without regard to case.
bool MatchesFileMask(const QString &path, const QString &mask);

// A path that names a file inside a "DIR" or "PIC" marker folder, as the file
// in the folder above the marker.
QString ResolveMarkerFolder(const QString &path);

// The start options of a browser as the program's arguments: the options are
// split at blanks (double quotes group), then "%f" becomes the path, "%p" the
// path's folder and "%d" the current folder, in one pass over the options, so
// a path can never add an argument or a placeholder. The options "0" stand
// for themselves.
QStringList ExpandBrowserArguments(const QString &options, const QString &path,
                                   const QString &currentFolder);

// Starts a program with its arguments, never through a shell.
bool StartProgram(const QString &program, const QStringList &arguments);

// Font families for the font lists: 0 Japanese fixed pitch, 1 Japanese,
// 2 not Japanese, 3 all; only scalable families, no vertical ("@") ones. Any
// other kind appends nothing; the list is neither cleared nor sorted.
void ListFonts(QStringList &list, int kind);

}  // namespace EditorHelper
