// A replace run lets the window's events run; a file handed over by a second
// start meanwhile becomes the active tab. The run must not go on in that file.
#include "../common/TestSupport.h"
#include "checks/Search.h"
#include "checks/SearchForms.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
QString Write(const QString &path, const QByteArray &text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  return QFileInfo(path).absoluteFilePath();
}


// The file is handed over where the run lets events run: between its steps,
// or while the question about a replacement waits for the user.
enum class THandOverAt { EventsTurn, ConfirmQuestion };

// `hitsBefore` replacements are made one question at a time before the
// hand-over; the run then stops and says so with that count.
void ExpectTheHandedOverFileUntouched(THandOverAt at, int hitsBefore) {
  KlTest::TempDataFolder data;
  const QString a = Write(data.FilePath("a.txt"), QByteArray("the cat\n").repeated(20000));
  const QByteArray other = "keep the bytes of the other file\n";
  const QString b = Write(data.FilePath("b.txt"), other);
  auto window = std::make_unique<TKestline>();
  window->CommandLineArguments = {a};
  window->show();
  ASSERT_EQ(window->AppInfo->GetActiveFileName(), a);
  TSearch &search = *window->Search;
  bool handed = false;
  const auto handOver = [&] {
    if (!handed) {
      handed = true;
      window->HandOverCommandLine({b});  // a second start: `kestline b.txt`
    }
  };
  search.ProcessMessages = [&] {
    if (at == THandOverAt::EventsTurn)
      handOver();
  };
  int questions = 0;
  search.ConfirmReplace = [&](bool) {
    if (questions++ < hitsBefore)
      return int(caReplaceAndNext);
    if (at == THandOverAt::ConfirmQuestion)
      handOver();
    return int(caReplaceAll);
  };
  TSearchOptions &options = search.Options();
  options = TSearchOptions();
  options.SearchText = QStringLiteral("the");
  options.ReplaceText = QStringLiteral("THE");
  options.ReplaceMode = true;
  window->Memo->Select(0, 0);
  KlTest::MessageBoxAnswers told(IDOK);
  for (int step = 0; step <= hitsBefore; ++step)
    search.FindNext();
  ASSERT_TRUE(handed);
  ASSERT_EQ(window->AppInfo->GetActiveFileName(), b);
  EXPECT_EQ(window->Memo->Text(), QString::fromLatin1(other));
  EXPECT_FALSE(window->Memo->Modified());
  EXPECT_EQ(options.Count, hitsBefore);
  ASSERT_EQ(told.Requests().size(), 1u);
  EXPECT_TRUE(told.Requests()[0].Text.contains(QStringLiteral("置換を中断しました")));
  EXPECT_TRUE(told.Requests()[0].Text.contains(QString::number(hitsBefore) + QStringLiteral(" 個の置換")));
  KlTest::MessageBoxAnswers answers(IDNO);
  window->close();
}
}  // namespace

TEST(FrameEndToEnd, AReplaceRunNeverEditsAFileHandedOverWhileItRuns) {
  const struct {
    THandOverAt At;
    int HitsBefore;
  } cases[] = {{THandOverAt::EventsTurn, 0}, {THandOverAt::ConfirmQuestion, 0}, {THandOverAt::ConfirmQuestion, 3}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.HitsBefore);
    ExpectTheHandedOverFileUntouched(c.At, c.HitsBefore);
  }
}
