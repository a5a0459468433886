#pragma once

#include "kits/cells/ContactFormCell.h"
#include "ui/UIGestureRecognizer.h"

#include <QVariantList>

class UIImageView;
class UIScrollView;
class UITextField;

// A relation row of the contact form: 0 owner and 1 participants (a strip
// of round avatars), 2 role and 3 closeness (their texts). It only shows
// the record; the form's choosers change it. The strip's drag sits on the
// whole row, so a sideways drag anywhere on it scrolls the avatars.
class ZQRelationBetwenCell final : public ContactFormCell, public UIGestureRecognizerDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQRelationBetwenCell";
    static constexpr const char* kReuseIdentifier = "relationBetwenCell";
    // The text field of kind k has the tag kTextTag + k, its strip kStripTag + k.
    static constexpr int kTextTag = 4331;
    static constexpr int kStripTag = 4341;
    static constexpr double kAvatarSide = 29;
    static constexpr double kAvatarStep = 34;

    ZQRelationBetwenCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                         QWidget* parent = nullptr);
    ~ZQRelationBetwenCell() override;

    quint64 iRelationType = 0;

    UITextField* iTextTF() const { return iTextTF_; }
    UIScrollView* iScroView() const { return iScroView_; }
    UIImageView* iHeadIV() const { return iHeadIV_; }
    UIImageView* iPicIV() const { return iPicIV_; }

    void cellForDataSource(const std::shared_ptr<ZQNewContactGetResult>& record);
    void isHidden(bool hidden) override;
    // Draws the people's avatars into the strip, one every 34 points.
    // Static: the deal form's owner and participant rows draw the same strip.
    static void changScrollView(UIScrollView* strip, UITextField* textField, const QVariantList& array);

    void layoutSubviews() override;
    // The row's drag begins only where the shown strip can scroll along it,
    // so an upward drag still scrolls the form.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) override;

private:
    UITextField* iTextTF_ = nullptr;
    UIScrollView* iScroView_ = nullptr;
    UIImageView* iHeadIV_ = nullptr;
    UIImageView* iPicIV_ = nullptr;
};
