// Key assist, quick info, the picture-size and comment commands, and path
// rows.
#include "AssistTestSupport.h"

#include "assist/KeyAssist.h"
#include "assist/QuickInfo.h"
#include "../common/TestSupport.h"
#include "platform/NativePath.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(KeyAssist, PrefixCaseNarrowingAndKeys) {
  TAssistFixture f;
  Settings().WriteIniInteger("Kestline.ini", "KEYASSIST", "UseKeyAssist", 1);
  QFile words(f.Data.FilePath("assist.dat"));
  ASSERT_TRUE(words.open(QIODevice::WriteOnly));
  words.write("backgroundColor\nBACKGROUNDCOLOR\nbackground\n\nborder\n");
  words.close();
  TKeyAssist assist(&f.Form, f.Editor, f.Data.Path());
  EXPECT_EQ(assist.Words, (QStringList{"background", "backgroundColor", "border"}));
  f.SetText("x BAC|");
  assist.KeyUp('C', Qt::NoModifier);
  ASSERT_TRUE(assist.PopupVisible());
  EXPECT_EQ(assist.WordList->count(), 2);
  f.SetText("x BACKGROUND|");
  assist.KeyUp('D', Qt::NoModifier);
  ASSERT_EQ(assist.WordList->count(), 1);  // the word equal to the prefix goes
  QChar enter(13);
  assist.KeyPress(enter);
  EXPECT_TRUE(enter.isNull());
  EXPECT_EQ(f.TextWithCaret(), "x backgroundColor|");
  // Tab closes and is swallowed; Esc leaves the popup open.
  f.SetText("x bor|");
  assist.KeyUp('R', Qt::NoModifier);
  int key = Qt::Key_Escape;
  assist.KeyDown(key, Qt::NoModifier);
  EXPECT_TRUE(assist.PopupVisible());
  key = Qt::Key_Tab;
  assist.KeyDown(key, Qt::NoModifier);
  EXPECT_EQ(key, 0);
  EXPECT_FALSE(assist.PopupVisible());
  // A blank among the three characters: nothing begins with it.
  f.SetText("x b |");
  assist.KeyUp('B', Qt::NoModifier);
  EXPECT_FALSE(assist.PopupVisible());
}

TEST(KeyAssist, OffByDefaultAndFileNotRead) {
  TAssistFixture f;
  QFile words(f.Data.FilePath("assist.dat"));
  ASSERT_TRUE(words.open(QIODevice::WriteOnly));
  words.write("background\n");
  words.close();
  TKeyAssist assist(&f.Form, f.Editor, f.Data.Path());
  EXPECT_TRUE(assist.Words.isEmpty());
  f.SetText("bac|");
  assist.KeyUp('C', Qt::NoModifier);
  EXPECT_FALSE(assist.PopupVisible());
}

struct TQuickFixture : TAssistFixture {
  QString Document = Data.FilePath("page.html");
  TQuickFixture() {
    Host.ActiveFileName = [this] { return Document; };
    Host.StyleLoupeAction = [](int, const QString &) {};
    Host.GetPictureSize = [](const QString &path, int &width, int &height) {
      const QImage image(path);
      width = image.isNull() ? -1 : image.width();
      height = image.isNull() ? -1 : image.height();
      return !image.isNull();
    };
    Host.LoadPicture = [](const QString &path, QImage &image) { return image.load(path); };
    QImage(120, 60, QImage::Format_RGB32).save(Data.FilePath("Logo.png"));
    QImage(10, 10, QImage::Format_RGB32).save(Data.FilePath("photo.PNG"));
    QFile broken(Data.FilePath("broken.png"));
    broken.open(QIODevice::WriteOnly);
    broken.write("not a picture");
    QFile script(Data.FilePath("top"));
    script.open(QIODevice::WriteOnly);
    QFile page(Data.FilePath("other.html"));
    page.open(QIODevice::WriteOnly);
    QFile document(Document);
    document.open(QIODevice::WriteOnly);
  }
};

