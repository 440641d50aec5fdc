// The style-sheet builder and the style apply dialog.
#include "common/TestSupport.h"
#include "css/colors/ColorServices.h"
#include "css/colors/FavoriteColor.h"
#include "css/style/BuildStyleSheetForm.h"
#include "css/style/StyleApplyForm.h"
#include "markup/HtmlMethod.h"
#include "platform/IniSettings.h"
#include "tags/commands/TagEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One control to fill in. An empty Unit leaves the unit combo at its initial choice, which is how
// "0" typed into FontSize comes out as 0px.
struct TEntry {
  const char *Control;
  const char *Text;
  const char *Unit = "";
};

class StyleDialogsTest : public ::testing::Test {
 protected:
  // Both service objects outlive a test, while the callbacks put into them refer to locals of the
  // test body. The fixture is destroyed after those locals, so clearing here keeps a later test
  // from calling into them.
  ~StyleDialogsTest() override {
    ColorServices() = TColorServices();
    TagEnvironment().ActiveFileName = nullptr;
    TagEnvironment().HtmlMethod = nullptr;
  }
  // Fills the controls as a user would: choices by their text, fields by
  // typing, units by their text.
  static QString Build(const std::vector<TEntry> &entries, bool display = false,
                       bool hidden = false) {
    // A fresh form for each call, so that no value of one case is left over for the next.
    TBuildStyleSheetForm form(nullptr);
    form.show();
    for (const TEntry &entry : entries) {
      const QString name = QString::fromUtf8(entry.Control);
      // Combo has to give null for a name that is no combo box, since that sends the entry to
      // Edit, whose result is used at once. Each Control must therefore name one of the two kinds.
      if (QComboBox *combo = form.Combo(name)) {
        // An editable combo takes free text; on the other kind setCurrentText changes nothing
        // unless an item has exactly that text.
        if (combo->isEditable())
          combo->setEditText(QString::fromUtf8(entry.Text));
        else
          combo->setCurrentText(QString::fromUtf8(entry.Text));
      } else {
        form.Edit(name)->setText(QString::fromUtf8(entry.Text));
      }
      // The unit combo carries the field's name with a T added: FontSize has FontSizeT.
      if (*entry.Unit)
        form.Combo(name + u'T')->setCurrentText(QString::fromUtf8(entry.Unit));
    }
    form.Display->setChecked(display);
    form.Visibillity->setChecked(hidden);
    // click() runs the connected slots before it returns, so DlgResult can be read straight away.
    form.Button1->click();
    return form.DlgResult;
  }
  KlTest::TempDataFolder Data;
};

}  // namespace

