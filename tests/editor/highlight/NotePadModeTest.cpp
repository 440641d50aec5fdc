/*
 * Checks the modes' extension lists, the choice of a mode from a path, and the parser's row
 * states. A row's end state feeds the next row, so the tests look both at the kinds of characters
 * and at the states left in the store. The soft-wrap tests cut constructs at a known column. The
 * rescan tests edit a store, parse only the touched rows, and compare the outcome with a scan of
 * the same text in a fresh store.
 */
#include "HighlightTestSupport.h"

#include "common/TestSupport.h"

#include "editor/highlight/CharClass.h"
#include "editor/view/FontMetrics.h"
#include "editor/text/NotePadString.h"

#include <QFile>

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

using namespace KlHighlightTest;

TEST(NotePadMode, ExtensionListsAreNormalisedAndSearchedIgnoringCase) {
  // A mode made here starts with an empty list, while the one NotePadMode returns for Perl already
  // has its extensions.
  auto mode = CreateNotePadMode(hmHtml);
  EXPECT_EQ(mode->ExtCount(), 0);
  EXPECT_EQ(mode->GetDefExt(), "");
  // Entries are put in lower case, given a leading dot where it is missing, and dropped when
  // empty, so these four parts become three. GetDefExt returns the first entry without its dot.
  mode->SetFileExts("HTM;.Html;;PHP");
  EXPECT_EQ(mode->FileExts(), ".htm;.html;.php");
  EXPECT_EQ(mode->GetDefExt(), "htm");
  EXPECT_EQ(mode->ExtCount(), 3);
  EXPECT_EQ(mode->GetExts(1), ".html");
  EXPECT_TRUE(mode->HasExt(".HTML"));
  // The dot is part of what is searched for; only case is ignored.
  EXPECT_FALSE(mode->HasExt("html"));
  // Spaces inside an entry and duplicates are kept.
  mode->SetFileExts(";.a b;x;x;");
  EXPECT_EQ(mode->FileExts(), ".a b;.x;.x");
}

TEST(NotePadMode, ModeFromPathTakesTheFirstModeOwningTheExtension) {
  // An unknown or missing extension gives hmHtml, not hmDefault. The dot in "dir.css/readme"
  // belongs to a directory and must not be taken for an extension.
  const struct {
    const char *Path;
    THighlightMode Mode;
  } cases[] = {
      {"index.html", hmHtml},     {"/a/b/PAGE.PHP", hmHtml},
      {"style.Css", hmCss},       {"x.pl", hmPerl},
      {"x.cgi", hmPerl},          {"a.h", hmCpp},
      {"A.class", hmJava},        {"a.cs", hmCSharp},
      {"a.dpr", hmDelphi},        {"a.js", hmJScript},
      {"a.vbs", hmVBScript},      {"a.pys", hmPython},
      {"a.rb", hmRuby},           {"a.vb", hmVisualBasic},
      {"run.bat", hmBat},         {"a.uws", hmUwsc},
      {"notes.txt", hmHtml},      {"Makefile", hmHtml},
      {"dir.css/readme", hmHtml}, {"", hmHtml},
  };
  for (const auto &c : cases) EXPECT_EQ(HighlightModeFromPath(c.Path), c.Mode) << c.Path;
  EXPECT_EQ(NotePadMode(hmDefault).ExtCount(), 0);
  EXPECT_EQ(NotePadMode(hmPerl).FileExts(), ".cgi;.pl;.pls;.pm;.pod");
}

TEST(NotePadMode, OutOfRangeModesGetTheDefaultMode) {
  for (int mode : {-1, HighlightModeCount, 99}) {
    // Comparing addresses shows that the same mode object is returned, not merely an equal one.
    EXPECT_EQ(&NotePadMode(static_cast<THighlightMode>(mode)), &NotePadMode(hmDefault)) << mode;
    EXPECT_EQ(DefaultFileExts(static_cast<THighlightMode>(mode)), QString()) << mode;
  }
}

