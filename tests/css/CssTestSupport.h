#pragma once

#include "../markup/MarkupTestSupport.h"
#include "css/ClassFinder.h"
#include "css/CssToolsHost.h"
#include "markup/HtmlMethod.h"
#include "platform/NativePath.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>

#include <memory>

namespace KlCssTest {

using KlMarkupTest::TFakeDocuments;
using KlMarkupTest::WriteSetting;

// A site folder, the open documents, an editor and the host the CSS tools
// work through, with a class finder on a page of its own.
class CssTest : public ::testing::Test {
 protected:
  KlTest::TempDataFolder Data;
  QTemporaryDir Site;
  TFakeDocuments Documents;
  THtmlMethod Method;
  TTextEditor Editor;
  TCssToolsHost Host;
  QWidget Page;
  QLineEdit Search;
  std::vector<std::pair<QString, int>> Opened;
  std::unique_ptr<TClassFinder> Finder;

  CssTest() {
    Method.Documents = &Documents;
    Host.Documents = &Documents;
    Host.HtmlMethod = &Method;
    Host.Editor = &Editor;
    Host.MiniIcon = [](int) { return QIcon(); };
    Host.SmallIcon = [](int) { return QIcon(); };
    Host.OpenFile = [this](const QString &path, int mode, bool) {
      Opened.emplace_back(path, mode);
      Activate(path);
    };
    Page.resize(300, 500);
    Finder = std::make_unique<TClassFinder>(Host, &Page, &Search, nullptr);
  }

  QStringList Edited;
  QString Path(const QString &name) const { return Site.filePath(name); }
  QString Write(const QString &name, const QString &text) const {
    return KlMarkupTest::WriteFile(Path(name), text);
  }
  // Makes a written file the active document, its text in the editor.
  void Activate(const QString &path) {
    QFile file;
    NativePath::Open(file, path, QIODevice::ReadOnly);
    Documents.ActivePath = path;
    Documents.ActiveEditorText = QString::fromUtf8(file.readAll());
    Editor.SetText(Documents.ActiveEditorText);
  }
  // Captions of a tree, children indented by two blanks per level.
  static QStringList Captions(QTreeWidget *tree) {
    QStringList lines;
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int depth) {
      lines << QString(depth * 2, u' ') + item->text(0);
      for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), 0);
    return lines;
  }
  // The first node whose caption is text.
  static QTreeWidgetItem *FindNode(QTreeWidget *tree, const QString &text) {
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
  }
};

}  // namespace KlCssTest
