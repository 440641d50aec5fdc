/*
 * Drives one preview window through show, close and show again, first with the engine allowed and
 * then with it refused. The first test follows the window's geometry and inspector state into
 * Kestline.ini and back to the reopened window. The second checks that a refused engine leaves a
 * single line of text in the browser's place. In both, the allowance is declared before the form,
 * so it is destroyed after it.
 */
#include "preview/TLocalPreviewForm.h"
#include "preview/PreviewEngine.h"
#include "preview/TLocalBrowser.h"
#include "preview/TWebBrowserEx.h"

#include "common/TestSupport.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

TEST(LocalPreviewForm, ShowsAtItsStoredPlaceWithOneControllerAndHidesOnClose) {
  PreviewEngine::TScopedTestAllowance engine(PreviewEngine::TTestAllowance::WithoutSandbox);
  KlTest::TempDataFolder data;
  QTemporaryDir resources;
  QFile blank(resources.filePath("blank.html"));
  ASSERT_TRUE(blank.open(QIODevice::WriteOnly));
  blank.write("<html><body></body></html>");
  blank.close();
  TLocalPreviewForm form(nullptr, resources.path(), resources.path(), data.Path());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("ローカルプレビュー"));
  form.show();
  EXPECT_EQ(form.geometry(), QRect(100, 100, 300, 500));
  EXPECT_TRUE(form.InspectorPanel->isVisible());
  EXPECT_TRUE(form.ShowObjectInspector->isChecked());
  EXPECT_EQ(form.InspectorTree->topLevelItemCount(), 4);

  // Hiding the inspector area turns the inspector off.
  const auto *browser = dynamic_cast<TLocalBrowser *>(form.Browser.get());
  // The pointer is dereferenced below, so a failed cast has to end the test here.
  ASSERT_TRUE(browser);
  form.CheckElement->click();
  EXPECT_TRUE(browser->Inspecting);
  form.ShowObjectInspectorClick();
  EXPECT_FALSE(browser->Inspecting);
  EXPECT_FALSE(form.InspectorPanel->isVisible());

  form.setGeometry(120, 130, 400, 600);
  form.close();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.InspectorTree->topLevelItemCount(), 0);
  // Read through the pointer taken before the close, so the controller must outlive the closing of
  // its window.
  EXPECT_EQ(browser->InspectorTree, nullptr);
  const TIniFile ini(QDir(data.Path()).filePath("Kestline.ini"));
  // The defaults differ from the expected values (0 against 400, then 1 against 0), so a key that
  // was never written fails the check.
  EXPECT_EQ(ini.ReadInteger("FLOAT_BROWSER", "Width", 0), 400);
  EXPECT_EQ(ini.ReadInteger("FLOAT_BROWSER", "InspectorVisible", 1), 0);

  form.show();
  form.hide();
  form.show();
  EXPECT_EQ(form.geometry(), QRect(120, 130, 400, 600));
  EXPECT_FALSE(form.InspectorPanel->isVisible());
  // Three shows must still leave one browser widget, and the tree emptied by the close is filled
  // again to 4 items, not 8.
  EXPECT_EQ(form.BrowserPanel->findChildren<TWebBrowserEx *>().size(), 1);
  EXPECT_EQ(form.InspectorTree->topLevelItemCount(), 4);
}

TEST(LocalPreviewForm, WhereTheEngineMayNotStartShowsTheLineAndNoBrowser) {
  PreviewEngine::TScopedTestAllowance engine(PreviewEngine::TTestAllowance::Refused);
  KlTest::TempDataFolder data;
  QTemporaryDir resources;
  TLocalPreviewForm form(nullptr, resources.path(), resources.path(), data.Path());
  // The second round shows the closed form again: a label added on each show would make the count
  // 2.
  for (int show = 0; show < 2; ++show) {
    form.show();
    EXPECT_EQ(form.Browser, nullptr);
    EXPECT_TRUE(form.findChildren<TWebBrowserEx *>().isEmpty());
    const QList<QLabel *> lines = form.BrowserPanel->findChildren<QLabel *>("PreviewRefusal");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0]->isVisible());
    EXPECT_EQ(lines[0]->text(), PreviewEngine::RefusalText());
    // What the window's own buttons reach needs no controller.
    form.ReloadClick();
    form.ShowObjectInspectorClick();
    form.BrowserEncodeUtf8Click(10);
    form.close();
  }
}
