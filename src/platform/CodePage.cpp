#include "platform/CodePage.h"
#include "platform/CharsetNames.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <memory>

namespace CodePage {

namespace {

// ICU names whose tables match the Windows code pages byte for byte. For 932
// "windows-932" is ICU's Microsoft variant (ibm-943_P15A-2003): it holds the
// NEC row 13 and the IBM extension rows, and encodes the NEC-selected IBM
// characters to the IBM rows as Windows does.
const char *IcuName(int codePage) {
  switch (codePage) {
    case 932:
      return "windows-932";
    case 936:
      return "windows-936";
    case 949:
      return "windows-949";
    case 950:
      return "windows-950";
    case 1251:
      return "windows-1251";
    case 1252:
      return "windows-1252";
    case 20127:
      return "US-ASCII";
    case 65000:
      return "UTF-7";
    case 65001:
      return "UTF-8";
    default:
      return nullptr;
  }
}

// ICU's Japanese tables exchange three control codes that Windows' 932 maps
// to themselves: byte 0x1A reads as U+001C, 0x1C as U+007F and 0x7F as
// U+001A (and the reverse on writing). These undo the exchange so a control
// character survives a round trip through a file unchanged.
bool ExchangesControls(int codePage) {
  return codePage == 932;
}

void MapControls(QString &text, char16_t forA, char16_t forC, char16_t forDel) {
  for (QChar &c : text) {
    switch (c.unicode()) {
      case 0x1A: c = QChar(forA); break;
      case 0x1C: c = QChar(forC); break;
      case 0x7F: c = QChar(forDel); break;
      default: break;
    }
  }
}

bool HasExchangedControl(const QString &text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) {
    return c.unicode() == 0x1A || c.unicode() == 0x1C || c.unicode() == 0x7F;
  });
}

void ControlsFromIcu(QString &text) {
  MapControls(text, 0x7F, 0x1A, 0x1C);
}

// The text ICU must be given so that each control code is written as itself.
QString ControlsToIcu(int codePage, const QString &text) {
  if (!ExchangesControls(codePage) || !HasExchangedControl(text))
    return text;
  QString mapped = text;
  MapControls(mapped, 0x1C, 0x7F, 0x1A);
  return mapped;
}

bool IsUnicode(int codePage) {
  return codePage == 65000 || codePage == 65001;
}

