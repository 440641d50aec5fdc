#include "../common/OrdinaryUsersRights.h"
#include "../common/TestSupport.h"
#include "ListRows.h"
#include "TwoDocuments.h"
#include "checks/FileSearchForm.h"
#include "checks/SearchSensor.h"
#include "documents/TFileControl.h"
#include "documents/Textfileencoding.h"
#include "editor/view/NotePadView.h"
#include "platform/IniSettings.h"
#include "platform/AppFolders.h"
#include "platform/NativePath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QBrush>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

#include <sys/stat.h>

namespace {

struct SensorFixture {
  SensorFixture() : Sensor(&Editor, &List, &Box) { Box.setEditable(true); }
  void Run(const QString &keyword) {
    Box.setEditText(keyword);
    Sensor.Run(false, keyword);
  }
  std::string Rows() const { return ListRows(List); }
  void SelectRow(int index) { SelectListRow(List, index); }

  KlTest::TempDataFolder Data;
  int RowCount() const { return List.model()->rowCount(); }
  QModelIndex Cell(int row, int column) const { return List.model()->index(row, column); }

  TNotePad Editor;
  QTreeView List;
  QComboBox Box;
  TSearchSensor Sensor;
};

QStringList FoundHits(const TFileSearchResult &result);

void WriteFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace

TEST(SearchSensor, ListsEachLineOnceAndJumpsToTheFirstOccurrence) {
  SensorFixture f;
  EXPECT_EQ(f.Rows(), "実行ボタンで検索開始...");
  f.Run("");
  EXPECT_EQ(f.Rows(), "検索キーワードが指定されていません");
  f.Editor.SetText("one abc\nABC and abc\nnone");
  f.Run("abc");
  EXPECT_EQ(f.Rows(), "one abc | <未保存> | abc | 1 | <未確定>\n"
                      "ABC and abc | <未保存> | abc | 2 | <未確定>");
  // Every second row is shaded.
  EXPECT_EQ(f.Cell(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(240, 241, 251));
  EXPECT_FALSE(f.Cell(0, 0).data(Qt::BackgroundRole).isValid());
  f.SelectRow(1);
  EXPECT_TRUE(f.Sensor.JumpToSelected());
  EXPECT_EQ(f.Editor.SelectionStart(), 8);
  EXPECT_EQ(f.Editor.SelectedText(), "ABC");

  f.Sensor.UpperLowerChar = true;
  f.Run("abc");
  EXPECT_EQ(f.RowCount(), 2);
  f.SelectRow(1);
  EXPECT_TRUE(f.Sensor.JumpToSelected());
  EXPECT_EQ(f.Editor.SelectionStart(), 16);
  f.Run("xyz");
  EXPECT_EQ(f.Rows(), "見つかりませんでした");
  f.SelectRow(0);
  EXPECT_FALSE(f.Sensor.JumpToSelected());  // a message row
}

TEST(SearchSensor, ChangedLinesAndGoneFilesGiveTheirMessages) {
  SensorFixture f;
  KlTest::MessageBoxAnswers boxes(IDOK);
  f.Editor.SetText("keep key\nother");
  f.Run("key");
  f.Editor.SetText("keep\nother");
  f.SelectRow(0);
  f.Editor.Select(0, 0);
  EXPECT_FALSE(f.Sensor.JumpToSelected());
  EXPECT_EQ(f.Editor.SelectionLength(), 0);
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_TRUE(boxes.Requests()[0].Text.startsWith("キーワードが見つかりませんでした。"));

  f.Sensor.Clear();
  f.Sensor.AddHit("x key", "gone.html", "key", 1, f.Data.Path());
  f.SelectRow(0);
  EXPECT_FALSE(f.Sensor.JumpToSelected());
  ASSERT_EQ(boxes.Requests().size(), 2u);
  EXPECT_TRUE(boxes.Requests()[1].Text.startsWith("ファイルが見つかりませんでした。"));
}

// A file whose name is in bytes that are no UTF-8 (Shift_JIS here) is there
// and opens, as any other.
TEST(SearchSensor, HitInAFileNamedInOtherBytesOpensIt) {
  SensorFixture f;
  KlTest::MessageBoxAnswers boxes(IDOK);
  const QString name = NativePath::FromNative("\x83y\x81[\x83W.html");
  KlTest::WriteFile(f.Data.FilePath(name), "x key");
  QString opened;
  f.Sensor.OpenFile = [&](const QString &path) {
    opened = path;
    f.Editor.SetText("x key");
  };
  f.Sensor.Clear();
  f.Sensor.AddHit("x key", name, "key", 1, f.Data.Path());
  f.SelectRow(0);
  EXPECT_TRUE(f.Sensor.JumpToSelected());
  EXPECT_EQ(opened, f.Data.FilePath(name));
  EXPECT_TRUE(boxes.Requests().empty());
  EXPECT_EQ(f.Editor.SelectedText(), "key");
  NativePath::RemoveAll(f.Data.FilePath(name));  // the temporary folder's own removal reads names as UTF-8
}

TEST(SearchSensor, SettingsDecideWhetherTheRunSearches) {
  KlTest::TempDataFolder data;
  Settings().WriteIniInteger("Kestline.ini", "SEARCHSENSOR", "AutoRecheck", 0);
  Settings().WriteIniString("Kestline.ini", "SEARCHSENSOR", "LastKeyWord", "last");
  QStringList log{"a", "b"};
  Settings().WriteIniList("Kestline.ini", "SEARCHBOXLOG", log, 30);
  TNotePad editor;
  editor.SetText("a\nb");
  QTreeView list;
  QComboBox box;
  box.setEditable(true);
  {
    TSearchSensor sensor(&editor, &list, &box);
    EXPECT_EQ(box.currentText(), "last");
    EXPECT_EQ(box.count(), 2);
    box.setEditText("a");
    sensor.Run(false, "a");
    EXPECT_EQ(list.model()->rowCount(), 0);
    sensor.Run(true, "a");
    EXPECT_EQ(list.model()->rowCount(), 1);
  }
  EXPECT_EQ(Settings().ReadIniString("Kestline.ini", "SEARCHSENSOR", "LastKeyWord", ""), "a");
}

// The simple style shows the line alone; the widths the columns have in the
// detailed style outlive it, also when the window closes in it.
TEST(SearchSensor, ColumnWidthsOutliveTheSimpleStyle) {
  KlTest::TempDataFolder data;
  const auto key = [](int column) { return QString("ColumnWidth%1").arg(column); };
  const auto writtenWidths = [&] {
    std::vector<int> widths;
    for (int column = 0; column < 5; ++column)
      widths.push_back(Settings().ReadIniInteger("Kestline.ini", "SEARCHSENSOR", key(column), -1));
    return widths;
  };
  for (const bool resizeInDetail : {false, true}) {
    Settings().WriteIniInteger("Kestline.ini", "SEARCHSENSOR", "ViewStyle", 0);
    for (int column = 0; column < 5; ++column)
      Settings().WriteIniInteger("Kestline.ini", "SEARCHSENSOR", key(column), 110 + 10 * column);
    const std::vector<int> written = writtenWidths();
    TNotePad editor;
    QTreeView list;
    QComboBox box;
    // Narrower than the columns: the detailed style stretches none of them.
    list.resize(400, 200);
    list.show();
    std::vector<int> expected = written;
    {
      TSearchSensor sensor(&editor, &list, &box);
      QCoreApplication::processEvents();
      if (resizeInDetail) {
        sensor.SetReportStyle(true);
        EXPECT_EQ(list.columnWidth(0), 110);
        EXPECT_EQ(list.columnWidth(3), 140);
        list.setColumnWidth(2, 77);
        expected[2] = 77;
        sensor.SetReportStyle(false);
        QCoreApplication::processEvents();
      }
    }
    EXPECT_EQ(writtenWidths(), expected) << "resized in detail: " << resizeInDetail;
  }
}

TEST(FileSearch, EachLineHoldingTheKeywordOnce) {
  struct Case {
    const char *Text;
    const char *Key;
    bool MatchCase;
    const char *Lines;  // "index:line" joined by "/"
  } cases[] = {
      {"a key\r\nno\rkey key\nKEY", "key", false, "0:a key/2:key key/3:KEY"},
      {"a key\r\nno\rkey key\nKEY", "KEY", true, "3:KEY"},
      {"x\n\nkey", "key", false, "2:key"},
      {"key", "", false, ""},
      {"a\nb", "a\nb", false, ""},
      {"\r\n\r\nk", "k", true, "2:k"},
  };
  for (const Case &c : cases) {
    QStringList lines;
    ForEachLineHolding(c.Text, c.Key, c.MatchCase, [&](int line, QStringView text) {
      lines << QString::number(line) + ":" + text.toString();
      return true;
    });
    EXPECT_EQ(lines.join("/").toStdString(), c.Lines) << c.Text;
  }
}

// Every row of a search in files shows its line as the document reader
// reads the file, and opening the row selects the keyword on that line:
// lines kept as their bytes (ASCII lines of other codes, UTF-8 lines with
// bytes no character has) decode to the reader's text, and line ends of every
// kind count lines as the editor does.
TEST(FileSearch, RowsOpenTheLinesTheReaderReads) {
  const struct {
    const char *Name;
    QByteArray Bytes;
  } files[] = {
      {"Shift-JIS, ASCII line", "\x83\x41\r\nC:\\dir key ~\r\n\x83\x41 key\r\n"},
      {"EUC-JP, ASCII line", "\xA4\xA2\xA4\xA4\nC:\\dir key ~\n\xA4\xA2 key"},
      {"UTF-8, a lone byte", "\xE6\xA4\x9C\nkey \xFF here\nkey plain\n"},
      {"UTF-8, an encoded surrogate", "\xE6\xA4\x9C\nkey \xED\xA0\x80 x\n"},
      {"UTF-8 with a mark", "\xEF\xBB\xBFkey first\nkey second"},
      {"CR", "a\rkey b\rc key"},
      {"CR LF, no end", "a\r\nkey b\r\nc key"},
      {"UTF-16", QByteArray("\xFF\xFEk\0e\0y\0\n\0", 10)},
      {"ISO-2022-JP", "\x1B$B$\"\x1B(B key\nplain key\n"},
  };
  for (const auto &file : files) {
    SensorFixture f;
    KlTest::MessageBoxAnswers boxes(IDOK);
    const QDir folder(f.Data.FilePath("site"));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    KlTest::WriteFile(folder.filePath("f.txt"), file.Bytes);
    TFileSearchForm form(nullptr, &f.Sensor);
    form.CurrentFolder = [&] { return folder.path(); };
    form.FormShow();
    form.SearchWord->setEditText("key");
    form.NextClick();
    QString text;
    TFileLoadResult result;
    ASSERT_TRUE(TFileControl().Load(folder.filePath("f.txt"), text, result, true, 0)) << file.Name;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    f.Sensor.OpenFile = [&](const QString &) { f.Editor.SetText(text); };
    const QStringList lines = text.split(u'\n');
    ASSERT_GT(f.RowCount(), 0) << file.Name;
    for (int row = 0; row < f.RowCount(); ++row) {
      const int line = f.Cell(row, 3).data().toInt() - 1;
      EXPECT_EQ(f.Cell(row, 0).data().toString(), lines.value(line)) << file.Name << ", row " << row;
      f.Editor.SetText(QString());
      f.SelectRow(row);
      EXPECT_TRUE(f.Sensor.JumpToSelected()) << file.Name << ", row " << row;
      EXPECT_EQ(f.Editor.SelectedText(), "key") << file.Name << ", row " << row;
    }
    EXPECT_TRUE(boxes.Requests().empty()) << file.Name;
  }
}

TEST(FileSearch, SearchesTheFolderAndSkipsWhatItCannotRead) {
  SensorFixture f;
  const QDir folder(f.Data.FilePath("site"));
  ASSERT_TRUE(QDir().mkpath(folder.filePath("sub")));
  WriteFile(folder.filePath("b.html"), "<p>Needle</p>\nneedle needle\n");
  WriteFile(folder.filePath("a.txt"), "nothing\n");
  WriteFile(folder.filePath("c.bin"), QByteArray("needle\0\0\x01", 9));
  WriteFile(folder.filePath("sub/d.html"), "needle\n");
  // A name that Qt would take for a resource path is still a name in the folder.
  WriteFile(folder.path() + "/:c.html", "a needle\n");
  TFileSearchForm form(nullptr, &f.Sensor);
  bool shownKeywordPage = false;
  form.ShowKeywordPage = [&] { shownKeywordPage = true; };
  form.CurrentFolder = [&] { return folder.path(); };
  KlTest::ActOnModal([&] { form.exec(); }, [&](QWidget *) {
    form.SearchWord->setEditText("needle");
    form.Next->click();
    EXPECT_EQ(form.Next->text(), "閉じる(&C)");
    form.Next->click();
  });
  EXPECT_TRUE(shownKeywordPage);
  EXPECT_EQ(f.Rows(), ("a needle | :c.html | needle | 1 | " + folder.path() + "\n" +
                       "<p>Needle</p> | b.html | needle | 1 | " + folder.path() + "\n" +
                       "needle needle | b.html | needle | 2 | " + folder.path())
                          .toStdString());
  EXPECT_EQ(form.FileCount->text(), "3");
  EXPECT_EQ(form.SkipCount->text(), "1");
  EXPECT_EQ(form.FoundCount->text(), "3");
  QStringList words;
  Settings().ReadIniList("Kestline.ini", "FileSearchSearchWords", words);
  EXPECT_EQ(words, QStringList{"needle"});
}

// Of a folder's entries only its regular files and the links to one are
// read, in the order of their names; a FIFO, a socket, a link to the FIFO
// and a dangling link are not files of the folder: never opened, not counted.
TEST(FileSearch, OnlyRegularFilesAreReadAndNoOtherKindIsOpened) {
  SensorFixture f;
  const QDir folder(f.Data.FilePath("site"));
  ASSERT_TRUE(QDir().mkpath(folder.path()));
  WriteFile(folder.filePath("b.html"), "x\nneedle b\n");
  WriteFile(folder.filePath("a.html"), "a needle\n");
  ASSERT_TRUE(QFile::link(folder.filePath("a.html"), folder.filePath("c.html")));
  KlTest::TFifoWatch fifo(folder.filePath("d.html"));
  ASSERT_TRUE(fifo.Made());
  KlTest::TSocketFile socket(folder.filePath("e.html"));
  ASSERT_TRUE(socket.Made());
  ASSERT_TRUE(QFile::link(folder.filePath("d.html"), folder.filePath("f.html")));
  ASSERT_TRUE(QFile::link(folder.filePath("gone.html"), folder.filePath("g.html")));
  TFileSearchForm form(nullptr, &f.Sensor);
  form.CurrentFolder = [&] { return folder.path(); };
  KlTest::ActOnModal([&] { form.exec(); }, [&](QWidget *) {
    form.SearchWord->setEditText("NEEDLE");
    form.Next->click();
    form.Next->click();
  });
  EXPECT_EQ(f.Rows(), ("a needle | a.html | NEEDLE | 1 | " + folder.path() + "\n" +
                       "needle b | b.html | NEEDLE | 2 | " + folder.path() + "\n" +
                       "a needle | c.html | NEEDLE | 1 | " + folder.path())
                          .toStdString());
  EXPECT_EQ(form.FileCount->text(), "3");
  EXPECT_EQ(form.SkipCount->text(), "0");
  EXPECT_FALSE(fifo.ReaderCame());
}

// A folder named in raw bytes and with a line break is shown in the folder box
// by its signs, on one line, and searched by its own bytes.
TEST(FileSearch, AFolderInOddBytesIsShownBySignsAndSearched) {
  SensorFixture f;
  const QString folder = f.Data.FilePath("s") + NativePath::FromNative("\xFF") + u"a\nb"_qs;
  ASSERT_TRUE(NativePath::MakeFolders(folder));
  {
    QFile file;
    ASSERT_TRUE(NativePath::Open(file, folder + u"/p.html"_qs, QIODevice::WriteOnly));
    file.write("a needle\n");
  }
  TFileSearchForm form(nullptr, &f.Sensor);
  form.CurrentFolder = [&] { return folder; };
  KlTest::ActOnModal([&] { form.exec(); }, [&](QWidget *) {
    EXPECT_EQ(form.SearchDir->currentText(), f.Data.FilePath("s") + u"\uFFFDFFa\u23CEb"_qs);
    form.SearchWord->setEditText("needle");
    form.Next->click();
    form.Next->click();
  });
  EXPECT_EQ(form.FoundCount->text(), "1");
}

// A folder typed as a line shows it, where two folders read so, is not
// guessed: the search says so and does not start.
TEST(FileSearch, AFolderThatReadsAsTwoIsNotGuessed) {
  SensorFixture f;
  for (const char *name : {"q\rq", "q^Mq"})
    ASSERT_TRUE(NativePath::MakeFolders(f.Data.FilePath(name)));
  TFileSearchForm form(nullptr, &f.Sensor);
  form.CurrentFolder = [&] { return f.Data.Path(); };
  KlTest::ActOnModal([&] { form.exec(); }, [&](QWidget *) {
    form.SearchWord->setEditText("needle");
    form.SearchDir->setEditText(f.Data.FilePath("q^Mq"));
    KlTest::MessageBoxAnswers ok(IDOK);
    form.Next->click();
    ASSERT_EQ(ok.Requests().size(), 1u);
    EXPECT_TRUE(ok.Requests()[0].Text.contains(u"と読める項目が一覧に複数あります"_qs));
    EXPECT_NE(form.Next->text(), "閉じる(&C)");
    form.reject();
  });
}

// The folder a typed one reads as is the one searched: "q^Mq" typed, where
// "q\rq" is the one folder that reads so and "q^Mq" itself is a file.
TEST(FileSearch, TheFolderTheTypedOneReadsAsIsSearched) {
  SensorFixture f;
  ASSERT_TRUE(NativePath::MakeFolders(f.Data.FilePath("q\rq")));
  WriteFile(f.Data.FilePath("q\rq/p.html"), "a needle\n");
  WriteFile(f.Data.FilePath("q^Mq"), "not a folder\n");
  TFileSearchForm form(nullptr, &f.Sensor);
  form.CurrentFolder = [&] { return f.Data.Path(); };
  KlTest::ActOnModal([&] { form.exec(); }, [&](QWidget *) {
    form.SearchWord->setEditText("needle");
    form.SearchDir->setEditText(f.Data.FilePath("q^Mq"));
    form.Next->click();
    form.Next->click();
  });
  EXPECT_EQ(form.FoundCount->text(), "1");
}

// The folder box is read from the folder the dialog was opened for: a
// relative folder is found there, not in the program's working folder. A
// folder that is not there, a file, or a folder that cannot be listed would
// search nothing: the dialog says why and stays on its first page.
TEST(FileSearch, TheFolderIsReadFromTheDialogsFolderAndOneThatCannotBeEnteredIsSaid) {
  SensorFixture f;
  const QString top = f.Data.FilePath("top");
  const QString locked = top + u"/locked"_qs;
  ASSERT_TRUE(NativePath::MakeFolders(top + u"/site"_qs));
  ASSERT_TRUE(NativePath::MakeFolders(locked));
  WriteFile(top + u"/site/p.html"_qs, "a needle\n");
  WriteFile(top + u"/page.html"_qs, "no\n");
  ASSERT_EQ(chmod(NativePath::ToNative(f.Data.Path()).constData(), 0755), 0);
  ASSERT_EQ(chmod(NativePath::ToNative(top).constData(), 0755), 0);
  ASSERT_EQ(chmod(NativePath::ToNative(locked).constData(), 0), 0);
  const QString cannot = u"\r\nフォルダを開けません: "_qs;
  const struct {
    QString Typed;
    QString Says;  // empty: searched
  } cases[] = {
      {u"site"_qs, {}},
      {u"./site/../site"_qs, {}},
      {u"gone"_qs, top + u"/gone"_qs + cannot + u"そのファイルまたはフォルダはありません。"_qs},
      // Named in the home folder; the reason is the home folder's own (the user may not enter it).
      {u"~/kl-no-such-folder"_qs, AppFolders::HomeFolder() + u"/kl-no-such-folder"_qs + cannot},
      {u"page.html"_qs, top + u"/page.html"_qs + cannot + u"フォルダではありません。"_qs},
      {u"locked"_qs, locked + u"\r\nフォルダを開けません: アクセスする権限がありません。"_qs},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Typed.toStdString());
    TFileSearchForm form(nullptr, &f.Sensor);
    form.CurrentFolder = [&] { return top; };
    KlTest::ActOnModal([&] { form.exec(); }, [&](QWidget *) {
      form.SearchWord->setEditText("needle");
      form.SearchDir->setEditText(c.Typed);
      KlTest::MessageBoxAnswers ok(IDOK);
      {
        // Root lists any folder: the folder is looked at with a user's rights.
        const KlTest::TOrdinaryUsersRights rights;
        if (NativePath::CanList(locked)) {
          form.reject();
          return;
        }
        form.Next->click();
      }
      if (c.Says.isEmpty()) {
        EXPECT_TRUE(ok.Requests().empty());
        EXPECT_EQ(form.FoundCount->text(), "1");
        form.Next->click();
      } else {
        ASSERT_EQ(ok.Requests().size(), 1u);
        if (c.Says.endsWith(cannot))
          EXPECT_TRUE(ok.Requests()[0].Text.startsWith(c.Says)) << ok.Requests()[0].Text.toStdString();
        else
          EXPECT_EQ(ok.Requests()[0].Text, c.Says);
        EXPECT_NE(form.Next->text(), "閉じる(&C)");
        EXPECT_EQ(form.FileCount->text(), "0");
        form.reject();
      }
    });
  }
  ASSERT_EQ(chmod(NativePath::ToNative(locked).constData(), 0700), 0);
}

// Typed over an entry of the history that differs only in case, the keyword
// stays as typed, and a case-sensitive search runs for it.
TEST(FileSearch, TheHistoryKeepsTheTypedCase) {
  SensorFixture f;
  const QDir folder(f.Data.FilePath("site"));
  ASSERT_TRUE(QDir().mkpath(folder.path()));
  WriteFile(folder.filePath("a.txt"), "Iterator\niterator\n");
  QStringList history{"Iterator"};
  Settings().WriteIniList("Kestline.ini", "FileSearchSearchWords", history, 30);
  Settings().WriteIniInteger("Kestline.ini", "FILESEARCH", "MatchCase", 1);
  TFileSearchForm form(nullptr, &f.Sensor);
  form.CurrentFolder = [&] { return folder.path(); };
  QString typed;
  KlTest::ActOnModal([&] { form.exec(); }, [&](QWidget *) {
    form.SearchWord->setEditText(QString());
    QTest::keyClicks(form.SearchWord->lineEdit(), "iterator");
    typed = form.SearchWord->currentText();
    form.Next->click();
    form.Next->click();
  });
  EXPECT_EQ(typed, "iterator");
  EXPECT_EQ(f.Rows(), ("iterator | a.txt | iterator | 2 | " + folder.path()).toStdString());
}

// A site from an old archive, its folder named in Shift_JIS bytes and a page
// in a byte that is no UTF-8: the folder is searched and every file in it
// read; within the tabs, such a file's snapshot stands for it.
TEST(FileSearch, FilesNamedInOtherBytesAreSearched) {
  SensorFixture f;
  const KlTest::TShiftJisFolder site(f.Data.Path());
  const QString raw = NativePath::FromNative("raw\xff.html");
  KlTest::WriteFile(site.Path() + u'/' + raw, "raw needle\n");
  KlTest::WriteFile(site.Path() + "/a.txt", "plain needle\n");
  const QString snapshot = f.Data.FilePath("t1.tmp");
  KlTest::WriteFile(snapshot, "unsaved needle\n");
  QString files;
  const auto search = [&](bool withinTabs) {
    TFileSearchForm form(nullptr, &f.Sensor);
    form.CurrentFolder = [&] { return site.Path(); };
    form.TabEntries = [&] {
      return std::vector<TFileSearchEntry>{{site.Path() + u'/' + raw, snapshot, false}};
    };
    KlTest::ActOnModal([&] { form.exec(); }, [&](QWidget *) {
      form.WithinTabs->setChecked(withinTabs);
      form.SearchWord->setEditText("needle");
      form.Next->click();
      form.Next->click();
    });
    files = form.FileCount->text();
    return f.Rows();
  };
  // The rows show the names readably and open the files by their bytes.
  const QString shownSite = NativePath::ShownInLine(site.Path());
  EXPECT_EQ(search(false), ("plain needle | a.txt | needle | 1 | " + shownSite + "\n" +
                            "raw needle | raw\uFFFDFF.html | needle | 1 | " + shownSite)
                               .toStdString());
  EXPECT_EQ(files, "2");
  QStringList opened;
  f.Sensor.OpenFile = [&](const QString &path) {
    opened << path;
    f.Editor.SetText(QString::fromUtf8(KlTest::ReadBytes(path)));
  };
  for (int row = 0; row < 2; ++row) {
    f.SelectRow(row);
    EXPECT_TRUE(f.Sensor.JumpToSelected());
    EXPECT_EQ(f.Editor.SelectedText(), "needle");
  }
  EXPECT_EQ(opened, QStringList({site.Path() + "/a.txt", site.Path() + u'/' + raw}));
  EXPECT_EQ(search(true),
            ("unsaved needle | raw\uFFFDFF.html | needle | 1 | " + shownSite).toStdString());
}

// A folder's files are searched in the order of their names as texts: a raw
// byte after every character below U+D800 and before those above, upper case
// before lower; a sub-folder's files are not the folder's.
TEST(FileSearch, FilesAreSearchedInTheOrderOfTheirNames) {
  SensorFixture f;
  const QString site = f.Data.FilePath("odd");
  ASSERT_TRUE(NativePath::MakeFolders(site + "/sub"));
  const char *names[] = {"raw\xEF\xBC\x8E.html", "raw\xFF.html", "a.txt", "raw\xE9.html",
                         "raw\xC3\xA9.html", "B.txt", "sub/in.txt"};
  for (const char *name : names) {
    QFile file;
    ASSERT_TRUE(NativePath::Open(file, site + u'/' + NativePath::FromNative(name), QIODevice::WriteOnly));
    file.write(QByteArray("needle in ") + QByteArray(name).toHex());
  }
  TFileSearchForm form(nullptr, &f.Sensor);
  form.CurrentFolder = [&] { return site; };
  KlTest::ActOnModal([&] { form.exec(); }, [&](QWidget *) {
    form.SearchWord->setEditText("needle");
    form.Next->click();
    form.Next->click();
  });
  QStringList files;
  for (const QString &row : QString::fromStdString(f.Rows()).split(u'\n'))
    files << row.section(" | ", 1, 1);
  EXPECT_EQ(files.join(", "),
            QStringLiteral(u"B.txt, a.txt, raw\u00E9.html, raw\uFFFDE9.html, raw\uFFFDFF.html, raw\uFF0E.html"));
  EXPECT_EQ(form.FileCount->text(), "6");
}

// The entries are listed on a worker, not on the thread that takes the
// results: a folder of many files keeps the window's thread waiting no longer
// than one of a few.
TEST(FileSearch, TheEntriesAreListedOffTheTakingThread) {
  std::atomic<std::thread::id> lister;
  TParallelFileSearch search(
      [&] {
        lister = std::this_thread::get_id();
        return std::vector<TFileSearchEntry>{{"<CURRENT>", {}, true}};
      },
      "key", false, {}, "a key", "page.html");
  ASSERT_EQ(search.Count(), 1);
  EXPECT_NE(lister.load(), std::this_thread::get_id());
  EXPECT_EQ(search.Take(0, nullptr).Hits.size(), 1u);
}

TEST(FileSearch, WithinTabsReadsTheEditorAndSnapshots) {
  SensorFixture f;
  const QString saved = f.Data.FilePath("saved.html");
  const QString modified = f.Data.FilePath("modified.html");
  const QString snapshot = f.Data.FilePath("t2.tmp");
  WriteFile(saved, "old needle on disk\n");
  WriteFile(modified, "disk text\n");
  WriteFile(snapshot, "unsaved needle\n");
  TFileSearchForm form(nullptr, &f.Sensor);
  form.TabEntries = [&] {
    return std::vector<TFileSearchEntry>{{saved, QString(), true},
                                         {modified, snapshot, false},
                                         {f.Data.FilePath("gone.html"), QString(), false}};
  };
  form.CurrentText = [] { return QString("editor needle\n"); };
  form.ActiveFileName = [&] { return saved; };
  KlTest::ActOnModal([&] { form.exec(); }, [&](QWidget *) {
    form.WithinTabs->setChecked(true);
    EXPECT_FALSE(form.SearchDir->isEnabled());
    form.SearchWord->setEditText("needle");
    form.Next->click();
    form.Next->click();
  });
  const QString folder = f.Data.Path();
  // Entries sort as texts, the active document as "<CURRENT>".
  EXPECT_EQ(f.Rows(), ("unsaved needle | modified.html | needle | 1 | " + folder + "\n" +
                       "editor needle | saved.html | needle | 1 | " + folder)
                          .toStdString());
  EXPECT_EQ(form.SkipCount->text(), "1");
  EXPECT_EQ(Settings().ReadIniInteger("Kestline.ini", "FILESEARCH", "WithinTabs", 0), 1);
}

// The folder is listed before its files are read: a file removed meanwhile
// is not read, the files around it are, each in its place, a hit on a last
// line without a line end included.
TEST(FileSearch, AFileGoneBeforeItIsReadIsNotRead) {
  KlTest::TempDataFolder data;
  const QString longer = data.FilePath("a.txt");
  const QString gone = data.FilePath("b.txt");
  const QString shorter = data.FilePath("c.txt");
  WriteFile(longer, QByteArray(5000, 'x') + "\r\nkey one\r\n" + QByteArray(5000, 'y') + "key");
  WriteFile(gone, "key\n");
  WriteFile(shorter, "x\nkey");
  std::vector<TFileSearchEntry> entries{{longer, {}, false}, {gone, {}, false}, {shorter, {}, false}};
  ASSERT_TRUE(QFile::remove(gone));
  TParallelFileSearch search([&] { return entries; }, "KEY", false, {}, QString(), QString());
  QStringList found;
  for (int i = 0; i < search.Count(); ++i) {
    const TFileSearchResult result = search.Take(i, nullptr);
    QStringList lines;
    for (const TFoundLine &hit : result.Hits) {
      const QString text = hit.Offset < 0 ? hit.Text
                                          : QString::fromUtf8(result.Utf8Lines.sliced(hit.Offset, hit.Length));
      lines << QString::number(hit.Line) + ':' + text.right(7);
    }
    found << (result.Read ? lines.join(',') : "-");
  }
  EXPECT_EQ(found.join(" | ").toStdString(), "1:key one,2:yyyykey | - | 1:key");
}

// Found lines of many files, some longer than the room the workers keep for
// lines, come back whole and each with its own file.
TEST(FileSearch, FoundLinesOfManyFilesKeepTheirOwnText) {
  KlTest::TempDataFolder data;
  std::vector<TFileSearchEntry> entries;
  std::vector<QStringList> expected;
  for (int n = 0; n < 60; ++n) {
    const QString path = data.FilePath(QStringLiteral("f%1.txt").arg(n, 2, 10, QChar(u'0')));
    const QByteArray filler(n % 7 == 3 ? 300000 + n : 1 + n * 37 % 500, char('a' + n % 20));
    const QByteArray first = QByteArray::number(n) + " key " + filler;
    const QByteArray second = "KEY \xC3\xA9 " + QByteArray::number(n);
    WriteFile(path, "x\n" + first + "\r\nno\n" + second);
    entries.push_back({path, {}, false});
    expected.push_back({"1:" + QString::fromUtf8(first), "3:" + QString::fromUtf8(second)});
  }
  TParallelFileSearch search([&] { return entries; }, "key", false, {}, QString(), QString());
  for (int i = 0; i < search.Count(); ++i) {
    const TFileSearchResult result = search.Take(i, nullptr);
    QStringList lines;
    for (const TFoundLine &hit : result.Hits)
      lines << QString::number(hit.Line) + ':' +
                   (hit.Offset < 0 ? hit.Text
                                   : QString::fromUtf8(result.Utf8Lines.sliced(hit.Offset, hit.Length)));
    EXPECT_EQ(lines, expected[size_t(i)]) << "file " << i;
  }
}

// A worker reads file after file into the room past the lines it has kept
// and moves each file's found lines down to follow them: files of every
// shape, read one after another in any order, give their lines whole and as
// the reader decodes them, those kept as bytes and those decoded alike.
TEST(FileSearch, FilesOfEveryShapeReadOneAfterAnotherKeepTheirLines) {
  const QByteArray longLine = "key " + QByteArray(9 << 20, 'l');
  const struct {
    const char *Name;
    QByteArray Bytes;
    QStringList Key;  // "index:line" for the keyword "key", without case
    QStringList Wide;  // the same for the fullwidth keyword "ｋｅｙ"
  } shapes[] = {
      {"line ends", "key a\r\nkey b\rx\r\nKEY c\r\n", {"0:key a", "1:key b", "3:KEY c"}, {}},
      {"every line", "key\nkEy\r\nkey\rKEY", {"0:key", "1:kEy", "2:key", "3:KEY"}, {}},
      {"mark and wide characters", "\xEF\xBB\xBFkey \xE6\x97\xA5\xE6\x9C\xAC\nno\nkey \xC3\xA9",
       {u"0:key 日本"_s, u"2:key é"_s}, {}},
      {"Shift-JIS", "key \x83\x41\x83\x43\r\nkey plain\r\nno\r\n",
       {u"0:key アイ"_s, u"1:key plain"_s}, {}},
      {"UTF-16 with a lone surrogate", QByteArray("\xFE\xFF\0k\0e\0y\0 \xD8\0\0\n\0k\0e\0y", 20),
       {u"0:key "_s + QChar(0xD800), u"1:key"_s}, {}},
      {"fullwidth letters", "\xEF\xBC\xAB\xEF\xBC\xA5\xEF\xBC\xB9 wide\nkey\n", {"1:key"},
       {u"0:ＫＥＹ wide"_s}},
      {"empty", "", {}, {}},
      {"line longer than a block", longLine + "\nkey end", {"0:" + QString::fromLatin1(longLine), "1:key end"}, {}},
  };
  KlTest::TempDataFolder data;
  std::vector<TFileSearchEntry> entries;
  std::vector<size_t> shapeOf;
  for (int copy = 0; copy < 24; ++copy)
    for (size_t shape = 0; shape < std::size(shapes); ++shape) {
      if (shape == std::size(shapes) - 1 && copy % 8 != 0)
        continue;
      entries.push_back({data.FilePath(QStringLiteral("%1-%2").arg(copy, 2, 10, QChar(u'0')).arg(shape)), {}, false, true});
      WriteFile(entries.back().Path, shapes[shape].Bytes);
      shapeOf.push_back(shape);
    }
  for (const QString &keyword : {u"key"_s, u"ｋｅｙ"_s}) {
    TParallelFileSearch search([&] { return entries; }, keyword, false, {}, QString(), QString());
    ASSERT_EQ(search.Count(), int(entries.size()));
    for (int i = 0; i < search.Count(); ++i) {
      const auto &shape = shapes[shapeOf[size_t(i)]];
      const TFileSearchResult result = search.Take(i, nullptr);
      EXPECT_TRUE(result.Read) << shape.Name;
      EXPECT_EQ(FoundHits(result), keyword == u"key" ? shape.Key : shape.Wide)
          << shape.Name << " (" << keyword.toStdString() << ')';
    }
  }
}

// A search fills again the blocks of found lines that an earlier search's
// results let go, never those still held: the lines of results kept across
// later searches of other files stay as they were found.
TEST(FileSearch, FoundLinesOfAKeptSearchOutlastLaterSearches) {
  KlTest::TempDataFolder data;
  const auto files = [&](const char *letters) {
    std::vector<TFileSearchEntry> entries;
    for (const char *letter = letters; *letter; ++letter) {
      const QString path = data.FilePath(QStringLiteral("%1.txt").arg(QChar(*letter)));
      WriteFile(path, QByteArray(3000000, *letter) + " key\nkey " + *letter);
      entries.push_back({path, {}, false});
    }
    return entries;
  };
  const auto search = [](const std::vector<TFileSearchEntry> &entries) {
    std::vector<TFileSearchResult> results;
    TParallelFileSearch search([&] { return entries; }, "key", false, {}, QString(), QString());
    for (int i = 0; i < search.Count(); ++i)
      results.push_back(search.Take(i, nullptr));
    return results;
  };
  const auto text = [](const std::vector<TFileSearchResult> &results) {
    QStringList texts;
    for (const TFileSearchResult &result : results)
      for (const TFoundLine &hit : result.Hits)
        texts << QString::fromUtf8(result.Utf8Lines.sliced(hit.Offset, hit.Length)).right(5);
    return texts.join(u'|').toStdString();
  };
  const std::vector<TFileSearchEntry> first = files("abcd");
  const std::vector<TFileSearchEntry> others = files("wxyz");
  const std::vector<TFileSearchResult> kept = search(first);
  for (int round = 0; round < 3; ++round)
    EXPECT_EQ(text(search(others)), "w key|key w|x key|key x|y key|key y|z key|key z");
  EXPECT_EQ(text(kept), "a key|key a|b key|key b|c key|key c|d key|key d");
}

// The storage files are read into outlasts a search: each later search, of
// files shorter or longer than the last one read (past the largest storage
// kept, too), finds only its own files' lines, a last line without a line
// end ending with its file.
TEST(FileSearch, SearchesOneAfterAnotherReadOnlyTheirOwnFiles) {
  KlTest::TempDataFolder data;
  const struct {
    const char *Name;
    qsizetype Filler;
  } files[] = {{"big", 5 << 20}, {"small", 10}, {"huge", 33 << 20}, {"tiny", 0}, {"big2", 6 << 20}};
  for (const auto &file : files) {
    const QString path = data.FilePath(QString::fromLatin1(file.Name));
    WriteFile(path, QByteArray(file.Filler, 'f') + "\nkey " + file.Name);
    std::vector<TFileSearchEntry> entries{{path, {}, false}};
    TParallelFileSearch search([&] { return entries; }, "key", false, {}, QString(), QString());
    ASSERT_EQ(search.Count(), 1);
    const TFileSearchResult result = search.Take(0, nullptr);
    ASSERT_EQ(result.Hits.size(), 1u) << file.Name;
    const TFoundLine &hit = result.Hits.front();
    EXPECT_EQ(QString::fromUtf8(result.Utf8Lines.sliced(hit.Offset, hit.Length)),
              "key " + QString::fromLatin1(file.Name));
  }
}

namespace {

// The lines holding the keyword as a plain line-by-line reading finds them
// in bytes of ASCII with LF line ends: "index:text" each.
QStringList ReferenceHits(const QByteArray &bytes, const QByteArray &keyword, bool matchCase) {
  QStringList hits;
  const QByteArray key = matchCase ? keyword : keyword.toLower();
  QList<QByteArray> lines = bytes.split('\n');
  if (bytes.endsWith('\n'))
    lines.removeLast();
  for (qsizetype i = 0; i < lines.size(); ++i)
    if ((matchCase ? lines[i] : lines[i].toLower()).contains(key))
      hits << QString::number(i) + u':' + QString::fromLatin1(lines[i]);
  return hits;
}

QStringList FoundHits(const TFileSearchResult &result) {
  QStringList hits;
  for (const TFoundLine &hit : result.Hits)
    hits << QString::number(hit.Line) + u':' +
                (hit.Offset < 0 ? hit.Text : QString::fromUtf8(result.Utf8Lines.sliced(hit.Offset, hit.Length)));
  return hits;
}

// Lines of a few letters, the keyword's among them in both cases, a last
// line with or without its line end.
QByteArray RandomText(std::mt19937 &random, qsizetype size) {
  static constexpr char Letters[] = "keyKEYabx  ";
  QByteArray bytes(size, Qt::Uninitialized);
  for (char &c : bytes)
    c = random() % 9 == 0 ? '\n' : Letters[random() % (sizeof Letters - 1)];
  return bytes;
}

qsizetype RandomSize(std::mt19937 &random) {
  switch (random() % 20) {
  case 0: return 0;
  case 1: return qsizetype(random() % (6 << 20));
  case 2: return (16 << 20) + qsizetype(random() % (2 << 20));
  default: return qsizetype(random() % 20000);
  }
}

}  // namespace

// Searches one after another, of files that shrink, grow, go and come
// between them, some stopped partway, find in each file exactly the lines a
// plain reading of that file finds, whatever the earlier searches read.
TEST(FileSearch, SearchesInARowFindWhatAPlainReadingFinds) {
  KlTest::TempDataFolder data;
  std::mt19937 random(95);
  std::map<QString, QByteArray> files;
  std::vector<QString> gone;
  const auto rewrite = [&](const QString &name, QByteArray bytes) {
    WriteFile(data.FilePath(name), bytes);
    files[name] = std::move(bytes);
  };
  for (int n = 0; n < 40; ++n)
    rewrite(QStringLiteral("f%1").arg(n, 2, 10, QChar(u'0')), RandomText(random, RandomSize(random)));
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (round == 5)
      rewrite(QStringLiteral("huge"), RandomText(random, (33 << 20) + 5) + "\nkey at the end");
    else if (round == 6)
      rewrite(QStringLiteral("huge"), "key\nkey short");
    std::vector<TFileSearchEntry> entries;
    std::vector<QString> names;
    for (const auto &[name, bytes] : files) {
      entries.push_back({data.FilePath(name), {}, false, true});
      names.push_back(name);
    }
    // Files gone since the last search are listed still, and not read.
    for (const QString &name : gone) {
      entries.push_back({data.FilePath(name), {}, false, true});
      names.push_back(name);
    }
    gone.clear();
    const bool matchCase = round % 2 == 1;
    const QByteArray keyword = matchCase ? "kEy" : "KEY";
    const bool stopped = round % 3 == 2;
    {
      TParallelFileSearch search([&] { return entries; }, QString::fromLatin1(keyword), matchCase, {},
                                 QString(), QString());
      const int count = search.Count();
      ASSERT_EQ(count, int(entries.size()));
      for (int i = 0; i < (stopped ? count / 3 : count); ++i) {
        const TFileSearchResult result = search.Take(i, nullptr);
        const QString &name = names[size_t(i)];
        const auto file = files.find(name);
        EXPECT_EQ(result.Read, file != files.end()) << name.toStdString();
        EXPECT_EQ(FoundHits(result),
                  file != files.end() ? ReferenceHits(file->second, keyword, matchCase) : QStringList())
            << name.toStdString();
      }
    }
    for (auto &[name, bytes] : std::map<QString, QByteArray>(files)) {
      switch (random() % 6) {
      case 0: rewrite(name, bytes.left(bytes.size() / 3)); break;
      case 1: rewrite(name, RandomText(random, RandomSize(random))); break;
      case 2: rewrite(name, bytes + RandomText(random, RandomSize(random) / 4)); break;
      case 3:
        if (name != u"huge" && random() % 3 == 0) {
          ASSERT_TRUE(QFile::remove(data.FilePath(name)));
          files.erase(name);
          gone.push_back(name);
        }
        break;
      default: break;
      }
    }
    for (int n = 0; n < 3; ++n)
      rewrite(QStringLiteral("n%1-%2").arg(round).arg(n), RandomText(random, RandomSize(random)));
  }
}