TEST(QuickInfo, Classification) {
  struct TCase {
    const char *Text;
    int Kind;  // -1: the panel stays hidden
    const char *Label;
    // The colour a colour's swatch holds, its opacity included (not checked
    // when invalid).
    QColor Swatch = QColor();
  };
  const TCase cases[] = {
      {"<body bgcolor=\"#ff0|000\">", 0, "#ff0000"},
      {"<font color=\"rgb(1,2,|3)\">", 0, "rgb(1,2,3)"},
      {"<font color=\"notac|olor\">", -1, ""},
      {"<img src=\"Lo|go.png\">", 3, "120 x 60"},
      {"<img src=\"photo.P|NG\">", 3, "10 x 10"},
      {"<img src=\"bro|ken.png\">", -1, ""},
      {"<img src=\"mis|sing.png\">", -1, ""},
      {"<img src=\"http://x/a|.png\">", -1, ""},
      {"<a href=\"#t|op\">", -1, ""},
      {"<script src=\"t|op\">", 4, ""},
      {"<link href=\"t|op\">", 4, ""},
      {"<a href=\"other.h|tml\">", 4, ""},
      {"<p class=\"no|te\">", 1, ""},
      {"a{background-image:url('Lo|go.png');}", 3, "120 x 60"},
      {"a{color:red|}", -1, ""},
      {"a{color:r|ed;}", 0, "red"},
      // A blank inside the value or after the colon changes nothing.
      {"<p class=\"note wi|de\">", 1, ""},
      {"<p id=\"x\" class=\"a b|\">", 1, ""},
      {"a{color: cri|mson;}", 0, "crimson"},
      // An attribute on the tag's next line.
      {"<div\n  class=\"note wi|de\">", 1, ""},
      {"<div\n\tid=\"ma|in\"\n  class=\"x\">", 2, ""},
      {"<font\r\ncolor=\"#00|f\">", 0, "#00f", QColor(0, 0, 255)},
      {"<link\n\thref=\"t|op\">", 4, ""},
      // Hex colours that carry an opacity.
      {"<p color=\"#ff00|0080\">", 0, "#ff000080", QColor(255, 0, 0, 0x80)},
      {"<p color=\"#f0|08\">", 0, "#f008", QColor(255, 0, 0, 0x88)},
      {"a{color:#00ff0|0ff;}", 0, "#00ff00ff", QColor(0, 255, 0)},
      {"a{background-color:#0000f|f00;}", 0, "#0000ff00", QColor(0, 0, 255, 0)},
      // Every notation the colour reader reads, in any case.
      {"a{color:hsl(120, 100%, 5|0%);}", 0, "hsl(120, 100%, 50%)", QColor(0, 255, 0)},
      {"<font color=\"hsla(0.5turn 100% 50% / .|5)\">", 0, "hsla(0.5turn 100% 50% / .5)",
       QColor(0, 255, 255, 128)},
      {"a{color:RGBA(0,0,255,|0);}", 0, "RGBA(0,0,255,0)", QColor(0, 0, 255, 0)},
      // The flag and a comment after the value are no part of the colour.
      {"a{color: Re|d ! IMPORTANT;}", 0, "Red", QColor(255, 0, 0)},
      {"a{color:#00f /* x|y */;}", 0, "#00f", QColor(0, 0, 255)},
  };
  for (const TCase &c : cases) {
    TQuickFixture f;
    TSmartEdit &edit = f.Make();
    TQuickInfo info(&f.Form, f.Editor, edit);
    f.SetText(QString::fromUtf8(c.Text));
    info.UpdateAtCaret();
    EXPECT_EQ(info.IsVisible(), c.Kind >= 0) << c.Text;
    if (c.Kind >= 0) {
      EXPECT_EQ(info.ValueKind, c.Kind) << c.Text;
      if (*c.Label) {
        EXPECT_EQ(info.InfoLabel->text(), QString::fromUtf8(c.Label)) << c.Text;
      }
      // A colour the notation names is never drawn black.
      if (c.Kind == 0 && QColor::isValidColorName(QString::fromUtf8(c.Label))) {
        EXPECT_NE(info.Swatch->palette().color(QPalette::Window), QColor(Qt::black)) << c.Text;
      }
      if (c.Swatch.isValid()) {
        EXPECT_EQ(info.Swatch->palette().color(QPalette::Window), c.Swatch) << c.Text;
        // What is drawn: the colour over the white of the checked ground,
        // never black.
        const QColor corner = info.Swatch->grab().toImage().pixelColor(0, 0);
        const double a = c.Swatch.alphaF();
        EXPECT_NEAR(corner.red(), c.Swatch.red() * a + 255 * (1 - a), 2) << c.Text;
        EXPECT_NEAR(corner.green(), c.Swatch.green() * a + 255 * (1 - a), 2) << c.Text;
        EXPECT_NEAR(corner.blue(), c.Swatch.blue() * a + 255 * (1 - a), 2) << c.Text;
      }
    }
  }
}

// A click on a colour's label hands the colour tool the value alone: what the
// tool writes keeps the flag and the comment after it.
TEST(QuickInfo, ColourLabelSelectsTheValueAlone) {
  const std::pair<const char *, const char *> cases[] = {
      {"a{color: #f0|0 !important;}", "#f00"},
      {"a{color:hsl(0 100% 5|0%) /* x */ ! IMPORTANT ;}", "hsl(0 100% 50%)"},
  };
  for (const auto &[text, selected] : cases) {
    TQuickFixture f;
    QString chosen;
    f.Host.GetColorCode = [&] { chosen = f.Editor->SelectedText(); };
    TSmartEdit &edit = f.Make();
    TQuickInfo info(&f.Form, f.Editor, edit);
    f.SetText(QString::fromUtf8(text));
    info.UpdateAtCaret();
    ASSERT_TRUE(info.IsVisible()) << text;
    info.InfoLabelClick();
    EXPECT_EQ(chosen, QString::fromUtf8(selected)) << text;
  }
}

