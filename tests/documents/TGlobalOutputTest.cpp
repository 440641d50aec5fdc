/*
 * Exercises an output log through its own accessors, its item model and an attached QTreeView. The
 * tests create a temporary data folder before the log, and those that depend on a setting write it
 * before the log is built. Entries go in through Add, which can also raise a balloon. The balloon
 * callback is replaced by a recorder, so a test can compare what was listed with what was
 * announced.
 */
#include "documents/TGlobalOutput.h"

#include "platform/IniSettings.h"
#include "common/TestSupport.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Counts the balloons a log shows.
struct TBalloons {
  // The callback captures this, so the recorder has to stay alive and in place while entries are
  // being added.
  explicit TBalloons(TGlobalOutput &log) {
    log.ShowNoticeHint = [this](const QString &title, const QString &description, QPoint) {
      Titles.push_back(title);
      Descriptions.push_back(description);
    };
  }
  std::vector<QString> Titles;
  std::vector<QString> Descriptions;
};

}  // namespace

TEST(TGlobalOutputTest, EntriesAreListedNewestFirst) {
  KlTest::TempDataFolder data;
  TGlobalOutput log(nullptr, nullptr);
  TBalloons balloons(log);
  log.Add(1, u"first"_qs, u"a.html"_qs, u"ok"_qs, u"hint 1"_qs);
  log.Add(0, u"second"_qs, u"b.html"_qs, u"failed"_qs, u"hint 2"_qs);
  ASSERT_EQ(log.Count(), 2);
  EXPECT_EQ(log.Items(0).Output, u"second"_qs);
  EXPECT_EQ(log.Items(1).Output, u"first"_qs);
  // Only the shape of the time is checked, since its value depends on the clock.
  EXPECT_TRUE(QRegularExpression(u"^\\d\\d:\\d\\d:\\d\\d \\d\\d/\\d\\d/\\d\\d$"_qs).match(log.Items(0).Time).hasMatch())
      << log.Items(0).Time.toStdString();

  TGlobalOutputModel &model = *log.Model();
  ASSERT_EQ(model.rowCount(), 2);
  ASSERT_EQ(model.columnCount(), 5);
  const QStringList row = {model.index(0, 0).data().toString(), model.index(0, 1).data().toString(),
                           model.index(0, 2).data().toString(), model.index(0, 3).data().toString(),
                           model.index(0, 4).data().toString()};
  // Column 0 holds the time; columns 1 to 4 hold the texts given to Add, in the same order.
  EXPECT_EQ(row, (QStringList{log.Items(0).Time, u"second"_qs, u"b.html"_qs, u"failed"_qs, u"hint 2"_qs}));
  EXPECT_EQ(model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), u"処理結果"_qs);

  ASSERT_EQ(balloons.Titles.size(), 2u);
  // Balloons are recorded in call order, so the second Add is at index 1 here but at Items(0) in
  // the log.
  EXPECT_EQ(balloons.Titles[1], u"\r\nsecond\r\nb.html"_qs);
  EXPECT_EQ(balloons.Descriptions[1], u"failed\r\nhint 2"_qs);
}

TEST(TGlobalOutputTest, BalloonsFollowKindAndSilence) {
  // Kind 4 raises no balloon even with NoticeSilent at 0, whereas the unlisted kind 9 does. With
  // NoticeSilent at 1, none of the tried kinds does.
  struct {
    int Silent;
    int Kind;
    bool Balloon;
  } cases[] = {
      {0, 0, true}, {0, 1, true}, {0, 3, true}, {0, 4, false}, {0, 9, true},
      {1, 0, false}, {1, 1, false}, {1, 4, false}, {1, 9, false},
  };
  for (const auto &c : cases) {
    KlTest::TempDataFolder data;
    Settings().WriteIniInteger(u"Kestline.ini"_qs, u"GLOBALOUTPUT"_qs, u"NoticeSilent"_qs, c.Silent);
    TGlobalOutput log(nullptr, nullptr);
    TBalloons balloons(log);
    log.Add(c.Kind, u"out"_qs, u"target"_qs, u"result"_qs, u"hint"_qs);
    // Silence affects only the balloon; the entry is still listed.
    EXPECT_EQ(log.Count(), 1);
    EXPECT_EQ(!balloons.Titles.empty(), c.Balloon) << c.Silent << " " << c.Kind;
  }
}

TEST(TGlobalOutputTest, IconsPerKind) {
  const std::pair<int, int> cases[] = {{0, 12}, {1, 123}, {2, 123}, {3, 103}, {4, -1}, {-1, -1}, {7, -1}};
  for (const auto &[kind, icon] : cases)
    EXPECT_EQ(TGlobalOutput::IconIndex(kind), icon) << kind;

  KlTest::TempDataFolder data;
  TGlobalOutput log(nullptr, nullptr);
  TBalloons balloons(log);
  std::vector<int> asked;
  log.SmallIcon = [&asked](int index) {
    asked.push_back(index);
    return QIcon();
  };
  // Added first, kind 4 ends up in row 1. Its icon index is -1, so SmallIcon must not be called
  // for it, and only the 12 of row 0 is recorded.
  log.Add(4, {}, {}, {}, {});
  log.Add(0, {}, {}, {}, {});
  log.Model()->index(0, 0).data(Qt::DecorationRole);
  log.Model()->index(1, 0).data(Qt::DecorationRole);
  EXPECT_EQ(asked, std::vector<int>{12});
}

TEST(TGlobalOutputTest, ColumnWidthsComeFromTheSettingsAndGoBack) {
  KlTest::TempDataFolder data;
  Settings().WriteIniInteger(u"Kestline.ini"_qs, u"GLOBALOUTPUT"_qs, u"ColumnWidth2"_qs, 240);
  {
    QTreeView view;
    // Declared after the view, the log is destroyed first, while the header can still report its
    // widths. Column 0 has no stored width and gets 100.
    TGlobalOutput log(nullptr, &view);
    EXPECT_EQ(view.header()->sectionSize(0), 100);
    EXPECT_EQ(view.header()->sectionSize(2), 240);
    EXPECT_EQ(view.header()->sectionsClickable(), false);
    view.header()->resizeSection(4, 333);
  }
  EXPECT_EQ(Settings().ReadIniInteger(u"Kestline.ini"_qs, u"GLOBALOUTPUT"_qs, u"ColumnWidth4"_qs, 0), 333);
  EXPECT_EQ(Settings().ReadIniInteger(u"Kestline.ini"_qs, u"GLOBALOUTPUT"_qs, u"ColumnWidth2"_qs, 0), 240);
}

TEST(TGlobalOutputTest, ListViewRowsAppearAsEntriesAreAdded) {
  KlTest::TempDataFolder data;
  QTreeView view;
  TGlobalOutput log(nullptr, &view);
  TBalloons balloons(log);
  log.Add(1, u"one"_qs, {}, {}, {});
  log.Add(1, u"two"_qs, {}, {}, {});
  // The rows are read through the view's own model, so this also shows that the log attached its
  // model to the view.
  ASSERT_EQ(view.model()->rowCount(), 2);
  EXPECT_EQ(view.model()->index(0, 1).data().toString(), u"two"_qs);
}
