/*
 * Turns a script error code into a kind name and a message, keeps the error log and tells the
 * user. The code is an index into ErrorTable, and the lookups for name, message and warning all go
 * by that one row. ReportScriptError builds a log entry from the row, puts it at the head of the
 * log file and then hands the same facts to the script-assist window when that is open.
 * ShowFatalErrorBox writes nothing to the log: it shows a modal box whose text is the stored abort
 * reason, or a general text when there is none.
 */
#include "platform/DataFiles.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "script/KlsHost.h"
#include "script/KlsScript.h"
#include "script/KlsTextFile.h"
#include "script/TScriptAssistForm.h"

#include <QDateTime>
#include <QFileInfo>

#include <array>
#include <utility>

namespace {

// A row's place in ErrorTable is its error code, and other files pass these codes as plain
// numbers, so a row put in the middle would shift the codes behind it. Kind need not be unique:
// codes 6 and 9 are both Mthd_Var.
struct TErrorEntry {
  const char16_t *Kind;
  const char16_t *Message;
  // The object text stands between Message and MessageTail.
  const char16_t *MessageTail = nullptr;
};

// Warnings are the kinds whose name ends with "［警告］".
const std::array<TErrorEntry, 33> ErrorTable = {{
    {u"NoObject", u"参照しようとしたオブジェクト ", u" が見つかりませんでした。"},
    {u"NoEvent", u"イベント呼び出しエラーです。"},
    {u"CMP_NoEnd",
     u"条件文が正常に終了していません。全ての条件文のネストが正常に閉じられているか確認してくださ"
     u"い。"},
    {u"SYS_FatalError",
     u"実行中のスクリプト、あるいは内部システムルーチンに致命的なエラーが発生しました。スクリプト"
     u"が正しい文法規則に従って書かれているのに、このエラーが発生する場合はケストラインのバグの可"
     u"能性があります。作者に実行したスクリプトファイル、実行した動作、このエラーログを添えてご連"
     u"絡ください。"},
    {u"Mthd_NotFound",
     u"呼び出されたメソッド、およびユーザー関数は未定義です。呼び出した関数が定義されているファイ"
     u"ルが Include() されているか確認してください。"},
    {u"Mthd_MNotFound", u"呼び出されたメソッドは ", u" のメンバーではありません。"},
    {u"Mthd_Var",
     u"呼び出したメソッドの引数が不足、あるいは多すぎます。マニュアルを参照してください。"},
    {u"Mthd_UnknownVar",
     u"定数を要求する引数に、不明な定数が与えられました。マニュアルを参照してください。"},
    {u"Mthd_InvalidVar",
     u"呼び出したメソッドの引数にその型は使用できません。数値を要求する引数に、文字列が与えられて"
     u"いる可能性があります。マニュアルを参照してください。"},
    {u"Mthd_Var",
     u"メソッドの解析中にエラーが発生しました。当該メソッドの記述を確認してください。マニュアルを"
     u"参照してください。"},
    {u"Menu_Err", u"メニュー構築中にエラーを検出しました。"},
    {u"File_NoExists［警告］", u"読み込もうとしたファイルが見つかりませんでした。"},
    {u"NoInt", u"数値ではありません。"},
    {u"InvalidFlag", u"無効なフラグが渡されました。"},
    {u"SYS_Error", u"文法エラー。実行したコードを確認してください。"},
    {u"Kls_Line［警告］",
     u"解析しようとした行は実行されない可能性があります。文末に ; があるとこの警告が表示されます。"
     u"\r\n命令の区切りとして ; を記述する必要はありません。\r\n代入文の場合は代入文字列を \"\" "
     u"でくくるようにしてください。\r\n命令が実行されたかされていないかは呼び出し履歴を参照してく"
     u"ださい。"},
    {u"Index_OutOfRange", u"指定されたインデックスが範囲外です。一覧の項目数を確認してください。"},
    {u"Menu(-10)［警告］",
     u"表示しようとしたメニューターゲットが見つかりませんでした。一部で適切なメニューを表示出来ま"
     u"せんでした。"},
    {u"Menu(-11)", u"メニュー制御文 #!START が見つかりません。構築を中止しました。"},
    {u"Menu(-12)", u"メニュー制御文 #& の false となった時の処理が述されていません。"},
    {u"Menu(-13)", u"メニュー制御文 #!END が見つかりません。構築を中止しました。"},
    {u"Menu(-14)", u"メニューが定義されているファイルが見つかりませんでした。"},
    {u"Menu(-20)［警告］",
     u"空白行の検出。メニューを構築する制御文の中には空白行を含めないようにしてください。"},
    {u"Menu(-21)", u"引数の不足。正しい記述順序に従って記述してあるか確認して下さい。"},
    {u"Menu(-30)", u"メニュー制御関数が正しく記述されていません。"},
    {u"Menu(-31)", u"未定義のメニュー制御関数。スペルを確認して下さい。"},
    {u"Menu(-32)",
     u"メニュー制御関数 DefaultMenu() の引数にその値は取れない。引数のスペルを確認して下さい。"},
    {u"Menu(-33)", u"メニュー制御関数の引数が不正、あるいは数が一致しません。"},
    {u"Menu(-40)", u"未定義の予約語。スペルを確認して下さい。"},
    {u"Menu(-50)", u"未定義の構造体。宣言してあるか、スペルが正しいか確認して下さい。"},
    {u"Menu(-51)", u"構造体の終了宣言が見つからない。"},
    {u"Menu(-52)", u"構造体の読込先ファイルが見当たらない。"},
    {u"Menu(-60)", u"読み込もうとしたファイルは存在しません"},
}};

// Has to pass before ErrorTable is indexed: with 33 rows the codes 0 to 32 are valid, while -1 and
// 33 are not.
bool ValidCode(int code) {
  return code >= 0 && code < int(ErrorTable.size());
}

QString Now() {
  return QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss yy/MM/dd"));
}

const QString FatalErrorText = QStringLiteral(
    "KLS(ケストラインスクリプト)"
    "解析中に致命的なエラーが発生しました。このエラーは現在使用中のKLSファ"
    "イルに対するエラーです。\r\n次の原因が考えられます。\r\n\r\n１．使用しているKLSファイルにバグ"
    "が"
    "ある。\r\n２．ケストラインスクリプトの実行エンジンに致命的なエラーが潜在する。\r\n\r\n定義ファ"
    "イ"
    "ルが正常な記述に従っているのにこのエラーが表示される場合は、後者の可能性があります。\r\n実行し"
    "た定義ファイル名とエラーの表示される手順、エラーログを添えて作者までご連絡くださいますよう、お"
    "願い致します。\r\n\r\n定義ファイル作者の方へ：\r\nエラーログに「SYS_FatalError」が書き込まれま"
    "した。\r\n「SYS_"
    "FatalError」とほぼ同時に発生した別のエラーログが記述されていれば、まずはその箇所"
    "を修正してみてください。");

}  // namespace