TEST(QuickInfo, TimerSettingsAndUrlRewrite) {
  TQuickFixture f;
  Settings().WriteIniInteger("Kestline.ini", "CODEHINT", "CloseTimerInterval", 0);
  TSmartEdit &edit = f.Make();
  TQuickInfo info(&f.Form, f.Editor, edit);
  f.SetText("<body bgcolor=\"#ff0|000\">");
  info.UpdateAtCaret();
  EXPECT_TRUE(info.IsVisible());
  EXPECT_FALSE(info.CloseTimer->isActive());  // interval 0: only other triggers close it
  info.UseActiveCodeHint = false;
  info.UpdateAtCaret();
  EXPECT_FALSE(info.IsVisible());
  info.UseActiveCodeHint = true;
  f.Host.PathDialog = [](int kind, const QString &title, const QString &value) {
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(title, "background-image");
    EXPECT_EQ(value, "Logo.png");
    return QString("new.png");
  };
  f.SetText("a{background-image:url('Lo|go.png');}");
  info.UpdateAtCaret();
  ASSERT_EQ(info.ValueKind, 3);
  info.ActionImageClick(0);
  EXPECT_TRUE(f.Editor->Text().contains("url('new.png')")) << f.Editor->Text().toStdString();
}

TEST(SmartEditCommands, PictureSizeKeepsThePathsCase) {
  TQuickFixture f;
  TSmartEdit &edit = f.Make();
  f.SetText("<IMG SRC=\"Logo.png\"| alt=\"\">");
  EXPECT_TRUE(edit.UpdateImageSize());
  const QString once = f.Editor->Text();
  EXPECT_TRUE(once.contains("120") && once.contains("60")) << once.toStdString();
  f.Editor->SetSelectionStart(5);
  EXPECT_TRUE(edit.UpdateImageSize());
  EXPECT_EQ(f.Editor->Text(), once);
  f.SetText("<img src=\"missing.png\"|>");
  EXPECT_FALSE(edit.UpdateImageSize());
  f.SetText("<p |>");
  EXPECT_FALSE(edit.UpdateImageSize());
}

// A picture read by its name's very bytes, as the program's own loader reads it.
bool ReadPicture(const QString &path, QImage &image) {
  QFile file;
  return NativePath::Open(file, path, QIODevice::ReadOnly) && image.load(&file, nullptr);
}

// Its size, -1 by -1 when it cannot be read.
bool ReadPictureSize(const QString &path, int &width, int &height) {
  QImage image;
  const bool read = ReadPicture(path, image);
  width = read ? image.width() : -1;
  height = read ? image.height() : -1;
  return read;
}

// A page in a folder named in Shift_JIS bytes, linking a picture whose name
// holds a byte that is no UTF-8 by the escape a browser reads back as it:
// quick info shows the pictures and the link, the size command writes the size.
TEST(QuickInfo, PicturesAndLinksInAFolderNamedInOtherBytes) {
  TQuickFixture f;
  const KlTest::TShiftJisFolder site(f.Data.Path());
  KlTest::WriteFile(site.Path() + NativePath::FromNative("/raw\xff.png"),
                    KlTest::PictureBytes(120, 60));
  KlTest::WriteFile(site.Path() + "/plain.png", KlTest::PictureBytes(10, 10));
  KlTest::WriteFile(site.Path() + NativePath::FromNative("/raw\xff.html"), "<p>x</p>");
  KlTest::WriteFile(site.Path() + "/a&b.png", KlTest::PictureBytes(40, 30));
  KlTest::WriteFile(site.Path() + "/c&d.html", "<p>x</p>");
  f.Document = site.Path() + "/page.html";
  KlTest::WriteFile(f.Document, "");
  f.Host.LoadPicture = ReadPicture;
  f.Host.GetPictureSize = ReadPictureSize;
  TSmartEdit &edit = f.Make();
  TQuickInfo info(&f.Form, f.Editor, edit);
  const struct {
    const char *Text;
    int Kind;
    const char *Label;
  } cases[] = {
      {"<img src=\"raw%FF.p|ng\">", 3, "120 x 60"},
      {"<img src=\"pla|in.png\">", 3, "10 x 10"},
      {"a{background-image:url('raw%ff.p|ng');}", 3, "120 x 60"},
      {"<a href=\"raw%FF.h|tml\">", 4, ""},
      // "&amp;" in an attribute stands for "&".
      {"<img src=\"a&amp;b.p|ng\">", 3, "40 x 30"},
      {"<a href=\"c&#38;d.h|tml#top\">", 4, ""},
  };
  for (const auto &c : cases) {
    f.SetText(QString::fromUtf8(c.Text));
    info.UpdateAtCaret();
    ASSERT_TRUE(info.IsVisible()) << c.Text;
    EXPECT_EQ(info.ValueKind, c.Kind) << c.Text;
    if (*c.Label) {
      EXPECT_EQ(info.InfoLabel->text(), QString::fromUtf8(c.Label)) << c.Text;
    }
  }
  f.SetText("<img src=\"raw%FF.png\"|>");
  EXPECT_TRUE(edit.UpdateImageSize());
  const QString sized = f.Editor->Text();
  EXPECT_TRUE(sized.contains("120") && sized.contains("60")) << sized.toStdString();
  f.SetText("<img src=\"a&amp;b.png\"|>");
  EXPECT_TRUE(edit.UpdateImageSize());
  EXPECT_TRUE(f.Editor->Text().contains("width=\"40\"")) << f.Editor->Text().toStdString();
}

