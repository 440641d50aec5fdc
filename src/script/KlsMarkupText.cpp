/*
 * Text conversions for scripts: paths between absolute and relative form, character widths and
 * kana, and characters to and from their markup references. The width and kana functions share one
 * ICU helper and differ just in the transform they name. The reference functions read their word
 * list from the settings on each call, so a changed list takes effect at the next call.
 */
#include "script/KlsMarkupText.h"

#include "platform/IniSettings.h"

#include <QDir>
#include <QStringList>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace KlsMarkupText {

// Works on the text alone and expects a relative path. "../img/a.png" with folder "C:\site\pages\"
// first becomes base "C:/site/pages", loses one level to the "../" and gives "C:/site/img/a.png".
// Once the folder has no levels left, base stays empty and the result starts with "/".
QString GetAbsolutePath(const QString &path, const QString &folder) {
  QString rest = path;
  rest.replace(u'\\', u'/');
  if (rest.startsWith(QStringLiteral("./")))
    rest.remove(0, 2);
  QString base = folder;
  base.replace(u'\\', u'/');
  if (base.endsWith(u'/'))
    base.chop(1);
  while (rest.startsWith(QStringLiteral("../"))) {
    rest.remove(0, 3);
    const qsizetype slash = base.lastIndexOf(u'/');
    base = slash < 0 ? QString() : base.left(slash);
  }
  return base + u'/' + rest;
}

QString GetRelativePath(const QString &folder, const QString &file) {
  // Both sides must be absolute; otherwise the answer is an empty string.
  if (!QDir::isAbsolutePath(folder) || !QDir::isAbsolutePath(file))
    return QString();
  QString relative = QDir(folder).relativeFilePath(file);
  const bool mark = Settings().ReadIniInteger(QStringLiteral("Kestline.ini"), QStringLiteral("HTML"),
                                              QStringLiteral("GenRelPathWithMark"), 0) == 1;
  // With the setting at 1, "a.css" becomes "./a.css", while a path that starts with "../" stays as
  // it is.
  if (mark && !relative.startsWith(QStringLiteral("../")))
    relative.prepend(QStringLiteral("./"));
  return relative;
}

namespace {

QString Transliterate(const char *id, const QString &text) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> transliterator(
      icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
  // If ICU cannot supply the transform, the caller gets the text back unchanged.
  if (U_FAILURE(status) || !transliterator)
    return text;
  icu::UnicodeString buffer(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
  transliterator->transliterate(buffer);
  // The length is taken from the buffer because a transform may change the number of characters.
  return QString(reinterpret_cast<const QChar *>(buffer.getBuffer()), buffer.length());
}

struct TSpecialWord {
  QString Reference;
  QString Character;
};

// The list with the "&" entry first, so that the references inserted for
// the other characters are not escaped again.
std::vector<TSpecialWord> SpecialWords() {
  QStringList list;
  Settings().ReadIniList(QStringLiteral("Kestline.ini"), QStringLiteral("SPECIALWORDLIST"), list);
  std::vector<TSpecialWord> words;
  for (const QString &entry : list) {
    const QStringList fields = entry.split(u',');
    // An entry such as "x,&lt;,<" gives the reference from its second field and the character from
    // its third. An empty character must stay out: it would match at every position, and
    // ToSpecialCharacters would advance by 0 and loop forever.
    if (fields.size() < 3 || fields[2].isEmpty())
      continue;
    const TSpecialWord word{fields[1], fields[2]};
    if (word.Character == QLatin1String("&"))
      words.insert(words.begin(), word);
    else
      words.push_back(word);
  }
  return words;
}

}  // namespace

QString ToHalfWidth(const QString &text) { return Transliterate("Fullwidth-Halfwidth", text); }
QString ToFullWidth(const QString &text) { return Transliterate("Halfwidth-Fullwidth", text); }
QString ToKatakana(const QString &text) { return Transliterate("Hiragana-Katakana", text); }
QString ToHiragana(const QString &text) { return Transliterate("Katakana-Hiragana", text); }

// Goes through the source once from left to right, so a reference just written is not looked at
// again. Where two words match at the same place, the one earlier in the list is used.
QString ToSpecialCharacters(const QString &text) {
  const std::vector<TSpecialWord> words = SpecialWords();
  QString result;
  for (qsizetype i = 0; i < text.size();) {
    const auto match = std::find_if(words.begin(), words.end(), [&](const TSpecialWord &word) {
      return QStringView(text).mid(i).startsWith(word.Character);
    });
    if (match == words.end()) {
      result += text[i++];
    } else {
      result += match->Reference;
      i += match->Character.size();
    }
  }
  return result;
}

QString ToNormalCharacters(const QString &text) {
  QString result = text;
  // Words without a reference are skipped, since replacing an empty string would insert the
  // character throughout the text.
  for (const TSpecialWord &word : SpecialWords())
    if (!word.Reference.isEmpty())
      result.replace(word.Reference, word.Character);
  return result;
}

}  // namespace KlsMarkupText
