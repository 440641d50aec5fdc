// Feeds arbitrary bytes to the encoding detection and every decoder, and the
// decoded text back to the encoders: nothing may crash, hang or read outside
// its buffers.
#include "documents/Codeconv.h"
#include "documents/Encodedetect.h"
#include "documents/Textfileencoding.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The raw entry points read libFuzzer's exactly sized buffer, so that a
  // read past a cut sequence at the end is caught.
  const auto *raw = reinterpret_cast<const char *>(data);
  const qsizetype length = qsizetype(size);
  const int verdict = Codeconv::EncodingCheck(raw, length);
  if (verdict < Codeconv::ecNone || verdict > Codeconv::ecEightBit)
    __builtin_trap();
  const QString euc = Codeconv::Euc2Wide(raw, length);
  const QString jis = Codeconv::Jis2Wide(raw, length);
  if (euc.size() > length || jis.size() > length)
    __builtin_trap();

  // The table reading of code page 932, with the converter reading from where
  // the tables stop, must agree with the converter reading the whole.
  QString shiftJis;
  const qsizetype tableRead = Codeconv::Cp932ToWide(raw, length, shiftJis);
  if (tableRead < 0 || tableRead > length ||
      shiftJis + CodePage::Decode(932, raw + tableRead, length - tableRead) != CodePage::Decode(932, raw, length))
    __builtin_trap();

  const QByteArray bytes(raw, length);
  const int second = Encodedetect::CheckEncoding(bytes, size == 0 ? 0 : data[size - 1] & 0x3F);
  if (second < Encodedetect::ceNone || second > Encodedetect::ceUTF7)
    __builtin_trap();
  bool nulFound = false;
  TFileCode detected = fcNONE;
  const QString text = Textfileencoding::DecodeBytes(bytes, detected, size % 2 == 0, nulFound);
  const TFileCode given = TFileCode(1 + (size == 0 ? 0 : data[0] % (FileCodeCount - 1)));
  TFileCode code = given;
  const QString asGiven = Textfileencoding::DecodeBytes(bytes, code, true, nulFound);
  if (code != given)
    __builtin_trap();

  QByteArray encoded;
  for (const QString *sample : {&text, &asGiven, &euc, &jis}) {
    Textfileencoding::EncodeText(*sample, given, encoded);
    Textfileencoding::FindUnmappable(*sample, given, 8);
  }
  // What EUC-JP decoding gives, EUC-JP encoding must give back unchanged
  // wherever nothing was reported as unmappable.
  if (Codeconv::EucUnmappable(euc, 1).empty() &&
      Codeconv::Euc2Wide(Codeconv::Wide2Euc(euc, false, false)) != euc)
    __builtin_trap();
  return 0;
}
