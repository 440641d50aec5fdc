#include "MarkupTestSupport.h"
#include "markup/EmptyElements.h"
#include "markup/HtmlMethod.h"
#include "markup/TagData.h"

using namespace KlMarkupTest;

namespace {

class EmptyElements : public MarkupTest {
 protected:
  THtmlMethod Html;
};

QStringList NamesOf(const TTagList &list) {
  QStringList names;
  for (const TTagData &tag : list)
    names << tag.NameView().toString();
  return names;
}

TTagList FilteredTags(const QString &text, bool dropVoidElements) {
  TTagList list;
  THtmlMethod::ScanTags(text, list, false);
  THtmlMethod::FilterTagList(list, false, dropVoidElements, false, false);
  return list;
}

}  // namespace

TEST(EmptyElementsNames, ReaderAndTable) {
  const std::pair<const char *, const char *> tags[] = {
      {"<p class=x>", "p"}, {"<META\nNAME=a>", "META"}, {"<br/>", "br"},  {"</div>", "/div"},
      {"<wbr", "wbr"},      {"<a\thref=x>", "a"},       {"<!-- c -->", "!--"}, {"<>", ""},
      {"<?xml v?>", "?xml"},
  };
  for (const auto &[tag, name] : tags)
    EXPECT_EQ(ElementNameOfTag(QString::fromUtf8(tag)).toString(), name) << tag;

  const std::pair<const char *, bool> names[] = {
      {"BR", true},   {"!DOCTYPE", true}, {"/br", false},      {"EMBED", true},
      {"bgsound", true}, {"Wbr", true},   {"?xml", true},      {"!--", true},
      {"col", true},  {"colgroup", false}, {"basefonts", false}, {"", false},
  };
  for (const auto &[name, empty] : names)
    EXPECT_EQ(NameOpensNothing(QString::fromUtf8(name)), empty) << name;
  EXPECT_FALSE(IsEmptyElementName(u"!doctype"));
}

// Every tool that pairs, indents, selects or writes tags takes every element
// of the one table for one without an end tag, and an element whose name only
// begins with one of them (colgroup, basefont's neighbours) for an ordinary one.
TEST_F(EmptyElements, EveryToolAgreesOnEveryNameOfTheTable) {
  WriteSetting("HTML", "DocumentTypeFormat", 1);
  for (const QStringView entry : EmptyElementNames()) {
    const QString name = entry.toString();
    const QString upper = name.toUpper();
    SCOPED_TRACE(name.toStdString());

    // The tag list drops it, and it has no partner even when one is written.
    EXPECT_EQ(NamesOf(FilteredTags(u"<p><"_qs + name + u" x=1></p>"_qs, true)),
              QStringList({"p", "/p"}));
    const TTagList written = FilteredTags(u"<"_qs + name + u"></"_qs + name + u">"_qs, false);
    int match = -1;
    ASSERT_EQ(written.size(), 2u);
    EXPECT_FALSE(THtmlMethod::FindMatchingTag(written, 0, match, false));

    // The formatter does not deepen what follows, in either letter case.
    EXPECT_EQ(THtmlMethod::FormatHtml(u"<div><"_qs + upper + u">a</div>"_qs),
              u"<div>\n  <"_qs + upper + u">\n  a\n</div>\n"_qs);

    // Selecting the element under the caret selects the tag alone.
    TTextEditor select = EditorAt(u"x<"_qs + name.left(1) + u"|"_qs + name.mid(1) + u">y"_qs);
    EXPECT_FALSE(THtmlMethod::SelectTagRangeUnderCaret(select));
    EXPECT_EQ(select.SelectedText(), u"<"_qs + name + u">"_qs);

    // Written for XHTML, it closes itself.
    TTextEditor insert;
    Html.InsertSingleTag(insert, u"<"_qs + name + u">"_qs, true, true);
    EXPECT_EQ(insert.Text(), u"<"_qs + name + u" />"_qs);
  }
}

TEST_F(EmptyElements, PrefixOfAnEmptyNameIsAnOrdinaryElement) {
  WriteSetting("HTML", "DocumentTypeFormat", 1);
  EXPECT_EQ(NamesOf(FilteredTags("<colgroup><col></colgroup>", true)),
            QStringList({"colgroup", "/colgroup"}));
  TTextEditor select = EditorAt("<col|group><col></colgroup>");
  EXPECT_TRUE(THtmlMethod::SelectTagRangeUnderCaret(select));
  EXPECT_EQ(select.SelectedText(), "<colgroup><col></colgroup>");
  TTextEditor insert;
  Html.InsertSingleTag(insert, "<colgroup>", true, true);
  EXPECT_EQ(insert.Text(), "<colgroup>");
  // Declarations and comments keep their own endings.
  TTextEditor comment;
  Html.InsertSingleTag(comment, "<!-- x -->", true, true);
  EXPECT_EQ(comment.Text(), "<!-- x -->");
}
