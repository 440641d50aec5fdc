#pragma once

#include <QByteArray>
#include <QString>

// Plain byte-at-a-time versions of the encoding detection and of the EUC-JP
// reading, one step per byte for all candidates together, kept as the
// reference the fast readers must agree with.
namespace KlDocumentsTest::Reference {

int EncodingCheck(const QByteArray &bytes);
QString Euc2Wide(const QByteArray &bytes);

}  // namespace KlDocumentsTest::Reference
