#pragma once

#include "ui/UIButton.h"

#include <QPointer>
#include <memory>

class UIImageView;
class ZQCustomerDetailMenu;
class ZQCustomerModel;

// The owner of a customer menu; defaults do nothing.
class ZQCustomerDetailMenuDelegate {
public:
    virtual ~ZQCustomerDetailMenuDelegate() = default;
    // A tap on the card outside its buttons.
    virtual void customerDetailMenu(ZQCustomerDetailMenu* menu, UIImageView* didSelectImageView);
    // A tap on a button: tag 0 contacts, 1 deals, 2 check-in.
    virtual void customerDetailMenu(ZQCustomerDetailMenu* menu, UIButton* didSelectBtn);
};

// The card that pops up over a map for a tapped customer pin: the picture
// blurred as a backdrop and sharp as a round avatar, name, address, three
// buttons and a shimmering "查看详情". The menu itself is a clear button over
// the window, so a touch beside the card shrinks it away. One menu serves
// one showing; the view it is shown in keeps it, and it goes when removed.
class ZQCustomerDetailMenu final : public UIButton {
    Q_OBJECT
public:
    static constexpr double kCardWidth = 270;
    static constexpr double kCardHeight = 285;

    explicit ZQCustomerDetailMenu(const QRectF& frame = QRectF());
    ~ZQCustomerDetailMenu() override;

    static ZQCustomerDetailMenu* menu();

    std::shared_ptr<ZQCustomerModel> customerModel() const { return customerModel_; }
    // Not owned; the owner clears it before it goes.
    ZQCustomerDetailMenuDelegate* delegate() const { return delegate_; }
    void setDelegate(ZQCustomerDetailMenuDelegate* delegate) { delegate_ = delegate; }

    void showWithCustomerModel(const std::shared_ptr<ZQCustomerModel>& customer, UIView* fromView);
    // Shrinks the card away, then removes the menu.
    void dismiss();
    void btnClicked(UIButton* button);
    void imageViewtaped();

    // Built on first read.
    UIImageView* contanierView();
    UIView* content();
    UIImageView* picture() const;
    UIImageView* avatar() const;
    UIButton* buttonWithTag(int tag) const;

protected:
    // The card's shadow, under the card.
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    void blurPicture();

    std::shared_ptr<ZQCustomerModel> customerModel_;
    ZQCustomerDetailMenuDelegate* delegate_ = nullptr;
    QPointer<UIImageView> contanierView_;
    QPointer<UIView> content_;
    QPointer<UIImageView> picture_;
    QPointer<UIImageView> avatar_;
    bool blurred_ = false;
};
