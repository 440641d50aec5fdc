// Reading one key of a 2,000-key Kestline.ini 10,000 times: through our
// settings helpers (which look at the file on every read) beside QSettings on
// the same file.
#include "platform/IniSettings.h"

#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int SectionCount = 40;
constexpr int KeysPerSection = 50;
constexpr int ReadsPerRun = 10000;

// A settings file shaped like the program's: many sections, many keys each.
class TIniFixture {
 public:
  TIniFixture() : FSettings(FDir.path()) {
    QSettings writer(FilePath(), QSettings::IniFormat);
    for (int s = 0; s < SectionCount; ++s)
      for (int k = 0; k < KeysPerSection; ++k)
        writer.setValue(QStringLiteral("SECTION%1/Key%2").arg(s).arg(k),
                        QStringLiteral("value %1 of section %2").arg(k).arg(s));
    writer.sync();
  }
  QString FilePath() const { return FDir.filePath("Kestline.ini"); }
  const TIniSettings &Settings() const { return FSettings; }

 private:
  QTemporaryDir FDir;
  TIniSettings FSettings;
};

TIniFixture &Fixture() {
  static TIniFixture fixture;
  return fixture;
}

void BM_SettingsHelpers(benchmark::State &state) {
  const TIniSettings &settings = Fixture().Settings();
  const QString section = QStringLiteral("SECTION31");
  const QString key = QStringLiteral("Key37");
  for (auto _ : state)
    for (int i = 0; i < ReadsPerRun; ++i)
      benchmark::DoNotOptimize(settings.ReadIniString("Kestline.ini", section, key, QString()));
}
BENCHMARK(BM_SettingsHelpers)->Unit(benchmark::kMillisecond);

void BM_QSettingsKeptOpen(benchmark::State &state) {
  QSettings settings(Fixture().FilePath(), QSettings::IniFormat);
  const QString key = QStringLiteral("SECTION31/Key37");
  for (auto _ : state)
    for (int i = 0; i < ReadsPerRun; ++i) benchmark::DoNotOptimize(settings.value(key).toString());
}
BENCHMARK(BM_QSettingsKeptOpen)->Unit(benchmark::kMillisecond);

// One value written into the same file, changing each time (atomic rewrite of
// the whole file, as every settings write does).
void BM_SettingsHelpersWrite(benchmark::State &state) {
  const TIniSettings &settings = Fixture().Settings();
  int value = 0;
  for (auto _ : state) settings.WriteIniInteger("Kestline.ini", "SECTION31", "Key38", ++value);
}
BENCHMARK(BM_SettingsHelpersWrite)->Unit(benchmark::kMicrosecond);

// QSettings only sees another writer's change after sync(), so a reader with
// the same promise as ours syncs before each read.
void BM_QSettingsSyncedPerRead(benchmark::State &state) {
  QSettings settings(Fixture().FilePath(), QSettings::IniFormat);
  const QString key = QStringLiteral("SECTION31/Key37");
  for (auto _ : state)
    for (int i = 0; i < ReadsPerRun; ++i) {
      settings.sync();
      benchmark::DoNotOptimize(settings.value(key).toString());
    }
}
BENCHMARK(BM_QSettingsSyncedPerRead)->Unit(benchmark::kMillisecond);

void BM_QSettingsOpenedPerRead(benchmark::State &state) {
  const QString path = Fixture().FilePath();
  const QString key = QStringLiteral("SECTION31/Key37");
  for (auto _ : state)
    for (int i = 0; i < ReadsPerRun; ++i)
      benchmark::DoNotOptimize(QSettings(path, QSettings::IniFormat).value(key).toString());
}
BENCHMARK(BM_QSettingsOpenedPerRead)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
