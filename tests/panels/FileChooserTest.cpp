// The program's own open and save dialog, which takes the place of Qt's where
// a folder or a name holds bytes that are no UTF-8.
#include "panels/FileDialogs.h"

#include "common/OddNames.h"
#include "common/TestSupport.h"
#include "platform/MessageBox.h"
#include "platform/AppFolders.h"
#include "platform/NativePath.h"
#include "platform/ShownLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>

#include "common/OrdinaryUsersRights.h"

namespace {

using namespace Qt::StringLiterals;
using TKind = TFileChooser::TChoice::TKind;
using TMode = TFileDialogRequest::TMode;

QString Raw(const QByteArray &bytes) { return NativePath::FromNative(bytes); }

void Touch(const QString &path) {
  QFile file;
  ASSERT_TRUE(NativePath::Open(file, path, QIODevice::WriteOnly)) << NativePath::Shown(path).toStdString();
}

// A temporary folder whose names the test makes in any bytes; they are
// removed by their bytes, which the folder's own removal would not find.
class TOddFolder {
 public:
  QString Path(const QString &name = QString()) const { return name.isEmpty() ? FDir.path() : FDir.path() + u'/' + name; }
  ~TOddFolder() {
    for (const NativePath::TEntry &entry : NativePath::List(FDir.path())) NativePath::RemoveAll(Path(entry.Name));
  }

 private:
  QTemporaryDir FDir;
};

// Typed by keys where keys can type it; the rest as an input method commits it.
void TypeInto(QLineEdit *box, const QString &text) {
  box->setFocus();
  box->selectAll();
  const bool keys = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
  if (keys)
    QTest::keyClicks(box, text);
  else
    box->insert(text);
}

// Typed by keys, each "\r" as a Return.
void TypeWithReturns(QLineEdit *box, const QString &text) {
  box->setFocus();
  const QStringList parts = text.split(u'\r');
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (i > 0)
      QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, parts[i]);
  }
}

const QStringList PageFilters = {QStringLiteral("HTML ファイル (*.html;*.htm) (*.html *.htm)"),
                                 QStringLiteral("すべてのファイル (*.*) (*.*)")};

}  // namespace

// Every odd name is listed, folders first; the name as shown, typed or
// chosen, leads to the exact bytes; a folder is entered, not chosen.
TEST(FileChooser, ListsAndResolvesNamesInAnyBytes) {
  TOddFolder dir;
  for (const KlTest::TOddName &odd : KlTest::OddNames()) {
    ASSERT_TRUE(NativePath::MakeFolder(dir.Path(Raw(odd.Bytes))));
    Touch(dir.Path(Raw(odd.Bytes + ".html")));
  }
  Touch(dir.Path(QStringLiteral("notes.txt")));
  TFileChooser chooser(TMode::Save, PageFilters, true, QString());
  ASSERT_TRUE(chooser.SetFolder(dir.Path()));
  const size_t count = KlTest::OddNames().size();
  ASSERT_EQ(chooser.Items().size(), 2 * count);
  for (size_t i = 0; i < chooser.Items().size(); ++i) EXPECT_EQ(chooser.Items()[i].IsFolder, i < count);
  for (const KlTest::TOddName &odd : KlTest::OddNames()) {
    SCOPED_TRACE(odd.What);
    const QString file = Raw(odd.Bytes + ".html");
    const QString folder = Raw(odd.Bytes);
    const auto listed = [&](const QString &name) {
      return std::any_of(chooser.Items().begin(), chooser.Items().end(),
                         [&](const TFileChooser::TItem &item) { return item.Name == name; });
    };
    EXPECT_TRUE(listed(file));
    EXPECT_TRUE(listed(folder));
    const TFileChooser::TChoice chosen = chooser.Resolve(NativePath::Shown(file), file);
    EXPECT_EQ(chosen.Kind, TKind::AskOverwrite);
    EXPECT_EQ(NativePath::ToNative(chosen.Path), NativePath::ToNative(dir.Path()) + '/' + odd.Bytes + ".html");
    const TFileChooser::TChoice entered = chooser.Resolve(NativePath::Shown(folder));
    EXPECT_EQ(entered.Kind, TKind::EnterFolder);
    EXPECT_EQ(entered.Path, dir.Path(folder));
    // As the list shows it: a line break as its picture.
    EXPECT_EQ(chooser.Resolve(NativePath::ShownInLine(folder)).Path, dir.Path(folder));
  }
  // The dialog's list shows each name in one line.
  TFileDialogRequest request;
  request.Folder = dir.Path();
  TFileChooserForm form(request, nullptr);
  QStringList shown;
  for (int i = 0; i < form.FileList->count(); ++i) shown << form.FileList->item(i)->text();
  for (const KlTest::TOddName &odd : KlTest::OddNames())
    EXPECT_TRUE(shown.contains(NativePath::ShownInLine(Raw(odd.Bytes)))) << odd.What;
  chooser.SetFilterIndex(1);
  EXPECT_EQ(chooser.Items().size(), 2 * count + 1);
}

TEST(FileChooser, WhatANameLeadsTo) {
  TOddFolder dir;
  Touch(dir.Path(QStringLiteral("old.html")));
  ASSERT_TRUE(NativePath::MakeFolder(dir.Path(QStringLiteral("sub"))));
  struct TCase {
    const char *What;
    TMode Mode;
    bool ConfirmOverwrite;
    const char *Suffix;
    QString Typed;
    TKind Kind;
    QString Path;
  };
  const std::vector<TCase> cases = {
      {"save over a file asks", TMode::Save, true, "", "old.html", TKind::AskOverwrite, dir.Path("old.html")},
      {"the caller asks itself", TMode::Save, false, "", "old.html", TKind::Accept, dir.Path("old.html")},
      {"a new name", TMode::Save, true, "", "new.html", TKind::Accept, dir.Path("new.html")},
      {"suffix added", TMode::Save, true, "html", "new", TKind::Accept, dir.Path("new.html")},
      {"suffix makes an existing name", TMode::Save, true, "html", "old", TKind::AskOverwrite, dir.Path("old.html")},
      {"a folder is entered", TMode::Save, true, "", "sub", TKind::EnterFolder, dir.Path("sub")},
      {"up", TMode::Open, true, "", "..", TKind::EnterFolder, QFileInfo(dir.Path()).path()},
      {"a path", TMode::Open, true, "", dir.Path("old.html"), TKind::Accept, dir.Path("old.html")},
      {"open a missing file", TMode::Open, true, "", "none.html", TKind::Missing, dir.Path("none.html")},
      {"nothing typed", TMode::Open, true, "", "", TKind::None, ""},
      {"folder: the one shown", TMode::Folder, true, "", "", TKind::Accept, dir.Path()},
      {"folder: one typed", TMode::Folder, true, "", "sub", TKind::Accept, dir.Path("sub")},
      {"folder: a file is none", TMode::Folder, true, "", "old.html", TKind::None, ""},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    TFileChooser chooser(c.Mode, {}, c.ConfirmOverwrite, QString::fromLatin1(c.Suffix));
    ASSERT_TRUE(chooser.SetFolder(dir.Path()));
    const TFileChooser::TChoice choice = chooser.Resolve(c.Typed);
    EXPECT_EQ(choice.Kind, c.Kind);
    if (c.Kind != TKind::None)
      EXPECT_EQ(choice.Path, c.Path);
  }
}

