#pragma once

#include "records/ZQRecord.h"

// The sort and search keys of a name (made by NSStringPinyin::chineseString).
//   string       the name in Latin letters: the name itself when it is ASCII,
//                else its Mandarin transcription without tone marks
//   pinYin       `string` with every unit through pinyinFirstLetter, upper case
//   shortLetter  the index letter "A" to "Z" of the first unit, or "#"
// A null text is "no value".
class ChineseString final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(string, String)
    ZQ_TEXT(pinYin, PinYin)
    ZQ_TEXT(shortLetter, ShortLetter)
};