namespace {

// A piece of text and its bytes in Shift-JIS; none where it has no such bytes.
struct TTextPiece {
  QString Text;
  QByteArray ShiftJis;
};

// Keywords in every case and width, characters whose Shift-JIS bytes end in
// a keyword letter's ("ガ" ends in "K"), and characters beyond Shift-JIS.
const TTextPiece TextPieces[] = {
    {u"key"_s, "key"},     {u"KEY"_s, "KEY"},  {u"kEy"_s, "kEy"},   {u"ke"_s, "ke"},
    {u"y "_s, "y "},       {u"ab"_s, "ab"},     {u"x"_s, "x"},       {u"EY"_s, "EY"},
    {u"ガ"_s, "\x83\x4B"}, {u"ウ"_s, "\x83\x45"}, {u"ズ"_s, "\x83\x59"}, {u"日本"_s, "\x93\xFA\x96\x7B"},
    {u"ｋｅｙ"_s, "\x82\x8B\x82\x85\x82\x99"}, {u"ＫＥＹ"_s, "\x82\x6A\x82\x64\x82\x78"},
    {u"é"_s, {}},          {u"\U0001F600"_s, {}},
};

enum class TShapeCode { Utf8, Utf8Marked, ShiftJis, Utf16Little, Utf16Big };

QByteArray Utf16Bytes(const QString &text, bool big) {
  QByteArray bytes;
  for (QChar c : text) {
    const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
    bytes += big ? QByteArray{&high, 1} + low : QByteArray{&low, 1} + high;
  }
  return bytes;
}

QByteArray PieceBytes(const QString &text, const QByteArray &shiftJis, TShapeCode code) {
  switch (code) {
  case TShapeCode::ShiftJis: return shiftJis;
  case TShapeCode::Utf16Little: return Utf16Bytes(text, false);
  case TShapeCode::Utf16Big: return Utf16Bytes(text, true);
  default: return text.toUtf8();
  }
}

// About `size` bytes of lines of those pieces in one code, their line ends
// LF, CR, CR+LF or all three, the last line with or without its end.
QByteArray ShapedText(std::mt19937 &random, qsizetype size) {
  const auto code = TShapeCode(random() % 5);
  std::vector<QByteArray> pieces, ends;
  for (const TTextPiece &piece : TextPieces)
    if (code != TShapeCode::ShiftJis || !piece.ShiftJis.isEmpty())
      pieces.push_back(PieceBytes(piece.Text, piece.ShiftJis, code));
  for (const char *end : {"\n", "\r", "\r\n"})
    ends.push_back(PieceBytes(QString::fromLatin1(end), end, code));
  const int end = int(random() % 4);
  static const QByteArray marks[] = {"", "\xEF\xBB\xBF", "", "\xFF\xFE", "\xFE\xFF"};
  QByteArray bytes = marks[int(code)];
  while (bytes.size() < size)
    bytes += random() % 6 == 0 ? ends[size_t(end < 3 ? end : random() % 3)] : pieces[random() % pieces.size()];
  return bytes;
}

// The lines holding the keyword in the text the document reader reads from
// the bytes, split and compared here line by line: "index:text" each.
QStringList DecodedReferenceHits(const QByteArray &bytes, const QString &keyword, bool matchCase) {
  TFileCode code = Textfileencoding::DetectCode(bytes);
  if (code == fcNONE)
    code = fcANSI;
  bool nulFound = false;
  QString text = Textfileencoding::DecodeBytes(bytes, code, true, nulFound);
  if (text.startsWith(QChar(0xFEFF)))
    text.remove(0, 1);
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype at = 0; at < text.size(); ++at) {
    if (text[at] != u'\n' && text[at] != u'\r')
      continue;
    lines << text.mid(start, at - start);
    if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
      ++at;
    start = at + 1;
  }
  lines << text.mid(start);
  QStringList hits;
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (matchCase ? lines[i].contains(keyword) : lines[i].toUpper().contains(keyword.toUpper()))
      hits << QString::number(i) + u':' + lines[i];
  return hits;
}

