#pragma once

#include "ui/NSAttributedString.h"

#include <QString>

// An inline emoji image standing for its token ("[蛋糕]"). It is as tall as
// the line it sits on and reaches 5 points below the baseline.
class NSFaceTextAttachment final : public NSTextAttachment {
public:
    QString showText() const { return showText_; }
    void setShowText(const QString& text) { showText_ = text; }

    QRectF attachmentBounds(qreal lineFragmentHeight) const override;

private:
    QString showText_;
};