// Two names shown alike: the one chosen in the list is meant.
TEST(FileChooser, TheChosenOfNamesShownAlike) {
  TOddFolder dir;
  const QString first = Raw("a\xFE.html");
  const QString second = Raw("a\xFF.html");
  Touch(dir.Path(first));
  Touch(dir.Path(second));
  TFileChooser chooser(TMode::Open, {}, true, QString());
  ASSERT_TRUE(chooser.SetFolder(dir.Path()));
  EXPECT_EQ(chooser.Resolve(NativePath::Shown(second), second).Path, dir.Path(second));
  EXPECT_EQ(chooser.Resolve(NativePath::Shown(first), first).Path, dir.Path(first));
  // Also beside a folder whose literal name is how the chosen file shows.
  const QString file = QStringLiteral("b\rc.html");
  const QString folder = NativePath::ShownInLine(file);
  Touch(dir.Path(file));
  ASSERT_TRUE(NativePath::MakeFolder(dir.Path(folder)));
  ASSERT_TRUE(chooser.SetFolder(dir.Path()));
  const TFileChooser::TChoice chosen = chooser.Resolve(folder, file);
  EXPECT_EQ(chosen.Kind, TKind::Accept);
  EXPECT_EQ(chosen.Path, dir.Path(file));
}

// The text a row shows, typed, is that row's name, though another name
// spells it with a literal replacement mark or caret.
TEST(FileChooser, TheTextARowShowsPicksThatRow) {
  TOddFolder dir;
  const QStringList names = {Raw("\xff.html"), u"\uFFFDFF.html"_s, u"a\rb.html"_s, u"a^Mb.html"_s};
  for (const QString &name : names) Touch(dir.Path(name));
  for (const TMode mode : {TMode::Open, TMode::Save}) {
    TFileChooser chooser(mode, {}, false, QString());
    ASSERT_TRUE(chooser.SetFolder(dir.Path()));
    for (const QString &name : names) {
      SCOPED_TRACE(NativePath::ShownInLine(name).toStdString());
      const TFileChooser::TChoice choice = chooser.Resolve(NativePath::ShownInLine(name));
      EXPECT_EQ(choice.Kind, TKind::Accept);
      EXPECT_EQ(choice.Path, dir.Path(name));
    }
  }
}

TEST(FileChooser, OnlyNamesQtWouldLoseTakeTheOwnDialog) {
  TOddFolder dir;
  TFileDialogRequest request;
  request.Folder = dir.Path();
  request.FileName = QStringLiteral("page.html");
  EXPECT_FALSE(FileDialogs::NeedsOwnDialog(request));
  request.FileName = Raw("\x83\x54.html");
  EXPECT_TRUE(FileDialogs::NeedsOwnDialog(request));
  request.FileName = QStringLiteral("page.html");
  ASSERT_TRUE(NativePath::MakeFolder(dir.Path(Raw("\x83\x54\x83\x43\x83\x67"))));
  EXPECT_TRUE(FileDialogs::NeedsOwnDialog(request));
  request.Folder = dir.Path(Raw("\x83\x54\x83\x43\x83\x67"));
  EXPECT_TRUE(FileDialogs::NeedsOwnDialog(request));
  // A home folder Qt would read as another takes the own dialog everywhere.
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", NativePath::ToNative(dir.Path(Raw("\x83\x54\x83\x43\x83\x67"))));
  request.Folder = QStringLiteral("/");
  const bool own = FileDialogs::NeedsOwnDialog(request);
  qputenv("HOME", home);
  EXPECT_TRUE(own);
}

// Qt's dialog shows every name as it is: a folder holding a name a line
// shows otherwise (a control, an invisible or a direction character) takes
// the own dialog, whose rows tell such names apart.
TEST(FileChooser, NamesALineShowsOtherwiseTakeTheOwnDialog) {
  for (const QString &name : {u"a\u202Eb.html"_s, u"a\tb.html"_s, u"f\uFEFF.html"_s, u"a\u00A0b.html"_s,
                              u"a\rb.html"_s, u"\U000E0021.html"_s}) {
    SCOPED_TRACE(name.toStdString());
    TOddFolder dir;
    TFileDialogRequest request;
    request.Folder = dir.Path();
    request.FileName = u"page.html"_s;
    Touch(dir.Path(u"plain name.html"_s));
    ASSERT_FALSE(FileDialogs::NeedsOwnDialog(request));
    Touch(dir.Path(name));
    EXPECT_TRUE(FileDialogs::NeedsOwnDialog(request));
  }
}

// A path typed with folders: every folder of it is read as its last name is,
// and where any level reads as several entries the dialog asks which.
TEST(FileChooser, APathTypedWithFoldersIsReadNameByName) {
  TOddFolder dir;
  for (const QString &folder : {u"q\rq"_s, u"q^Mq"_s, u"sub"_s, u"one\rx"_s}) ASSERT_TRUE(NativePath::MakeFolder(dir.Path(folder)));
  Touch(dir.Path(u"sub/a\rb.html"_s));
  Touch(dir.Path(u"sub/a^Mb.html"_s));
  Touch(dir.Path(u"one\rx/old.html"_s));
  const struct {
    const char *What;
    TMode Mode;
    QString Typed;
    TKind Kind;
    QString Path;
  } cases[] = {
      {"open, two files read alike", TMode::Open, u"sub/a^Mb.html"_s, TKind::Ambiguous, dir.Path(u"sub/a^Mb.html"_s)},
      {"save, two folders read alike", TMode::Save, u"q^Mq/saved.html"_s, TKind::Ambiguous, dir.Path(u"q^Mq/saved.html"_s)},
      {"save, typed whole", TMode::Save, dir.Path(u"q^Mq/saved.html"_s), TKind::Ambiguous, dir.Path(u"q^Mq/saved.html"_s)},
      {"open, one folder reads so", TMode::Open, u"one^Mx/old.html"_s, TKind::Accept, dir.Path(u"one\rx/old.html"_s)},
      {"save over, one folder", TMode::Save, u"one^Mx/old.html"_s, TKind::AskOverwrite, dir.Path(u"one\rx/old.html"_s)},
      {"save, a new folder's name", TMode::Save, u"none^Mx/n.html"_s, TKind::FolderRefused, dir.Path(u"none^Mx/n.html"_s)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.What);
    TFileChooser chooser(c.Mode, {}, true, QString());
    ASSERT_TRUE(chooser.SetFolder(dir.Path()));
    const TFileChooser::TChoice choice = chooser.Resolve(c.Typed);
    EXPECT_EQ(choice.Kind, c.Kind);
    EXPECT_EQ(choice.Path, c.Path);
  }
  // In a folder whose name reads like another's, only what is typed is read:
  // the folder itself is known by its bytes.
  Touch(dir.Path(u"q^Mq/x.html"_s));
  for (const TMode mode : {TMode::Open, TMode::Save}) {
    TFileChooser chooser(mode, {}, true, QString());
    ASSERT_TRUE(chooser.SetFolder(dir.Path(u"q^Mq"_s)));
    const TFileChooser::TChoice existing = chooser.Resolve(u"./x.html"_s);
    EXPECT_EQ(existing.Kind, mode == TMode::Open ? TKind::Accept : TKind::AskOverwrite);
    EXPECT_EQ(existing.Path, dir.Path(u"q^Mq/x.html"_s));
  }
  TFileChooser saving(TMode::Save, {}, true, QString());
  ASSERT_TRUE(saving.SetFolder(dir.Path(u"q^Mq"_s)));
  EXPECT_EQ(saving.Resolve(u"./new.html"_s).Kind, TKind::Accept);
  // The overwrite question names the folders typed before the name, as a
  // line shows them: the name alone may be another file of the folder shown.
  Touch(dir.Path(u"old.html"_s));
  TFileDialogRequest request;
  request.Mode = TMode::Save;
  request.Folder = dir.Path();
  request.ConfirmOverwrite = true;
  QStringList asked;
  const auto walk = [&](QWidget *modal) {
    auto *form = qobject_cast<TFileChooserForm *>(modal);
    ASSERT_TRUE(form);
    for (const QString &typed : {u"one^Mx/old.html"_s, u"old.html"_s}) {
      TypeInto(form->NameBox, typed);
      KlTest::MessageBoxAnswers no(IDNO);
      QTest::keyClick(form->NameBox, Qt::Key_Return);
      ASSERT_EQ(no.Requests().size(), 1u);
      asked << no.Requests()[0].Text;
    }
    form->reject();
  };
  ASSERT_TRUE(KlTest::ActOnModal([&] { FileDialogs::Execute(nullptr, request); }, walk));
  ASSERT_EQ(asked.size(), 2);
  EXPECT_TRUE(asked[0].startsWith(NativePath::ShownInLine(dir.Path(u"one\rx/old.html"_s)) + u" は既に存在します。"_s))
      << asked[0].toStdString();
  EXPECT_TRUE(asked[1].startsWith(u"old.html は既に存在します。"_s)) << asked[1].toStdString();
}