TEST(NotePadParser, SharedCharacterClassesAndLinks) {
  // A link is split in two: the scheme with its slashes has a kind of its own, and the URL
  // characters after it are 21. The prolonged sound mark takes the kind of its run, so it is 16
  // after hiragana although CharClass gives 17 for it alone.
  const TCase cases[] = {
      {"link needs a URL character after the scheme",
       hmDefault,
       u"http:// x",
       {{u"http", 11}, {u":", 1}, {u"//", 1}}},
      {"link", hmDefault, u"http://a b", {{u"http://", 22}, {u"a", 21}, {u" ", 10}, {u"b", 11}}},
      {"schemes are lower case only", hmDefault, u"HTTP://a", {{u"HTTP", 11}, {u":", 1}}},
      {"other schemes",
       hmDefault,
       u"https://a ftp://b mms://c news://d nntp://e pnm://f rtsp://g",
       {{u"https://", 46},
        {u"a", 21},
        {u"ftp://", 45},
        {u"b", 21},
        {u"mms://", 49},
        {u"c", 21},
        {u"news://", 50},
        {u"d", 21},
        {u"nntp://", 51},
        {u"e", 21},
        {u"pnm://", 48},
        {u"f", 21},
        {u"rtsp://", 47},
        {u"g", 21}}},
      {"link runs over URL characters only",
       hmDefault,
       u"http://a.b/c?d=1&e#f~g\"h",
       {{u"a.b/c?d=1&e#f~g", 21}, {u"\"", 1}}},
      {"japanese runs",
       hmDefault,
       u"ひらがなー　カタカナ漢字ｶﾀｶﾅ｡１２ＡＢ",
       {{u"ひらがなー", 16},
        {u"　", 12},
        {u"カタカナ", 17},
        {u"漢字", 18},
        {u"ｶﾀｶﾅ", 20},
        {u"｡", 19},
        {u"１２", 14},
        {u"ＡＢ", 15}}},
      {"other scripts and controls",
       hmDefault,
       u"é한\tα\u007f",
       {{u"é", 68}, {u"한", 69}, {u"\t", 70}, {u"α", 68}, {u"\u007f", 255}}},
  };
  for (const TCase &c : cases) ExpectPieces(c);
}

}  // namespace

namespace {

// Rows of at most 20 units of 8 pixels each: 20 ASCII characters.
class SoftWrap : public ::testing::Test {
 protected:
  // A fixed width makes the wrap positions the same whatever fonts the machine has.
  void SetUp() override { SetMetricsMeasurer(std::make_unique<TFixedWidthMeasurer>(8), 8); }
  // The measurer outlives the fixture, so it is replaced here lest later tests measure with it.
  void TearDown() override { InitFontMetrics(); }

