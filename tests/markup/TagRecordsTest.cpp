/*
 * Builds tag lists from fixture pages in the ways named in Listings and compares them with stored
 * text records. Each listing is run on a page, each TTagData in it is turned into ten strings, and
 * these are compared with the line of the same number under the listing's name in the page's
 * ".records" file. Both sides stay escaped, so nothing is decoded. A last test checks that a
 * copied record can be changed without changing the one it came from.
 */
#include "MarkupTestSupport.h"
#include "markup/HtmlMethod.h"

#include <functional>
#include <map>

using namespace KlMarkupTest;

// The tag lists that the tools build from a page, compared record by record
// and field by field with lists stored from an earlier, known-good build.

namespace {

// The order must be that of Fields and of the columns in the stored lines, since a name is looked
// up by the field's number when a comparison fails.
const char *const FieldNames[] = {"Text",     "Name",   "Selector", "IdValue", "ClassValue",
                                  "Position", "Length", "Kind",     "State",   "Index"};

// One line per record: its fields, escaped and separated by "|".
QString Escaped(QString text) {
  // The backslash has to be doubled first; done last, it would double the ones added for the other
  // characters. "|" becomes a backslash and "p", so no "|" remains inside a field to mislead the
  // split on it.
  text.replace(u'\\', QLatin1String("\\\\"));
  text.replace(u'|', QLatin1String("\\p"));
  text.replace(u'\n', QLatin1String("\\n"));
  text.replace(u'\r', QLatin1String("\\r"));
  text.replace(u'\t', QLatin1String("\\t"));
  return text;
}

QStringList Fields(const TTagData &tag) {
  return {Escaped(tag.Text()),         Escaped(tag.Name()),       Escaped(tag.Selector()),
          Escaped(tag.IdValue()),      Escaped(tag.ClassValue()), QString::number(tag.Position),
          QString::number(tag.Length), QString::number(tag.Kind), QString::number(tag.State),
          QString::number(tag.Index)};
}

// Name is both the heading looked up in the stored file and the trace shown on failure. Build
// fills the list it is given, which the test passes in empty.
struct TListing {
  const char *Name;
  std::function<void(const QString &, TTagList &)> Build;
};

const std::vector<TListing> &Listings() {
  static const std::vector<TListing> listings = {
      {"ScanTags", [](const QString &t, TTagList &l) { THtmlMethod::ScanTags(t, l, false); }},
      {"ScanTags lower", [](const QString &t, TTagList &l) { THtmlMethod::ScanTags(t, l, true); }},
      {"ListTags", [](const QString &t, TTagList &l) { THtmlMethod::ListTags(t, l); }},
      {"ListTagsNamed P",
       [](const QString &t, TTagList &l) {
         // The name is matched by its beginning and regardless of case, so this listing also takes
         // in tags such as "<pre>".
         THtmlMethod::ListTagsNamed(t, l, QStringLiteral("P"));
       }},
      {"outline",
       [](const QString &t, TTagList &l) {
         THtmlMethod::ScanTags(t, l, true);
         THtmlMethod::FilterTagList(l, true, false, false, false);
       }},
      {"headings",
       [](const QString &t, TTagList &l) {
         THtmlMethod::ScanTags(t, l, true);
         THtmlMethod::FilterTagList(l, false, true, true, true);
       }},
      {"open elements",
       [](const QString &t, TTagList &l) {
         THtmlMethod::ScanTags(t, l, true);
         THtmlMethod::FilterTagList(l, true, true, false, true);
         // The filter above leaves the pairs in, as its third flag is off. This call then cuts
         // each pair together with everything between its two tags, so elements without an end tag
         // remain only where no closed pair encloses them.
         THtmlMethod::RemoveMatchedPairs(l);
       }},
      {"tag pairs",
       [](const QString &t, TTagList &l) {
         THtmlMethod::ListTags(t, l);
         THtmlMethod::FilterTagList(l, false, true, false, false);
       }},
      {"text kept",
       [](const QString &t, TTagList &l) {
         THtmlMethod::ScanTags(t, l, false);
         // With all flags off nothing is dropped, but the records still get their names.
         THtmlMethod::FilterTagList(l, false, false, false, false);
       }},
  };
  return listings;
}

// The stored listing: "# name" lines open a listing, each further line is a
// record.
std::map<QString, QStringList> StoredListings(const char *file) {
  std::map<QString, QStringList> stored;
  QString current;
  for (const QString &line : LoadFixture(file).split(u'\n')) {
    if (line.startsWith(QLatin1String("# "))) {
      current = line.mid(2);
      // Looking the name up creates its entry, so a listing with no records is found with an empty
      // list instead of being reported as absent.
      stored[current];
    } else if (!line.isEmpty())
      stored[current].append(line);
  }
  return stored;
}

}  // namespace