// A typed path is taken clean, so that no "." or ".." reaches a tab, the
// folder shown or its settings; a replacement mark is refused only in a
// name yet to be made, not in a folder that has one of its own.
TEST(FileChooser, ATypedPathIsTakenCleanAndAMarkRefusedOnlyInANewName) {
  TOddFolder dir;
  for (const QString &folder : {u"q\rq"_s, u"q^Mq"_s, u"mix"_s, u"zw\uFFFDx"_s, u"zw\uFFFDx/sub"_s})
    ASSERT_TRUE(NativePath::MakeFolder(dir.Path(folder)));
  Touch(dir.Path(u"zz.html"_s));
  Touch(dir.Path(u"q^Mq/p.html"_s));
  const struct {
    const char *What;
    TMode Mode;
    QString From;
    QString Typed;
    TKind Kind;
    QString Path;
  } cases[] = {
      {"through a name that reads as two", TMode::Save, u"mix"_s, u"../q^Mq/../zz.html"_s, TKind::AskOverwrite,
       dir.Path(u"zz.html"_s)},
      {"here", TMode::Open, u"q^Mq"_s, u"./p.html"_s, TKind::Accept, dir.Path(u"q^Mq/p.html"_s)},
      {"a folder", TMode::Save, u"q^Mq"_s, u"./../mix/."_s, TKind::EnterFolder, dir.Path(u"mix"_s)},
      {"in a folder with a mark", TMode::Save, u"zw\uFFFDx"_s, u"n1.html"_s, TKind::Accept,
       dir.Path(u"zw\uFFFDx/n1.html"_s)},
      {"through a folder with a mark", TMode::Save, u"mix"_s, u"../zw\uFFFDx/sub/n2.html"_s, TKind::Accept,
       dir.Path(u"zw\uFFFDx/sub/n2.html"_s)},
      {"a mark in the new name", TMode::Save, u"zw\uFFFDx"_s, u"n\uFFFD.html"_s, TKind::NoSuchBytes, QString()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.What);
    TFileChooser chooser(c.Mode, {}, true, QString());
    ASSERT_TRUE(chooser.SetFolder(dir.Path(c.From)));
    const TFileChooser::TChoice choice = chooser.Resolve(c.Typed);
    EXPECT_EQ(choice.Kind, c.Kind);
    EXPECT_EQ(choice.Path, c.Path);
  }
}

// A folder that can be read but not entered shows names whose files cannot
// be opened: it is not entered, and Open of a path through it, or through
// one that cannot be read, says why and names that folder.
TEST(FileChooser, AFolderThatCannotBeEnteredIsNotEnteredAndOpenSaysWhy) {
  if (!KlTest::TActingAsNobody::CanAct())
    GTEST_SKIP() << "only root acts as another user";
  TOddFolder dir;
  const QString listOnly = dir.Path(u"n644"_s);
  ASSERT_TRUE(NativePath::MakeFolder(listOnly));
  Touch(dir.Path(u"n644/x.html"_s));
  ASSERT_TRUE(KlTest::TActingAsNobody::GiveAndOpenTheWay(listOnly, dir.Path()));
  ASSERT_EQ(::chmod(NativePath::ToNative(listOnly).constData(), 0644), 0);
  const KlTest::TUnreadableFolder locked(dir.Path(u"n000"_s));
  ASSERT_TRUE(locked.Made());  // acts as nobody while it lives
  EXPECT_FALSE(NativePath::CanList(listOnly));
  EXPECT_EQ(NativePath::LastError(), u"アクセスする権限がありません"_s);
  TFileChooser chooser(TMode::Open, {}, true, QString());
  ASSERT_TRUE(chooser.SetFolder(dir.Path()));
  EXPECT_FALSE(chooser.SetFolder(listOnly));
  for (const QString &folder : {listOnly, dir.Path(u"n000"_s)}) {
    const TFileChooser::TChoice choice = chooser.Resolve(folder + u"/x.html"_s);
    EXPECT_EQ(choice.Kind, TKind::CannotEnter) << folder.toStdString();
    EXPECT_EQ(choice.Path, folder);
  }
  // Choosing a folder, a typed one that cannot be listed is refused, not taken.
  TFileChooser folders(TMode::Folder, {}, true, QString());
  ASSERT_TRUE(folders.SetFolder(dir.Path()));
  const QString fromAbove = u"../"_s + dir.Path().section(u'/', -1) + u"/n644"_s;
  for (const QString &typed : {u"n644"_s, u"n000"_s, fromAbove}) {
    SCOPED_TRACE(typed.toStdString());
    EXPECT_EQ(folders.Resolve(typed).Kind, TKind::CannotEnter);
  }
  EXPECT_EQ(folders.Resolve(QString()).Kind, TKind::Accept);
}