// Sizes about the room a worker has left: nothing, small pages, pages that
// about fill a worker's first room for lines or a later one, a few longer.
qsizetype ShapedSize(std::mt19937 &random) {
  switch (random() % 16) {
  case 0: return 0;
  case 1: return (64 << 10) - 4 + qsizetype(random() % 8);
  case 2: return (2 << 20) - 8 + qsizetype(random() % 16);
  case 3: return qsizetype(random() % (256 << 10));
  default: return qsizetype(random() % 6000);
  }
}

}  // namespace

// Pages in Shift-JIS, UTF-8 with and without a mark and UTF-16, with every
// kind of line end, searched one after another by the workers that read each
// into the room past the lines they keep: each file's lines are those a
// plain reading of its decoded text holds, whatever was read before it.
TEST(FileSearch, PagesOfEveryCodeFindWhatAPlainReadingOfTheirTextFinds) {
  KlTest::TempDataFolder data;
  std::mt19937 random(108);
  std::vector<TFileSearchEntry> entries;
  std::vector<QByteArray> contents;
  for (int n = 0; n < 100; ++n) {
    entries.push_back({data.FilePath(QStringLiteral("p%1").arg(n, 3, 10, QChar(u'0'))), {}, false, true});
    contents.push_back(ShapedText(random, ShapedSize(random)));
    WriteFile(entries.back().Path, contents.back());
  }
  for (const auto &[keyword, matchCase] : {std::pair{u"key"_s, false}, std::pair{u"KEY"_s, true},
                                            std::pair{u"ｋｅｙ"_s, false}, std::pair{u"ガEY"_s, true}}) {
    SCOPED_TRACE(keyword.toStdString());
    TParallelFileSearch search([&] { return entries; }, keyword, matchCase, {}, QString(), QString());
    ASSERT_EQ(search.Count(), int(entries.size()));
    for (int i = 0; i < search.Count(); ++i) {
      const TFileSearchResult result = search.Take(i, nullptr);
      EXPECT_TRUE(result.Read) << i;
      EXPECT_EQ(FoundHits(result), DecodedReferenceHits(contents[size_t(i)], keyword, matchCase))
          << "file " << i << ", " << contents[size_t(i)].size() << " bytes";
    }
  }
}

