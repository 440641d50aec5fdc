#pragma once

#include <QByteArray>
#include <QString>

// A page's own Content-Security-Policy (a META http-equiv in its text) names
// its own files with 'self'. The preview hands those files to the engine
// from addresses of its own (the page's own scheme, the file server), which
// a page opened by its file address would not use; the page's policy is
// given them beside 'self', so that it covers what it would cover from the
// file address, and nothing that it forbids.
namespace PagePolicy {

// Where a declaration is looked for in a file: a page's head, with a wide
// margin, since a head may carry its sheets and fonts inline before its
// policy.
inline constexpr qint64 DeclarationBytes = 4 * 1024 * 1024;

// Whether the text (the start of a page, in UTF-16 or in any code that keeps
// ASCII as it is) declares a policy.
bool Declares(const QByteArray &text);
// Whether the file at the path, by its start, declares one.
bool FileDeclares(const QString &path);
// The text with `sources` added to every directive of a declared policy that
// names 'self'; the rest of the text byte for byte as it was.
QByteArray WithOwnSources(const QByteArray &text, const QString &sources);

}  // namespace PagePolicy