QString TKlsScript::ErrorKindName(int code) {
  return ValidCode(code) ? QString::fromUtf16(ErrorTable[code].Kind) : QString();
}

QString TKlsScript::ErrorMessage(int code, const QString &object) {
  if (!ValidCode(code))
    return QString();
  const TErrorEntry &entry = ErrorTable[code];
  QString message = QString::fromUtf16(entry.Message);
  // Code 0 with object X reads as Message, then X, then MessageTail. A row without a tail leaves
  // the object out of the message; ReportScriptError still logs it on a line of its own.
  if (entry.MessageTail)
    message += object + QString::fromUtf16(entry.MessageTail);
  return message;
}

// Reads the mark off the end of the kind name, so code 11 is a warning and code 12 is not. An
// invalid code has an empty name and therefore counts as no warning.
bool TKlsScript::IsWarning(int code) {
  return ErrorKindName(code).endsWith(QStringLiteral("［警告］"));
}

void TKlsScript::ReportScriptError(const QString &object, int code, const QString &line) {
  Q_ASSERT(ValidCode(code));
  if (!ValidCode(code))
    return;
  const QString kind = ErrorKindName(code);
  const QString message = ErrorMessage(code, object);

  // The newest entry stands first; a log that cannot be written still lets
  // the entry reach the script-assist window.
  QStringList log;
  // The old lines are read before the file is written, because the new entry goes in front of
  // them. Without a log file the list stays empty and the entry becomes the whole log.
  const QString path = LogFilePath();
  if (NativePath::Stat(path).IsFile)
    KlsTextFile::ReadLines(path, log);
  QStringList entry = {
      QStringLiteral("        種類：") + kind, QStringLiteral("      対象行：") + line,
      QStringLiteral("オブジェクト：") + object, QStringLiteral("        時刻：") + Now()};
  // The log is handled line by line, so a message with breaks is split. Code 15 has three breaks,
  // which makes four heading lines, four message lines and the dashes: nine lines in all.
  entry += message.split(QStringLiteral("\r\n"));
  entry += QString(64, u'-');
  // The oldest entries go before the log outgrows what its reader takes.
  KlsTextFile::WriteLines(path, (entry + log).mid(0, DataFiles::MaxScriptLogLines));

  // Debug mode opens the window by itself; otherwise the entry is shown just when the window is
  // already open. The state is asked a second time below because this call may have changed it.
  if (DebugMode && !AssistWindowOpen())
    ShowAssistWindow();
  if (AssistWindowOpen())
    FAssistForm->AddError(IsWarning(code), kind, message, object, line, Now(),
                          DebugMode && !IsWarning(code));
}

void TKlsScript::ShowFatalErrorBox() {
  // Taking the reason also clears it, before the box opens, so a later fatal error does not show
  // an old reason. Both texts say that SYS_FatalError is in the log, so the caller has to report
  // code 3 itself, as ExpandEmbeddedScript does.
  const QString reason = std::exchange(FAbortReason, QString());
  TKlsModalScope modal(*this);
  MessageBox(MainForm(),
             reason.isEmpty() ? FatalErrorText
                              : reason + QStringLiteral("\r\n\r\nエラーログに「SYS_FatalError」が書き込まれました。"),
             QStringLiteral("KEST LINE"), MB_OK | MB_ICONERROR);
}
