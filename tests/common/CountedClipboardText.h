#pragma once

#include <QLatin1String>
#include <QMetaType>
#include <QMimeData>
#include <QString>
#include <QVariant>

// Clipboard data holding a text that counts how often its text is read from
// it, as another program would be asked to send it over each time.
class TCountedText : public QMimeData {
 public:
  explicit TCountedText(int &fetches, const QString &text = QStringLiteral("pasted"))
      : FFetches(fetches) {
    setText(text);
  }

 protected:
  QVariant retrieveData(const QString &mimeType, QMetaType type) const override {
    if (mimeType == QLatin1String("text/plain"))
      ++FFetches;
    return QMimeData::retrieveData(mimeType, type);
  }

 private:
  int &FFetches;
};
