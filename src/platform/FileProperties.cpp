/*
 * Offers two independent ways to present a path's properties. One encodes the path as a file URL
 * and hands it to the desktop's file manager, or to a replacement function when one is set. The
 * other splits the path as text, then adds what a stat and the user and group databases say. The
 * replacement is the only state kept between calls.
 */
#include "platform/FileProperties.h"

#include "platform/FileManagerBus.h"
#include "platform/NativePath.h"

#include <QUrl>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace FileProperties {

namespace {

// A file manager that starts on demand may take a moment; longer than this
// and the program shows its own window instead.
constexpr int ReplyWaitMs = 4000;

TFileManagerCall &CallOverride() {
  static TFileManagerCall call;
  return call;
}

// The name the system's user or group database gives an id, else the id.
template <typename TEntry, typename TLookup>
QString NameOf(unsigned id, TLookup lookup, char *TEntry::*name) {
  // The entry's strings point into this buffer, so the name is converted before it goes. An entry
  // too large for it makes the lookup fail, which yields the number.
  std::vector<char> buffer(16384);
  TEntry entry{};
  TEntry *found = nullptr;
  if (lookup(id, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return QString::fromLocal8Bit(found->*name);
  return QString::number(id);
}

// Takes owner, group and other in turn: 0754 gives "rwxr-xr--". Bits above 0777, such as setuid,
// do not show.
QString PermissionText(unsigned mode) {
  QString text;
  for (int shift = 6; shift >= 0; shift -= 3) {
    text += mode & (4u << shift) ? u'r' : u'-';
    text += mode & (2u << shift) ? u'w' : u'-';
    text += mode & (1u << shift) ? u'x' : u'-';
  }
  return text;
}

}  // namespace

QString FileManagerAddress(const QString &path) {
  return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
}

bool ShowInFileManager(const QString &path) {
  const QStringList addresses{FileManagerAddress(path)};
  return CallOverride() ? CallOverride()(addresses)
                        : FileManagerBus::ShowItemProperties(addresses, ReplyWaitMs);
}

TFacts ReadFacts(const QString &path) {
  TFacts facts;
  QString clean = path;
  while (clean.size() > 1 && clean.endsWith(u'/')) clean.chop(1);
  const qsizetype slash = clean.lastIndexOf(u'/');
  // "/etc/" gives "etc" in "/"; "/" names itself and has no folder, nor has a bare "notes.txt".
  facts.Name = slash >= 0 && clean.size() > 1 ? clean.mid(slash + 1) : clean;
  facts.Folder = slash > 0                        ? clean.left(slash)
                 : slash == 0 && clean.size() > 1 ? u"/"_s
                                                  : QString();
  const NativePath::TFileStat stat = NativePath::Stat(path);
  facts.Exists = stat.Exists;
  // A missing path still has its name and folder; Size stays -1.
  if (!stat.Exists)
    return facts;
  facts.IsDir = stat.IsDir;
  facts.Size = stat.Size;
  facts.Modified = stat.Modified;
  facts.Owner = NameOf<passwd>(stat.Uid, getpwuid_r, &passwd::pw_name) + u':' +
                NameOf<group>(stat.Gid, getgrgid_r, &group::gr_name);
  facts.Mode = stat.Mode;
  facts.Permissions = PermissionText(stat.Mode);
  return facts;
}

TFileManagerCall SetFileManagerCall(TFileManagerCall call) {
  // The swap leaves the previous function in `call`, so the caller can put it back later.
  std::swap(CallOverride(), call);
  return call;
}

}  // namespace FileProperties
