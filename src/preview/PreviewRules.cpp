/*
 * Decides which paths the preview takes, works out its zoom, turns the download switches into flag
 * bits, and splits and joins comma-separated list entries. Nothing is cached here: the target
 * extensions and the switches are read from the settings at each call. The rest works on its
 * arguments alone, so results depend on no order of calls.
 */
#include "preview/PreviewRules.h"

#include "platform/IniSettings.h"

#include <algorithm>
#include <cmath>

namespace PreviewRules {

QString ExtensionOf(const QString &path) {
  // A backslash is a byte of a name here, never a folder's end.
  const qsizetype folderEnd = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u':'));
  const qsizetype dot = path.lastIndexOf(u'.');
  // A dot before the last separator belongs to a folder: in "/a.b/c" the dot is at 2 and folderEnd
  // at 4, so there is no extension.
  if (dot < 0 || dot < folderEnd)
    return {};
  return path.mid(dot);
}

bool IsTarget(const QString &path, const QString &targetExtensions) {
  if (targetExtensions.contains(QStringLiteral("*.*")))
    return true;
  const QString extension = ExtensionOf(path);
  // The empty check matters because every string contains the empty one, so a name without
  // extension would match any list.
  return !extension.isEmpty() && targetExtensions.contains(extension);
}

QString StoredTargetExtensions() {
  return Settings().ReadIniString(QStringLiteral("Kestline.ini"), QStringLiteral("BROWSER"),
                                  QStringLiteral("TargetExt"), QString::fromLatin1(DefaultTargetExt));
}

bool WouldShowFile(const QString &path) {
  return !path.isEmpty() && path != QLatin1String("about:blank") && IsTarget(path, StoredTargetExtensions());
}

// Unlike a file, text without a path is accepted.
bool WouldShowLiveText(const QString &path) {
  return path.isEmpty() || IsTarget(path, StoredTargetExtensions());
}

double Round2(double value) { return std::floor(value * 100 + 0.5) / 100; }

TZoomResult ComputeZoom(int kind, double factor, float current, int controlWidth, int contentWidth,
                        bool hasDocument, float dpiScale) {
  TZoomResult result;
  result.Factor = current;
  switch (kind) {
    case 0: result.Factor = 1.0f; break;
    case 1:
      if (!hasDocument) {
        result.Factor = 1.0f;
      } else if (contentWidth != 0) {
        const double fit = Round2(double(controlWidth) / contentWidth);
        // A pane of 800 over content of 1200 gives 0.67. With a content width of 0 the current
        // factor stays, which also avoids dividing by zero.
        result.Factor = fit < 100 ? float(fit) : 1.0f;
      }
      break;
    case 2: result.Factor = float(factor); break;
    default: break;
  }
  // The cast truncates, and 0.29 * 100 comes out just under 29 in binary; the small addend keeps
  // that at 29 instead of 28.
  result.Percent = int(Round2(result.Factor) * 100 * double(dpiScale) + 1e-9);
  return result;
}

double EngineZoomFactor(int percent) { return std::clamp(percent / 100.0, 0.25, 5.0); }

// A row's position is the switch's index in TDownloadSwitches, so the reader and the flag builder
// rely on the same order. The defaults alone give 0x10 | 0x40 | 0x20 = 0x70.
const std::array<TDownloadSwitch, 8> DownloadSwitchTable = {{
    {"UseDLCTL_DLIMAGES", 1, 0x10},
    {"UseDLCTL_BGSOUNDS", 1, 0x40},
    {"UseDLCTL_VIDEOS", 1, 0x20},
    {"UseDLCTL_NO_SCRIPTS", 0, 0x80},
    {"UseDLCTL_NO_JAVA", 0, 0x100},
    {"UseDLCTL_FORCEOFFLINE", 0, 0x10000000},
    {"UseDLCTL_NO_CACHE", 0, 0x4000},
    {"UseDLCTL_SILENT", 0, 0x40000000},
}};

TDownloadSwitches ReadDownloadSwitches() {
  TDownloadSwitches switches{};
  for (size_t i = 0; i < DownloadSwitchTable.size(); ++i)
    switches[i] = Settings().ReadIniInteger(QStringLiteral("Kestline.ini"), QStringLiteral("BROWSER"),
                                            QString::fromLatin1(DownloadSwitchTable[i].Key),
                                            DownloadSwitchTable[i].Default) != 0;
  return switches;
}

std::uint32_t DownloadControlFlags(const TDownloadSwitches &switches) {
  std::uint32_t flags = 0;
  for (size_t i = 0; i < switches.size(); ++i)
    if (switches[i])
      flags |= DownloadSwitchTable[i].Flag;
  return flags;
}

// At most three commas split, so the options keep their own: "a,b,1,x,y" yields the options "x,y".
// With three fields the options become "%f"; with fewer the result is returned unfilled.
TBrowserListEntry SplitBrowserEntry(const QString &entry) {
  TBrowserListEntry result;
  QStringList fields;
  qsizetype start = 0;
  while (fields.size() < 3) {
    const qsizetype comma = entry.indexOf(u',', start);
    if (comma < 0)
      break;
    fields << entry.mid(start, comma - start);
    start = comma + 1;
  }
  fields << entry.mid(start);
  if (fields.size() < 3)
    return result;
  result.Valid = true;
  result.FieldCount = int(fields.size());
  result.Name = fields[0];
  result.Location = fields[1];
  result.Mark = fields[2];
  result.Options = fields.size() == 4 ? fields[3] : QStringLiteral("%f");
  return result;
}

QString JoinBrowserEntry(const QString &name, const QString &location, int mark,
                         const QString &options) {
  return name + u',' + location + u',' + QString::number(mark) + u',' + options;
}

TRootFolderEntry SplitRootEntry(const QString &entry) {
  const qsizetype first = entry.indexOf(u',');
  if (first < 0)
    return {entry, {}, {}};
  const qsizetype second = entry.indexOf(u',', first + 1);
  if (second < 0)
    return {entry.left(first), entry.mid(first + 1), {}};
  return {entry.left(first), entry.mid(first + 1, second - first - 1), entry.mid(second + 1)};
}

// Both commas are written even around empty fields, so SplitRootEntry finds each field in its
// place.
QString JoinRootEntry(const TRootFolderEntry &entry) {
  return entry.Folder + u',' + entry.SubDomain + u',' + entry.UserDir;
}

// The lists have no escape for a comma: one inside any field but the last would shift the fields
// after it.
bool HasListSeparator(const QString &text) { return text.contains(u','); }

}  // namespace PreviewRules