// Large pages each with a hit, every one about the size of the room a
// worker makes for a page that does not fit what it has left: the lines a
// search keeps hold storage for the lines and a page being read, not a
// page's worth for every page with a hit, which the list would keep whole.
TEST(FileSearch, LinesFoundInLargePagesHoldStorageForTheLinesNotThePages) {
  KlTest::TempDataFolder data;
  constexpr qsizetype PageSize = (8 << 20) - 1;
  constexpr int Pages = 16;
  std::vector<TFileSearchEntry> entries;
  for (int n = 0; n < Pages; ++n) {
    entries.push_back({data.FilePath(QStringLiteral("log%1").arg(n, 2, 10, QChar(u'0'))), {}, false, true});
    const QByteArray line = "key " + QByteArray::number(n);
    WriteFile(entries.back().Path, QByteArray(PageSize - line.size() - 1, 'x') + '\n' + line);
  }
  std::vector<TFileSearchResult> kept;
  TParallelFileSearch search([&] { return entries; }, "key", false, {}, QString(), QString());
  for (int i = 0; i < search.Count(); ++i)
    kept.push_back(search.Take(i, nullptr));
  std::set<const char *> blocks;
  qsizetype held = 0;
  for (const TFileSearchResult &result : kept) {
    ASSERT_EQ(FoundHits(result).join(u'|'), u"1:key "_s + QString::number(&result - kept.data()));
    if (blocks.insert(result.Utf8Lines.constData()).second)
      held += result.Utf8Lines.size();
  }
  // At most two pages' worth for each of the four workers.
  EXPECT_LE(held, 8 * (PageSize + 1)) << blocks.size() << " blocks";
}