// Save As into a folder named in Shift_JIS, by keys alone: Return enters the
// folder from the list, Backspace and Alt+Up go up, Return in the name box
// saves; the overwrite question comes before a file is written over, and
// Escape cancels.
TEST(FileChooser, SaveAsIntoAShiftJisFolderByKeys) {
  TOddFolder dir;
  const QString site = dir.Path(Raw("\x83\x54\x83\x43\x83\x67"));
  ASSERT_TRUE(NativePath::MakeFolder(site));
  Touch(site + QStringLiteral("/taken.html"));
  Touch(dir.Path(QStringLiteral("top.html")));
  TFileDialogRequest request;
  request.Mode = TMode::Save;
  request.Folder = dir.Path();
  request.FileName = QStringLiteral("page.html");
  request.Filters = PageFilters;
  request.HideFilterDetails = true;
  bool accepted = false;
  QStringList types;
  const auto walk = [&](QWidget *modal) {
    auto *form = qobject_cast<TFileChooserForm *>(modal);
    ASSERT_TRUE(form);
    for (int i = 0; i < form->FilterBox->count(); ++i) types << form->FilterBox->itemText(i);
    ASSERT_EQ(form->FileList->count(), 2);
    EXPECT_EQ(form->FileList->item(0)->text(), NativePath::ShownInLine(NativePath::FromNative("\x83\x54\x83\x43\x83\x67")));
    form->FileList->setFocus();
    QTest::keyClick(form->FileList, Qt::Key_Home);
    QTest::keyClick(form->FileList, Qt::Key_Return);
    EXPECT_EQ(form->FolderBox->text(), NativePath::ShownInLine(site));
    EXPECT_EQ(form->NameBox->text(), QStringLiteral("page.html"));
    QTest::keyClick(form->FileList, Qt::Key_Backspace);
    EXPECT_EQ(form->FolderBox->text(), dir.Path());
    QTest::keyClick(form->FileList, Qt::Key_Return);  // the folder left is the current row
    ASSERT_EQ(form->FolderBox->text(), NativePath::ShownInLine(site));
    QTest::keyClick(form->NameBox, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(form->FolderBox->text(), dir.Path());
    QTest::keyClick(form->FileList, Qt::Key_Return);
    form->NameBox->setFocus();
    form->NameBox->selectAll();
    QTest::keyClicks(form->NameBox, QStringLiteral("taken.html"));
    {
      KlTest::MessageBoxAnswers no(IDNO);
      QTest::keyClick(form->NameBox, Qt::Key_Return);
      ASSERT_EQ(no.Requests().size(), 1u);
      EXPECT_TRUE(no.Requests()[0].Text.startsWith(QStringLiteral("taken.html は既に存在します。")));
    }
    EXPECT_TRUE(form->isVisible());
    form->NameBox->selectAll();
    QTest::keyClicks(form->NameBox, QStringLiteral("page.html"));
    QTest::keyClick(form->NameBox, Qt::Key_Return);
  };
  ASSERT_TRUE(KlTest::ActOnModal([&] { accepted = FileDialogs::Execute(nullptr, request); }, walk));
  ASSERT_TRUE(accepted);
  EXPECT_EQ(request.Chosen, site + QStringLiteral("/page.html"));
  EXPECT_EQ(request.FilterIndex, 1);
  EXPECT_EQ(types, QStringList({QStringLiteral("HTML ファイル (*.html;*.htm)"), QStringLiteral("すべてのファイル (*.*)")}));

  request.Folder = site;
  request.Chosen.clear();
  ASSERT_TRUE(KlTest::ActOnModal([&] { accepted = FileDialogs::Execute(nullptr, request); },
                                 [](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); }));
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(request.Chosen.isEmpty());
}

// Qt's dialog, started in a folder it shows whole, hands over to the
// program's own when the user goes up to a folder whose names it would
// leave out: the own dialog opens there with the file type chosen and the
// name in Qt's name box (a name typed wins over the one proposed; ".."
// typed to go up is no name), and the folder named in Shift_JIS is reached
// and saved into.
TEST(FileChooser, GoingUpFromQtsDialogToAFolderItCannotShowHandsOver) {
  TOddFolder dir;
  const QString plain = dir.Path(QStringLiteral("plain"));
  const QString site = dir.Path(Raw("\x95\x5C"));
  ASSERT_TRUE(NativePath::MakeFolder(plain));
  ASSERT_TRUE(NativePath::MakeFolder(site));
  const struct {
    const char *What;
    QString Typed;  // none: the box is left as proposed
    bool ByReturn;  // else by the up button
    QString NameAfter;
  } ways[] = {
      {"the up button", QString(), false, QStringLiteral("page.html")},
      {"the up button after a name typed", QStringLiteral("typed.html"), false, QStringLiteral("typed.html")},
      {"a name typed in Japanese", QStringLiteral("日本語.html"), false, QStringLiteral("日本語.html")},
      {"\"..\" typed", QStringLiteral(".."), true, QStringLiteral("page.html")},
  };
  for (const auto &way : ways) {
    SCOPED_TRACE(way.What);
    TFileDialogRequest request;
    request.Mode = TMode::Save;
    request.Folder = plain;
    request.FileName = QStringLiteral("page.html");
    request.Filters = PageFilters;
    request.FilterIndex = 2;
    ASSERT_FALSE(FileDialogs::NeedsOwnDialog(request));
    QString ownFolder;
    QStringList ownNames;
    QString ownName;
    int ownFilter = -1;
    QTimer poll;
    const auto goUp = [&](QWidget *modal) {
      auto *qtDialog = qobject_cast<QFileDialog *>(modal);
      ASSERT_TRUE(qtDialog);
      auto *up = qtDialog->findChild<QToolButton *>(QStringLiteral("toParentButton"));
      ASSERT_TRUE(up);
      auto *nameBox = qtDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
      ASSERT_TRUE(nameBox);
      // The own dialog opens once Qt's has closed.
      QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *form = qobject_cast<TFileChooserForm *>(QApplication::activeModalWidget());
        if (!form || !form->isActiveWindow())
          return;
        poll.stop();
        QCoreApplication::processEvents();
        ownFolder = form->FolderBox->text();
        for (int i = 0; i < form->FileList->count(); ++i) ownNames << form->FileList->item(i)->text();
        ownName = form->NameBox->text();
        ownFilter = form->FilterBox->currentIndex();
        form->FileList->setFocus();
        const QList<QListWidgetItem *> found = form->FileList->findItems(NativePath::ShownInLine(Raw("\x95\x5C")), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        form->FileList->setCurrentItem(found.first(), QItemSelectionModel::NoUpdate);
        QTest::keyClick(form->FileList, Qt::Key_Return);
        QTest::keyClick(form->NameBox, Qt::Key_Return);
      });
      poll.start(10);
      if (!way.Typed.isNull())
        TypeInto(nameBox, way.Typed);
      if (way.ByReturn)
        QTest::keyClick(nameBox, Qt::Key_Return);
      else
        up->click();
    };
    bool accepted = false;
    ASSERT_TRUE(KlTest::ActOnModal([&] { accepted = FileDialogs::Execute(nullptr, request); }, goUp));
    EXPECT_EQ(ownFolder, dir.Path());
    EXPECT_TRUE(ownNames.contains(NativePath::ShownInLine(Raw("\x95\x5C")))) << ownNames.join(u',').toStdString();
    EXPECT_EQ(ownName, way.NameAfter);
    EXPECT_EQ(ownFilter, 1);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(request.Chosen, site + u'/' + way.NameAfter);
    EXPECT_EQ(request.FilterIndex, 2);
  }
}

namespace {

// $HOME set to the path for as long as it lives.
class THomeAt {
 public:
  explicit THomeAt(const QString &path) : FOld(qgetenv("HOME")) { qputenv("HOME", NativePath::ToNative(path) + '/'); }
  ~THomeAt() { qputenv("HOME", FOld); }

 private:
  QByteArray FOld;
};

}  // namespace

