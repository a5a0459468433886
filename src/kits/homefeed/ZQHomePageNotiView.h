#pragma once

#include "ui/UIControl.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QPointer>

class UIImageView;
class UILabel;

// One notice tile: icon, box name, unread count and a red dot. A control, so
// its owner decides what a tap opens. Made from its resource
// "ZQHomePageNotiView".
class ZQHomePageNotiView final : public UIControl {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQHomePageNotiView";
    static constexpr double kHeight = 100;

    explicit ZQHomePageNotiView(QWidget* parent = nullptr);
    ~ZQHomePageNotiView() override;

    UILabel* nameLable() const { return nameLable_; }
    UIImageView* imgView() const { return imgView_; }
    UILabel* unReadLable() const { return unReadLable_; }
    UIImageView* dotImgView() const { return dotImgView_; }

    // The one display rule of a count text: exactly "0" grey without dot;
    // read as a number at most 99 (a text that is no number reads 0) shown
    // as received, red, with dot; 100 and more "..." red with dot.
    void showCount(const QString& count);

protected:
    void layoutSubviews() override;

private:
    QPointer<UILabel> nameLable_;
    QPointer<UIImageView> imgView_;
    QPointer<UILabel> unReadLable_;
    QPointer<UIImageView> dotImgView_;
};