TEST_F(StyleDialogsTest, BuilderDeclarations) {
  struct Case {
    std::vector<TEntry> Entries;
    bool Display, Hidden;
    const char *Expected;
  };
  // A unit is added to a plain number only: "12" with pt gives 12pt, "large" stays bare, and "00"
  // is kept without em although "0" gets px. Declarations follow an order of their own, not that
  // of the entries: TextDecoration is entered first, yet font-family precedes it. The choice 未指定
  // writes no declaration.
  const std::vector<Case> cases = {
      {{}, false, false, ""},
      {{{"FontSize", "12", "pt"}}, false, false, "font-size:12pt;"},
      {{{"FontSize", "large", "pt"}}, false, false, "font-size:large;"},
      {{{"FontSize", "0"}}, false, false, "font-size:0px;"},
      {{{"FontSize", "00", "em"}}, false, false, "font-size:00;"},
      {{{"FontSize", "1.5em"}}, false, false, "font-size:1.5em;"},
      {{{"BackgroundPositionY", "top"}}, false, false, "background-position:top;"},
      {{{"BackgroundPositionX", "10", "px"}, {"BackgroundPositionY", "center"}},
       false,
       false,
       "background-position:10px center;"},
      {{{"BackgroundImage", "img/a.png"}}, false, false, "background-image:url(img/a.png);"},
      {{{"Zindex", "3"}}, true, true, "z-index:3;display:none;visibility:hidden;"},
      {{{"TextDecoration", "underline"}, {"FontFamily", "MS Gothic"}},
       false,
       false,
       "font-family:MS Gothic;text-decoration:underline;"},
      {{{"PaddingLeft", "4"}, {"BackgroundRepeat", "no-repeat"}, {"BackgroundColor", "未指定"}},
       false,
       false,
       "background-repeat:no-repeat;padding-left:4px;"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Build(c.Entries, c.Display, c.Hidden), QString::fromUtf8(c.Expected))
        << c.Expected;
}

TEST_F(StyleDialogsTest, BuilderColourComboTakesThePickedColour) {
  TFavoriteColor favorites(Data.FilePath(u"colors"_s));
  ColorServices().FavoriteColor = &favorites;
  // The picked number holds red in its low byte: 0x0000FF is written as #ff0000.
  ColorServices().PickColor = [](QWidget *, int &color) {
    color = 0x0000FF;
    return true;
  };
  TBuildStyleSheetForm form(nullptr);
  form.show();
  EXPECT_EQ(form.CategoryList->count(), 8);
  // Rows of the list and pages of the stack have to stay in step; row 2 must bring up the
  // background page.
  form.CategoryList->setCurrentRow(2);
  EXPECT_EQ(form.PageControl->currentWidget()->objectName(), u"PageBackground"_s);
  form.findChild<QToolButton *>(u"SpeedButton1"_s)->click();
  // Written between the two picks: the first colour stays #ff0000, the second becomes the name
  // red, so the setting has to be read while the form is open.
  Settings().WriteIniInteger(u"Kestline.ini"_s, u"HTML"_s, u"UseColorName"_s, 1);
  form.findChild<QToolButton *>(u"SpeedButton3"_s)->click();
  form.Combo(u"TextDecoration"_s)->setCurrentText(u"underline"_s);
  form.Button1->click();
  EXPECT_EQ(form.DlgResult, u"color:#ff0000;text-decoration:underline;background-color:red;"_s);

  QString text = u"kept"_s;
  // The call blocks in the dialog's own event loop, so the button is pressed from the second
  // callback. Confirming an empty form returns false and must not replace the caller's text.
  EXPECT_TRUE(KlTest::ActOnModal([&] { EXPECT_FALSE(OpenBuildStyleSheetDialog(nullptr, text)); },
                                 [](QWidget *dialog) {
                                   qobject_cast<TBuildStyleSheetForm *>(dialog)->Button1->click();
                                 }));
  EXPECT_EQ(text, u"kept"_s);
}

TEST_F(StyleDialogsTest, ApplyDialogOffersTheTagsClassesAndIds) {
  const QString page = Data.FilePath(u"page.html"_s);
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // For a div, the classes on offer are those bound to div or to no tag, so p.other is left out,
  // and .a.b stays one entry, "a.b".
  file.write("<style>\ndiv.box { }\n.note { }\np.other { }\n.a.b { }\n#top { }\ndiv#main { }\n"
             "</style>\n");
  file.close();
  THtmlMethod html;
  // Holds html by reference, which is valid only until the test body ends; the fixture's
  // destructor then drops the callback.
  TagEnvironment().HtmlMethod = [&html] { return &html; };
  TagEnvironment().ActiveFileName = [page] { return page; };
  TStyleApplyForm form(nullptr);
  // Must be set before show(), as the lists depend on it. The upper-case name still matches the
  // sheet's lower-case div.
  form.TagName = u"DIV"_s;
  form.show();
  QStringList classes;
  for (int i = 0; i < form.Class->count(); ++i) classes << form.Class->itemText(i);
  EXPECT_EQ(classes, (QStringList{u"box"_s, u"note"_s, u"a.b"_s}));
  EXPECT_EQ(form.Id->count(), 2);
  EXPECT_EQ(form.Id->itemText(1), u"main"_s);
  EXPECT_TRUE(form.Class->isEnabled());
  EXPECT_FALSE(form.Style->isEnabled());
  EXPECT_FALSE(form.GetStyle->isEnabled());
  // Only the fields of the chosen kind are enabled, so this click swaps Class for Style.
  form.TypeStyle->click();
  EXPECT_TRUE(form.Style->isEnabled());
  EXPECT_TRUE(form.GetStyle->isEnabled());
  EXPECT_FALSE(form.Class->isEnabled());
  form.Style->setText(u"color:red;"_s);
  form.Button1->click();
  EXPECT_TRUE(form.Confirmed);
  EXPECT_EQ(form.ResultKind, u"STYLE"_s);
  EXPECT_EQ(form.ResultValue, u"color:red;"_s);
}

TEST_F(StyleDialogsTest, ApplyDialogResults) {
  struct Case {
    std::function<void(TStyleApplyForm &)> Act;
    bool Confirmed;
    const char *Value;
    const char *Kind;
  };
  // Button1 confirms the chosen kind, CLASS at first; Button3 confirms STYLE with an empty value;
  // Button2 cancels.
  const std::vector<Case> cases = {
      {[](TStyleApplyForm &f) { f.Button1->click(); }, true, "", "CLASS"},
      {[](TStyleApplyForm &f) { f.Button3->click(); }, true, "", "STYLE"},
      {[](TStyleApplyForm &f) { f.Button2->click(); }, false, "x", "y"},
      {[](TStyleApplyForm &f) {
         // The kind is chosen first, because Button1 reports the field of the kind in force.
         f.TypeId->click();
         f.Id->setEditText(u"head"_s);
         f.Button1->click();
       },
       true, "head", "ID"},
  };
  for (const Case &c : cases) {
    // Start values that no confirmed case returns, so a cancel that leaves them alone differs from
    // a confirm with an empty value.
    QString value = u"x"_s;
    QString kind = u"y"_s;
    bool confirmed = false;
    EXPECT_TRUE(KlTest::ActOnModal(
        [&] { confirmed = OpenStyleApplyDialog(nullptr, value, kind, u"SPAN"_s); },
        [&](QWidget *dialog) { c.Act(*qobject_cast<TStyleApplyForm *>(dialog)); }));
    EXPECT_EQ(confirmed, c.Confirmed);
    EXPECT_EQ(value, QString::fromUtf8(c.Value));
    EXPECT_EQ(kind, QString::fromUtf8(c.Kind));
  }
}