// "~" and "~/…" lead into the home folder, by its bytes, in every mode; a
// name that only starts with "~", or the list's own entry "~" chosen, is a
// name in the folder shown.
TEST(FileChooser, TildeLeadsIntoTheHomeFolder) {
  TOddFolder dir;
  const QString home = dir.Path(Raw("home\x95\x5C"));
  const QString here = dir.Path(QStringLiteral("here"));
  ASSERT_TRUE(NativePath::MakeFolder(home));
  ASSERT_TRUE(NativePath::MakeFolder(home + QStringLiteral("/sub")));
  ASSERT_TRUE(NativePath::MakeFolder(here));
  Touch(home + QStringLiteral("/old.html"));
  Touch(here + QStringLiteral("/~"));
  const THomeAt atHome(home);
  ASSERT_EQ(AppFolders::HomeFolder(), home);
  const struct {
    const char *What;
    TMode Mode;
    QString Typed;
    QString Selected;
    TKind Kind;
    QString Path;
  } cases[] = {
      {"open: home", TMode::Open, "~", "", TKind::EnterFolder, home},
      {"open: a file at home", TMode::Open, "~/old.html", "", TKind::Accept, home + "/old.html"},
      {"save: a new file at home", TMode::Save, "~/new", "", TKind::Accept, home + "/new.html"},
      {"save: over a file at home", TMode::Save, "~/old.html", "", TKind::AskOverwrite, home + "/old.html"},
      {"save: a folder at home", TMode::Save, "~/sub", "", TKind::EnterFolder, home + "/sub"},
      {"folder: home", TMode::Folder, "~", "", TKind::Accept, home},
      {"a name that starts with ~", TMode::Save, "~x.html", "", TKind::Accept, here + "/~x.html"},
      {"the entry ~ chosen", TMode::Open, "~", "~", TKind::Accept, here + "/~"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.What);
    TFileChooser chooser(c.Mode, {}, true, QStringLiteral("html"));
    ASSERT_TRUE(chooser.SetFolder(here));
    const TFileChooser::TChoice choice = chooser.Resolve(c.Typed, c.Selected);
    EXPECT_EQ(choice.Kind, c.Kind);
    EXPECT_EQ(choice.Path, c.Path);
  }
  // By keys in the dialog: "~" and Return show the home folder.
  TFileDialogRequest request;
  request.Mode = TMode::Save;
  request.Folder = here;
  TFileChooserForm form(request, nullptr);
  form.show();
  form.NameBox->setFocus();
  QTest::keyClicks(form.NameBox, QStringLiteral("~"));
  QTest::keyClick(form.NameBox, Qt::Key_Return);
  EXPECT_EQ(form.FolderBox->text(), NativePath::ShownInLine(home));
  EXPECT_TRUE(form.isVisible());
}

// Opening refuses, in the dialog itself and with the reason, a name where no
// file to read stands: the reader would refuse it only after the dialog
// closed. Nothing opens a FIFO; the dialog stays for another name.
TEST(FileChooser, OpenRefusesAFifoASocketOrADevice) {
  TOddFolder dir;
  const KlTest::TFifoWatch fifo(dir.Path(QStringLiteral("pipe.html")));
  ASSERT_TRUE(fifo.Made());
  const KlTest::TSocketFile socket(dir.Path(Raw("s\x95\x5C.html")));
  ASSERT_TRUE(socket.Made());
  Touch(dir.Path(QStringLiteral("page.html")));
  const struct {
    const char *What;
    QString Typed;
    QString Says;
  } refused[] = {
      {"a FIFO", QStringLiteral("pipe.html"), QStringLiteral("「pipe.html」は通常のファイルではなく名前付きパイプ（FIFO）のため、開けません。")},
      {"a socket", NativePath::ShownInLine(Raw("s\x95\x5C.html")), QStringLiteral("「s\uFFFD95\\.html」は通常のファイルではなくソケットのため、開けません。")},
      {"a device", QStringLiteral("/dev/null"), QStringLiteral("「null」は通常のファイルではなくデバイスのため、開けません。")},
  };
  TFileDialogRequest request;
  request.Mode = TMode::Open;
  request.Folder = dir.Path();
  request.Filters = PageFilters;
  bool accepted = false;
  const auto walk = [&](QWidget *modal) {
    auto *form = qobject_cast<TFileChooserForm *>(modal);
    ASSERT_TRUE(form);
    for (const auto &c : refused) {
      SCOPED_TRACE(c.What);
      TypeInto(form->NameBox, c.Typed);
      KlTest::MessageBoxAnswers ok(IDOK);
      QTest::keyClick(form->NameBox, Qt::Key_Return);
      ASSERT_EQ(ok.Requests().size(), 1u);
      EXPECT_TRUE(ok.Requests()[0].Text.startsWith(c.Says)) << ok.Requests()[0].Text.toStdString();
      EXPECT_TRUE(form->isVisible());
    }
    form->NameBox->selectAll();
    QTest::keyClicks(form->NameBox, QStringLiteral("page.html"));
    QTest::keyClick(form->NameBox, Qt::Key_Return);
  };
  ASSERT_TRUE(KlTest::ActOnModal([&] { accepted = FileDialogs::Execute(nullptr, request); }, walk));
  ASSERT_TRUE(accepted);
  EXPECT_EQ(request.Chosen, dir.Path(QStringLiteral("page.html")));

  // Qt's dialog, in a folder it shows whole, refuses by the same rule.
  const QString plain = dir.Path(QStringLiteral("plain"));
  ASSERT_TRUE(NativePath::MakeFolder(plain));
  const KlTest::TFifoWatch plainFifo(plain + QStringLiteral("/pipe.html"));
  ASSERT_TRUE(plainFifo.Made());
  Touch(plain + QStringLiteral("/page.html"));
  request.Folder = plain;
  request.Chosen.clear();
  ASSERT_FALSE(FileDialogs::NeedsOwnDialog(request));
  const auto walkQt = [&](QWidget *modal) {
    auto *qtDialog = qobject_cast<QFileDialog *>(modal);
    ASSERT_TRUE(qtDialog);
    auto *nameBox = qtDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(nameBox);
    TypeInto(nameBox, QStringLiteral("pipe.html"));
    {
      KlTest::MessageBoxAnswers ok(IDOK);
      QTest::keyClick(nameBox, Qt::Key_Return);
      ASSERT_EQ(ok.Requests().size(), 1u);
      EXPECT_TRUE(ok.Requests()[0].Text.startsWith(refused[0].Says)) << ok.Requests()[0].Text.toStdString();
    }
    EXPECT_TRUE(qtDialog->isVisible());
    TypeInto(nameBox, QStringLiteral("page.html"));
    QTest::keyClick(nameBox, Qt::Key_Return);
  };
  ASSERT_TRUE(KlTest::ActOnModal([&] { accepted = FileDialogs::Execute(nullptr, request); }, walkQt));
  ASSERT_TRUE(accepted);
  EXPECT_EQ(request.Chosen, plain + QStringLiteral("/page.html"));
  EXPECT_FALSE(fifo.ReaderCame());
  EXPECT_FALSE(plainFifo.ReaderCame());
}

// The folder box names a folder with control characters in one line, and a
// caller that names no file types gets the box saying every file is listed.
TEST(FileChooser, TheFolderAndFileTypeBoxesSayWhatIsShown) {
  TOddFolder dir;
  for (const QByteArray &bytes : {QByteArray("a\nb"), QByteArray("a\tb"), QByteArray("a\rb"), QByteArray("\x95\x5C")}) {
    SCOPED_TRACE(bytes.toHex().toStdString());
    const QString folder = dir.Path(Raw(bytes));
    ASSERT_TRUE(NativePath::MakeFolder(folder));
    Touch(folder + QStringLiteral("/page.txt"));
    TFileDialogRequest request;
    request.Mode = TMode::Open;
    request.Folder = folder;
    TFileChooserForm form(request, nullptr);
    EXPECT_EQ(form.FolderBox->text(), NativePath::ShownInLine(folder));
    EXPECT_EQ(form.FilterBox->currentText(), QStringLiteral("すべてのファイル (*)"));
    ASSERT_EQ(form.FileList->count(), 1);
    EXPECT_EQ(form.FileList->item(0)->text(), QStringLiteral("page.txt"));
  }
  TFileDialogRequest request;
  request.Mode = TMode::Open;
  request.Folder = dir.Path();
  request.Filters = PageFilters;
  TFileChooserForm form(request, nullptr);
  EXPECT_EQ(form.FilterBox->count(), PageFilters.size());
}