// Files rewritten, longer and shorter, while searches read them: each line
// found holds the keyword and only its own file's bytes, never bytes another
// file left in the storage it was read into.
TEST(FileSearch, FilesRewrittenWhileSearchedGiveOnlyTheirOwnBytes) {
  KlTest::TempDataFolder data;
  constexpr int Files = 8;
  const auto content = [](int n, bool longer) {
    const QByteArray line = "key " + QByteArray(40, char('a' + n)) + '\n';
    return line.repeated(longer ? 3 * (1 << 20) / 45 : 1 + n) + "key " + char('a' + n);
  };
  std::vector<TFileSearchEntry> entries;
  for (int n = 0; n < Files; ++n) {
    entries.push_back({data.FilePath(QStringLiteral("f%1").arg(n)), {}, false, true});
    WriteFile(entries.back().Path, content(n, n % 2 == 0));
  }
  std::atomic<bool> searching{true};
  std::thread writer([&] {
    for (int turn = 0; searching; ++turn)
      for (int n = 0; n < Files; ++n)
        WriteFile(entries[size_t(n)].Path, content(n, (turn + n) % 2 == 0));
  });
  for (int round = 0; round < 12; ++round) {
    TParallelFileSearch search([&] { return entries; }, "KEY", false, {}, QString(), QString());
    for (int i = 0; i < search.Count(); ++i) {
      const TFileSearchResult result = search.Take(i, nullptr);
      const QString own = u"key "_qs + QChar(u'a' + i);
      for (const QString &hit : FoundHits(result)) {
        const QString text = hit.section(u':', 1);
        // A line the writer had not finished when it was read ends early.
        ASSERT_TRUE(text.startsWith(u"key") && (text.size() == 3 || text[3] == u' ') &&
                    std::all_of(text.begin() + std::min(text.size(), qsizetype(4)), text.end(),
                                [&](QChar c) { return c == own.back(); }))
            << "file " << i << ": " << text.left(80).toStdString();
      }
    }
  }
  searching = false;
  writer.join();
}