// An attribute's value is read with its character references, a style
// sheet's url() as written: each finds the one picture a browser loads, and
// none where the browser finds none.
TEST(QuickInfo, CharacterReferencesCountInAttributesOnly) {
  TQuickFixture f;
  KlTest::WriteFile(f.Data.Path() + "/a&b.png", KlTest::PictureBytes(40, 30));
  KlTest::WriteFile(f.Data.Path() + "/a&amp;b.png", KlTest::PictureBytes(20, 10));
  KlTest::WriteFile(f.Data.Path() + "/p&copy.png", KlTest::PictureBytes(8, 6));
  f.Document = f.Data.Path() + "/page.html";
  KlTest::WriteFile(f.Document, "");
  f.Host.GetPictureSize = ReadPictureSize;
  TSmartEdit &edit = f.Make();
  TQuickInfo info(&f.Form, f.Editor, edit);
  const struct {
    const char *Text;
    const char *Label;  // "" where no picture shows
  } cases[] = {
      {"<img src=\"a&amp;b.p|ng\">", "40 x 30"},
      {"<img src=\"p&copy.p|ng\">", ""},  // p©.png
      {"a{background-image:url('p&copy.p|ng');}", "8 x 6"},
      {"a{background-image:url('a&#38b.p|ng');}", ""},  // "#38b.png" is the fragment there
      // "/a&b.png" is at the top of the disk, as "/a&b.png" written as is.
      {"<img src=\"&#47;a&amp;b.p|ng\">", ""},
  };
  for (const auto &c : cases) {
    f.SetText(QString::fromUtf8(c.Text));
    info.UpdateAtCaret();
    if (!*c.Label) {
      EXPECT_FALSE(info.IsVisible()) << c.Text << " shows " << info.InfoLabel->text().toStdString();
      continue;
    }
    ASSERT_TRUE(info.IsVisible()) << c.Text;
    EXPECT_EQ(info.InfoLabel->text(), QString::fromUtf8(c.Label)) << c.Text;
  }
}

// A picture reached by the bytes of its name, as a file opened by its path.
QImage PictureAt(const QString &path) {
  QFile file;
  if (!NativePath::Open(file, path, QIODevice::ReadOnly))
    return QImage();
  QImageReader reader(&file);
  return reader.read();
}

// Files named in bytes that are no UTF-8, linked as the program writes such
// links (each byte as its "%XX" escape), from a page named in such bytes
// too: the quick info shows the picture and offers the page, and the
// picture-size command finds the picture.
TEST(QuickInfo, LinksToFilesNamedInAnyBytesAreFound) {
  TQuickFixture f;
  f.Document = f.Data.FilePath(NativePath::FromNative("\x83\x79\x81\x5b\x83\x57.html"));
  KlTest::WriteFile(f.Document, "<p>");
  QByteArray png;
  QBuffer buffer(&png);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  ASSERT_TRUE(QImage(30, 20, QImage::Format_RGB32).save(&buffer, "PNG"));
  KlTest::WriteFile(f.Data.FilePath(NativePath::FromNative("\x89\xe6\x91\x9c.png")), png);
  KlTest::WriteFile(f.Data.FilePath(NativePath::FromNative("raw\xff.html")), "<p>");
  f.Host.GetPictureSize = [](const QString &path, int &width, int &height) {
    const QImage image = PictureAt(path);
    width = image.width();
    height = image.height();
    return !image.isNull();
  };
  f.Host.LoadPicture = [](const QString &path, QImage &image) {
    image = PictureAt(path);
    return !image.isNull();
  };
  TSmartEdit &edit = f.Make();
  TQuickInfo info(&f.Form, f.Editor, edit);
  f.SetText("<img src=\"%89%E6%91%9C.p|ng\">");
  info.UpdateAtCaret();
  ASSERT_TRUE(info.IsVisible());
  EXPECT_EQ(info.ValueKind, 3);
  EXPECT_EQ(info.InfoLabel->text(), QStringLiteral("30 x 20"));
  f.SetText("<a href=\"raw%FF.h|tml\">");
  info.UpdateAtCaret();
  EXPECT_TRUE(info.IsVisible());
  EXPECT_EQ(info.ValueKind, 4);
  f.SetText("<img src=\"%89%E6%91%9C.png\"|>");
  EXPECT_TRUE(edit.UpdateImageSize());
  EXPECT_TRUE(f.Editor->Text().contains(QStringLiteral("width=\"30\""))) << f.Editor->Text().toStdString();
}

