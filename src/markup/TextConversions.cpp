/*
 * Converts text between full and half width, hiragana and katakana, and special characters and
 * their codes, and supplies small string, list and number helpers. Width goes through ICU
 * transliterators and kana through a table built from ICU character names, both set up on first
 * use and kept. The special-character conversions ask the settings for their list on each call,
 * and share with ReplaceAll a single pass that never rereads its own output. Results follow
 * different conventions: LastPos and LastUnescapedQuotePos count from 1 and give 0 for no match,
 * IndexOfText counts from 0 and gives -1.
 */
#include "markup/HtmlMethod.h"
#include "markup/MarkupText.h"
#include "platform/IniSettings.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

icu::UnicodeString ToIcu(const QString &text) {
  return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()),
                            static_cast<int32_t>(text.size()));
}

QString FromIcu(const icu::UnicodeString &text) {
  // The length is passed because ICU's buffer need not end in a zero.
  return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// The text through one of ICU's width transliterators; unchanged when ICU
// has none.
QString Transliterate(const char *id, const QString &text) {
  // A null Transliterator records that ICU could not make this Id, so the failed creation is not
  // tried again on later calls.
  struct TCached {
    std::string Id;
    std::unique_ptr<icu::Transliterator> Transliterator;
  };
  static std::vector<TCached> cache;
  auto found =
      std::find_if(cache.begin(), cache.end(), [&](const TCached &c) { return c.Id == id; });
  if (found == cache.end()) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
    if (U_FAILURE(status))
      made.reset();
    cache.push_back({id, std::move(made)});
    // push_back may move the elements, so the iterator has to be taken again.
    found = cache.end() - 1;
  }
  if (!found->Transliterator)
    return text;
  icu::UnicodeString converted = ToIcu(text);
  found->Transliterator->transliterate(converted);
  return FromIcu(converted);
}

// Hiragana and katakana letters paired by their Unicode names ("HIRAGANA
// LETTER SMALL KA" and "KATAKANA LETTER SMALL KA"), so that marks and letters
// without a partner (ー, ヷ, ゟ) stay as they are.
struct TKanaPairs {
  static constexpr char16_t First = 0x3040;
  static constexpr char16_t Last = 0x30FF;
  // Indexed by code minus First and used in both directions; 0 means no partner. For example, あ
  // (0x3042) and ア (0x30A2) give Partner[0x02] = 0x30A2 and Partner[0x62] = 0x3042.
  std::array<char16_t, Last - First + 1> Partner{};

  TKanaPairs() {
    for (char16_t c = First; c <= Last; ++c) {
      char name[128];
      UErrorCode status = U_ZERO_ERROR;
      u_charName(c, U_UNICODE_CHAR_NAME, name, sizeof name, &status);
      std::string text = U_SUCCESS(status) ? name : "";
      if (text.rfind("HIRAGANA ", 0) != 0)
        continue;
      // Replaces only the eight letters of the script name; the space after it stays, so the rest
      // of the name still fits.
      text.replace(0, 8, "KATAKANA");
      status = U_ZERO_ERROR;
      const UChar32 katakana = u_charFromName(U_UNICODE_CHAR_NAME, text.c_str(), &status);
      // Fails for a hiragana character with no katakana namesake. The range test also keeps the
      // writes below inside the array.
      if (U_FAILURE(status) || katakana < First || katakana > Last)
        continue;
      Partner[c - First] = static_cast<char16_t>(katakana);
      Partner[katakana - First] = c;
    }
  }
};

// Every kana of the `from` script replaced by its partner of the other.
QString ConvertKana(const QString &text, char16_t fromFirst, char16_t fromLast) {
  static const TKanaPairs pairs;
  QString out = text;
  for (QChar &c : out) {
    const char16_t code = c.unicode();
    // Limits the change to one script, since the table holds both directions, and keeps the index
    // below within the table.
    if (code < fromFirst || code > fromLast)
      continue;
    const char16_t partner = pairs.Partner[code - TKanaPairs::First];
    if (partner != 0)
      c = QChar(partner);
  }
  return out;
}

struct TSpecialWord {
  QString Code;
  QString Character;
};

// The [SPECIALWORDLIST] lines "label,code,character"; lines with fewer than
// three items or an empty character are left out.
std::vector<TSpecialWord> ReadSpecialWords() {
  QStringList lines;
  try {
    Settings().ReadIniList(QStringLiteral("Kestline.ini"), QStringLiteral("SPECIALWORDLIST"),
                           lines);
  } catch (const TIniError &) {
    // A failed read counts as an empty list, so the special-character conversions then return
    // their text unchanged.
    lines.clear();
  }
  std::vector<TSpecialWord> words;
  for (const QString &line : lines) {
    QStringList items;
    THtmlMethod::SplitText(line, QStringLiteral(","), items, false);
    if (items.size() >= 3 && !items[2].isEmpty())
      words.push_back({items[1], items[2]});
  }
  return words;
}

