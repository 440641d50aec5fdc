#include "mainwindow/menus/IconSet.h"

#include "platform/AppFolders.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QFileInfo>

#include <future>
#include <map>

namespace {

struct TIconEntry {
  int Index;
  const char *File;
};

// The main list serves the standard tool bar, the balloon and the mini icons
// of menus, tool bars, edit buttons, the status bar and the histories strip.
constexpr TIconEntry MainIcons[] = {
    {6, "encoding-load"},  {7, "encoding-save"}, {9, "doctype"},   {12, "folder-missing"},
    {15, "folder"},        {19, "warning"},      {43, "go"},       {48, "clip-1"},
    {49, "clip-2"},        {50, "clip-3"},       {51, "clip-4"},   {52, "clip-5"},
    {53, "clip-6"},        {54, "clip-7"},       {55, "clip-8"},   {56, "clip-9"},
    {57, "clip-10"},       {58, "tag"},          {59, "css"},      {63, "smartphone"},
    {72, "pc"},            {73, "tablet"},
    // Outline nodes: functions, texts and selectors (5, the filter root, is the search mark).
    {2, "outline-function"}, {68, "outline-text"}, {91, "outline-selector"},
    // The CSS tools' trees, pages and palette buttons.
    {5, "css-search"},     {8, "css-message"},   {40, "css-rule"},  {47, "css-loupe"},
    {62, "css-element"},   {76, "css-missing"},
    // Input assistance: version mark, open, change link, edit, word, value.
    {4, "mark-triangle"},  {10, "open-file"},    {13, "link-change"}, {14, "edit-label"},
    {30, "word-mark"},     {77, "value-dots"},
    // Colour tools.
    {138, "eyedropper"},   {139, "swatch-add"},
    // File selector, library and favourites: folders, favourite, snippets,
    // scripts and the pane's tool buttons.
    {0, "favorite"},       {1, "folder"},        {16, "folder"},
    {17, "tag"},           {18, "script"},       {20, "snippet"},   {21, "tag"},
    {22, "script"},        {69, "snippet-first"}, {100, "folder-up"}, {101, "refresh"},
    {102, "folder-new"},   {103, "browse"},
    // Main window: preview and locked preview, theme, open, older and newer
    // backup copies, the computer, a new document and save.
    {3, "preview"}, {23, "preview-locked"}, {26, "theme"}, {33, "open"}, {45, "copy-older"},
    {46, "copy-newer"}, {96, "computer"}, {224, "document-new"}, {225, "save"},
    // Main window: the standard tool bar, the tool palette and the small bars.
    {200, "search"}, {201, "link"}, {202, "picture"}, {203, "color-code"}, {204, "swatch"},
    {205, "html"}, {206, "script"}, {207, "comment"}, {208, "user-agent"}, {209, "panel-switch"},
    {210, "scripting"}, {211, "settings"}, {212, "panel-left"}, {213, "panel-bottom"},
    {214, "panel-right"}, {215, "tab-left"}, {216, "tab-right"}, {217, "tab-list"}, {218, "close"},
    {219, "close-all"}, {220, "lock"}, {221, "refresh"}, {222, "related-files"}, {223, "clear-log"},
};

// The small list: document kinds and the log pane's entry kinds.
constexpr TIconEntry SmallIcons[] = {
    {10, "document-none"}, {12, "error"}, {103, "warning"}, {123, "notice"}, {0, "document"},
    // The class sensor's rows: defined, not found (47, its message rows, is a note).
    {14, "css-defined"}, {15, "css-undefined"},
    // Document checks: crossing and note rows, the run and modify buttons.
    {8, "crossing"},       {47, "note"},  {140, "run-check"}, {141, "select-item"},
    // Link check rows (14 and 15, found and missing, are the class sensor's).
    {16, "link-mail"},     {21, "link-script"},
    {23, "link-case"},     {37, "link-unknown"}, {122, "link-info"}, {131, "link-url"},
    {134, "link-root"},
    // The link check options' result kinds: the pictures of their rows.
    {17, "link-url"}, {18, "link-info"}, {22, "link-root"}, {40, "link-info"},
    // Colour tools.
    {150, "swatch-delete"}, {151, "swatch-set"},
    // The file selector's marks of binary files: pictures share 23 with the
    // link check's rows whose case differs, others have 44.
    {44, "binary"},
    // Main window: a theme in the theme list and the mark of the chosen one.
    {26, "theme"}, {30, "check"},
    // The environment options' special-character rows.
    {63, "special-char"},
};

constexpr TIconEntry Images22x12Icons[] = {
    {5, "base-mark"},
    // Input assistance: notice, warning and path rows of the candidate list.
    {3, "row-notice"}, {4, "row-warning"}, {6, "row-path"},
};

// The images of script menus: the editing menu, the tag palettes and the
// menu-building error items.
constexpr TIconEntry MenuIcons[] = {
    {11, "menu-image"},         {12, "error"},         {19, "menu-redo"},
    {20, "menu-undo"},          {32, "menu-paste"},    {43, "menu-comment"},
    {48, "menu-image-map"},     {50, "menu-align-left"}, {51, "menu-align-center"},
    {52, "menu-align-right"},   {59, "menu-font"},     {60, "menu-heading"},
    {69, "menu-cut"},           {70, "menu-copy"},     {89, "menu-bold"},
    {90, "menu-italic"},        {91, "menu-underline"}, {95, "doctype"},
    {96, "menu-document-define"}, {124, "menu-related-file"},
};

// One index, one picture: a second entry for an index could never be found.
template <size_t N>
constexpr bool IndexesAreUnique(const TIconEntry (&table)[N]) {
  for (size_t i = 0; i < N; ++i)
    for (size_t j = i + 1; j < N; ++j)
      if (table[i].Index == table[j].Index)
        return false;
  return true;
}
static_assert(IndexesAreUnique(MainIcons));
static_assert(IndexesAreUnique(SmallIcons));
static_assert(IndexesAreUnique(Images22x12Icons));
static_assert(IndexesAreUnique(MenuIcons));

template <size_t N>
QString Find(const TIconEntry (&table)[N], int index) {
  for (const TIconEntry &entry : table)
    if (entry.Index == index)
      return QString::fromLatin1(entry.File) + QStringLiteral(".svg");
  return {};
}

}  // namespace