TEST(SmartEditCommands, CommentToggle) {
  struct TCase {
    const char *Before;
    const char *After;
  };
  const TCase cases[] = {
      {"/* a| */", "a"},
      {"/*ab|c*/", "abc"},
      {"<!-- x| -->", "x"},
      {"<!-- /* i|n */ -->", "<!-- in -->"},
      {"plain| text", "plain text"},
  };
  for (const TCase &c : cases) {
    TAssistFixture f;
    TSmartEdit &edit = f.Make();
    f.SetText(QString::fromUtf8(c.Before));
    edit.ToggleComment();
    EXPECT_EQ(f.Editor->Text(), QString::fromUtf8(c.After)) << c.Before;
  }
  TAssistFixture f;
  bool commented = false;
  f.Host.CommentSelection = [&] { commented = true; };
  TSmartEdit &edit = f.Make();
  f.SetText("|/* a */");
  f.Editor->SetSelectionLength(7);
  edit.ToggleComment();
  EXPECT_TRUE(commented);
}

// An editor whose pictures and links are completed with paths.
TSmartEdit &MakePathEdit(TAssistFixture &f) {
  f.WriteFile("sedit_html.dat", "[IMG]\nsrc,(%list_images)\n\n[A]\nhref,(%list_files)\n");
  return f.Make();
}

// The rows offered with the caret at "|" of the text.
QStringList PathRowsAt(TAssistFixture &f, TSmartEdit &edit, const char *text) {
  f.SetText(text);
  edit.ShowHtmlCandidates(true);
  edit.RefreshCandidates();
  QStringList texts;
  for (const TInputCandidate &row : edit.ShownCandidates)
    texts.append(row.Text.isEmpty() ? row.Caption : row.Text);
  return texts;
}

// A site from an old archive, its folder and picture named in Shift_JIS
// bytes: the folder is listed, and a name is offered as the escapes a
// browser reads back as its bytes.
TEST(SmartEditPaths, PathRowsInAFolderNamedInOtherBytes) {
  TAssistFixture f;
  const QString site = f.Data.FilePath(NativePath::FromNative("\x83y\x81[\x83W"));
  ASSERT_TRUE(NativePath::MakeFolder(site));
  QBuffer png;
  ASSERT_TRUE(png.open(QIODevice::WriteOnly));
  ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(&png, "PNG"));
  KlTest::WriteFile(site + NativePath::FromNative("/\x89\xe6.png"), png.data());
  const QString document = site + NativePath::FromNative("/\x83y.html");
  KlTest::WriteFile(document, "<p id=\"end\"></p>");
  f.Host.ActiveFileName = [&] { return document; };
  TSmartEdit &edit = MakePathEdit(f);
  EXPECT_EQ(PathRowsAt(f, edit, "<img src=\"|\">"), (QStringList{"画像を開く", "%89%E6.png"}));
  EXPECT_EQ(PathRowsAt(f, edit, "<a href=\"#|\">"), (QStringList{"ファイルを開く", "#end"}));
  // Links written as escapes of such names, as the program writes them: the
  // anchors of the page they name, the files of the folder they name.
  const QStringList anchors = PathRowsAt(f, edit, "<a href=\"%83y.html#|\">");
  EXPECT_TRUE(anchors.filter(QStringLiteral("end")).size() == 1) << anchors.join(u',').toStdString();
  ASSERT_TRUE(NativePath::MakeFolder(site + NativePath::FromNative("/sub\xff")));
  KlTest::WriteFile(site + NativePath::FromNative("/sub\xff/\x89\xe6.png"), png.data());
  const QStringList pictures = PathRowsAt(f, edit, "<img src=\"sub%FF/|\">");
  EXPECT_TRUE(pictures.filter(QStringLiteral("%89%E6.png")).size() == 1) << pictures.join(u',').toStdString();
  const QStringList typed = PathRowsAt(f, edit, "<img src=\"sub%FF/%8|\">");
  EXPECT_TRUE(typed.filter(QStringLiteral("%89%E6.png")).size() == 1) << typed.join(u',').toStdString();
  NativePath::RemoveAll(site);  // the temporary folder's own removal reads names as UTF-8
}