// One left-to-right pass: at each position the first pair whose `from`
// stands there is replaced; what was inserted is never searched again, so no
// replacement can form another one or repeat for ever.
QString ReplaceInOnePass(const QString &text,
                         const std::vector<std::pair<QString, QString>> &pairs) {
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    const auto hit = std::find_if(pairs.begin(), pairs.end(), [&](const auto &pair) {
      // An empty `from` would match everywhere without moving i forward, and the loop would never
      // end.
      return !pair.first.isEmpty() && QStringView(text).mid(i).startsWith(pair.first);
    });
    if (hit == pairs.end()) {
      out += text[i++];
      continue;
    }
    out += hit->second;
    i += hit->first.size();
  }
  return out;
}

bool IsBlank(QChar c, bool blanks, bool tabs, bool lineBreaks) {
  return (blanks && c == u' ') || (tabs && c == u'\t') ||
         (lineBreaks && (c == u'\r' || c == u'\n'));
}

}  // namespace

QString THtmlMethod::ToFullWidth(const QString &text) {
  QString out = Transliterate("Halfwidth-Fullwidth", text);
  // A voiced mark that composed with no letter stays a spacing mark, as the
  // half-width one was.
  if (!text.contains(QChar(0x3099)) && !text.contains(QChar(0x309A))) {
    // Skipped for the whole text when the input already holds a combining mark, as the two origins
    // cannot be told apart after the conversion.
    out.replace(QChar(0x3099), QChar(0x309B));
    out.replace(QChar(0x309A), QChar(0x309C));
  }
  return out;
}

QString THtmlMethod::ToHalfWidth(const QString &text) {
  QString spacingMarks = text;
  spacingMarks.replace(QChar(0x309B), QChar(0xFF9E));
  spacingMarks.replace(QChar(0x309C), QChar(0xFF9F));
  return Transliterate("Fullwidth-Halfwidth", spacingMarks);
}

QString THtmlMethod::ToHiragana(const QString &text) {
  return ConvertKana(text, 0x30A0, 0x30FF);
}

QString THtmlMethod::ToKatakana(const QString &text) {
  return ConvertKana(text, 0x3040, 0x309F);
}

QString THtmlMethod::ToSpecialCharacters(const QString &text) {
  std::vector<TSpecialWord> words = ReadSpecialWords();
  // The ampersand goes first, so that the codes written for the others are
  // not taken for text that needs escaping.
  const auto ampersand = std::find_if(words.begin(), words.end(),
                                      [](const TSpecialWord &w) { return w.Character == u"&"; });
  // The other entries keep their order. Order decides only between entries that fit at the same
  // position, where the first one wins.
  if (ampersand != words.end())
    std::rotate(words.begin(), ampersand, ampersand + 1);
  std::vector<std::pair<QString, QString>> pairs;
  for (const TSpecialWord &word : words) pairs.emplace_back(word.Character, word.Code);
  return ReplaceInOnePass(text, pairs);
}

// Undoes one level of coding only: with & listed as &amp; and < as &lt;, the text &amp;lt; becomes
// &lt; and not <.
QString THtmlMethod::ToNormalCharacters(const QString &text) {
  std::vector<std::pair<QString, QString>> pairs;
  for (const TSpecialWord &word : ReadSpecialWords()) pairs.emplace_back(word.Code, word.Character);
  return ReplaceInOnePass(text, pairs);
}

// Newest first, without duplicates being added. With a, b, c and a maxCount of 3, adding c gives
// c, a, b, and adding d gives d, a, b. A text already present only moves to the front, and the
// list is not trimmed then.
void THtmlMethod::AddRecent(std::vector<QString> &list, const QString &text, int maxCount) {
  const auto found = std::find(list.begin(), list.end(), text);
  if (found != list.end()) {
    std::rotate(list.begin(), found, found + 1);
    return;
  }
  list.insert(list.begin(), text);
  if (list.size() > static_cast<size_t>(std::max(maxCount, 0)))
    list.resize(std::max(maxCount, 0));
}

int THtmlMethod::IndexOfText(const std::vector<QString> &list, const QString &text,
                             bool ignoreCase) {
  const QString key = ignoreCase ? KlText::UpperCase(text) : text;
  for (size_t i = 0; i < list.size(); ++i)
    if ((ignoreCase ? KlText::UpperCase(list[i]) : list[i]) == key)
      return static_cast<int>(i);
  return -1;
}

QString THtmlMethod::JoinLines(const std::vector<QString> &list) {
  return QStringList(list.begin(), list.end()).join(QLatin1String("\r\n"));
}