// A search let go at any step, its listing not yet taken, its results
// partly or not at all, ends its workers and frees what it held; the search
// after it finds every file's line.
TEST(FileSearch, ASearchLetGoAtAnyStepLeavesTheNextWhole) {
  KlTest::TempDataFolder data;
  std::vector<TFileSearchEntry> entries;
  for (int n = 0; n < 200; ++n) {
    entries.push_back({data.FilePath(QStringLiteral("f%1").arg(n)), {}, false, true});
    WriteFile(entries.back().Path, QByteArray(n * 97 % 5000, 'x') + "\nkey " + QByteArray::number(n));
  }
  const auto lister = [&] { return entries; };
  for (int round = 0; round < 12; ++round) {
    {
      TParallelFileSearch search(lister, "key", false, {}, QString(), QString());
      const int step = round % 4;
      if (step > 0) {
        ASSERT_EQ(search.Count(), 200);
      }
      for (int i = 0; i < (step - 1) * 50; ++i)
        search.Take(i, nullptr);
    }
    TParallelFileSearch search(lister, "KEY", false, {}, QString(), QString());
    ASSERT_EQ(search.Count(), 200);
    for (int i = 0; i < 200; ++i)
      ASSERT_EQ(FoundHits(search.Take(i, nullptr)), QStringList{"1:key " + QString::number(i)}) << i;
  }
}

