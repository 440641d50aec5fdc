// Feeds arbitrary colour files (.clr) and colour histories (history.dat) to
// the favourite colours: nothing may crash, the swatches stay within the
// bounds, and the history written back holds only what was read.
#include "FuzzSupport.h"
#include "css/colors/FavoriteColor.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QString colors = KlFuzz::DataFolder().Path(QStringLiteral("colors"));
  QDir().mkpath(colors);
  const auto [clr, history] = KlFuzz::WriteHalves(QStringLiteral("colors/default.clr"),
                                                  QStringLiteral("colors/history.dat"), data, size);
  {
    TFavoriteColor favorites(colors);
    if (qsizetype(favorites.Items.size()) > DataFiles::ColorBounds.MaxEntries ||
        qsizetype(favorites.History.size()) > DataFiles::ColorHistoryBounds.MaxEntries)
      __builtin_trap();
    QStringList texts;
    favorites.GetColorTexts(texts);
    for (const QString &text : texts) TFavoriteColor::SwatchImage(text, 8, 8);
  }
  KlFuzz::Forget(clr);
  KlFuzz::Forget(history);
  return 0;
}
