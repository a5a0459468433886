#pragma once

#include "ui/UIButton.h"

#include <QString>

// A count badge: hidden, and blind to touches, while its value is missing,
// empty or reads as zero; otherwise it shows the value on a red picture and
// widens for texts of more than one character.
class ZQBadgeButton final : public UIButton {
    Q_OBJECT
public:
    static constexpr double kTextPadding = 10;

    explicit ZQBadgeButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QString badgeValue() const { return badgeValue_; }
    void setBadgeValue(const QString& badgeValue);

    // The integer a text starts with: blanks, then an optional sign, then the
    // digits up to the first other character; 0 when there is no digit.
    static qint64 leadingInteger(const QString& text);

private:
    QString badgeValue_;
};
