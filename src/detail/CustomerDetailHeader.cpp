// The customer screen's header: built anew after every summary answer from
// the header record, filled in place after edits, and the taps on its deal row.
#include "detail/ZQCustomerDetailViewController.h"

#include "detail/DetailHeads.h"
#include "detail/WXTHModel.h"
#include "detail/ZQBusinessDetailViewController.h"
#include "routes/CustomerRoutes.h"
#include "toolkit/text/NSStringSize.h"
#include "toolkit/views/UIImageViewLoading.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITapGestureRecognizer.h"

namespace {

// The deal row starts at the picture's height plus 49 and is 80 high. It ends exactly at the
// header's bottom only when the picture is 200 high (200 + 49 + 80 = 329), so a change to one
// height calls for a change to another.
constexpr double kCustomerHeadHeight = 329;
constexpr double kCustomerPictureHeight = DetailFrame::pictureHeight(DetailSummary::Kind::Customer);
constexpr double kCustomerTabRowHeight = 49;
constexpr double kDealRowHeight = 80;
const QString kPlaceholderPicture = QStringLiteral("bg_img_42");
const QString kLineColour = QStringLiteral("#e5e5e5");

struct CustomerTab {
    const char* title;
    const char* normal;
    const char* highlighted;
};
// The position in this table is the index given to each tab. The loop below also refers to
// positions 3 and 4 by number, so reordering the entries means adjusting those checks.
const CustomerTab kCustomerTabs[] = {
    {"联系人", "tab_img_3_n", "tab_img_3_h"}, {"参与人", "tab_img_4_n", "tab_img_4_h"},
    {"签到", "tab_img_5_n", "tab_img_5_h"},   {"详细资料", "tab_img_6_n", "tab_img_6_h"},
    {"生意", "tab_img_7_n", "tab_img_7_h"},
};

UIView* lineView(const QRectF& frame)
{
    auto* line = new UIView(frame);
    line->setBackgroundColor(Style::colorFromHex(kLineColour));
    return line;
}

// An empty name gives an empty image, which clears a badge that was shown before, and no picture
// is looked up.
UIImage pictureOrNone(const QString& name) { return name.isEmpty() ? UIImage() : UIImage::imageNamed(name); }

} // namespace

