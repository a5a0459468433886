#pragma once

// The pinyin first letter of a Chinese character, for filing names under an
// index letter: for a unit from U+4E00 to U+9FA5 the lower-case first letter
// of a Mandarin reading (one letter per character, "a" to "z"); any other
// unit comes back as its low 8 bits, so ASCII is returned unchanged.
// A bounds test and one table index; any thread.
char pinyinFirstLetter(char16_t unit);