  std::vector<uint16_t> Wrapped(THighlightMode Mode, const QString &Text,
                                std::vector<int32_t> RowStarts) {
    FStore.SetText(Text);
    FStore.SetWrapByte(20);
    std::vector<int32_t> starts;
    for (int32_t i = 0; i < FStore.Count(); ++i) starts.push_back(FStore.RowAt(i).Start);
    // The layout is checked before the kinds, because the offsets in the tests mean nothing if the
    // rows break elsewhere.
    EXPECT_EQ(starts, RowStarts);
    return KindsOf(FStore, Mode);
  }
  // Kept as a member so that a test can read the row states that KindsOf left behind. A second
  // call of Wrapped replaces the text, so the states must be read before it.
  TNotePadString FStore;
};

TEST_F(SoftWrap, SingleLineConstructsContinueOverASoftWrapOnly) {
  // "aaaaaaaaaaaaaaaaaa" is 18 wide, so the string starting at 18 wraps after 2.
  const QString text = u"aaaaaaaaaaaaaaaaaa\"bcdef\"g\n\"x\ny"_qs;
  // The string covers offsets 18 to 24 and g is 25. The second string opens at 27 and is cut by
  // the line feed at 29.
  const auto kinds = Wrapped(hmCpp, text, {0, 20, 27, 30});
  for (int i = 18; i <= 24; ++i) EXPECT_EQ(kinds[i], tkString2) << i;
  EXPECT_EQ(kinds[25], tkAnk);
  EXPECT_EQ(kinds[27], tkString2);
  EXPECT_EQ(kinds[28], tkString2);
  EXPECT_EQ(kinds[30], tkAnk);  // a hard line end ends the string
  // Row 0 ends at a soft wrap and hands the open string on; row 2 ends at a line feed and hands on
  // nothing.
  EXPECT_EQ(FStore.RowAt(0).State().EndToken, tkString2);
  EXPECT_EQ(FStore.RowAt(2).State().EndToken, 0);
}

TEST_F(SoftWrap, CommentClosersSplitByTheWrapStillClose) {
  const QString block = u"/*aaaaaaaaaaaaaaaaa*/x"_qs;  // "*" ends row 0, "/" starts row 1
  auto kinds = Wrapped(hmCpp, block, {0, 20});
  // The end state has to remember the star, not just the open comment; otherwise the slash at
  // offset 20 would have nothing to close with.
  EXPECT_EQ(FStore.RowAt(0).State().EndToken, tkBlockCommentStar);
  EXPECT_EQ(kinds[20], tkBlockComment);
  EXPECT_EQ(kinds[21], tkAnk);

  const QString html = u"<!--aaaaaaaaaaaaaa--> x"_qs;  // "--" ends row 0, ">" starts row 1
  kinds = Wrapped(hmHtml, html, {0, 20});
  // In the same way the two dashes are remembered, so the ">" at offset 20 ends the comment and x
  // at 22 is text.
  EXPECT_EQ(FStore.RowAt(0).State().EndToken, tkHtmlCommentDash);
  EXPECT_EQ(kinds[20], tkHtmlComment);
  EXPECT_EQ(kinds[22], tkText);
}

TEST_F(SoftWrap, ResumeKindsCarryEscapesAndTagNamesIntoTheNextRow) {
  // A backslash ends row 0, so the quote that starts row 1 is escaped.
  auto kinds = Wrapped(hmCpp, u"aaaaaaaaaaaaaaa\"xxx\\\"y\" z"_qs, {0, 20});
  // Offset 19 is the backslash and 20 the escaped quote. With a plain tkString2 state the string
  // would end at 20 instead of 22.
  EXPECT_EQ(FStore.RowAt(0).State().EndToken, tkString2Escaped);
  EXPECT_EQ(kinds[20], tkString2);
  EXPECT_EQ(kinds[22], tkString2);  // the closing quote
  EXPECT_EQ(kinds[24], tkAnk);

  // A tag name cut by the wrap: the next row starts with one kind-113 character.
  kinds = Wrapped(hmHtml, u"aaaaaaaaaaaaaaaa<abcdef x>"_qs, {0, 20});
  EXPECT_EQ(FStore.RowAt(0).State().EndToken, tkHtmlElement);
  EXPECT_EQ(kinds[17], tkTagOpen);
  EXPECT_EQ(kinds[19], tkTagOpen);
  EXPECT_EQ(kinds[20], tkHtmlElement);
  EXPECT_EQ(kinds[21], tkText);
}

TEST(NotePadParser, ParseRangeGoesOnUntilARowEndsInItsOldState) {
  TNotePadString store;
  store.SetText(u"a\nb\nc\nd\ne\nf\ng\nh"_qs);
  auto parser = NotePadMode(hmCpp).NewParser(&store);
  EXPECT_EQ(parser->ParseRange(0, store.Count() - 1), 7);
  // The scan goes one row beyond the range asked for even when nothing changed, to find a row that
  // ends in its old state. After row 7 there is none, so the next call stays at 7.
  EXPECT_EQ(parser->ParseRange(5, 5), 6);
  EXPECT_EQ(parser->ParseRange(7, 7), 7);

  // Opening a comment on row 1 changes every row's end state down to the end.
  // A parser serves one pass over an unchanged text: make a new one after an edit.
  store.ReplaseWithoutSelect(u"/*"_qs, 2, 0);
  parser = NotePadMode(hmCpp).NewParser(&store);
  // Only row 1 is asked for, but the new end state passes down through the rows, and none stops
  // the scan before the last.
  EXPECT_EQ(parser->ParseRange(1, 1), 7);
  for (int32_t i = 1; i < store.Count() - 1; ++i)
    EXPECT_EQ(store.RowAt(i).State().EndToken, tkBlockComment) << i;
  EXPECT_EQ(store.RowAt(7).State().EndToken, 0);  // the text's end carries nothing
}

}  // namespace