struct TConverterCloser {
  void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using TConverter = std::unique_ptr<UConverter, TConverterCloser>;

TConverter OpenConverter(int codePage) {
  const char *name = IcuName(codePage);
  if (!name)
    return nullptr;
  UErrorCode error = U_ZERO_ERROR;
  TConverter converter(ucnv_open(name, &error));
  if (U_FAILURE(error))
    return nullptr;
  // Windows writes '?' for what a legacy code page cannot hold; ICU's own
  // substitute there is the control character 0x1A. The Unicode forms keep
  // ICU's U+FFFD for a lone surrogate.
  if (!IsUnicode(codePage))
    ucnv_setSubstChars(converter.get(), "?", 1, &error);
  return converter;
}

void DecodeCallback(const void *, UConverterToUnicodeArgs *args, const char *, int32_t,
                    UConverterCallbackReason reason, UErrorCode *error) {
  if (reason > UCNV_IRREGULAR)
    return;
  const UChar replacement = 0xFFFD;
  *error = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

struct TEncodeContext {
  const UChar *Start = nullptr;
  std::vector<TUnmappable> *Found = nullptr;
  int MaxCount = -1;
};

// Records the offending character and lets the substitute be written; stops
// the conversion (by leaving the error set) once MaxCount are found.
void EncodeCallback(const void *context, UConverterFromUnicodeArgs *args, const UChar *codeUnits,
                    int32_t length, UChar32, UConverterCallbackReason reason, UErrorCode *error) {
  if (reason > UCNV_IRREGULAR)
    return;
  auto *encode = static_cast<TEncodeContext *>(const_cast<void *>(context));
  // ICU has consumed the offending units when it calls back.
  const int position = static_cast<int>(args->source - encode->Start) - length;
  encode->Found->push_back({position, QString(reinterpret_cast<const QChar *>(codeUnits), length)});
  if (encode->MaxCount >= 0 && static_cast<int>(encode->Found->size()) >= encode->MaxCount)
    return;
  *error = U_ZERO_ERROR;
  ucnv_cbFromUWriteSub(args, 0, error);
}

// Converts the whole text, growing the output as ICU asks for room. With a
// null `out` the bytes are produced into a scratch buffer and dropped.
void RunEncode(UConverter *converter, const QString &text, TEncodeContext &context,
               QByteArray *out) {
  UErrorCode error = U_ZERO_ERROR;
  ucnv_setFromUCallBack(converter, EncodeCallback, &context, nullptr, nullptr, &error);
  const UChar *source = reinterpret_cast<const UChar *>(text.utf16());
  const UChar *sourceEnd = source + text.size();
  context.Start = source;

  QByteArray scratch;
  QByteArray &bytes = out ? *out : scratch;
  const qsizetype chunk = 64 * 1024;
  bytes.resize(out ? std::max<qsizetype>(text.size() * ucnv_getMinCharSize(converter), 16) : chunk);
  qsizetype written = 0;
  for (;;) {
    char *target = bytes.data() + written;
    char *const targetEnd = bytes.data() + bytes.size();
    error = U_ZERO_ERROR;
    ucnv_fromUnicode(converter, &target, targetEnd, &source, sourceEnd, nullptr, true, &error);
    written = target - bytes.data();
    if (error != U_BUFFER_OVERFLOW_ERROR)
      break;
    if (out)
      bytes.resize(bytes.size() + std::max<qsizetype>(bytes.size() / 2, chunk));
    else
      written = 0;
  }
  bytes.resize(out ? written : 0);
}

}  // namespace

bool IsSupported(int codePage) {
  return IcuName(codePage) != nullptr;
}

QString Decode(int codePage, const char *data, qsizetype length) {
  TConverter converter = OpenConverter(codePage);
  if (!converter)
    return QString();
  UErrorCode error = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter.get(), DecodeCallback, nullptr, nullptr, nullptr, &error);
  // Every code page here yields at most one UTF-16 unit per byte, so the
  // first pass normally fits; the loop only guards against a surprise.
  QString text(length + 1, Qt::Uninitialized);
  const char *source = data;
  qsizetype written = 0;
  for (;;) {
    UChar *const begin = reinterpret_cast<UChar *>(text.data());
    UChar *target = begin + written;
    error = U_ZERO_ERROR;
    ucnv_toUnicode(converter.get(), &target, begin + text.size(), &source, data + length, nullptr,
                   true, &error);
    written = target - begin;
    if (error != U_BUFFER_OVERFLOW_ERROR)
      break;
    text.resize(text.size() * 2);
  }
  text.resize(written);
  if (ExchangesControls(codePage))
    ControlsFromIcu(text);
  return text;
}

QString Decode(int codePage, const QByteArray &bytes) {
  return Decode(codePage, bytes.constData(), bytes.size());
}

TEncodeResult Encode(int codePage, const QString &text) {
  TEncodeResult result;
  TConverter converter = OpenConverter(codePage);
  if (!converter) {
    result.Supported = false;
    return result;
  }
  TEncodeContext context;
  context.Found = &result.Unmappable;
  RunEncode(converter.get(), ControlsToIcu(codePage, text), context, &result.Bytes);
  return result;
}

std::vector<TUnmappable> FindUnmappable(int codePage, const QString &text, int maxCount) {
  std::vector<TUnmappable> found;
  TConverter converter = OpenConverter(codePage);
  if (!converter || maxCount == 0)
    return found;
  TEncodeContext context;
  context.Found = &found;
  context.MaxCount = maxCount;
  RunEncode(converter.get(), ControlsToIcu(codePage, text), context, nullptr);
  return found;
}

bool NamesEncoding(const QString &name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty() ||
      !std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.unicode() < 0x80; }))
    return false;
  UErrorCode error = U_ZERO_ERROR;
  const uint16_t aliases = ucnv_countAliases(trimmed.toLatin1().constData(), &error);
  return U_SUCCESS(error) && aliases > 0;
}

}  // namespace CodePage