// A proposed name edited in the name box keeps the bytes the edit left; a
// replacement mark that stands for no byte is refused, never written.
TEST(FileChooser, AnEditedNameKeepsItsBytesAndAMarkForNoByteIsRefused) {
  TOddFolder dir;
  TFileChooser chooser(TMode::Save, {}, true, QString());
  ASSERT_TRUE(chooser.SetFolder(dir.Path()));
  const QString proposed = Raw("\xff.html");
  const struct {
    QString Typed;
    QString Selected;
    TKind Kind;
    QByteArray Name;
  } cases[] = {
      {NativePath::ShownInLine(Raw("\xff")) + QStringLiteral("2.html"), proposed, TKind::Accept, "\xff" "2.html"},
      {NativePath::ShownInLine(Raw("\x95\x5C")) + QStringLiteral(".html"), Raw("\x95\x5C.htm"), TKind::Accept, "\x95\x5C.html"},
      {QStringLiteral("\uFFFD2.html"), proposed, TKind::NoSuchBytes, {}},
      {QStringLiteral("new\uFFFD.html"), QString(), TKind::NoSuchBytes, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Typed.toStdString());
    const TFileChooser::TChoice choice = chooser.Resolve(c.Typed, c.Selected);
    EXPECT_EQ(choice.Kind, c.Kind);
    if (c.Kind == TKind::Accept) {
      EXPECT_EQ(NativePath::ToNative(choice.Path), NativePath::ToNative(dir.Path()) + '/' + c.Name);
    }
  }
}

// Qt's save dialog refuses a replacement mark in a new name as the own
// dialog does, and stays open for another name.
TEST(FileChooser, QtsSaveDialogRefusesAMarkForNoByteInANewName) {
  TOddFolder dir;
  TFileDialogRequest request;
  request.Mode = TMode::Save;
  request.Folder = dir.Path();
  ASSERT_FALSE(FileDialogs::NeedsOwnDialog(request));
  bool accepted = false;
  const auto walk = [&](QWidget *modal) {
    auto *qtDialog = qobject_cast<QFileDialog *>(modal);
    ASSERT_TRUE(qtDialog);
    auto *nameBox = qtDialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
    ASSERT_TRUE(nameBox);
    TypeInto(nameBox, u"\uFFFDFF.html"_s);
    {
      KlTest::MessageBoxAnswers ok(IDOK);
      QTest::keyClick(nameBox, Qt::Key_Return);
      ASSERT_EQ(ok.Requests().size(), 1u);
      EXPECT_EQ(ok.Requests()[0].Text, NativePath::ReplacementMarkRefusal());
    }
    EXPECT_TRUE(qtDialog->isVisible());
    TypeInto(nameBox, u"page.html"_s);
    QTest::keyClick(nameBox, Qt::Key_Return);
  };
  ASSERT_TRUE(KlTest::ActOnModal([&] { accepted = FileDialogs::Execute(nullptr, request); }, walk));
  ASSERT_TRUE(accepted);
  EXPECT_EQ(request.Chosen, dir.Path(u"page.html"_s));
}

// A name the dialog cannot take says what is true of it, in the dialog,
// which stays open for another: several entries that read alike, a link
// that leads round in a circle, a folder that cannot be read (the folder
// shown stays), and, when saving, what the save itself would refuse.
TEST(FileChooser, SaysWhyANameCannotBeTakenAndStaysOpen) {
  TOddFolder dir;
  for (const char *bytes : {"\x95\x5C.html", "\x94\x5C.html", "\xFF\x5C.html"}) Touch(dir.Path(Raw(bytes)));
  Touch(dir.Path(QStringLiteral("page.html")));
  ASSERT_TRUE(QFile::link(QStringLiteral("loopB"), dir.Path(QStringLiteral("loopA"))));
  ASSERT_TRUE(QFile::link(QStringLiteral("loopA"), dir.Path(QStringLiteral("loopB"))));
  ASSERT_TRUE(QFile::link(QStringLiteral("gone.html"), dir.Path(QStringLiteral("dangling.html"))));
  const KlTest::TFifoWatch fifo(dir.Path(QStringLiteral("pipe.html")));
  ASSERT_TRUE(fifo.Made());
  const KlTest::TSocketFile socket(dir.Path(QStringLiteral("-x.html")));
  ASSERT_TRUE(socket.Made());
  // As Qt's dialogs show all three (each raw byte one mark): the dialog's
  // own rows tell them apart.
  const QString alike = QStringLiteral("\uFFFD\\.html");
  const QString readAlike = QStringLiteral("「\uFFFD\\.html」と読める項目が一覧に複数あります。一覧から選んでください。");
  const struct {
    const char *What;
    TMode Mode;
    QString Typed;
    QString Says;
  } cases[] = {
      {"names read alike, open", TMode::Open, alike, readAlike},
      {"names read alike, save", TMode::Save, alike, readAlike},
      {"a link in a circle, open", TMode::Open, QStringLiteral("loopA"),
       QStringLiteral("「loopA」は通常のファイルではなく行き先をたどれないシンボリックリンクのため、開けません。")},
      {"a FIFO, save", TMode::Save, QStringLiteral("pipe.html"),
       QStringLiteral("「pipe.html」は通常のファイルではなく名前付きパイプ（FIFO）のため、保存できません。")},
      {"a socket, save", TMode::Save, QStringLiteral("-x.html"),
       QStringLiteral("「-x.html」は通常のファイルではなくソケットのため、保存できません。")},
      {"a link to nothing, save", TMode::Save, QStringLiteral("dangling.html"),
       QStringLiteral("「dangling.html」は通常のファイルではなく行き先をたどれないシンボリックリンクのため、保存できません。")},
  };
  for (const TMode mode : {TMode::Open, TMode::Save}) {
    TFileDialogRequest request;
    request.Mode = mode;
    request.Folder = dir.Path();
    const QString last = mode == TMode::Open ? QStringLiteral("page.html") : QStringLiteral("new.html");
    const auto walk = [&](QWidget *modal) {
      auto *form = qobject_cast<TFileChooserForm *>(modal);
      ASSERT_TRUE(form);
      for (const auto &c : cases) {
        if (c.Mode != mode)
          continue;
        SCOPED_TRACE(c.What);
        TypeInto(form->NameBox, c.Typed);
        KlTest::MessageBoxAnswers ok(IDOK);
        QTest::keyClick(form->NameBox, Qt::Key_Return);
        ASSERT_EQ(ok.Requests().size(), 1u);
        EXPECT_TRUE(ok.Requests()[0].Text.startsWith(c.Says)) << ok.Requests()[0].Text.toStdString();
        EXPECT_TRUE(form->isVisible());
      }
      {
        // Reached by a way round: the message names the folder itself, and
        // the reason in the user's language.
        SCOPED_TRACE("a folder that cannot be read");
        ASSERT_TRUE(NativePath::MakeFolders(dir.Path(QStringLiteral("sub"))));
        const KlTest::TUnreadableFolder locked(dir.Path(QStringLiteral("locked")));
        ASSERT_TRUE(locked.Made());
        TypeInto(form->NameBox, QStringLiteral("sub/../locked"));
        KlTest::MessageBoxAnswers ok(IDOK);
        QTest::keyClick(form->NameBox, Qt::Key_Return);
        ASSERT_EQ(ok.Requests().size(), 1u);
        EXPECT_EQ(ok.Requests()[0].Text, NativePath::ShownInLine(dir.Path(QStringLiteral("locked"))) +
                                              QStringLiteral("\r\nフォルダを開けません: アクセスする権限がありません。"));
        EXPECT_EQ(form->FolderBox->text(), NativePath::ShownInLine(dir.Path()));
        EXPECT_TRUE(form->isVisible());
      }
      TypeInto(form->NameBox, last);
      QTest::keyClick(form->NameBox, Qt::Key_Return);
    };
    bool accepted = false;
    ASSERT_TRUE(KlTest::ActOnModal([&] { accepted = FileDialogs::Execute(nullptr, request); }, walk));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(request.Chosen, dir.Path(last));
  }
}

