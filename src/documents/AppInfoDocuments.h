#pragma once

#include "markup/MarkupDocuments.h"

class TAppInfo;

// The open documents as the markup library reads them: the active tab and
// the main editor's text, the other tabs with their snapshots, the file
// selector's folder, the document reader (silent, with detection) and the
// log pane.
class TAppInfoDocuments : public TMarkupDocuments {
 public:
  explicit TAppInfoDocuments(TAppInfo &appInfo) : FAppInfo(appInfo) {}

  QString CurrentFolder() const override;
  QString ActiveFileName() const override;
  bool IsActiveUntitled() const override;
  QString ActiveText() const override;
  void ReadActiveText(const std::function<void(QStringView)> &read) const override;
  bool ActiveTextHoldsAnyOf(char16_t a, char16_t b) const override;
  bool IsActiveModified() const override;
  bool FindOtherTab(const QString &path, bool &modified, QString &snapshotPath) const override;
  bool LoadTextFile(const QString &path, QString &text) const override;
  void AddNotice(int kind, const QString &output, const QString &target, const QString &result,
                 const QString &hint) override;

 private:
  TAppInfo &FAppInfo;
};
