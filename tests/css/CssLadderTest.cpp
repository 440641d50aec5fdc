/*
 * Checks the ladder of elements that are open at the caret, first as a chain built from text, then
 * as tool buttons. BuildChain receives the text before the caret and drops elements that are
 * closed again, void tags and tags inside comments. Refresh reads the editor's caret and fills the
 * bar, and a button leads back to its start tag in the editor.
 */
#include "CssTestSupport.h"

#include "css/CssLadder.h"

#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>

using namespace KlCssTest;

namespace {

QStringList Labels(const TTagList &chain) {
  QStringList labels;
  for (const TTagData &tag : chain) labels << tag.Selector();
  return labels;
}

}  // namespace

// An id is set off by one blank, and classes after an id by two, as in "div #main  .a .b". In the
// list example the closed p disappears while ul and li stay.
TEST(CssLadderChain, OpenElementsBeforeTheCaret) {
  struct {
    const char *Name;
    QString Text;
    QStringList Labels;
  } cases[] = {
      {"nested",
       u"<html><body><div id=\"main\" class=\"a b\"><p>x"_qs,
       {"html", "body", "div #main  .a .b", "p"}},
      {"closed p and unclosed li", u"<ul><p>a</p><li>one"_qs, {"ul", "li"}},
      {"void elements and comments", u"<div><br><img src=\"x\"><!-- <span> --><hr/>"_qs, {"div"}},
      {"upper-case markup", u"<DIV ID=\"Main\">"_qs, {"div #main"}},
      {"repeated blanks", u"<div class=\"a  b\">"_qs, {"div .a .b"}},
      {"nothing open", u"<p>a</p>"_qs, {}},
  };
  for (const auto &c : cases) EXPECT_EQ(Labels(TCssLadder::BuildChain(c.Text)), c.Labels) << c.Name;
  // Values keep the document's case for the class finder's matching.
  const TTagList chain = TCssLadder::BuildChain(u"<nav id=\"MainNav\" class=\"Top bar\">"_qs);
  EXPECT_EQ(chain[0].IdValue(), u"MainNav"_qs);
  EXPECT_EQ(chain[0].ClassValue(), u"Top bar"_qs);
}

TEST(CssLadderBar, ButtonsSelectTheirStartTags) {
  QWidget container;
  TTextEditor editor(u"<html>\n<body>\n<div id=\"a\">\n<p>text</p>\n<p class=\"x\">in"_qs);
  // The caret stands inside the last paragraph's text, so html, body, div and the second p are
  // open: four buttons. The first p is already closed.
  editor.SetSelectionStart(static_cast<int>(editor.Text().size()) - 1);
  TCssLadder ladder(&container, &container, &editor);
  ladder.Refresh();
  const auto buttons =
      ladder.Bar->findChildren<QToolButton *>(QRegularExpression(u"^CssLadderButton"_qs));
  ASSERT_EQ(buttons.size(), 4);
  buttons.last()->click();
  EXPECT_EQ(editor.SelectedText(), u"<p class=\"x\">"_qs);
  // Indexes start at 0 with the outermost element, so 1 is body.
  ladder.ButtonClick(1);
  EXPECT_EQ(editor.SelectedText(), u"<body>"_qs);
  EXPECT_GE(container.minimumHeight(), 22);
  // No element is open before offset 0, so this Refresh shows a message carrying the shortcut text
  // instead of buttons.
  editor.SetSelectionStart(0);
  ladder.RefreshShortcutText = [] { return u"Ctrl+L"_qs; };
  ladder.Refresh();
  const auto message = ladder.Bar->findChildren<QToolButton *>(u"CssLadderMessage"_qs);
  ASSERT_EQ(message.size(), 1);
  EXPECT_EQ(message[0]->text(), u"階層はありません。Ctrl+Lで更新"_qs);
}
