#include "../common/TestSupport.h"
#include "ListRows.h"
#include "TwoDocuments.h"
#include "checks/LinkSensor.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

void WriteFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A small site: the checked page, another page with an anchor, a picture.
struct LinkFixture {
  LinkFixture() : Sensor(&Editor, &List, &Html) {
    Site = Data.FilePath("site");
    QDir().mkpath(Site + "/sub");
    Page = Site + "/page.html";
    WriteFile(Page, "<p id=\"top\">saved</p>\n");
    WriteFile(Site + "/other.html", "<a name=\"sec\">x</a>\n");
    WriteFile(Site + "/pic.png", "png");
    Sensor.ActiveFileName = [this] { return Page; };
  }
  // Status and result text of each row, "status:value:result".
  QStringList Check(const QString &text) {
    Editor.SetText(text);
    Sensor.Run();
    QStringList rows;
    for (const TLinkItemInfo &item : Sensor.Items)
      rows << QString("%1:%2:%3").arg(item.Status).arg(item.Value, item.ResultText);
    return rows;
  }

  KlTest::TempDataFolder Data;
  THtmlMethod Html;
  TNotePad Editor;
  QTreeWidget List;
  TLinkSensor Sensor;
  QString Site;
  QString Page;
};

}  // namespace

TEST(LinkSensor, ClassifiesEachValue) {
  LinkFixture f;
  struct Case {
    const char *Text;
    const char *Rows;
  } cases[] = {
      {"<a href=\"#\">", "1:#:正常(Anchor)"},
      {"<a href=\"pic.png#\">", "5:pic.png#:正常(#)"},
      {"<a href=\"other.html?x=1#top\">", "0:other.html?x=1#top:正常"},
      {"<a href=\"#Top\">", "3:#Top:アンカーが存在しません"},
      {"<a href=\"#top\">", "1:#top:正常(Anchor)"},
      {"<a href=\"other.html#sec\">", "1:other.html#sec:正常(Anchor)"},
      {"<a href=\"other.html#nope\">", "3:other.html#nope:アンカーが存在しません"},
      {"<a href=\"gone.html#sec\">", "2:gone.html#sec:ファイルが存在しません"},
      {"<a href=\"\">", "4::空指定"},
      {"<a href=\"HTTP://X.JP/\">", "2:HTTP://X.JP/:ファイルが存在しません"},
      {"<a href=\"https://x.jp/\">", "7:https://x.jp/:URL"},
      {"<a href=\"mailto:a@b\">", "8:mailto:a@b:e-mail"},
      {"<a href=\"tel:123\">", "13:tel:123:電話番号"},
      {"<a href=\"JavaScript:go(1)\">", "9:JavaScript:go(1):JavaScript"},
      {"<a href=\"/abs.html\">", "11:/abs.html:絶対パス"},
      {"<a href=\"about:blank\">", "10:about:blank:検査スキップ"},
      {"<img src=\"data:image/png;base64,iVBORw0KGgo=\">",
       "10:data:image/png;base64,iVBORw0KGgo=:検査スキップ"},
      {"<a href=\"DATA:text/plain,a#b\">", "10:DATA:text/plain,a#b:検査スキップ"},
      {"<a href=\"sub\">", "0:sub:正常"},
      {"<a\thref=\"pic.png\">", "-1:検出されませんでした。:"},
      {"<a href = \"pic.png\">", "-1:検出されませんでした。:"},
      {"<a href=x.html><a href=\"pic.png\">", "2:x.html:ファイルが存在しません/0:pic.png:正常"},
      {"<img src='pic.png'> <a href=\"pic.png\">", "0:pic.png:正常/0:pic.png:正常"},
  };
  for (const Case &c : cases) {
    QString expected = QString::fromUtf8(c.Rows);
    expected.replace("-1:", "12:");
    EXPECT_EQ(f.Check(QString::fromUtf8(c.Text)).join("/"), expected) << c.Text;
  }
}

