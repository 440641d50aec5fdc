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

QString UserName(unsigned uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd *found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return QString::fromLocal8Bit(found->pw_name);
  return QString::number(uid);
}

QString GroupName(unsigned gid) {
  std::vector<char> buffer(16384);
  group entry{};
  group *found = nullptr;
  if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return QString::fromLocal8Bit(found->gr_name);
  return QString::number(gid);
}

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
  facts.Name = slash >= 0 && clean.size() > 1 ? clean.mid(slash + 1) : clean;
  facts.Folder = slash > 0                        ? clean.left(slash)
                 : slash == 0 && clean.size() > 1 ? u"/"_s
                                                  : QString();
  const NativePath::TFileStat stat = NativePath::Stat(path);
  facts.Exists = stat.Exists;
  if (!stat.Exists)
    return facts;
  facts.IsDir = stat.IsDir;
  facts.Size = stat.Size;
  facts.Modified = stat.Modified;
  facts.Owner = UserName(stat.Uid) + u':' + GroupName(stat.Gid);
  facts.Mode = stat.Mode;
  facts.Permissions = PermissionText(stat.Mode);
  return facts;
}

TFileManagerCall SetFileManagerCall(TFileManagerCall call) {
  std::swap(CallOverride(), call);
  return call;
}

}  // namespace FileProperties
