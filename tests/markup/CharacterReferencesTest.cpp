#include "markup/CharacterReferences.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(CharacterReferences, DecodesAsAnHtmlReaderReadsAnAttribute) {
  const struct {
    QString Written;
    QString Read;
  } cases[] = {
      {u"a&amp;b.png"_s, u"a&b.png"_s},
      {u"x&copy.png"_s, u"x©.png"_s},          // an older name without ";" before a "."
      {u"x&copy;y.png"_s, u"x©y.png"_s},
      {u"?a=1&copy=2"_s, u"?a=1&copy=2"_s},    // ... but not before "=" or a letter
      {u"x&copyright.png"_s, u"x&copyright.png"_s},
      {u"&notin;&not;"_s, u"∉¬"_s},           // the longest name the text begins with
      {u"&#233;t&#xE9;&#XE9"_s, u"étéé"_s},
      {u"&#x1F600;"_s, u"\U0001F600"_s},
      {u"&#0;&#xD800;&#x110000;&#99999999999;"_s, u"\uFFFD\uFFFD\uFFFD\uFFFD"_s},
      {u"&#x80;&#x81;"_s, u"€\u0081"_s},       // C1 bytes read as windows-1252
      {u"&nosuch; & &# &#x; a&"_s, u"&nosuch; & &# &#x; a&"_s},
      {u"&NotNestedGreaterGreater;"_s, u"\u2AA2\u0338"_s},  // two characters
      {u"plain.png"_s, u"plain.png"_s},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CharacterReferences::Decoded(c.Written), c.Read) << c.Written.toStdString();
  // In text an older name is read before a letter too.
  EXPECT_EQ(CharacterReferences::Decoded(u"&copyright &notit;"_s, false), u"©right ¬it;"_s);
}