// A "%" that is part of a file's name beside names in other bytes: a name
// is offered as a link a browser reads back as that very name (a "%" that
// would read as an escape is itself escaped), and such links, with an anchor
// or through "../" and a folder in other bytes, lead back to the file.
TEST(SmartEditPaths, PathRowsForNamesHoldingAPercent) {
  TAssistFixture f;
  const QString site = f.Data.FilePath(QStringLiteral("site"));
  const QString sub = site + NativePath::FromNative("/sub\xff");
  ASSERT_TRUE(NativePath::MakeFolder(site));
  ASSERT_TRUE(NativePath::MakeFolder(sub));
  QBuffer png;
  ASSERT_TRUE(png.open(QIODevice::WriteOnly));
  ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(&png, "PNG"));
  KlTest::WriteFile(site + QStringLiteral("/a%25b.png"), png.data());
  KlTest::WriteFile(site + QStringLiteral("/100%.html"), "<p id=\"top\"></p>");
  KlTest::WriteFile(sub + NativePath::FromNative("/\x89\xe6.png"), png.data());
  QString document = site + QStringLiteral("/page.html");
  KlTest::WriteFile(document, "<p>");
  f.Host.ActiveFileName = [&] { return document; };
  TSmartEdit &edit = MakePathEdit(f);
  EXPECT_EQ(PathRowsAt(f, edit, "<img src=\"a|\">"), (QStringList{"画像を開く", "a%2525b.png"}));
  EXPECT_EQ(PathRowsAt(f, edit, "<a href=\"1|\">"), (QStringList{"ファイルを開く", "100%.html"}));
  struct TCase {
    const char *Text;
    const char *Offered;
  };
  const TCase cases[] = {
      {"<a href=\"100%.html#|\">", "100%.html#top"},
      {"<img src=\"sub%FF/|\">", "%89%E6.png"},
  };
  for (const TCase &c : cases) {
    const QStringList rows = PathRowsAt(f, edit, c.Text);
    EXPECT_EQ(rows.filter(QString::fromUtf8(c.Offered)).size(), 1) << c.Text << ": " << rows.join(u',').toStdString();
  }
  document = sub + QStringLiteral("/page.html");
  KlTest::WriteFile(document, "<p>");
  const QStringList up = PathRowsAt(f, edit, "<img src=\"../|\">");
  EXPECT_EQ(up.filter(QStringLiteral("../a%2525b.png")).size(), 1) << up.join(u',').toStdString();
  NativePath::RemoveAll(site);  // the temporary folder's own removal reads names as UTF-8
}

// Quick info on links to names holding a "%", written as a browser reads
// them, with an anchor, a query or a "../" through a folder in other bytes.
TEST(QuickInfo, LinksToNamesHoldingAPercentAreFound) {
  TQuickFixture f;
  const QString sub = f.Data.FilePath(NativePath::FromNative("sub\xff"));
  ASSERT_TRUE(NativePath::MakeFolder(sub));
  QImage(30, 20, QImage::Format_RGB32).save(f.Data.FilePath(QStringLiteral("a%25b.png")));
  KlTest::WriteFile(f.Data.FilePath(QStringLiteral("100%.html")), "<p>");
  f.Document = sub + QStringLiteral("/page.html");
  KlTest::WriteFile(f.Document, "<p>");
  TSmartEdit &edit = f.Make();
  TQuickInfo info(&f.Form, f.Editor, edit);
  struct TCase {
    const char *Text;
    int Kind;
  };
  const TCase cases[] = {
      {"<img src=\"../a%2525b.p|ng\">", 3},
      {"<a href=\"../100%.h|tml\">", 4},
      {"<a href=\"../100%25.h|tml#top\">", 4},
      {"<a href=\"../sub%FF/page.h|tml?q=1\">", 4},
  };
  for (const TCase &c : cases) {
    f.SetText(c.Text);
    info.UpdateAtCaret();
    EXPECT_TRUE(info.IsVisible()) << c.Text;
    EXPECT_EQ(info.ValueKind, c.Kind) << c.Text;
  }
  NativePath::RemoveAll(sub);
}

