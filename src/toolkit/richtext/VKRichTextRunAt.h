#pragma once

#include "toolkit/richtext/VKRichTextRun.h"

// A mention. Messages carry it as "@<member id>@@<name> "; it is shown as
// "@<name> " in the run colour.
class VKRichTextRunAt final : public VKRichTextRun {
public:
    QString uid() const { return uid_; }
    void setUid(const QString& uid) { uid_ = uid; }
    // The name with its trailing blank.
    QString uname() const { return uname_; }
    void setUname(const QString& uname) { uname_ = uname; }

    void decorateToAttributedString(NSMutableAttributedString& string, NSRange range) override;
    // Rewrites every mention token and returns one run each, in text order.
    static QList<VKRichTextRunPtr> runsForAttributedString(NSMutableAttributedString& string, const QColor& color);
    // The same, decorating only the runs before `decoratedBelow` (see
    // VKRichTextRun::rewrite).
    static QList<VKRichTextRunPtr> runsForAttributedString(NSMutableAttributedString& string, const QColor& color,
                                                           int decoratedBelow, bool runsPastDecoration = true);

private:
    QString uid_;
    QString uname_;
};