namespace {

// A file that cannot be opened fails the test but does not stop it; the caller then goes on with
// an empty text.
QString ReadFixture(const char *name) {
  QFile file(KlTest::SuiteDataDir() + u'/' + QString::fromLatin1(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QString::fromUtf8(file.readAll());
}

// A copy of a row's state by value, so that it can be compared after the store has been scanned
// again.
struct TScannedState {
  uint16_t EndToken, EndElement, PrevToken;
  bool ScriptOpen;
  QString ParseDataString;
  bool operator==(const TScannedState &) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the fields when a
// comparison fails.
void PrintTo(const TScannedState &s, std::ostream *os) {
  *os << "{" << s.EndToken << "," << s.EndElement << "," << s.PrevToken << "," << s.ScriptOpen
      << ",\""
      << s.ParseDataString.toStdString() << "\"}";
}

std::vector<TScannedState> RowStates(TNotePadString &store) {
  std::vector<TScannedState> states;
  for (int32_t i = 0; i < store.Count(); ++i) {
    const TRowState *line = &store.RowAt(i).State();
    // Painting stores a keyword's kind where a state-only scan stores 11;
    // scanning only ever compares the last kind with 61, so they count as one.
    const bool keyword = line->PrevToken == tkReserve || line->PrevToken == tkReserve2 ||
                         line->PrevToken == tkReserve3;
    states.push_back({line->EndToken, line->EndElement, keyword ? tkAnk : line->PrevToken,
                      line->ScriptOpen, line->ParseDataString()});
  }
  return states;
}

// After an edit the control re-scans the touched rows; the rows it stops
// before must already hold the states that a scan of the whole text gives.
void ExpectRescanMatchesFullScan(TNotePadString &store, THighlightMode mode) {
  // The changed range is cut to rows that exist, 0 to Count() - 1, before it is handed to the
  // parser.
  const int32_t first = std::max(store.ChangedStart(), 0);
  const int32_t last = std::min(store.ChangedEnd(), store.Count() - 1);
  NotePadMode(mode).NewParser(&store)->ParseRange(first, last);
  // Must be taken before KindsOf, which scans the whole store again and would overwrite the states
  // under test.
  const std::vector<TScannedState> incremental = RowStates(store);
  const std::vector<uint16_t> kinds = KindsOf(store, mode);

  TNotePadString fresh;
  fresh.SetText(store.Text());
  NotePadMode(mode).NewParser(&fresh)->ParseRange(0, fresh.Count() - 1);
  const std::vector<TScannedState> full = RowStates(fresh);
  // The sizes are compared first because the loop indexes both lists by the same row. A fatal
  // failure leaves only this function, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
  ASSERT_EQ(incremental.size(), full.size());
  for (size_t row = 0; row < full.size(); ++row)
    ASSERT_EQ(incremental[row], full[row])
        << "row " << row << " rescanned " << first << ".." << last << "\n"
        << store.Text().left(2000).toStdString();
  ASSERT_EQ(kinds, KindsOf(fresh, mode));
}

TEST(NotePadParser, IncrementalRescanAfterRandomEditsMatchesAFullScan) {
  const QString fixture = ReadFixture("highlight_sample.html");
  // These open or close comments, strings, tags, here-documents and documentation blocks in one
  // mode or another, so a single insertion can change the state of many rows below it.
  const QString inserts[] = {u"<!--"_qs,     u"-->"_qs,    u"\n"_qs, u"<?php "_qs, u"?>"_qs,
                             u"'"_qs,        u"\""_qs,     u"/*"_qs, u"*/"_qs,     u"<<<EOT\n"_qs,
                             u"\nEOT;\n"_qs, u"<div "_qs,  u">"_qs,  u"<"_qs,      u"=pod\n"_qs,
                             u"\n=cut\n"_qs, u"<<X;\n"_qs, u"x"_qs};
  for (THighlightMode mode : {hmHtml, hmPerl, hmCpp, hmCss, hmDelphi}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // A fixed seed for each mode repeats the same edits on every run, so a failing step can be
    // reached again.
    std::mt19937 random(1234 + mode);
    TNotePadString store;
    store.SetText(fixture);
    NotePadMode(mode).NewParser(&store)->ParseRange(0, store.Count() - 1);
    for (int step = 0; step < 400; ++step) {
      // The + 1 allows an edit at the very end and keeps the divisor above zero when the text is
      // empty.
      const int32_t at = static_cast<int32_t>(random() % (store.TextLength() + 1));
      if (random() % 3 == 0) {
        // Removes 0 to 11 characters, cut to what is left: at offset 95 of 100 at most 5 can go.
        const int32_t length =
            std::min<int32_t>(static_cast<int32_t>(random() % 12), store.TextLength() - at);
        store.ReplaseWithoutSelect(QString(), at, length);
      } else {
        store.ReplaseWithoutSelect(inserts[random() % std::size(inserts)], at, 0);
      }
      SCOPED_TRACE(step);
      // The check itself scans the whole store through KindsOf, so the next step starts from
      // complete states, as after a finished update.
      ASSERT_NO_FATAL_FAILURE(ExpectRescanMatchesFullScan(store, mode));
    }
  }
}

// Texts that meet many distinct states: here-documents under hundreds of
// names (more than a thread keeps at hand) and under one name longer than a
// row of the window, opened and closed far above by edits typed one key at a
// time and taken back.
TEST(NotePadParser, ManyDistinctHereDocumentStatesRescanAsAFullScan) {
  QString text = u"<?php\n"_qs;
  for (int i = 0; i < 300; ++i)
    text += u"$a = <<<N%1\nbody <b>%1</b>\nN%1;\n"_qs.arg(i);
  const QString longName = QString(5000, u'L');
  text += u"$b = <<<"_qs + longName + u"\nstill inside\n"_qs + longName + u";\n?>\n<p>end</p>\n"_qs;
  TNotePadString store;
  store.SetText(text);
  NotePadMode(hmHtml).NewParser(&store)->ParseRange(0, store.Count() - 1);
  std::set<QString> names;
  for (int32_t i = 0; i < store.Count(); ++i)
    names.insert(store.RowAt(i).State().ParseDataString());
  EXPECT_EQ(names.size(), 302u);  // none, N0 to N299 and the long one
  ASSERT_NO_FATAL_FAILURE(ExpectRescanMatchesFullScan(store, hmHtml));

  for (const QString &typed : {u"<!--"_qs, u"/*"_qs, u"$c = <<<Q\n"_qs, u"<script>"_qs}) {
    SCOPED_TRACE(typed.toStdString());
    // Offset 6 is just behind "<?php" and its line feed, so the typing happens above all the
    // here-documents.
    const int32_t at = 6;
    // The check runs after each key, so unfinished openers such as "<!" and "<!-" are covered as
    // well as the whole text.
    for (int32_t i = 0; i < typed.size(); ++i) {
      store.ReplaseWithoutSelect(typed.mid(i, 1), at + i, 0);
      ASSERT_NO_FATAL_FAILURE(ExpectRescanMatchesFullScan(store, hmHtml));
    }
    // Keys are taken back from the last to the first, so the offset at + i - 1 is the end of what
    // is still typed.
    for (int32_t i = typed.size(); i > 0; --i) {
      store.ReplaseWithoutSelect(QString(), at + i - 1, 1);
      ASSERT_NO_FATAL_FAILURE(ExpectRescanMatchesFullScan(store, hmHtml));
    }
    // Each typed text has to start from the same document.
    ASSERT_EQ(store.Text(), text);
  }
}

TEST(NotePadParser, EditInsideAMultiLineCommentRescansOnlyTheTouchedRows) {
  TNotePadString store;
  store.SetText(ReadFixture("highlight_sample.html"));
  NotePadMode(hmHtml).NewParser(&store)->ParseRange(0, store.Count() - 1);
  const QString text = store.Text();
  // The phrase must occur in the fixture, inside a comment that began on an earlier row, since the
  // checks below expect the row before it to end in that comment too.
  const int32_t inside = static_cast<int32_t>(text.indexOf(u"scanned as markup text."_qs));
  store.ReplaseWithoutSelect(u"more "_qs, inside, 0);
  // Stops at the row that holds the offset: the last one starting at or before it. The loop reads
  // the row after, so the phrase may not stand on the last row.
  int32_t row = 0;
  while (store.RowAt(row + 1).Start <= inside) ++row;
  // The row still ends inside the comment, so the scan stops just one row further on.
  EXPECT_EQ(NotePadMode(hmHtml).NewParser(&store)->ParseRange(row, row), row + 1);
  EXPECT_EQ(store.RowAt(row - 1).State().EndToken, tkHtmlComment);
  EXPECT_EQ(store.RowAt(row).State().EndToken, tkHtmlComment);

  // Closing the comment early changes the rows after it until the old closer.
  store.ReplaseWithoutSelect(u"-->"_qs, inside, 0);
  // The text behind the new closer is now markup, so the following row no longer ends in its old
  // state and the scan has to go further.
  const int32_t last = NotePadMode(hmHtml).NewParser(&store)->ParseRange(row, row);
  EXPECT_GT(last, row + 1);
  TNotePadString fresh;
  fresh.SetText(store.Text());
  EXPECT_EQ(KindsOf(store, hmHtml), KindsOf(fresh, hmHtml));
}

}  // namespace

namespace {

TEST(NotePadParser, LettersOfUnicode3AreClass68AndOtherCodePointsOfTheirBlocksAre255) {
  // Neighbours in one block can differ: 0x1E9B is 68 and 0x1E9C is 255, so testing for a block's
  // range alone would not do. The Hangul letters 0x1100 and 0x3131 are 68, unlike the syllable 한,
  // which is coloured 69 above.
  const struct {
    char16_t Code;
    uint8_t Class;
  } cases[] = {
      {0x00C0, 68}, {0x00D7, 12},  {0x021F, 68},  {0x0220, 255},  // U+0220 came with Unicode 3.2
      {0x0300, 12}, {0x0391, 68},  {0x0660, 255}, {0x05D0, 68},   // Arabic-Indic digit zero
      {0x1885, 68}, {0x1E9B, 68},  {0x1E9C, 255}, {0x3105, 68},  {0x3131, 68}, {0xFB00, 68},
      {0xFE70, 68}, {0xFEFF, 255}, {0x1100, 68},  {0x0E31, 255},  // Thai vowel sign: a mark
  };
  for (const auto &c : cases) EXPECT_EQ(CharClass(c.Code), c.Class) << std::hex << int(c.Code);
}

}  // namespace