// Builds the header and already loads the background, avatar and stage badge from headModel. The
// texts stay blank until setTabelViewHeaderDataWithDataModel finds their labels by tag. It also
// works without a headModel: the picture addresses are then empty and the stage block is left out.
void ZQCustomerDetailViewController::configTableHeader()
{
    UITableView* table = tableView();
    table->setTableHeaderView(nullptr);
    const double width = view()->frame().width();
    const double screenWidth = UIScreen::mainScreen().bounds().width();
    const double centerX = view()->center().x();
    auto* header = new UIView(QRectF(0, 0, width, kCustomerHeadHeight));
    header->setBackgroundColor(Style::clearColor());

    auto* background = new UIImageView(QRectF(0, 0, width, kCustomerPictureHeight));
    background->setTag(kBackgroundTag);
    // Aspect fill scales the picture until it covers the whole frame; the clipping cuts off what
    // would spill over the tabs below.
    background->setContentMode(UIView::ContentMode::ScaleAspectFill);
    background->setClipsToBounds(true);
    setHeaderPicture(background);
    // The picture may finish loading after the screen has gone, so the callback checks a guarded
    // pointer. The bar looks are refreshed then, because the picture behind the bar has changed.
    QPointer<ZQCustomerDetailViewController> self(this);
    DetailHeads::loadBlurredPicture(background, headModel ? headModel->customer_imagePath() : QString(), [self] {
        if (self)
            self->refreshBarLooks();
    });
    header->addSubview(background);

    auto* avatar = new UIImageView(QRectF(0, 79, 51, 51));
    avatar->setCenter(QPointF(centerX, avatar->center().y()));
    avatar->setTag(kAvatarTag);
    UIImageViewLoading::loadImageWithURL(avatar, QUrl(headModel ? headModel->customer_thumbPath() : QString()),
                                         UIImage::imageNamed(kPlaceholderPicture));
    avatar->setUserInteractionEnabled(true);
    avatar->addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { clickCustomIcon(); }));
    avatar->setCornerRadius(25);
    avatar->setClipsToBounds(true);
    avatar->setBorderWidth(1);
    avatar->setBorderColor(Style::whiteColor());
    avatar->setBackgroundColor(Style::redColor());
    header->addSubview(avatar);

    auto* name = new UILabel(QRectF(0, avatar->frame().bottom() + 15, width - 30, 20));
    name->setTag(kNameTag);
    name->setFont(Style::systemFont(16));
    name->setTextColor(Style::whiteColor());
    name->setTextAlignment(NSTextAlignment::Center);
    name->setCenter(QPointF(centerX, name->center().y()));
    header->addSubview(name);

    auto* address = new UILabel(QRectF(0, name->frame().bottom() + 2, width - 30, 20));
    address->setTag(kAddressTag);
    address->setFont(Style::systemFont(13));
    address->setTextColor(Style::whiteColor());
    address->setTextAlignment(NSTextAlignment::Center);
    // A provisional place, shifted right by the icon's 12 points. The fill step sets the frame
    // again once the address text is known.
    address->setCenter(QPointF(centerX + 12, address->center().y()));
    header->addSubview(address);

    // The icon touches the label's left edge. The offset of 4 centres its height of 12 within the
    // label's 20.
    auto* addressIcon = new UIImageView(QRectF(address->frame().x() - 12, address->frame().y() + 4, 12, 12));
    addressIcon->setTag(kAddressIconTag);
    addressIcon->setImage(UIImage::imageNamed(QStringLiteral("pic_img_13")));
    header->addSubview(addressIcon);

    auto* tabs = new UIView(QRectF(0, kCustomerPictureHeight, screenWidth, kCustomerTabRowHeight));
    // Side margins of 23 and five icons of 20 come off the width, and the rest makes four gaps. At
    // 320 the gap is 43.5, so the tabs start at 23, 86.5, 150, 213.5 and 277, and the last ends at
    // 297, 23 from the edge.
    const double gap = (width - 46 - 100) / 4;
    for (int i = 0; i < 5; ++i) {
        const CustomerTab& tab = kCustomerTabs[i];
        UIButton* button = DetailHeads::addTab(tabs, 23 + i * (20 + gap), i, QString::fromUtf8(tab.title),
                                               QString::fromLatin1(tab.normal), QString::fromLatin1(tab.highlighted),
                                               Style::colorFromHex(QStringLiteral("#b2b2b2")),
                                               i == 4 ? kDealsTabTitleTag : 0);
        button->addTarget(
            this, [this](UIControl* sender) { clickCustomTab(qobject_cast<UIButton*>(sender)); },
            UIControl::TouchUpInside);
        // Added between the fourth and the fifth tab, so the line is stacked above the first four
        // and beneath the deals tab.
        if (i == 3)
            tabs->addSubview(lineView(QRectF(0, kCustomerTabRowHeight - 0.7, width, 0.7)));
    }
    header->addSubview(tabs);

    auto* dealRow = new UIView(QRectF(0, kCustomerPictureHeight + kCustomerTabRowHeight, width, kDealRowHeight));
    // This width leaves room for the stage block. At 320 the amounts take 0 to 230, their labels
    // end at 212, the arrow spans 215 to 228 and the stage block starts at 240. The two parts have
    // separate taps: the amounts open the customer's portrait, the stage block opens the deal.
    auto* amounts = new UIView(QRectF(0, 0, width - 90, kDealRowHeight));
    amounts->addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { showBusinessAccount(); }));
    amounts->addSubview(lineView(QRectF(0, kDealRowHeight - 0.7, width, 0.7)));
    auto* amountIcon = new UIImageView(QRectF(14, 33, 14, 14));
    amountIcon->setImage(UIImage::imageNamed(QStringLiteral("pic_img_20")));
    amounts->addSubview(amountIcon);
    auto* dealAmount = new UILabel(QRectF(42, 10, width - 150, 30));
    dealAmount->setTag(kDealAmountTag);
    amounts->addSubview(dealAmount);
    auto* paymentAmount = new UILabel(QRectF(42, 40, width - 150, 30));
    paymentAmount->setTag(kPaymentAmountTag);
    amounts->addSubview(paymentAmount);
    auto* arrow = new UIImageView;
    arrow->setImage(UIImage::imageNamed(QStringLiteral("pic_img_6")));
    // The stage block exists only when there is a deal at build time. The fill step can change its
    // contents but cannot add or remove it, so a customer who gains or loses the deal needs the
    // header built again.
    if (headModel && !headModel->opportunityID().isEmpty()) {
        auto* stage = new UIView(QRectF(width - 80, 0, 80, kDealRowHeight));
        stage->addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { showBusinessStage(); }));
        auto* badgeBackground = new UIImageView(QRectF(0, 0, 80, 80));
        badgeBackground->setTag(kStageBadgeBackgroundTag);
        badgeBackground->setImage(pictureOrNone(headModel->stageBadgeBackground()));
        stage->addSubview(badgeBackground);
        auto* badge = new UIButton(UIButton::ButtonType::Custom);
        badge->setTag(kStageBadgeTag);
        badge->setImage(pictureOrNone(headModel->stageBadgeImage()), UIControl::StateNormal);
        // The button only displays a picture. With its touches off, a tap on the badge is left to
        // the stage block's recogniser.
        badge->setUserInteractionEnabled(false);
        badge->setFrame(QRectF(0, 0, 58, 50));
        // Centred on the 80 by 80 background at (40, 40), so the 58 by 50 badge spans 11 to 69
        // across and 15 to 65 down.
        badge->setCenter(badgeBackground->center());
        stage->addSubview(badge);
        auto* stageName = new UILabel(QRectF(0, 55, 80, 20));
        stageName->setTag(kStageNameTag);
        stageName->setFont(Style::systemFont(12));
        stageName->setTextAlignment(NSTextAlignment::Center);
        stageName->setTextColor(Style::lightGrayColor());
        stage->addSubview(stageName);
        dealRow->addSubview(stage);
        arrow->setFrame(QRectF(width - 105, 33, 13, 13));
    } else {
        arrow->setFrame(QRectF(width - 22, 33, 13, 13));
        // Without a stage block the amounts area widens from width - 90 to width - 30, and the tap
        // area grows with it.
        amounts->setFrame(QRectF(0, 0, width - 30, kDealRowHeight));
    }
    amounts->addSubview(arrow);
    dealRow->addSubview(amounts);
    header->addSubview(dealRow);
    table->setTableHeaderView(header);
}