TEST(FileSearch, StopEndsTheSearchAndNothingFoundIsSaid) {
  SensorFixture f;
  const QDir folder(f.Data.FilePath("many"));
  ASSERT_TRUE(QDir().mkpath(folder.path()));
  for (int i = 0; i < 5; ++i)
    WriteFile(folder.filePath(QString("f%1.txt").arg(i)), "hit\nhit\n");
  TFileSearchForm form(nullptr, &f.Sensor);
  form.CurrentFolder = [&] { return folder.path(); };
  form.SearchWord->setEditText("hit");
  form.FormShow();
  form.SearchWord->setEditText("hit");
  form.StopRequested = true;
  form.SearchFiles();
  EXPECT_EQ(f.Rows(), "検出されませんでした。");

  TFileSearchForm empty(nullptr, &f.Sensor);
  empty.CurrentFolder = [&] { return folder.path(); };
  empty.FormShow();
  empty.SearchWord->setEditText("");
  EXPECT_FALSE(empty.Next->isEnabled());
}

// The rows show each line as the document reader decodes it (a mark at the
// start left off, a Shift-JIS line in its characters), a row opens its file
// and selects the keyword on its line, and a second search lists only its own
// hits.
TEST(FileSearch, RowsShowTheLinesAsReadAndASecondSearchReplacesTheFirst) {
  SensorFixture f;
  KlTest::MessageBoxAnswers boxes(IDOK);
  const QDir folder(f.Data.FilePath("site"));
  ASSERT_TRUE(QDir().mkpath(folder.path()));
  WriteFile(folder.filePath("a.html"),
            "\xEF\xBB\xBF<p>\xE6\xA4\x9C\xE7\xB4\xA2 needle</p>\r\nplain\r\nNEEDLE again");
  WriteFile(folder.filePath("b.txt"), "\x83\x41 needle\r\n");
  const auto search = [&](const QString &keyword) {
    TFileSearchForm form(nullptr, &f.Sensor);
    form.CurrentFolder = [&] { return folder.path(); };
    form.FormShow();
    form.SearchWord->setEditText(keyword);
    form.NextClick();
    return f.Rows();
  };
  const std::string at = " | " + folder.path().toStdString();
  EXPECT_EQ(search("needle"), "<p>検索 needle</p> | a.html | needle | 1" + at + "\n" +
                                  "NEEDLE again | a.html | needle | 3" + at + "\n" +
                                  "ア needle | b.txt | needle | 1" + at);
  QString opened;
  f.Sensor.OpenFile = [&](const QString &path) {
    opened = path;
    f.Editor.SetText("<p>検索 needle</p>\nplain\nNEEDLE again");
  };
  f.SelectRow(1);
  EXPECT_TRUE(f.Sensor.JumpToSelected());
  EXPECT_EQ(opened, folder.filePath("a.html"));
  EXPECT_EQ(f.Editor.SelectionStart(), 23);
  EXPECT_EQ(f.Editor.SelectedText(), "NEEDLE");
  EXPECT_EQ(search("plain"), "plain | a.html | plain | 2" + at);
  EXPECT_EQ(search("absent"), "検出されませんでした。");
  EXPECT_TRUE(boxes.Requests().empty());
}