std::vector<QString> THtmlMethod::StringsToVector(const QStringList &strings) {
  return std::vector<QString>(strings.begin(), strings.end());
}

std::vector<QString> THtmlMethod::ArrayToVector(std::span<const QString> items) {
  return std::vector<QString>(items.begin(), items.end());
}

int THtmlMethod::LastPos(const QString &text, const QString &search) {
  // An empty search would be found again at the same place for ever.
  if (search.isEmpty())
    return 0;
  int last = 0;
  // Matches are taken from the left and do not overlap: "aa" in "aaa" gives 1, where a search from
  // the right would give 2.
  for (qsizetype at = text.indexOf(search); at >= 0; at = text.indexOf(search, at + search.size()))
    last = static_cast<int>(at) + 1;
  return last;
}

int THtmlMethod::LastUnescapedQuotePos(const QString &text) {
  QString masked = text;
  // The mask is as long as what it hides, so positions in the masked text hold for the original.
  masked.replace(QLatin1String("\\\""), QLatin1String("__"));
  return static_cast<int>(masked.lastIndexOf(u'"')) + 1;
}

QString THtmlMethod::CrLfToLf(const QString &text) {
  QString out = text;
  return out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

int THtmlMethod::MinNonZero3(int a, int b, int c) {
  return MinOfList({a, b, c}, true);
}

int THtmlMethod::MinNonZero2(int a, int b) {
  return MinOfList({a, b}, true);
}

int THtmlMethod::MaxOf3(int a, int b, int c) {
  return std::max({a, b, c});
}

int THtmlMethod::MaxOf2(int a, int b) {
  return std::max(a, b);
}

// Zero stands for "no value" when dropZeros is set: 0, 7, 3 gives 3. Negative values still take
// part, and a list with nothing left gives 0.
int THtmlMethod::MinOfList(std::vector<int> values, bool dropZeros) {
  if (dropZeros)
    values.erase(std::remove(values.begin(), values.end(), 0), values.end());
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

QString THtmlMethod::TrimLeadingWhitespace(const QString &text) {
  return text.mid(CountLeadingWhitespace(text));
}

int THtmlMethod::CountLeadingWhitespace(const QString &text) {
  return CountEdgeWhitespace(text, false, true, true, true);
}

// Counts only the enabled kinds, from one end up to the first other character; text made up
// entirely of them gives its full length.
int THtmlMethod::CountEdgeWhitespace(const QString &text, bool fromEnd, bool blanks, bool tabs,
                                     bool lineBreaks) {
  const int size = static_cast<int>(text.size());
  int count = 0;
  while (count < size &&
         IsBlank(text[fromEnd ? size - 1 - count : count], blanks, tabs, lineBreaks))
    ++count;
  return count;
}

QString THtmlMethod::ReplaceAll(const QString &text, const QString &search,
                                const QString &replacement) {
  return ReplaceInOnePass(text, {{search, replacement}});
}

QString THtmlMethod::RemoveBracketedText(const QString &text, bool withBrackets) {
  QString out = text;
  // A span is a "[" and the first "]" after it with no "[" between; removing
  // the innermost first lets an outer span close up and go too.
  qsizetype from = 0;
  for (qsizetype close; (close = out.indexOf(u']', from)) >= 0;) {
    const qsizetype open = out.lastIndexOf(u'[', close);
    // Rejects a "]" whose nearest "[" already has a kept "]". Without withBrackets, "a[b[c]d]e"
    // thus becomes "a[b[]d]e" and the outer span stays; with it, the result is "ae".
    const bool span = open >= 0 && out.indexOf(u']', open) == close;
    if (!span || (!withBrackets && open + 1 == close)) {
      from = close + 1;  // a stray "]", or an empty pair that stays
    } else if (withBrackets) {
      out.remove(open, close - open + 1);
      // The text after the span has moved down to open, so the search goes on there.
      from = open;
    } else {
      out.remove(open + 1, close - open - 1);
      // Steps past the emptied pair, which now occupies open and open + 1.
      from = open + 2;
    }
  }
  return out;
}

// Gives a position counted from 1 in whole characters, or -1. A surrogate pair counts once, so
// after one the result is no longer a QString index plus 1.
int THtmlMethod::FindFirstFullWidth(const QString &text) {
  int index = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    ++index;
    char32_t code = text[i].unicode();
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    // Characters of ambiguous width, such as Greek letters, count as full width; half-width
    // katakana does not.
    const int width = u_getIntPropertyValue(static_cast<UChar32>(code), UCHAR_EAST_ASIAN_WIDTH);
    if (width == U_EA_FULLWIDTH || width == U_EA_WIDE || width == U_EA_AMBIGUOUS)
      return index;
  }
  return -1;
}
