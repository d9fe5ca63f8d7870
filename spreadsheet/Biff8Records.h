// The BIFF8 record numbers that the reader and the writer share.
#pragma once

#include <cstdint>

namespace workbook::biff {

// Each number fills the first two bytes of a record header, low byte first, so kBof is stored as
// 09 08; the body size follows. None may be 0, which RecordCursor::PeekType returns at the end of
// the stream.
inline constexpr uint16_t kFormula = 0x0006;
inline constexpr uint16_t kEof = 0x000A;
// Marks an encrypted workbook, so ReadGlobals refuses the stream as soon as it meets one.
inline constexpr uint16_t kFilePass = 0x002F;
inline constexpr uint16_t kFont = 0x0031;
inline constexpr uint16_t kContinue = 0x003C;
inline constexpr uint16_t kWindow1 = 0x003D;
inline constexpr uint16_t kCodePage = 0x0042;
inline constexpr uint16_t kDefColWidth = 0x0055;
inline constexpr uint16_t kColInfo = 0x007D;
inline constexpr uint16_t kBoundSheet = 0x0085;
inline constexpr uint16_t kMulRk = 0x00BD;
inline constexpr uint16_t kMulBlank = 0x00BE;
inline constexpr uint16_t kRString = 0x00D6;
inline constexpr uint16_t kXf = 0x00E0;
inline constexpr uint16_t kSst = 0x00FC;
inline constexpr uint16_t kLabelSst = 0x00FD;
inline constexpr uint16_t kExtSst = 0x00FF;
inline constexpr uint16_t kDimensions = 0x0200;
inline constexpr uint16_t kBlank = 0x0201;
inline constexpr uint16_t kNumber = 0x0203;
inline constexpr uint16_t kLabel = 0x0204;
inline constexpr uint16_t kBoolErr = 0x0205;
// Carries the text result of the FORMULA before it; the reader stops looking for it at the next
// cell record or EOF and fails.
inline constexpr uint16_t kString = 0x0207;
inline constexpr uint16_t kWindow2 = 0x023E;
inline constexpr uint16_t kRk = 0x027E;
inline constexpr uint16_t kStyle = 0x0293;
inline constexpr uint16_t kFormat = 0x041E;
inline constexpr uint16_t kBof = 0x0809;

// A BOF body starts with this version, then one of the two substream types below; IsBiff8Bof
// requires both to match.
inline constexpr uint16_t kBiff8Version = 0x0600;
inline constexpr uint16_t kBofGlobals = 0x0005;
inline constexpr uint16_t kBofWorksheet = 0x0010;

// The largest record body; longer data continues in CONTINUE records.
inline constexpr int kMaxRecordData = 8224;

} // namespace workbook::biff
