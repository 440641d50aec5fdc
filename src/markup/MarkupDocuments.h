// What the markup library reads of the open documents; the document layer implements it.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// The library's window on the application's documents: the active tab, the
// other tabs and their snapshots, the file selector's folder, the document
// reader and the log pane. Without an owner-supplied one the library uses
// DiskDocuments(): no tabs, files read as UTF-8, notices dropped.
class TMarkupDocuments {
 public:
  virtual ~TMarkupDocuments() = default;

  // The folder the file selector shows; the base of relative paths while the
  // active document has never been saved.
  virtual QString CurrentFolder() const = 0;
  // The active tab's full path; empty for an untitled document or no tab.
  virtual QString ActiveFileName() const = 0;
  // Whether the active document is an untitled one (or there is no tab).
  virtual bool IsActiveUntitled() const { return ActiveFileName().isEmpty(); }
  // The main editor's text (LF line ends).
  virtual QString ActiveText() const = 0;
  // Hands the main editor's text to `read` as a view that is valid during the
  // call: readers of a large document need no copy of it.
  virtual void ReadActiveText(const std::function<void(QStringView)> &read) const {
    read(ActiveText());
  }
  // Whether the main editor's text holds a or b anywhere: a reader that
  // looks only at those can pass over a text without them unread.
  virtual bool ActiveTextHoldsAnyOf(char16_t a, char16_t b) const {
    bool holds = false;
    ReadActiveText([&](QStringView text) { holds = text.contains(QChar(a)) || text.contains(QChar(b)); });
    return holds;
  }
  // Whether the active document has changes that are not saved; while it has
  // none, its saved file reads as the editor's text.
  virtual bool IsActiveModified() const { return true; }
  // An open tab other than the active one whose path equals `path` exactly:
  // whether it is modified and the path of its recovery snapshot.
  virtual bool FindOtherTab(const QString &path, bool &modified, QString &snapshotPath) const = 0;
  // Reads a text file silently, detecting its encoding; false when it cannot
  // be read.
  virtual bool LoadTextFile(const QString &path, QString &text) const = 0;
  // A log pane entry: kind 0 error, 1 notice, 4 quiet.
  virtual void AddNotice(int kind, const QString &output, const QString &target,
                         const QString &result, const QString &hint) = 0;
};

// Plain files on disk and nothing open: what the library works on before the
// document layer hands over its own.
class TDiskDocuments : public TMarkupDocuments {
 public:
  QString CurrentFolder() const override { return FCurrentFolder; }
  void SetCurrentFolder(const QString &folder) { FCurrentFolder = folder; }
  QString ActiveFileName() const override { return QString(); }
  QString ActiveText() const override { return QString(); }
  bool FindOtherTab(const QString &, bool &, QString &) const override { return false; }
  // UTF-8, with or without a byte-order mark.
  bool LoadTextFile(const QString &path, QString &text) const override;
  void AddNotice(int, const QString &, const QString &, const QString &, const QString &) override {
  }

 private:
  QString FCurrentFolder;
};

TDiskDocuments &DiskDocuments();