// A stop keeps the rows listed before it, in order, whole runs of a file's
// hits, and the found count says how many.
TEST(FileSearch, StopKeepsTheRowsListedBeforeIt) {
  SensorFixture f;
  const QDir folder(f.Data.FilePath("many"));
  ASSERT_TRUE(QDir().mkpath(folder.path()));
  constexpr int Files = 40;
  constexpr int HitsPerFile = 200;
  QByteArray text;
  for (int line = 0; line < HitsPerFile; ++line)
    text += "hit " + QByteArray::number(line) + "\n";
  for (int i = 0; i < Files; ++i)
    WriteFile(folder.filePath(QString("f%1.txt").arg(i, 2, 10, QChar('0'))), text);
  const auto search = [&](bool stop) {
    TFileSearchForm form(nullptr, &f.Sensor);
    form.CurrentFolder = [&] { return folder.path(); };
    form.FormShow();
    form.SearchWord->setEditText("hit");
    // Clicked as soon as the search lets the window's events run.
    if (stop)
      QTimer::singleShot(0, &form, [&form] { form.Stop->click(); });
    form.NextClick();
    return std::pair{QString::fromStdString(f.Rows()), form.FoundCount->text().toInt()};
  };
  const auto [all, allCount] = search(false);
  EXPECT_EQ(allCount, Files * HitsPerFile);
  const auto [kept, count] = search(true);
  if (count == 0) {
    EXPECT_EQ(kept, "検出されませんでした。");
    return;
  }
  const QStringList rows = kept.split('\n');
  EXPECT_EQ(rows.size(), count);
  EXPECT_EQ(rows, all.split('\n').mid(0, count));
  // The rows go in runs of 64 within each file's hits.
  EXPECT_TRUE(count % HitsPerFile % 64 == 0 || count % HitsPerFile == 0) << count;
}

// A hit of an untitled page used while another page is active selects the
// keyword in its own page, its line found again after edits before it; once
// the page is closed the row says so.
TEST(SearchSensor, HitActsOnItsOwnPageOrSaysItIsStale) {
  SensorFixture f;
  TwoDocuments tabs(f.Editor, f.Sensor.Origin);
  tabs.Show("a", "one\ntwo key");
  f.Run("key");
  f.Editor.Select(0, 0);
  f.Editor.SetSelectedText("zero\n");
  tabs.Show("b", "key key key");
  f.SelectRow(0);
  EXPECT_TRUE(f.Sensor.JumpToSelected());
  EXPECT_EQ(tabs.Active, "a");
  EXPECT_EQ(f.Editor.SelectionStart(), 13);
  EXPECT_EQ(f.Editor.SelectedText(), "key");

  KlTest::MessageBoxAnswers boxes(IDOK);
  tabs.Show("b", tabs.Held.take("b"));
  tabs.Held.remove("a");
  f.Editor.Select(0, 0);
  EXPECT_FALSE(f.Sensor.JumpToSelected());
  EXPECT_EQ(tabs.Active, "b");
  EXPECT_EQ(f.Editor.SelectionLength(), 0);
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_TRUE(boxes.Requests()[0].Text.startsWith("キーワードが見つかりませんでした。"));
}
