// Pages and the files they link named in bytes that are no UTF-8 (old
// archives in Shift_JIS, a stray \xff) show in the preview as from their
// own file addresses, and a name that only looks the same reaches nothing.
#include "LocalBrowserFixture.h"

#include "documents/Textfileencoding.h"
#include "platform/NativePath.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QByteArray ShiftJis(const QString &text) {
  QByteArray bytes;
  EXPECT_TRUE(Textfileencoding::EncodeText(text, fcANSI, bytes));
  return bytes;
}

class PreviewFileNamesTest : public LocalBrowserTest {
 protected:
  // Writes a file whose name is the bytes given, in the site folder.
  QString WriteNamed(const QByteArray &name, const QByteArray &bytes) {
    QDir().mkpath(Path("site"));
    const QString path = Path("site") + u'/' + NativePath::FromNative(name);
    QFile file;
    EXPECT_TRUE(NativePath::Open(file, path, QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
  }
  static QByteArray Link(const QByteArray &name) { return name.toPercentEncoding(); }
};

TEST_F(PreviewFileNamesTest, APageItsSheetPictureAndFrameNamedInAnyBytesShow) {
  QByteArray picture;
  QBuffer buffer(&picture);
  buffer.open(QIODevice::WriteOnly);
  QImage(3, 2, QImage::Format_RGB32).save(&buffer, "PNG");
  const QByteArray sheet = "a\xff.css";
  const QByteArray imported = "d\xff.css";
  const QByteArray image = ShiftJis(QStringLiteral("画像.png"));
  const QByteArray frame = ShiftJis(QStringLiteral("フレーム.html"));
  WriteNamed(sheet, "@import '" + Link(imported) + "'; #t { color: rgb(1, 2, 3); }");
  WriteNamed(imported, "#t { font-style: italic; }");
  WriteNamed(image, picture);
  // Said until heard: the page's listener may come after the frame's load.
  WriteNamed(frame, "<html><body><script>setInterval(() => parent.postMessage('framed', '*'), 100)</script></body></html>");
  // What the bytes turn into once read as UTF-8: another file, never theirs.
  WriteNamed("b\xef\xbf\xbd.css", "#t { background-color: rgb(4, 5, 6); }");
  WriteNamed("b.css", "#t { text-decoration-line: underline; }");
  const QString page = WriteNamed(
      ShiftJis(QStringLiteral("ページ.html")),
      "<html><head><meta charset='utf-8'><link rel='stylesheet' href='" + Link(sheet) +
          "'><link rel='stylesheet' href='" + Link("b\xff.css") + "'></head><body><p id='t'>text</p><img id='i' src='" +
          Link(image) + "'><iframe src='" + Link(frame) +
          "'></iframe><script>addEventListener('message', e => { window.told = e.data; });</script></body></html>");
  ASSERT_TRUE(Show(page));
  EXPECT_EQ(Eval(QStringLiteral("document.getElementById('t').textContent")).toString(), QStringLiteral("text"));
  ASSERT_TRUE(WaitFor(QStringLiteral("window.told === 'framed'")));
  ASSERT_TRUE(WaitFor(QStringLiteral("document.getElementById('i').complete && "
                                     "getComputedStyle(document.getElementById('t')).fontStyle === 'italic'")));
  EXPECT_EQ(Eval(QStringLiteral("document.getElementById('i').naturalWidth")).toInt(), 3);
  const QVariantList style = Eval(QStringLiteral("(function () { const s = getComputedStyle(document.getElementById('t'));"
                                                 " return [s.color, s.backgroundColor, s.textDecorationLine]; })()"))
                                 .toList();
  ASSERT_EQ(style.size(), 3);
  EXPECT_EQ(style[0].toString(), QStringLiteral("rgb(1, 2, 3)"));
  EXPECT_EQ(style[1].toString(), QStringLiteral("rgba(0, 0, 0, 0)"));
  EXPECT_EQ(style[2].toString(), QStringLiteral("none"));
}

}  // namespace
