#pragma once

#include "device/ABAddressBook.h"

#include <QString>

// The i-th person of a synthetic address book: a two- or three-character
// Chinese name (every 40th a Latin "Contact i" without family name) and one
// mobile number, the digits of `i` written by `format` ("%1" the last four
// digits of i modulo 10,000, "%2" i itself, both zero-padded to four).
inline ABPerson syntheticPerson(int i, const QString& format)
{
    static const QString given = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂");
    static const QString family = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗");
    ABPerson person;
    if (i % 40 == 0) {
        person.firstName = QStringLiteral("Contact %1").arg(i);
    } else {
        person.lastName = QString(family.at(i % family.size()));
        person.firstName = QString(given.at((i / 7) % given.size())) + given.at((i / 3) % given.size());
    }
    person.phones.append({QString::fromLatin1(ABLabel::kPhoneMobile),
                          format.arg(i % 10000, 4, 10, QLatin1Char('0')).arg(i, 4, 10, QLatin1Char('0'))});
    return person;
}
