#pragma once

#include <QString>
#include <memory>

class ChineseString;

// Sort and search keys of names. Stateless; any thread.
namespace NSStringPinyin {

// The keys of a name. A null text gives `string` "" and no other key; ""
// gives `string` and `pinYin` "" and no `shortLetter`. A name that is not
// ASCII is transcribed (Mandarin to Latin, tone marks stripped) first.
std::shared_ptr<ChineseString> chineseString(const QString& text);

// True exactly for the one-letter texts "A" to "Z".
bool isNormalLetter(const QString& text);

} // namespace NSStringPinyin
