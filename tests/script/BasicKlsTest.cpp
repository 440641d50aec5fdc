/*
 * Runs the functions of basic.kls on a sample page and compares the editor text, the clipboard and
 * the recorded dialog calls with what they should leave. The fixture loads the page and fires a
 * right mouse press, which brings the definition file into the script engine before a test body
 * starts. A test then places the caret by a piece of page text and calls a function as a script
 * statement. Caret positions are worked out from the page as loaded, so steps that changed the
 * text are often followed by an undo or a reload.
 */
#include "ScriptTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// The default definition file as shipped, run on a page with the caret in a
// tag or a rule, as the editing menu and the pick lists call its functions.
class BasicKlsTest : public ScriptTest {
 protected:
  BasicKlsTest() {
    Script->DefaultFile = KlTest::SuiteDataDir() + QStringLiteral("/../../../resources/kls/basic.kls");
    QFile file(KlTest::DataFile(KlTest::SuiteDataDir(), "page.html"));
    file.open(QIODevice::ReadOnly);
    Page = QString::fromUtf8(file.readAll());
    Memo->LoadFromString(Page);
    // The event makes the engine run the default file. The include list checked in
    // HeaderAndIncludes and the CreateMenu entry among the dialog calls both stem from it.
    TKlsScript::EventInfo info;
    info.Button = mbRight;
    Script->FireEvent(Memo, ekMouseDown, info);
  }
  // Puts the caret right behind the given text: "<p i" is four characters long, so the caret lands
  // four past the "<", inside the tag. The text must occur in Page, which is searched instead of
  // the editor's present content.
  void CaretAfter(const QString &before) {
    Memo->SetSelectionStart(int(Page.indexOf(before) + before.size()));
  }
  void Call(const QString &statement) { Script->ExecuteStatement(statement); }

  QString Page;
};

TEST_F(BasicKlsTest, HeaderAndIncludes) {
  TKlsFileData header;
  ReadKlsHeader(header, Script->DefaultFile);
  EXPECT_EQ(header.Name, "基本スクリプト");
  ASSERT_EQ(Script->IncludeFiles.size(), 1u);
  EXPECT_TRUE(Script->IncludeFiles[0].endsWith("/kls/basic.kls"));
  EXPECT_TRUE(ErrorKinds().isEmpty());
}

TEST_F(BasicKlsTest, TagFunctions) {
  const QString tag = "<p id=\"first\">";
  CaretAfter("<p i");
  Call("SelectTag()");
  EXPECT_EQ(Memo->SelectedText(), tag);

  CaretAfter("<p i");
  Call("CopyTag()");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), tag);

  CaretAfter("<p i");
  Call("CutTag()");
  EXPECT_FALSE(Memo->Text().contains(tag));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), tag);
  // One undo must bring back the whole tag, which also restores the page for the paste that
  // follows.
  Call("Kestline.Memo.Undo()");
  EXPECT_EQ(Memo->Text(), Page);

  QGuiApplication::clipboard()->setText("<p id=\"second\">");
  CaretAfter("<p i");
  Call("PasteTag()");
  EXPECT_TRUE(Memo->Text().contains("<p id=\"second\">日本語の段落</p>"));
  Memo->LoadFromString(Page);

  // The exchange swaps only the tag around the caret: "<h1>" goes in, the old tag goes to the
  // clipboard, and the end tag "</p>" stays as it was.
  QGuiApplication::clipboard()->setText("<h1>");
  CaretAfter("<p i");
  Call("ClipExchangeTag()");
  EXPECT_TRUE(Memo->Text().contains("<h1>日本語の段落</p>"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), tag);
  Memo->LoadFromString(Page);

  CaretAfter("<p i");
  Call("DeleteTag()");
  EXPECT_TRUE(Memo->Text().contains("<div class=\"本文\">\n日本語の段落</p>"));
  Memo->LoadFromString(Page);

  // Outside any tag nothing happens.
  CaretAfter("日本");
  for (const QString call : {"CutTag()", "DeleteTag()", "ReformatTag()", "NewInsertedTag()"})
    Call(call);
  EXPECT_EQ(Memo->Text(), Page);
  EXPECT_TRUE(ErrorKinds().isEmpty());
}

TEST_F(BasicKlsTest, ReformatAndReinsertFollowTheTagCase) {
  // With TagFormat 0 the rewritten tags come out in capitals, names and attributes alike, while
  // attribute values keep their case.
  Settings().WriteIniInteger("Kestline.ini", "HTML", "TagFormat", 0);
  std::vector<QString> inserted;
  Host.Html.RecordInsertion = [&](const QString &start, const QString &, int) {
    inserted.push_back(start);
  };
  CaretAfter("<a hr");
  Call("ReformatTag()");
  EXPECT_TRUE(Memo->Text().contains("<A HREF=\"index.html\" TARGET=\"_self\">リンク"));
  CaretAfter("<p i");
  Call("NewInsertedTag()");
  EXPECT_TRUE(Memo->Text().contains("<P ID=\"first\">日本語の段落"));
  EXPECT_FALSE(inserted.empty());
  EXPECT_TRUE(ErrorKinds().isEmpty());
}

TEST_F(BasicKlsTest, TagAttrInEveryArgumentForm) {
  CaretAfter("<a hr");
  Call("TagAttr(\"target\",\"_blank\")");
  EXPECT_TRUE(Memo->Text().contains("<a href=\"index.html\" target=\"_blank\">"));
  Call("TagAttr(target,_top)");
  EXPECT_TRUE(Memo->Text().contains("target=\"_top\""));

  // The host answers a dialog by its name, so %str takes "main" from ShowStrDlg and %color takes
  // the colour from ShowClrDlg.
  Host.DialogAnswers.insert("ShowStrDlg", "main");
  Call("TagAttr(target,%str)");
  EXPECT_TRUE(Memo->Text().contains("target=\"main\""));
  Host.DialogAnswers.insert("ShowClrDlg", "#ff0000");
  CaretAfter("<p i");
  Call("TagAttr(color, %color)");
  EXPECT_TRUE(Memo->Text().contains("<p id=\"first\" color=\"#ff0000\">"));
  EXPECT_EQ(Host.DialogCalls,
            QStringList({"CreateMenu(Kestline.Memo,basic.kls,EDITOR)",
                         "ShowStrDlg(Kestline.Memo,属性の値を入力してください。,target,)",
                         "ShowClrDlg(#000000)"}));

  // A cancelled dialog changes nothing.
  Host.DialogAnswers.insert("ShowStrDlg", "");
  // Taken after the earlier edits, so the comparison covers the cancelled call alone.
  const QString before = Memo->Text();
  Call("TagAttr(target,%str)");
  EXPECT_EQ(Memo->Text(), before);
  EXPECT_TRUE(ErrorKinds().isEmpty());
}

TEST_F(BasicKlsTest, CssAttrInARuleAndInAStyleAttribute) {
  CaretAfter("p { col");
  Call("CssAttr(\"background-color\",\"#FF0000\")");
  EXPECT_TRUE(Memo->Text().contains("background-color"));
  EXPECT_TRUE(Memo->Text().contains("#FF0000"));
  CaretAfter("<p i");
  // This tag has no style attribute yet, so the call has to create one.
  Call("CssAttr(color, red)");
  EXPECT_TRUE(Memo->Text().contains("style=\"color:"));
  EXPECT_TRUE(ErrorKinds().isEmpty());
}

}  // namespace
