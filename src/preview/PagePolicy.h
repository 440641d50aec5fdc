#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;
class QObject;

// A page's own Content-Security-Policy (a META http-equiv in its text) names
// its own files with 'self'. The preview hands those files to the engine
// from addresses of its own (the page's own scheme, the file server), which
// a page opened by its file address would not use; the page's policy is
// given them beside 'self', so that it covers what it would cover from the
// file address, and nothing that it forbids.
namespace PagePolicy {

// How much of a file is read on the window's thread to tell whether the page
// declares a policy: a page's head, with a wide margin, since a head may
// carry its sheets and fonts inline before its policy.
inline constexpr qint64 DeclarationBytes = 4 * 1024 * 1024;

// Whether the text (the start of a page, in UTF-16 or in any code that keeps
// ASCII as it is) declares a policy.
bool Declares(const QByteArray &text);
// Whether the file at the path may declare one: its start does, or the file
// goes on past the start read and that start has not surely begun the body
// (the engine takes a policy only from the head).
bool FileDeclares(const QString &path);
// The text with `sources` added to every directive of a declared policy that
// names 'self'; the rest of the text byte for byte as it was.
QByteArray WithOwnSources(const QByteArray &text, const QString &sources);
// The page read from `page` as WithOwnSources gives it, a piece at a time as
// it is read, wherever the policy stands: a reader (open, owning `page`) that
// holds no more than a piece and one unfinished tag at once.
QIODevice *ReaderWithOwnSources(QIODevice *page, const QString &sources, QObject *parent);

}  // namespace PagePolicy