TEST(SmartEditPaths, PathRowsOnATree) {
  TAssistFixture f;
  QDir(f.Data.Path()).mkpath("site/img");
  QImage(4, 4, QImage::Format_RGB32).save(f.Data.FilePath("site/img/a.png"));
  QFile page(f.Data.FilePath("site/page.html"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<a name=\"top\"></a><p id=\"end\"></p>");
  page.close();
  QString document = f.Data.FilePath("site/page.html");
  f.Host.ActiveFileName = [&] { return document; };
  f.Host.CurrentFolder = [&] { return f.Data.FilePath("site"); };
  TSmartEdit &edit = MakePathEdit(f);
  EXPECT_EQ(PathRowsAt(f, edit, "<img src=\"img/|\">"), (QStringList{"画像を開く", "img/a.png"}));
  EXPECT_EQ(PathRowsAt(f, edit, "<img src=\"nothere/|\">"), (QStringList{"画像を開く", "パスが存在しません"}));
  EXPECT_EQ(PathRowsAt(f, edit, "<a href=\"#|\">"), (QStringList{"ファイルを開く", "#top", "#end"}));
  // "&amp;" in an attribute names a file or folder with "&", which the rows
  // write as "%26"; a raw "&" typed narrows them alike.
  QDir(f.Data.Path()).mkpath("site/s&t");
  QImage(4, 4, QImage::Format_RGB32).save(f.Data.FilePath("site/s&t/b.png"));
  KlTest::WriteFile(f.Data.FilePath("site/c&d.html"), "<a name=\"top\"></a>");
  EXPECT_EQ(PathRowsAt(f, edit, "<img src=\"s&amp;t/|\">"), (QStringList{"画像を開く", "s%26t/b.png"}));
  EXPECT_EQ(PathRowsAt(f, edit, "<img src=\"s&|\">"), (QStringList{"画像を開く", "s%26t"}));
  EXPECT_EQ(PathRowsAt(f, edit, "<a href=\"c&amp;d.html#|\">"), (QStringList{"ファイルを開く", "c%26d.html#top"}));
  document.clear();  // untitled: relative to the file selector's folder
  const QStringList untitled = PathRowsAt(f, edit, "<img src=\"./|\">");
  EXPECT_TRUE(untitled.contains("img") || untitled.contains("./img")) << untitled.join(',').toStdString();
}

// A paint device that keeps the texts drawn on it, in order.
class TDrawnTexts : public QPaintDevice {
 public:
  QStringList Texts;
  QPaintEngine *paintEngine() const override { return &FEngine; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return 600;
      case PdmHeight: return 30;
      case PdmDepth: return 32;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
      default: return 0;
    }
  }

 private:
  class TEngine : public QPaintEngine {
   public:
    explicit TEngine(QStringList &texts) : QPaintEngine(AllFeatures), FTexts(texts) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &, const QTextItem &item) override { FTexts << item.text(); }
    Type type() const override { return User; }

   private:
    QStringList &FTexts;
  };
  mutable TEngine FEngine{Texts};
};

// What a shown row reads: the part typed (drawn grey) and the rest.
QString DrawnRow(TSmartEdit &edit, int index) {
  TDrawnTexts device;
  QPainter painter(&device);
  edit.ListDrawItem(painter, index, QRect(0, 0, 600, 30), false);
  painter.end();
  return device.Texts.join(QString());
}

// A path row reads as the link it writes, also where what was typed is
// written otherwise ("&amp;" typed is offered as "%26").
TEST(SmartEditPaths, PathRowsReadAsTheLinksTheyWrite) {
  TAssistFixture f;
  QDir(f.Data.Path()).mkpath("site/img");
  QDir(f.Data.Path()).mkpath("site/s&t");
  QImage(4, 4, QImage::Format_RGB32).save(f.Data.FilePath("site/img/a.png"));
  QImage(4, 4, QImage::Format_RGB32).save(f.Data.FilePath("site/s&t/b.png"));
  const QString document = f.Data.FilePath("site/page.html");
  KlTest::WriteFile(document, "<p>");
  f.Host.ActiveFileName = [&] { return document; };
  TSmartEdit &edit = MakePathEdit(f);
  struct TCase {
    const char *Text;
    const char *Row;
  };
  const TCase cases[] = {
      {"<img src=\"img/|\">", "img/a.png"},
      {"<img src=\"img/a|\">", "img/a.png"},
      {"<img src=\"s&amp;t/|\">", "s%26t/b.png"},
      {"<img src=\"s&amp;t/b|\">", "s%26t/b.png"},
      {"<img src=\"s&#38;t/|\">", "s%26t/b.png"},
      {"<img src=\"s&|\">", "s%26t"},
  };
  for (const TCase &c : cases) {
    const QStringList rows = PathRowsAt(f, edit, c.Text);
    const qsizetype at = rows.indexOf(QString::fromUtf8(c.Row));
    ASSERT_GE(at, 0) << c.Text << ": " << rows.join(u',').toStdString();
    EXPECT_EQ(DrawnRow(edit, int(at)), QString::fromUtf8(c.Row)) << c.Text;
  }
}

