#pragma once

#include <QString>

// The emoji label of the input area. So far it offers the plain display
// text of a message content; the label itself comes with the composer.
class FaceLabel final {
public:
    // The content as the label shows it: mention tokens become "@" and the
    // name with its blank, every known emoji token one blank, web addresses
    // " 网页链接" (with the blanks the pattern took around them); topics
    // stay as written. A null text gives a null text.
    static QString parseContent(const QString& content);
};
