#include "editor/highlight/FrozenParse.h"

#include "editor/text/NotePadString.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

// The rows a worker parses read as the store's rows read when they were
// taken, from the row before the first one to parse, their starts waiting
// for a shift included, while the store is edited on; the states written
// into them reach none of the store's rows.
TEST(FrozenRows, ReadAsTheStoresRowsWhenTakenWhileTheStoreIsEdited) {
  QStringList lines;
  for (int i = 0; i < 3 * TLineList::MaxBlockRows; ++i)
    lines << QString(i % 17, u'a') + QString::number(i);
  const QString text = lines.join(u'\n');
  const uint32_t parsed = TRowState{4, 0, 0, false, 0}.Key();
  using TRow = std::tuple<int32_t, int32_t, uint32_t>;
  for (const int32_t from : {0, 1, TLineList::MaxBlockRows + 9, int32_t(lines.size()) - 1}) {
    SCOPED_TRACE(from);
    TNotePadString store;
    store.SetText(text);
    // A key at the top leaves the starts below it waiting for their shift.
    store.SetSelStart(1);
    store.SetSelEnd(1);
    store.SetSelText(QStringLiteral("k"));
    TFrozenRows rows(store, from);
    const int32_t first = std::max(from - 1, 0);
    std::vector<TRow> taken;
    for (int32_t row = first; row < store.Count(); ++row)
      taken.emplace_back(store.RowAt(row).Start, store.RowLength(row),
                         uint32_t(store.RowAt(row).StateKey));
    const int32_t count = store.Count();
    for (const int32_t at : {0, store.TextLength() / 2, store.TextLength()}) {
      store.SetSelStart(at);
      store.SetSelEnd(at);
      store.SetSelText(QStringLiteral("x\ny\n"));
    }
    rows.Thaw();
    EXPECT_EQ(rows.From(), from);
    ASSERT_EQ(rows.Count(), count);
    for (int32_t row = first; row < count; ++row) {
      ASSERT_EQ(TRow(rows.Start(row), rows.Length(row), rows.StateKey(row)),
                taken[size_t(row - first)])
          << "row " << row;
      rows.SetStateKey(row, parsed);
      ASSERT_EQ(rows.StateKey(row), parsed) << "row " << row;
    }
    for (int32_t row = 0; row < store.Count(); ++row)
      ASSERT_NE(store.RowAt(row).StateKey, parsed) << "row " << row;
  }
}