// In a style sheet "&amp;" is no reference, but a typed "&" narrows the
// rows, written with "%26", as it does in an attribute.
TEST(SmartEditPaths, StyleSheetPathsTypedWithAnAmpersand) {
  TAssistFixture f;
  f.WriteFile("sedit_css.dat", "h\nbackground-image\t2\t%list_images\t\t\t\t0\t\t\t\n");
  QDir(f.Data.Path()).mkpath("site/s&t");
  QImage(4, 4, QImage::Format_RGB32).save(f.Data.FilePath("site/s&t/b.png"));
  const QString document = f.Data.FilePath("site/page.html");
  KlTest::WriteFile(document, "<p>");
  f.Host.ActiveFileName = [&] { return document; };
  TSmartEdit &edit = f.Make();
  const auto rowsAt = [&](const char *text) {
    f.SetText(text);
    // A style attribute's list is opened from the tag, a style sheet's from the rule.
    if (QString::fromUtf8(text).startsWith(u"<p "))
      edit.ShowHtmlCandidates(true);
    else
      edit.ShowCssCandidates(true);
    edit.RefreshCandidates();
    QStringList texts;
    for (const TInputCandidate &row : edit.ShownCandidates)
      texts.append(row.Text.isEmpty() ? row.Caption : row.Text);
    return texts;
  };
  EXPECT_EQ(rowsAt("<style>p{background-image:url(s&t/|)}</style>"), (QStringList{"画像を開く", "s%26t/b.png"}));
  EXPECT_EQ(rowsAt("<style>p{background-image:url('s&|')}</style>"), (QStringList{"画像を開く", "s%26t"}));
  EXPECT_EQ(rowsAt("<style>p{background-image:url(s&amp/|)}</style>"), (QStringList{"画像を開く", "パスが存在しません"}));
  // A style attribute is an attribute: its references are read first, and
  // the ";" of one ends no declaration.
  EXPECT_EQ(rowsAt("<p style=\"background-image:url(s%26t/|)\">"), (QStringList{"画像を開く", "s%26t/b.png"}));
  EXPECT_EQ(rowsAt("<p style=\"background-image:url(s&amp;t/|)\">"), (QStringList{"画像を開く", "s%26t/b.png"}));
  EXPECT_EQ(rowsAt("<p style=\"color:red;background-image:url(s&#38;t/|);x:y\">"),
            (QStringList{"画像を開く", "s%26t/b.png"}));
  // "&#59;" stands for ";" and ends a declaration; "&zzqx;" is no reference,
  // so its ";" ends one as well.
  EXPECT_EQ(rowsAt("<p style=\"color:red&#59;background-image:url(s&amp;t/|)\">"), (QStringList{"画像を開く", "s%26t/b.png"}));
  EXPECT_EQ(rowsAt("<p style=\"a:b&zzqx;background-image:url(s&amp;t/|)\">"), (QStringList{"画像を開く", "s%26t/b.png"}));
  EXPECT_EQ(rowsAt("<p style=\"background-image:url(s&#x26;t/|)\">"), (QStringList{"画像を開く", "s%26t/b.png"}));
  EXPECT_EQ(rowsAt("<p style=\"background-image:url(s&amp;|)\">"), (QStringList{"画像を開く", "s%26t"}));
}

}  // namespace

namespace {

// Family names were once cut after their first ".".
TEST(SmartEditCandidates, FontRowsOfferWholeFamilyNames) {
  TAssistFixture f;
  f.Host.ListFonts = [] { return QStringList{"Noto Sans 2.0", "Serif"}; };
  TSmartEdit &edit = f.Make();
  edit.AddFontCandidates(2, 0, "font-family", QString());
  ASSERT_EQ(edit.Candidates.size(), 2u);
  EXPECT_EQ(edit.Candidates[0].Text, "Noto Sans 2.0");
}

// Near the window's bottom the room below the caret was zero or negative.
TEST(SmartEditDraw, PopupKeepsARowAndOpensAboveWithoutRoomBelow) {
  TAssistFixture f;
  f.WriteFile("sedit_html.dat", "[A]\nhref,()\n");
  TSmartEdit &edit = f.Make();
  f.Form.show();
  QStringList lines;
  for (int i = 0; i < 200; ++i)
    lines.append("line");
  f.SetText(lines.join('\n') + "\n<|");
  f.Editor->ScrollToCaret();
  QApplication::processEvents();
  ASSERT_TRUE(edit.ShowHtmlCandidates(true));
  const QRect panel = edit.PopupPanel->geometry();
  EXPECT_GE(panel.height(), edit.ListMeasureItem());
  EXPECT_LE(panel.bottom(), f.Form.height());
  EXPECT_GE(panel.top(), 0);
}

}  // namespace
