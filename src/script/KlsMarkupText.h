#pragma once

#include <QString>

// Path and character conversions that the built-ins hand to the markup
// library's rules: "/" separators, "./" dropped, every leading "../" climbing
// one folder of the base (never above the root).
namespace KlsMarkupText {

QString GetAbsolutePath(const QString &path, const QString &folder);
// The file relative to the folder; "./" in front of a result that does not
// climb when Kestline.ini [HTML] GenRelPathWithMark is 1. Empty when either
// path is not absolute.
QString GetRelativePath(const QString &folder, const QString &file);

QString ToHalfWidth(const QString &text);
QString ToFullWidth(const QString &text);
QString ToKatakana(const QString &text);
QString ToHiragana(const QString &text);
// Characters to their references and back, from the list section
// SPECIALWORDLIST of Kestline.ini (entries "name,reference,character"). Both
// directions make one left-to-right pass and never rescan what they inserted.
QString ToSpecialCharacters(const QString &text);
QString ToNormalCharacters(const QString &text);

}  // namespace KlsMarkupText