// A link to a FIFO, a socket or a device leads to nothing a browser loads.
TEST(LinkSensor, ALinkToAFifoASocketOrADeviceFindsNoFile) {
  LinkFixture f;
  ASSERT_EQ(::mkfifo(QFile::encodeName(f.Site + "/pipe.html").constData(), 0600), 0);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray socketPath = QFile::encodeName(f.Site + "/sock.html");
  ASSERT_LT(size_t(socketPath.size()), sizeof(address.sun_path));
  std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
  ASSERT_TRUE(QFile::link("/dev/null", f.Site + "/null.html"));
  EXPECT_EQ(f.Check("<a href=\"pipe.html\"><a href=\"sock.html\"><a href=\"null.html\"><a href=\"sub\">").join("/"),
            "2:pipe.html:ファイルが存在しません/2:sock.html:ファイルが存在しません/2:null.html:ファイルが存在しません/"
            "0:sub:正常");
  ::close(listener);
}

// Files named in bytes that are no UTF-8, or with blanks, are linked by
// their escapes, as a browser reads them; escapes that would name another
// file find nothing.
TEST(LinkSensor, LinksByEscapesFindFilesNamedInAnyBytes) {
  LinkFixture f;
  WriteFile(f.Site + "/my pic.png", "png");
  const QString sheet = f.Site + u'/' + NativePath::FromNative("a\xff.css");
  const QString page = f.Site + u'/' + NativePath::FromNative("\x83y.html");
  for (const QString &path : {sheet, page}) {
    QFile file;
    ASSERT_TRUE(NativePath::Open(file, path, QIODevice::WriteOnly));
    file.write("<a name=\"sec\">x</a>\n");
  }
  const struct {
    const char *Text;
    const char *Rows;
  } cases[] = {
      {"<a href=\"a%FF.css\">", "0:a%FF.css:正常"},
      {"<a href=\"%83y.html#sec\">", "1:%83y.html#sec:正常(Anchor)"},
      {"<a href=\"%83y.html#nope\">", "3:%83y.html#nope:アンカーが存在しません"},
      {"<a href=\"a%FF.css%00.png\">", "2:a%FF.css%00.png:ファイルが存在しません"},
      {"<img src=\"my%20pic.png\">", "0:my%20pic.png:正常"},
      {"<img src=\"./my%20pic.png?v=2\">", "0:./my%20pic.png?v=2:正常"},
      {"<img src=\"my%2520pic.png\">", "2:my%2520pic.png:ファイルが存在しません"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(f.Check(QString::fromUtf8(c.Text)).join("/"), QString::fromUtf8(c.Rows)) << c.Text;
  // The desktop gets such a file by its bytes, which only an address carries.
  for (const char *link : {"%83y.html", "%83y.html#sec"}) {
    f.Check(QString("<a href=\"%1\">").arg(QString::fromLatin1(link)));
    ASSERT_EQ(f.Sensor.Items.size(), 1u) << link;
    EXPECT_EQ(TLinkSensor::TargetValue(f.Sensor.Items[0]),
              "file://" + f.Site + "/" + QString::fromLatin1(link)) << link;
  }
  NativePath::RemoveAll(sheet);  // the temporary folder's own removal reads names as UTF-8
  NativePath::RemoveAll(page);
}

// An attribute's value names the file a browser reads it as, its character
// references read: the names written are not looked for.
TEST(LinkSensor, ReadsTheCharacterReferencesOfAValue) {
  LinkFixture f;
  WriteFile(f.Site + "/a&b.png", "png");
  WriteFile(f.Site + QString::fromUtf8("/x©.png"), "png");
  WriteFile(f.Site + "/y&copy.png", "png");
  const struct {
    const char *Text;
    const char *Rows;
  } cases[] = {
      {"<img src=\"a&amp;b.png\">", "0:a&amp;b.png:正常"},
      {"<img src=\"a&#38;b.png\">", "0:a&#38;b.png:正常"},
      {"<img src=\"x&copy.png\">", "0:x&copy.png:正常"},
      {"<img src=\"y&copy.png\">", "2:y&copy.png:ファイルが存在しません"},
      {"<a href=\"other.html#&#115;ec\">", "1:other.html#&#115;ec:正常(Anchor)"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(f.Check(QString::fromUtf8(c.Text)).join("/"), QString::fromUtf8(c.Rows)) << c.Text;
}

TEST(LinkSensor, CssUrlsWhenSwitchedOn) {
  LinkFixture f;
  f.Sensor.CssBackGroundImage = true;
  EXPECT_EQ(f.Check("p{background-image: url(\"pic.png\");} x {background-image:url(/a.png)}")
                .join("/"),
            "0:pic.png:正常/11:/a.png:絶対パス");
  // Blanks inside the parentheses belong to the notation, not to the name.
  EXPECT_EQ(f.Check("p{background-image: url( pic.png );} q {background-image: url(  'pic.png' )}").join("/"),
            "0:pic.png:正常/0:pic.png:正常");
  EXPECT_EQ(f.Check("background-image: url(pic.png);").join("/"), "12:検出されませんでした。:");
  EXPECT_EQ(f.Check(" Background-Image: url(pic.png);").join("/"), "12:検出されませんでした。:");
}

TEST(LinkSensor, UnsavedDocumentsAreNotScanned) {
  LinkFixture f;
  f.Sensor.ActiveFileName = [] { return QString(); };
  EXPECT_EQ(f.Check("<a href=\"x\">").join("/"), "12:ファイルを保存して下さい:");
  EXPECT_EQ(ListRows(f.List), "ファイルを保存して下さい");
}

TEST(LinkSensor, LocatesTheOccurrenceOfItsRow) {
  LinkFixture f;
  f.Check("x\n<a href=\"a.png\"> <a href=\"a.png\"> <a href=\"a.png\">");
  ASSERT_EQ(f.Sensor.Items.size(), 3u);
  SelectListRow(f.List, 2);
  EXPECT_TRUE(f.Sensor.SelectItemInEditor());
  EXPECT_EQ(f.Editor.SelectionStart(), 2 + 43);
  EXPECT_EQ(f.Editor.SelectedText(), "a.png");

  KlTest::MessageBoxAnswers boxes(IDOK);
  f.Editor.SetText("x\nchanged");
  EXPECT_FALSE(f.Sensor.SelectItemInEditor());
  EXPECT_EQ(boxes.Requests().size(), 1u);
}

TEST(LinkSensor, RepairsJavaScriptWholeKeepingItsSchemeAndWritesWithoutRecheck) {
  LinkFixture f;
  Settings().WriteIniInteger("Kestline.ini", "LINKSENSOR", "AutoRecheckAfter", 0);
  f.Check("<a href=\"JavaScript:old(1)\">");
  EXPECT_EQ(ListRows(f.List), "JavaScript: | JavaScript | HREF | 1 | 未検査");
  TLinkValueDialog asked = lvFilePath;
  QString offered;
  f.Sensor.AskValue = [&](TLinkValueDialog dialog, const QString &title, const QString &value,
                          const QString &) {
    asked = dialog;
    offered = value;
    EXPECT_EQ(title, "関数の修正 -JavaScript:old(1)");
    // The function dialog answers without the scheme.
    return QString("fresh()");
  };
  SelectListRow(f.List, 0);
  f.Sensor.ListDoubleClick(true);
  EXPECT_EQ(asked, lvJavaScriptFunction);
  EXPECT_EQ(offered, "JavaScript:old(1)");
  EXPECT_EQ(f.Editor.Text(), "<a href=\"JavaScript:fresh()\">");
  // Without the re-check the old row stays.
  EXPECT_EQ(f.Sensor.Items[0].Value, "JavaScript:old(1)");
}

TEST(LinkSensor, ChoosesTheDialogByStatusAndExtension) {
  LinkFixture f;
  f.Check("<img src=\"gone.PNG\"> <a href=\"gone.html\"> <a href=\"https://x.jp\"> "
          "<a href=\"/abs\">");
  std::vector<TLinkValueDialog> asked;
  f.Sensor.AskValue = [&](TLinkValueDialog dialog, const QString &, const QString &,
                          const QString &) {
    asked.push_back(dialog);
    return QString();
  };
  QString text;
  for (int row = 0; row < 4; ++row) {
    SelectListRow(f.List, row);
    EXPECT_FALSE(f.Sensor.EditSelectedValue(text));
  }
  // Attributes come in scan order: HREF values before SRC values.
  EXPECT_EQ(asked, (std::vector<TLinkValueDialog>{lvFilePath, lvText, lvPicturePath}));
}

TEST(LinkSensor, ReplacesEverywhereThroughTheReplaceDialog) {
  LinkFixture f;
  f.Check("<a href=\"javascript:a()\"> <a href=\"javascript:a()\">");
  f.Sensor.AskValue = [](TLinkValueDialog, const QString &, const QString &, const QString &) {
    return QString("b()");
  };
  QString from, to;
  f.Sensor.ShowReplaceDialog = [&](const QString &a, const QString &b) {
    from = a;
    to = b;
  };
  SelectListRow(f.List, 1);
  QString text;
  EXPECT_TRUE(f.Sensor.ModifyAll(text));
  EXPECT_EQ(from, "javascript:a()");
  EXPECT_EQ(to, "javascript:b()");
}

// A page in a folder named in Shift_JIS bytes: its rows show the paths
// they found readably.
TEST(LinkSensor, RowsShowPathsInAFolderNamedInOtherBytesReadably) {
  LinkFixture f;
  const KlTest::TShiftJisFolder site(f.Site);
  f.Page = site.Path() + "/page.html";
  KlTest::WriteFile(f.Page, "x");
  KlTest::WriteFile(site.Path() + NativePath::FromNative("/raw\xff.html"), "x");
  EXPECT_EQ(f.Check("<a href=\"raw%FF.html\">"), QStringList{"0:raw%FF.html:正常"});
  ASSERT_EQ(f.List.topLevelItemCount(), 1);
  const QString shown = f.List.topLevelItem(0)->text(4);
  EXPECT_FALSE(NativePath::HasRawBytes(shown));
  EXPECT_EQ(shown, NativePath::ShownInLine(f.Sensor.Items[0].ProcessedValue));
  EXPECT_TRUE(NativePath::HasRawBytes(f.Sensor.Items[0].ProcessedValue));
}

TEST(LinkSensor, CaseCheckComparesWithTheListedNames) {
  KlTest::TempDataFolder data;
  WriteFile(data.FilePath("Name.html"), "x");
  EXPECT_TRUE(TLinkSensor::IsExactCase(data.FilePath("Name.html")));
  EXPECT_TRUE(TLinkSensor::IsExactCase(data.FilePath("missing.html#top")));
  // Names that are no UTF-8 are listed and compared by their bytes.
  const QString folder = data.FilePath(NativePath::FromNative("\x83y\x81[\x83W"));
  const QString raw = folder + NativePath::FromNative("/raw\xff.html");
  ASSERT_TRUE(NativePath::MakeFolder(folder));
  KlTest::WriteFile(raw, "x");
  EXPECT_TRUE(TLinkSensor::IsExactCase(raw));
  NativePath::RemoveAll(folder);  // the temporary folder's own removal reads names as UTF-8
}

// Each row stands for its own value, whatever else on its line reads the
// same: an earlier value holding it, or the same value in an attribute
// scanned before it.
TEST(LinkSensor, LocatesItsOwnValueAmongOthersThatHoldIt) {
  struct Case {
    const char *Text;
    int Row;
    int Start;
  } cases[] = {
      {"<a href=\"sub/\">x</a> <a href=\"sub\">y</a>", 1, 30},
      {"<img src=\"a.png\"> <a href=\"a.png\">", 0, 27},
      {"<img src=\"a.png\"> <a href=\"a.png\">", 1, 10},
      {"\t<a href=\"a.png\">\t<a href=\"a.png\">", 1, 27},
  };
  for (const Case &c : cases) {
    LinkFixture f;
    f.Check(c.Text);
    SelectListRow(f.List, c.Row);
    EXPECT_TRUE(f.Sensor.SelectItemInEditor()) << c.Text;
    EXPECT_EQ(f.Editor.SelectionStart(), c.Start) << c.Text;
    EXPECT_EQ(f.Editor.SelectedText(), f.Sensor.Items[size_t(c.Row)].Value) << c.Text;
  }
}

// A value lengthened or shortened at either end since the run is another
// link: its row says it is stale instead of selecting the part still alike.
TEST(LinkSensor, RowOfAValueChangedAtItsEndsIsStale) {
  const char *edited[] = {
      "<a href=\"subdir\">x</a>",
      "<a href=\"../sub\">x</a>",
      "<a href=\"su\">x</a>",
  };
  for (const char *text : edited) {
    LinkFixture f;
    f.Check("<a href=\"sub\">x</a>");
    ASSERT_EQ(f.Sensor.Items[0].Value, "sub");
    f.Editor.SetText(QString::fromUtf8(text));
    f.Editor.Select(0, 0);
    KlTest::MessageBoxAnswers boxes(IDOK);
    SelectListRow(f.List, 0);
    EXPECT_FALSE(f.Sensor.SelectItemInEditor()) << text;
    EXPECT_EQ(f.Editor.SelectionLength(), 0) << text;
    EXPECT_EQ(boxes.Requests().size(), 1u) << text;
  }
}

TEST(LinkSensor, RepairRewritesItsRowsValueAloneWhereTheLineHoldsItTwice) {
  LinkFixture f;
  Settings().WriteIniInteger("Kestline.ini", "LINKSENSOR", "AutoRecheckAfter", 0);
  f.Check("<a href=\"sub/\">x</a> <a href=\"sub\">y</a>");
  ASSERT_EQ(f.Sensor.Items[1].Value, "sub");
  f.Sensor.AskValue = [](TLinkValueDialog, const QString &, const QString &, const QString &) {
    return QString("sub/index.html");
  };
  SelectListRow(f.List, 1);
  f.Sensor.ListDoubleClick(true);
  EXPECT_EQ(f.Editor.Text(), "<a href=\"sub/\">x</a> <a href=\"sub/index.html\">y</a>");
}

// A row of one page used while another is active acts on its own page,
// found again after edits elsewhere; once its page is closed, or its value
// was changed, it says so and leaves the active page as it was.
TEST(LinkSensor, RowActsOnItsOwnPageOrSaysItIsStale) {
  LinkFixture f;
  TwoDocuments tabs(f.Editor, f.Sensor.Origin);
  tabs.Show("a", "<a href=\"pic.png\">");
  f.Sensor.Run();
  f.Editor.Select(0, 0);
  f.Editor.SetSelectedText("new\n");
  tabs.Show("b", "the following text");
  SelectListRow(f.List, 0);
  EXPECT_TRUE(f.Sensor.SelectItemInEditor());
  EXPECT_EQ(tabs.Active, "a");
  EXPECT_EQ(f.Editor.SelectionStart(), 13);
  EXPECT_EQ(f.Editor.SelectedText(), "pic.png");

  KlTest::MessageBoxAnswers boxes(IDOK);
  f.Editor.Select(13, 3);
  f.Editor.SetSelectedText("img");
  f.Editor.Select(0, 0);
  EXPECT_FALSE(f.Sensor.SelectItemInEditor());
  EXPECT_EQ(f.Editor.SelectionLength(), 0);
  tabs.Show("b", tabs.Held.take("b"));
  tabs.Held.remove("a");
  EXPECT_FALSE(f.Sensor.SelectItemInEditor());
  EXPECT_EQ(tabs.Active, "b");
  EXPECT_EQ(f.Editor.SelectionLength(), 0);
  EXPECT_EQ(boxes.Requests().size(), 2u);
}

namespace {

// A path or file address written relative to the site ("SITE" in an
// address stands for the site's folder).
QString InSite(const LinkFixture &f, const char *written) {
  const QString target = QString::fromUtf8(written);
  return target.startsWith(QStringLiteral("file://")) ? QString(target).replace(QStringLiteral("SITE"), f.Site)
                                         : f.Site + u'/' + target;
}

}  // namespace

// A row found by its escapes opens the file that was found, not one named
// with the escapes as written, and its folder is the one found, also for a
// file that is missing from it.
TEST(LinkSensor, RowsFoundByEscapesOpenTheFileFound) {
  LinkFixture f;
  WriteFile(f.Site + "/my pic.png", "png");
  WriteFile(f.Site + "/my page.html", "<a name=\"sec\">x</a>\n");
  QDir().mkpath(f.Site + "/my dir");
  WriteFile(f.Site + "/my dir/pic.png", "png");
  const struct {
    const char *Link;
    const char *File;
    const char *Target;
    const char *Folder;
  } cases[] = {
      {"my%20pic.png", "my pic.png", "my pic.png", ""},
      {"my%20page.html#sec", "my page.html", "file://SITE/my%20page.html#sec", ""},
      {"my%20page.html#", "my page.html", "my page.html", ""},
      {"my%20dir/pic.png", "my dir/pic.png", "my dir/pic.png", "/my dir"},
      {"my%20dir/gone.png", "my%20dir/gone.png", "my%20dir/gone.png", "/my dir"},
      {"gone%20dir/pic.png", "gone%20dir/pic.png", "gone%20dir/pic.png", "/gone%20dir"},
  };
  for (const auto &c : cases) {
    f.Check(QString("<a href=\"%1\">").arg(QString::fromUtf8(c.Link)));
    ASSERT_EQ(f.Sensor.Items.size(), 1u) << c.Link;
    const TLinkItemInfo &row = f.Sensor.Items[0];
    EXPECT_EQ(TLinkSensor::LinkedFile(row), f.Site + "/" + QString::fromUtf8(c.File)) << c.Link;
    EXPECT_EQ(TLinkSensor::TargetValue(row), InSite(f, c.Target)) << c.Link;
    EXPECT_EQ(TLinkSensor::LinkedFolder(row), f.Site + QString::fromUtf8(c.Folder)) << c.Link;
  }
}

// The list menu's open entries by row: a file opens in a tab (a picture file
// in the picture browser instead, whatever the case of its extension), an
// address goes to the browser by its written value, a missing file still has
// its folder; anchor rows open their file.
TEST(LinkSensor, OpenEntriesFollowTheRowsStatus) {
  LinkFixture f;
  WriteFile(f.Site + "/shot.PNG", "png");
  QDir().mkpath(f.Site + "/folder.png");
  struct TCase {
    const char *Link;
    const char *Entries;  // O open, E browser and program, P picture browser, F folder
    const char *Target;   // what the browser gets, "" the row's file
    const char *File;     // what a tab opens, relative to the site
  } cases[] = {
      {"other.html", "OE-F", "", "other.html"},
      {"other.html#sec", "OE-F", "file://SITE/other.html#sec", "other.html"},
      {"pic.png", "-EPF", "", "pic.png"},
      {"shot.PNG", "-EPF", "", "shot.PNG"},
      {"pic.png#", "-EPF", "", "pic.png"},
      {"gone.html", "---F", "", "gone.html"},
      {"https://x.jp/a.png", "-E--", "https://x.jp/a.png", nullptr},
      {"mailto:a@b", "-E--", "mailto:a@b", nullptr},
      {"", "----", nullptr, nullptr},
      {"javascript:go()", "----", nullptr, nullptr},
      {"other.html#nope", "----", nullptr, nullptr},
      {"/abs.html", "----", nullptr, nullptr},
      {"tel:123", "----", nullptr, nullptr},
      {"data:image/png;base64,iVBORw0KGgo=", "----", nullptr, nullptr},
      {"pic.png?x=1", "-EPF", "", "pic.png"},
      {"sub/", "OE-F", "", "sub/"},
      // A folder named like a picture is no picture to show.
      {"folder.png", "-E-F", "", "folder.png"},
  };
  for (const TCase &c : cases) {
    f.Check(QString("<a href=\"%1\">").arg(QString::fromUtf8(c.Link)));
    ASSERT_EQ(f.Sensor.Items.size(), 1u) << c.Link;
    const TLinkItemInfo &row = f.Sensor.Items[0];
    const TLinkOpenEntries open = TLinkSensor::OpenEntries(row, f.Sensor.PictureFileMask);
    const QString entries = QString(open.Open ? "O" : "-") + (open.Execute ? "E" : "-") +
                            (open.Picture ? "P" : "-") + (open.Folder ? "F" : "-");
    EXPECT_EQ(entries, QString::fromUtf8(c.Entries)) << c.Link;
    if (c.File) {
      EXPECT_EQ(TLinkSensor::LinkedFile(row), f.Site + "/" + c.File) << c.Link;
      EXPECT_EQ(TLinkSensor::TargetValue(row), *c.Target ? InSite(f, c.Target) : TLinkSensor::LinkedFile(row)) << c.Link;
    } else if (c.Target) {
      EXPECT_EQ(TLinkSensor::TargetValue(row), QString::fromUtf8(c.Target)) << c.Link;
    }
  }
  TLinkItemInfo message;
  message.Status = 0;
  message.RowClass = 2;
  EXPECT_FALSE(TLinkSensor::OpenEntries(message, f.Sensor.PictureFileMask).Folder);
}