namespace {

void SetMode(const QString &path, mode_t mode) { ASSERT_EQ(chmod(NativePath::ToNative(path).constData(), mode), 0); }

}  // namespace

// Saving is refused in the dialog, which stays open, where the folder cannot
// be listed (the dialog could not show it, nor the file selector enter it)
// or takes no new file: the message names the folder and why. A folder that
// cannot be entered keeps the name typed in the box.
TEST(FileChooser, ASaveWhereTheFolderCannotBeListedOrTakesNoFileIsRefusedInTheDialog) {
  TOddFolder dir;
  const QString noread = dir.Path(u"noread"_s);
  ASSERT_TRUE(NativePath::MakeFolder(noread));
  SetMode(dir.Path(), 0755);
  SetMode(noread, 0);
  {
    const KlTest::TOrdinaryUsersRights rights;
    if (NativePath::CanList(noread) || !NativePath::CanList(dir.Path())) {
      SetMode(noread, 0700);
      GTEST_SKIP() << "permissions do not bind this user, or the temporary folder is closed to others";
    }
    const QString unreadable = NativePath::ShownInLine(noread) + u"\r\nフォルダを開けません: アクセスする権限がありません。"_s;
    const QString unwritable =
        NativePath::ShownInLine(dir.Path()) + u"\r\nこのフォルダにはファイルを作れません: アクセスする権限がありません。"_s;
    const struct {
      const char *What;
      QString Typed;
      TKind Kind;
      QString Why;
    } cases[] = {
        {"a folder that cannot be entered", u"noread"_s, TKind::EnterFolder, unreadable},
        {"a file in a folder that cannot be listed", u"noread/x.html"_s, TKind::FolderRefused, unreadable},
        {"a new file where none may be made", u"x.html"_s, TKind::FolderRefused, unwritable},
    };
    TFileDialogRequest request;
    request.Mode = TMode::Save;
    request.Folder = dir.Path();
    TFileChooserForm form(request, nullptr);
    for (const auto &c : cases) {
      SCOPED_TRACE(c.What);
      TFileChooser chooser(TMode::Save, {}, true, QString());
      ASSERT_TRUE(chooser.SetFolder(dir.Path()));
      EXPECT_EQ(chooser.Resolve(c.Typed).Kind, c.Kind);
      form.NameBox->setText(c.Typed);
      KlTest::MessageBoxAnswers ok(IDOK);
      form.OkButtonClick();
      ASSERT_EQ(ok.Requests().size(), 1u);
      EXPECT_EQ(ok.Requests()[0].Text, c.Why);
      EXPECT_EQ(form.NameBox->text(), c.Typed);
      EXPECT_EQ(form.FolderBox->text(), dir.Path());
      EXPECT_NE(form.result(), QDialog::Accepted);
    }
  }
  SetMode(noread, 0700);
}

// A folder that can be read but not entered (0644) or not read at all
// (0000) would show as an empty one. Qt's dialog, led into one, goes back
// to the folder it was in and says why, as the own dialog does; a dialog
// asked to start in one starts in the nearest folder above that it can
// enter, and says why once it is on screen.
TEST(FileChooser, AFolderThatCannotBeEnteredIsLeftOrNotStartedInAndSaysWhy) {
  TOddFolder dir;
  const QString plain = dir.Path(u"plain"_s);
  const QString listOnly = plain + u"/n644"_s;
  const QString locked = plain + u"/n000"_s;
  for (const QString &folder : {plain, listOnly, locked})
    ASSERT_TRUE(NativePath::MakeFolder(folder));
  Touch(listOnly + u"/x.html"_s);
  SetMode(dir.Path(), 0755);
  SetMode(plain, 0755);
  SetMode(listOnly, 0644);
  SetMode(locked, 0);
  {
    const KlTest::TOrdinaryUsersRights rights;
    if (NativePath::CanList(locked) || NativePath::CanEnter(listOnly) || !NativePath::CanList(plain)) {
      SetMode(listOnly, 0755);
      SetMode(locked, 0700);
      GTEST_SKIP() << "permissions do not bind this user, or the temporary folder is closed to others";
    }
    const QString denied = u"\r\nフォルダを開けません: アクセスする権限がありません。"_s;
    for (const auto &[typed, mode] : {std::pair{u"n644"_s, TMode::Open}, std::pair{u"n000"_s, TMode::Save}}) {
      SCOPED_TRACE(typed.toStdString());
      TFileDialogRequest request;
      request.Mode = mode;
      request.Folder = plain;
      ASSERT_FALSE(FileDialogs::NeedsOwnDialog(request));
      QString shownAfter;
      std::vector<TMessageBoxRequest> said;
      const auto enter = [&](QWidget *modal) {
        auto *qtDialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_TRUE(qtDialog);
        auto *nameBox = qtDialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        ASSERT_TRUE(nameBox);
        {
          KlTest::MessageBoxAnswers ok(IDOK);
          TypeInto(nameBox, typed);
          QTest::keyClick(nameBox, Qt::Key_Return);
          QCoreApplication::processEvents();
          said = ok.Requests();
        }
        shownAfter = NativePath::FromShown(qtDialog->directory().absolutePath());
        qtDialog->reject();
      };
      ASSERT_TRUE(KlTest::ActOnModal([&] { FileDialogs::Execute(nullptr, request); }, enter));
      ASSERT_EQ(said.size(), 1u);
      EXPECT_EQ(said[0].Text, plain + u'/' + typed + denied);
      EXPECT_EQ(shownAfter, plain);
    }

    const struct {
      const char *What;
      QString Folder;
      QString Says;
    } starts[] = {
        {"a folder read but not entered", listOnly, listOnly + denied},
        {"a folder not read", locked, locked + denied},
        {"a folder below one not read", locked + u"/below"_s, locked + u"/below"_s + denied},
        {"a folder not there", plain + u"/gone/below"_s,
         plain + u"/gone/below\r\nフォルダを開けません: そのファイルまたはフォルダはありません。"_s},
    };
    for (const auto &start : starts) {
      SCOPED_TRACE(start.What);
      TFileDialogRequest request;
      request.Mode = TMode::Save;
      request.Folder = start.Folder;
      request.FileName = u"page.html"_s;
      bool shownFirst = false;
      QString folderShown;
      KlTest::MessageBoxAnswers ok([&](const TMessageBoxRequest &) {
        auto *form = qobject_cast<TFileChooserForm *>(QApplication::activeModalWidget());
        shownFirst = form && form->isVisible();
        return int(IDOK);
      });
      const auto look = [&](QWidget *modal) {
        auto *form = qobject_cast<TFileChooserForm *>(modal);
        ASSERT_TRUE(form);
        QCoreApplication::processEvents();
        folderShown = form->FolderBox->text();
        form->reject();
      };
      ASSERT_TRUE(KlTest::ActOnModal([&] { FileDialogs::Execute(nullptr, request); }, look));
      ASSERT_EQ(ok.Requests().size(), 1u);
      EXPECT_EQ(ok.Requests()[0].Text, start.Says);
      EXPECT_TRUE(shownFirst);
      EXPECT_EQ(folderShown, plain);
    }
  }
  SetMode(listOnly, 0755);
  SetMode(locked, 0700);
}