// Refreshes the header without rebuilding it. Name, address, avatar, amounts and stage name come
// from the passed model; the background, deal count and badge pictures come from headModel. After
// an edit, both records must be up to date for the header to be consistent.
void ZQCustomerDetailViewController::setTabelViewHeaderDataWithDataModel(const std::shared_ptr<WXTHModel>& model)
{
    UIView* header = tableView() ? tableView()->tableHeaderView() : nullptr;
    // Before any summary there is nothing to show.
    if (!header || !model || !headModel)
        return;
    QPointer<ZQCustomerDetailViewController> self(this);
    DetailHeads::loadBlurredPicture(qobject_cast<UIImageView*>(header->viewWithTag(kBackgroundTag)),
                                    headModel->customer_imagePath(), [self] {
                                        if (self)
                                            self->refreshBarLooks();
                                    });
    if (auto* avatar = qobject_cast<UIImageView*>(header->viewWithTag(kAvatarTag)))
        UIImageViewLoading::loadImageWithURL(avatar, QUrl(model->customer_thumbPath()),
                                             UIImage::imageNamed(kPlaceholderPicture));
    auto* name = qobject_cast<UILabel*>(header->viewWithTag(kNameTag));
    if (name)
        name->setText(model->customer_userName());
    auto* address = qobject_cast<UILabel*>(header->viewWithTag(kAddressTag));
    // The name label is needed too, because the address hangs 2 points below its bottom edge.
    if (address && name) {
        const QString text = model->customer_address();
        const double screenWidth = UIScreen::mainScreen().bounds().width();
        // The label is made as wide as its text, up to the screen width less 30, so the icon can
        // sit right beside the words. On a 320 wide screen, a text of 100 gives a label from 110
        // to 210 with the icon at 98; a text of 500 is held to 290, from 15 to 305, with the icon
        // at 3.
        const double width = qMin(NSStringSize::sizeWithText(text, Style::systemFont(13)).width(), screenWidth - 30);
        address->setFrame(QRectF(0, name->frame().bottom() + 2, width, 20));
        address->setText(text);
        // Centring changes the label's x, so the icon can be placed only after this step.
        address->setCenter(QPointF(view()->center().x(), address->center().y()));
        if (UIView* icon = header->viewWithTag(kAddressIconTag))
            icon->setFrame(QRectF(address->frame().x() - 12, address->frame().y() + 4, 12, 12));
    }
    if (auto* deals = qobject_cast<UILabel*>(header->viewWithTag(kDealsTabTitleTag)))
        deals->setText(headModel->opportunityCountText());
    if (auto* amount = qobject_cast<UILabel*>(header->viewWithTag(kDealAmountTag)))
        amount->setAttributedText(DetailHeads::amountText(model->customer_cjje()));
    if (auto* amount = qobject_cast<UILabel*>(header->viewWithTag(kPaymentAmountTag)))
        amount->setAttributedText(DetailHeads::amountText(model->customer_hkje()));
    // This label and the two badge views are found only if the header was built with a deal;
    // otherwise the three lookups find nothing and are skipped.
    if (auto* stageName = qobject_cast<UILabel*>(header->viewWithTag(kStageNameTag)))
        stageName->setText(model->customer_stage());
    if (auto* background = qobject_cast<UIImageView*>(header->viewWithTag(kStageBadgeBackgroundTag)))
        background->setImage(pictureOrNone(headModel->stageBadgeBackground()));
    if (auto* badge = qobject_cast<UIButton*>(header->viewWithTag(kStageBadgeTag)))
        badge->setImage(pictureOrNone(headModel->stageBadgeImage()), UIControl::StateNormal);
}

// Opens the customer's portrait screen. Nothing is pushed before the first summary, or when the
// route makes no screen.
void ZQCustomerDetailViewController::showBusinessAccount()
{
    UINavigationController* navigation = navigationController();
    if (!headModel || !navigation)
        return;
    UIViewController* portrait = CustomerRoutes::makeCustomerPortrait(headModel->customer_userID(), idNamePair());
    if (!portrait)
        return;
    navigation->pushViewController(portrait, true);
}

void ZQCustomerDetailViewController::showBusinessStage()
{
    UINavigationController* navigation = navigationController();
    // The deal id is checked again here, since headModel may have changed after the stage block
    // was built.
    if (!headModel || headModel->opportunityID().isEmpty() || !navigation)
        return;
    auto* deal = new ZQBusinessDetailViewController;
    deal->ID = headModel->opportunityID();
    navigation->pushViewController(deal, true);
}

// Gives an empty reference before the first summary, so a caller that needs a real customer must
// check headModel first, as showBusinessAccount does.
CustomerRef ZQCustomerDetailViewController::idNamePair() const
{
    if (!headModel)
        return {};
    return {headModel->customer_userID(), headModel->customer_userName()};
}
