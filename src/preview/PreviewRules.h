#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// The plain rules of the preview: which paths it shows, how its zoom is
// computed, which download switches are on, and how the stored lists of
// applications and web roots split into fields.
namespace PreviewRules {

constexpr const char *DefaultTargetExt = "*.htm;*.html;*.shtml;*.shtm;*.php;";

// The text from the last "." after the last folder separator, with the dot;
// empty when there is none.
QString ExtensionOf(const QString &path);
// A path is shown when the list holds "*.*" or its extension occurs in the
// list. Letter case counts.
bool IsTarget(const QString &path, const QString &targetExtensions);
// The stored [BROWSER] TargetExt.
QString StoredTargetExtensions();
// Whether a preview would show anything for this file or live text under the
// stored TargetExt (the blank page counts as nothing).
bool WouldShowFile(const QString &path);
bool WouldShowLiveText(const QString &path);

// Two-decimal rounding floor(v * 100 + 0.5) / 100.
double Round2(double value);

struct TZoomResult {
  float Factor = 1.0f;  // the zoom before the screen scale
  int Percent = 100;    // what the browser is set to
};
// kind 0: 100 %; 1: fit the content width into the control (a content width
// of 0 keeps the current factor; no document gives 1.0); 2: the given factor.
TZoomResult ComputeZoom(int kind, double factor, float current, int controlWidth, int contentWidth,
                        bool hasDocument, float dpiScale);
// The engine takes factors from 25 % to 500 %.
double EngineZoomFactor(int percent);

// The eight download keys of [BROWSER] in their stored order, with their
// defaults and the flag each adds to the download-control value.
struct TDownloadSwitch {
  const char *Key;
  int Default;
  std::uint32_t Flag;
};
extern const std::array<TDownloadSwitch, 8> DownloadSwitchTable;
enum TDownloadSwitchIndex {
  dsImages, dsBackgroundSounds, dsVideos, dsNoScripts, dsNoJava, dsForceOffline, dsNoCache, dsSilent
};
using TDownloadSwitches = std::array<bool, 8>;
TDownloadSwitches ReadDownloadSwitches();
std::uint32_t DownloadControlFlags(const TDownloadSwitches &switches);

// One entry of [BROWSERLIST]: name, location, mark and start options. The
// entry splits at its first three commas only, so start options may hold
// commas; an entry with two commas takes "%f" as its options.
struct TBrowserListEntry {
  bool Valid = false;
  int FieldCount = 0;
  QString Name;
  QString Location;
  QString Mark;
  QString Options;
};
TBrowserListEntry SplitBrowserEntry(const QString &entry);
QString JoinBrowserEntry(const QString &name, const QString &location, int mark,
                         const QString &options);

// One entry of [ROOT_FOLDERS]: root folder, sub-domain, user folder; missing
// fields read empty, a comma beyond the second stays in the user folder.
struct TRootFolderEntry {
  QString Folder;
  QString SubDomain;
  QString UserDir;
};
TRootFolderEntry SplitRootEntry(const QString &entry);
QString JoinRootEntry(const TRootFolderEntry &entry);

// Names, locations and roots are stored between commas and may not hold one.
bool HasListSeparator(const QString &text);

}  // namespace PreviewRules