// Qt's dialog lists, in its name box's completer, the names of a folder a
// typed path leads into as they are: where that folder holds a name a line
// shows otherwise, the program's own dialog takes over there as soon as the
// path reaches it, with the name typed so far; a name put in whole (as the
// completer does) is carried over, not taken from Qt's dialog. Keys typed
// on at once, while Qt's dialog closes and before the own one is active,
// land in the own dialog's name box in order.
TEST(FileChooser, APathTypedInQtsDialogTowardsNamesItWouldShowWrongHandsOver) {
  TOddFolder dir;
  const QString plain = dir.Path(u"plain"_s);
  const QString odd = plain + u"/odd"_s;
  ASSERT_TRUE(NativePath::MakeFolders(odd));
  Touch(plain + u"/page.html"_s);
  Touch(odd + u"/a\tb.html"_s);
  Touch(odd + u"/a  b.html"_s);
  const struct {
    const char *What;
    QString Typed;
    bool ByKeys;
    QString NameAfter;
  } ways[] = {
      {"typed by keys", u"odd/ab"_s, true, u"ab"_s},
      {"entered by Return, typed on", u"odd\rab"_s, true, u"ab"_s},
      {"put in whole", odd + u"/a\tb.html"_s, false, u"a\tb.html"_s},
  };
  for (const auto &way : ways) {
    SCOPED_TRACE(way.What);
    TFileDialogRequest request;
    request.Mode = TMode::Open;
    request.Folder = plain;
    ASSERT_FALSE(FileDialogs::NeedsOwnDialog(request));
    QString ownFolder;
    QString ownName;
    QTimer poll;
    const auto type = [&](QWidget *modal) {
      auto *qtDialog = qobject_cast<QFileDialog *>(modal);
      ASSERT_TRUE(qtDialog);
      auto *nameBox = qtDialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
      ASSERT_TRUE(nameBox);
      QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *form = qobject_cast<TFileChooserForm *>(QApplication::activeModalWidget());
        if (!form || !form->isActiveWindow())
          return;
        poll.stop();
        QCoreApplication::processEvents();
        ownFolder = form->FolderBox->text();
        ownName = form->NameBox->text();
        form->reject();
      });
      poll.start(10);
      if (way.ByKeys)
        TypeWithReturns(nameBox, way.Typed);
      else
        nameBox->setText(way.Typed);
    };
    bool accepted = true;
    ASSERT_TRUE(KlTest::ActOnModal([&] { accepted = FileDialogs::Execute(nullptr, request); }, type));
    EXPECT_EQ(ownFolder, NativePath::ShownInLine(odd));
    EXPECT_EQ(ownName, NativePath::ShownInLine(way.NameAfter));
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(request.Chosen.isEmpty());
  }
}

// The folder shown may be removed while the own dialog is open, or before it
// shows: on showing, on a change of file type and on accepting it goes to
// the nearest folder above that it can enter and says why, once; it lists
// no stale names and accepts nothing in the folder that is gone.
TEST(FileChooser, TheOwnDialogLeavesAFolderRemovedMeanwhile) {
  TOddFolder dir;
  const QString gone = dir.Path(u"a/b"_s);
  Touch(dir.Path(u"top.html"_s));
  const struct {
    const char *What;
    std::function<void(TFileChooserForm &)> Act;
  } acts[] = {
      {"showing", [](TFileChooserForm &form) { form.show(); }},
      {"a change of file type", [](TFileChooserForm &form) { form.FilterBox->setCurrentIndex(1); }},
      {"accepting", [](TFileChooserForm &form) {
         form.NameBox->setText(u"x.html"_s);
         form.OkButtonClick();
       }},
  };
  for (const auto &act : acts) {
    SCOPED_TRACE(act.What);
    ASSERT_TRUE(NativePath::MakeFolders(gone));
    Touch(gone + u"/stale.html"_s);
    TFileDialogRequest request;
    request.Mode = TMode::Save;
    request.Folder = gone;
    request.Filters = PageFilters;
    TFileChooserForm form(request, nullptr);
    ASSERT_EQ(form.FolderBox->text(), gone);
    ASSERT_TRUE(NativePath::RemoveAll(dir.Path(u"a"_s)));
    KlTest::MessageBoxAnswers ok(IDOK);
    act.Act(form);
    QCoreApplication::processEvents();
    ASSERT_EQ(ok.Requests().size(), 1u);
    EXPECT_EQ(ok.Requests()[0].Text, gone + u"\r\nフォルダを開けません: そのファイルまたはフォルダはありません。"_s);
    EXPECT_EQ(form.FolderBox->text(), dir.Path());
    ASSERT_EQ(form.FileList->count(), 1);
    EXPECT_EQ(form.FileList->item(0)->text(), u"top.html"_s);
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_TRUE(request.Chosen.isEmpty());
    form.hide();
  }
}

// A folder Qt's dialog refused is not kept in its history: Back (by its
// button or Alt+Left in its folder list) returns to the folder before the one it was in, not to
// the refused one, and Forward leads back only to folders entered.
TEST(FileChooser, QtsDialogsHistoryHoldsNoRefusedFolder) {
  TOddFolder dir;
  const QString plain = dir.Path(u"plain"_s);
  const QString locked = plain + u"/n000"_s;
  ASSERT_TRUE(NativePath::MakeFolders(locked));
  SetMode(dir.Path(), 0755);
  SetMode(plain, 0755);
  SetMode(locked, 0);
  {
    const KlTest::TOrdinaryUsersRights rights;
    if (NativePath::CanList(locked) || !NativePath::CanList(plain)) {
      SetMode(locked, 0700);
      GTEST_SKIP() << "permissions do not bind this user, or the temporary folder is closed to others";
    }
    for (const bool byKeys : {false, true}) {
      SCOPED_TRACE(byKeys ? "Alt+Left" : "the buttons");
      TFileDialogRequest request;
      request.Mode = TMode::Open;
      request.Folder = dir.Path();
      ASSERT_FALSE(FileDialogs::NeedsOwnDialog(request));
      QStringList shown;
      size_t said = 0;
      const auto walk = [&](QWidget *modal) {
        auto *qtDialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_TRUE(qtDialog);
        auto *nameBox = qtDialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        auto *back = qtDialog->findChild<QToolButton *>(u"backButton"_s);
        auto *forward = qtDialog->findChild<QToolButton *>(u"forwardButton"_s);
        auto *list = qtDialog->findChild<QWidget *>(u"listView"_s);
        ASSERT_TRUE(nameBox && back && forward && list);
        const auto step = [&](QToolButton *button, Qt::Key key) {
          if (byKeys && key == Qt::Key_Left) {
            QTest::keyClick(list, key, Qt::AltModifier);
            // A button's shortcut clicks it once it has shown itself pressed.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !button->isDown(); }));
          } else if (button->isEnabled()) {
            button->click();
          }
          QCoreApplication::processEvents();
          shown << NativePath::FromShown(qtDialog->directory().absolutePath());
        };
        KlTest::MessageBoxAnswers ok(IDOK);
        TypeWithReturns(nameBox, u"plain\r"_s);
        TypeWithReturns(nameBox, u"n000\r"_s);
        QCoreApplication::processEvents();
        shown << NativePath::FromShown(qtDialog->directory().absolutePath());
        step(back, Qt::Key_Left);
        step(forward, Qt::Key_Right);
        step(forward, Qt::Key_Right);
        step(back, Qt::Key_Left);
        step(back, Qt::Key_Left);
        said = ok.Requests().size();
        qtDialog->reject();
      };
      ASSERT_TRUE(KlTest::ActOnModal([&] { FileDialogs::Execute(nullptr, request); }, walk));
      EXPECT_EQ(said, 1u);
      EXPECT_EQ(shown, QStringList({plain, dir.Path(), plain, plain, dir.Path(), dir.Path()}));
    }
  }
  SetMode(locked, 0700);
}