// The parameter is the page's fixture name. A page added to the values below also needs a fixture
// of the same name with ".records" appended.
class TagRecords : public MarkupTest, public testing::WithParamInterface<const char *> {};

TEST_P(TagRecords, EveryListingMatchesTheStoredRecordsFieldByField) {
  const QString page = LoadFixture(GetParam());
  // The byte array from toLatin1 is a temporary that lives until the call returns, which is long
  // enough for the pointer passed on.
  const auto stored = StoredListings((QString::fromLatin1(GetParam()) + ".records").toLatin1());
  for (const TListing &listing : Listings()) {
    SCOPED_TRACE(listing.Name);
    // Records outlive the text they were scanned from, as the tools' lists do.
    TTagList list;
    listing.Build(QString(page), list);
    const auto expected = stored.find(QString::fromLatin1(listing.Name));
    ASSERT_NE(expected, stored.end());
    // Stopping on unequal counts keeps the indexing below within both lists.
    ASSERT_EQ(list.size(), static_cast<size_t>(expected->second.size()));
    for (size_t i = 0; i < list.size(); ++i) {
      const QStringList fields = Fields(list[i]);
      // The split keeps empty parts, so a record without id or class still gives ten fields.
      const QStringList want = expected->second[static_cast<qsizetype>(i)].split(u'|');
      ASSERT_EQ(want.size(), fields.size()) << "record " << i;
      for (qsizetype f = 0; f < fields.size(); ++f)
        EXPECT_EQ(fields[f], want[f]) << "record " << i << ", field " << FieldNames[f];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TagRecords,
                         testing::Values("tag-records-page.html", "sample.html", "format-page.html",
                                         "sample-blocks.html", "comment-script-blocks.html"));

TEST_F(MarkupTest, RecordsCopiedAndEditedKeepTheirOwnTexts) {
  TTagList list;
  THtmlMethod::ScanTags(QStringLiteral("<div id=a class='b c'>x</div>"), list, true);
  THtmlMethod::FilterTagList(list, false, false, false, false);
  TTagData copy = list[0];
  // Each setter is used on the copy only. The checks then show that the first record still has its
  // own name and no selector, and that renaming the copy does not rewrite its source text.
  copy.SetSelector(QStringLiteral("div#a.b.c"));
  copy.SetIdValue(QStringLiteral("a"));
  copy.SetClassValue(QStringLiteral("b c"));
  copy.SetName(QStringLiteral("section"));
  EXPECT_EQ(list[0].Selector(), QString());
  EXPECT_EQ(list[0].Name(), QStringLiteral("div"));
  EXPECT_EQ(copy.Name(), QStringLiteral("section"));
  EXPECT_EQ(copy.Text(), QStringLiteral("<div id=a class='b c'>"));
  EXPECT_EQ(copy.Selector(), QStringLiteral("div#a.b.c"));
  EXPECT_EQ(copy.IdValue(), QStringLiteral("a"));
  EXPECT_EQ(copy.ClassValue(), QStringLiteral("b c"));

  // A record made from a text of its own, as the checks make empty ones.
  const TTagData own(QStringLiteral("<p>"), 7, 3, ttTag, 0);
  EXPECT_EQ(own.Text(), QStringLiteral("<p>"));
  EXPECT_EQ(own.Name(), QString());
  EXPECT_EQ(own.Position, 7);
  // An index of -1 stands until something assigns one; records made by the scanner start with it
  // too.
  EXPECT_EQ(own.Index, -1);
}