namespace IconSet {

QString FileOf(TIconListKind kind, int index) {
  switch (kind) {
    case TIconListKind::Main: return Find(MainIcons, index);
    case TIconListKind::Small: return Find(SmallIcons, index);
    case TIconListKind::Images22x12: return Find(Images22x12Icons, index);
    case TIconListKind::Menu: return Find(MenuIcons, index);
  }
  return {};
}

std::vector<QString> AllFiles() {
  std::vector<QString> files;
  for (const TIconEntry &e : MainIcons) files.push_back(QString::fromLatin1(e.File) + ".svg");
  for (const TIconEntry &e : SmallIcons) files.push_back(QString::fromLatin1(e.File) + ".svg");
  for (const TIconEntry &e : Images22x12Icons) files.push_back(QString::fromLatin1(e.File) + ".svg");
  for (const TIconEntry &e : MenuIcons) files.push_back(QString::fromLatin1(e.File) + ".svg");
  return files;
}

// Qt reads the icons by name: a program installed under a folder named in
// bytes that are no UTF-8 has them read through a name Qt keeps as it is.
QString IconFolder() {
  static const NativePath::TQtName folder(QDir(AppFolders::ResourcesFolder()).filePath(QStringLiteral("icons")));
  return folder.Path();
}

int StandardIconSize(double factor) {
  if (factor == 1.25) return 30;
  if (factor == 1.5) return 36;
  if (factor == 1.75) return 42;
  if (factor == 2.0) return 48;
  return 24;
}

int MiniIconSize(double factor) {
  if (factor == 1.25) return 15;
  if (factor == 1.5) return 24;
  if (factor == 1.75) return 18;
  if (factor == 2.0) return 24;
  return 12;
}

}  // namespace IconSet

TImageList::TImageList(TIconListKind kind, int width, int height)
    : FKind(kind), FWidth(width), FHeight(height) {}

bool TImageList::HasImage(int index) const { return !IconSet::FileOf(FKind, index).isEmpty(); }

namespace {

using TIconsByFile = std::map<QString, QIcon>;

std::future<TIconsByFile> &IconsAhead() {
  static std::future<TIconsByFile> icons;
  return icons;
}

TIconsByFile MakeIcons(const std::vector<QString> &files, const QString &folder) {
  TIconsByFile icons;
  for (const QString &file : files) icons.emplace(file, QIcon(QDir(folder).filePath(file)));
  return icons;
}

}  // namespace

void IconSet::ReadAhead() {
  IconsAhead() = std::async(std::launch::async, MakeIcons, AllFiles(), IconFolder());
}

QIcon TImageList::Icon(int index) const {
  // Loaded once per file: the strip and the status bar ask on every paint.
  static TIconsByFile cache = IconsAhead().valid() ? IconsAhead().get() : TIconsByFile();
  const QString file = IconSet::FileOf(FKind, index);
  if (file.isEmpty())
    return {};
  auto found = cache.find(file);
  if (found == cache.end())
    found = cache.emplace(file, QIcon(QDir(IconSet::IconFolder()).filePath(file))).first;
  return found->second;
}

QPixmap TImageList::Pixmap(int index) const { return Icon(index).pixmap(FWidth, FHeight); }
