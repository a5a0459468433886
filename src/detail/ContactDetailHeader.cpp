// The contact screen's header: built anew after every summary answer,
// filled in place after edits; its tabs, customer strip and edit button.
#include "detail/ZQContactDetailViewController.h"

#include "detail/DetailHeads.h"
#include "detail/WXTHModel.h"
#include "detail/ZQCustomerDetailViewController.h"
#include "routes/ContactRoutes.h"
#include "routes/DealRoutes.h"
#include "shell/UIBarButtonItemExtension.h"
#include "toolkit/views/UIImageViewLoading.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITapGestureRecognizer.h"

#include <QUrl>

namespace {

// The customer strip is measured up from this height (318 - 70 = 248), while the tab row of 50
// hangs from the picture's bottom. The two meet without gap or overlap only when the picture is
// 198 high, so these heights must change together.
constexpr double kContactHeadHeight = 318;
constexpr double kContactPictureHeight = DetailFrame::pictureHeight(DetailSummary::Kind::Contact);
constexpr double kContactTabRowHeight = 50;
constexpr double kCustomerStripHeight = 70;
const QString kLineColour = QStringLiteral("#e5e5e5");

// The values serve both as indexes into kContactTabs and as the button tags that clickContactTab
// switches on, so the enum and the table must keep the same order.
enum ContactTab { kTeamTab = 0, kCustomerTab = 1, kFullRecordTab = 2, kDealsTab = 3 };

struct ContactTabLook {
    const char* title;
    const char* normal;
    const char* highlighted;
};
// Titles are decoded as UTF-8 because they hold Chinese text; the picture names are plain ASCII
// and go through Latin-1.
const ContactTabLook kContactTabs[] = {
    {"参与人", "tab_img_4_n", "tab_img_4_h"},
    {"所属客户", "tab_img_1_n", "tab_img_1_h"},
    {"详细资料", "tab_img_6_n", "tab_img_6_h"},
    {"生意", "tab_img_7_n", "tab_img_7_h"},
};

// The line comes back without a parent; the caller has to add it to a view.
UIView* lineView(const QRectF& frame, const QString& colour)
{
    auto* line = new UIView(frame);
    line->setBackgroundColor(Style::colorFromHex(colour));
    return line;
}

// A thin white bar between the action bar's items, centred on `centerY`.
UILabel* separator(double x, double centerY)
{
    auto* bar = new UILabel(QRectF(x, 0, 0.8, 25));
    bar->setBackgroundColor(Style::whiteColor());
    // The y of 0 is provisional. Centring moves the bar, so that with a centre of 20 its height of
    // 25 spans 7.5 to 32.5.
    bar->setCenter(QPointF(bar->center().x(), centerY));
    return bar;
}

// A number text counts when it holds at least one number (";" alone holds none).
bool hasNumber(const QString& numbers)
{
    return !ContactCallText::numbersOf(numbers).isEmpty();
}

} // namespace

// Builds the views with their fixed pictures and tap handlers but reads nothing from headModel.
// The views that need data carry tags, by which setTabelViewHeaderDataWithDataModel finds them
// later, so it has to run after this method for the new header to show anything.
void ZQContactDetailViewController::configTableHeader()
{
    if (DetailHeads::granted(privileges, 1)) {
        // The bar item's handler keeps a guarded pointer, so a tap that arrives after the screen
        // is destroyed does nothing.
        QPointer<ZQContactDetailViewController> self(this);
        navigationItem()->setRightBarButtonItem(UIBarButtonItemExtension::itemWithTarget(
            this,
            [self] {
                if (self)
                    self->editContact();
            },
            QStringLiteral("nav_img_12_nn"), QStringLiteral("nav_img_12_h")));
    }
    UITableView* table = tableView();
    // The old header comes off first, and the new one is handed to the table only at the end, when
    // its subviews are all in place.
    table->setTableHeaderView(nullptr);
    const double width = view()->frame().width();
    const double screenWidth = UIScreen::mainScreen().bounds().width();
    auto* header = new UIView(QRectF(0, 0, width, kContactHeadHeight));
    header->setBackgroundColor(Style::clearColor());
    const double centerX = header->center().x();

    // Added first, so that the avatar, name and action bar lie on top of it. Each rebuild has to
    // pass the new view to setHeaderPicture, since the previous one belonged to the old header.
    auto* background = new UIImageView(QRectF(0, 0, width, kContactPictureHeight));
    background->setImage(UIImage::imageNamed(QStringLiteral("bg_img_20")));
    header->addSubview(background);
    setHeaderPicture(background);

    // The x of 0 is provisional, as centring sets the final one. Top 79 plus height 51 puts the
    // bottom at 130, and the name and action bar are placed down from there.
    auto* avatar = new UIImageView(QRectF(0, 79, 51, 51));
    avatar->setCenter(QPointF(view()->center().x(), avatar->center().y()));
    avatar->setTag(kAvatarTag);
    avatar->setClipsToBounds(true);
    // Half of 51 gives a radius of 25.5, a full circle; clipping is what cuts the loaded picture
    // to that shape.
    avatar->setCornerRadius(avatar->frame().width() / 2);
    avatar->setBorderWidth(1);
    avatar->setBorderColor(Style::whiteColor());
    avatar->setBackgroundColor(Style::redColor());
    avatar->addGestureRecognizer(
        new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { clickContactIcon(); }));
    avatar->setUserInteractionEnabled(false);
    header->addSubview(avatar);

    auto* name = new UILabel(QRectF(10, avatar->frame().bottom() + 10, screenWidth - 30, 20));
    name->setTag(kNameTag);
    name->setTextAlignment(NSTextAlignment::Center);
    name->setFont(Style::systemFont(16));
    name->setTextColor(Style::whiteColor());
    name->setCenter(QPointF(centerX, name->center().y()));
    header->addSubview(name);

    // The bar starts 18 below the name's top, so it runs from 158 to 198 with the name at 140 to
    // 160. The buttons start 11 down inside it, at 169, which keeps them clear of the name.
    auto* actions = new UIView(QRectF(0, name->frame().y() + 18, 170, 40));
    actions->setCenter(QPointF(centerX, actions->center().y()));
    auto* message = new UIButton(UIButton::ButtonType::Custom);
    message->setFrame(QRectF(2, 11, 18, 18));
    message->setTag(kMessageButtonTag);
    message->setImage(UIImage::imageNamed(QStringLiteral("btn_img_100_n")), UIControl::StateNormal);
    message->setImage(UIImage::imageNamed(QStringLiteral("btn_img_100_h")),
                      UIControl::StateHighlighted);
    message->addTarget(
        this, [this](UIControl*) { clickMessage(); }, UIControl::TouchUpInside);
    actions->addSubview(message);
    // Items are placed left to right, each 15 past the one before: message 2 to 20, separator at
    // 35, call 50.8 to 68.8, separator at 83.8, relation picture at 99.6. The separators, relation
    // picture and relation word are centred on this line at 20, so changing an item's width shifts
    // those after it.
    const double middle = message->center().y();
    UILabel* first = separator(message->frame().right() + 15, middle);
    actions->addSubview(first);
    auto* call = new UIButton(UIButton::ButtonType::Custom);
    call->setFrame(QRectF(first->frame().right() + 15, 11, 18, 18));
    call->setTag(kCallButtonTag);
    call->setImage(UIImage::imageNamed(QStringLiteral("btn_img_101_n")), UIControl::StateNormal);
    call->setImage(UIImage::imageNamed(QStringLiteral("btn_img_101_h")),
                   UIControl::StateHighlighted);
    call->addTarget(
        this, [this](UIControl*) { clickPhone(); }, UIControl::TouchUpInside);
    actions->addSubview(call);
    UILabel* second = separator(call->frame().right() + 15, middle);
    actions->addSubview(second);
    auto* relationPicture = new UIImageView(QRectF(second->frame().right() + 15, 9, 14, 14));
    relationPicture->setTag(kRelationPictureTag);
    relationPicture->setImage(UIImage::imageNamed(QStringLiteral("pic_img_14")));
    relationPicture->setCenter(QPointF(relationPicture->center().x(), middle));
    actions->addSubview(relationPicture);
    auto* relationWord = new UILabel(QRectF(relationPicture->frame().right() + 5, 0, 70, 20));
    relationWord->setTag(kRelationWordTag);
    relationWord->setTextColor(Style::whiteColor());
    relationWord->setFont(Style::systemFont(12));
    relationWord->setCenter(QPointF(relationWord->center().x(), middle));
    actions->addSubview(relationWord);
    header->addSubview(actions);

    auto* tabs =
        new UIView(QRectF(0, background->frame().bottom(), screenWidth, kContactTabRowHeight));
    // Two side margins of 22 and four icons of 20 are taken off, and the rest is split into three
    // gaps. At a width of 320 the gap is about 65.3, so the tabs start at 22, 107.3, 192.7 and
    // 278, and the last ends at 298, again 22 from the edge.
    const double gap = (width - 44 - 80) / 3;
    for (int i = 0; i < 4; ++i) {
        const ContactTabLook& tab = kContactTabs[i];
        // Only the deals tab gets a title tag, because its title is later replaced with the deal
        // count; the other titles stay as built.
        UIButton* button = DetailHeads::addTab(
            tabs, 22 + i * (20 + gap), i, QString::fromUtf8(tab.title),
            QString::fromLatin1(tab.normal), QString::fromLatin1(tab.highlighted),
            Style::grayColor(), i == kDealsTab ? kDealsTabTitleTag : 0, 10);
        button->addTarget(
            this, [this](UIControl* sender) { clickContactTab(qobject_cast<UIButton*>(sender)); },
            UIControl::TouchUpInside);
    }
    tabs->addSubview(lineView(QRectF(0, kContactTabRowHeight - 0.7, width, 0.7), kLineColour));
    header->addSubview(tabs);

    // The first 10 points are a grey band and the other 60 hold the row. The picture, name and
    // arrow are all centred at 40, the middle of that lower part.
    auto* strip = new UIView(
        QRectF(0, kContactHeadHeight - kCustomerStripHeight, width, kCustomerStripHeight));
    UIView* band = lineView(QRectF(0, 0, width, 10), QStringLiteral("#efeef4"));
    strip->addSubview(band);
    // The tap area covers the name's part of the row. At a width of 320 it spans 65 to 290, so the
    // picture, which ends at 55, and the arrow, which starts at 298, lie outside it.
    auto* tapArea = new UIView(QRectF(65, band->frame().bottom(), width - 95, 60));
    tapArea->addGestureRecognizer(
        new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { clickClientInfoView(); }));
    strip->addSubview(tapArea);
    auto* customerPicture = new UIImageView(QRectF(15, band->frame().y() + 20, 40, 40));
    customerPicture->setTag(kCustomerPictureTag);
    customerPicture->setCornerRadius(20);
    customerPicture->setClipsToBounds(true);
    strip->addSubview(customerPicture);
    auto* customerName = new UILabel(QRectF(65, band->frame().y() + 30, width - 100, 20));
    customerName->setTag(kCustomerNameTag);
    customerName->setFont(Style::systemFont(12));
    strip->addSubview(customerName);
    auto* arrow = new UIImageView(QRectF(width - 22, band->frame().y() + 33.5, 13, 13));
    arrow->setImage(UIImage::imageNamed(QStringLiteral("pic_img_6")));
    strip->addSubview(arrow);
    strip->addSubview(lineView(QRectF(0, kCustomerStripHeight - 0.7, width, 0.7), kLineColour));
    header->addSubview(strip);

    table->setTableHeaderView(header);
}

// Fills the header in place, finding each view by its tag and skipping one that is not there.
// Names, pictures, numbers and relation come from the passed model, while the deal count comes
// from headModel.
void ZQContactDetailViewController::setTabelViewHeaderDataWithDataModel(
    const std::shared_ptr<WXTHModel>& model)
{
    UIView* header = tableView() ? tableView()->tableHeaderView() : nullptr;
    // Before any summary there is nothing to show, and nothing to tap.
    if (!header || !model || !headModel)
        return;
    if (auto* avatar = qobject_cast<UIImageView*>(header->viewWithTag(kAvatarTag)))
        UIImageViewLoading::loadImageWithURL(avatar, QUrl(model->contact_path()),
                                             UIImage::imageNamed(QStringLiteral("bg_img_43")));
    if (auto* name = qobject_cast<UILabel*>(header->viewWithTag(kNameTag)))
        name->setText(model->contact_name());
    // Texting needs a mobile number, whereas calling accepts a landline too. With ";" as mobile
    // text and one landline, the message button is off and the call button on. These looks follow
    // the passed model, but a tap takes its numbers from headModel, so the two records need to
    // agree.
    const bool mobile = hasNumber(model->contact_mobilePhone());
    const bool anyNumber = mobile || hasNumber(model->contact_phone());
    if (auto* message = qobject_cast<UIButton*>(header->viewWithTag(kMessageButtonTag))) {
        // The unavailable look goes into the normal state's slot, because the button is not
        // disabled as a control; only its touches are switched off below.
        message->setImage(UIImage::imageNamed(mobile ? QStringLiteral("btn_img_100_n")
                                                     : QStringLiteral("btn_img_100_d")),
                          UIControl::StateNormal);
        message->setImage(UIImage::imageNamed(QStringLiteral("btn_img_100_h")),
                          UIControl::StateHighlighted);
        message->setUserInteractionEnabled(mobile);
    }
    if (auto* call = qobject_cast<UIButton*>(header->viewWithTag(kCallButtonTag))) {
        call->setImage(UIImage::imageNamed(anyNumber ? QStringLiteral("btn_img_101_n")
                                                     : QStringLiteral("btn_img_101_d")),
                       UIControl::StateNormal);
        call->setImage(UIImage::imageNamed(QStringLiteral("btn_img_101_h")),
                       UIControl::StateHighlighted);
        call->setUserInteractionEnabled(anyNumber);
    }
    // Icon and word are both derived from the same relation value, so they change together.
    if (auto* picture = qobject_cast<UIImageView*>(header->viewWithTag(kRelationPictureTag)))
        picture->setImage(UIImage::imageNamed(WXTHModel::relationIcon(model->contact_relation())));
    if (auto* word = qobject_cast<UILabel*>(header->viewWithTag(kRelationWordTag)))
        word->setText(WXTHModel::relationLabel(model->contact_relation()));
    // This writes to the shared record, not just to the label. It has to come before the title is
    // set, since opportunityCountText() is read right after it.
    if (headModel->opportunityCount().isEmpty())
        headModel->setOpportunityCount(QStringLiteral("0"));
    if (auto* deals = qobject_cast<UILabel*>(header->viewWithTag(kDealsTabTitleTag)))
        deals->setText(headModel->opportunityCountText());
    if (auto* picture = qobject_cast<UIImageView*>(header->viewWithTag(kCustomerPictureTag)))
        UIImageViewLoading::loadImageWithURL(picture, QUrl(model->contact_imagePath()),
                                             UIImage::imageNamed(QStringLiteral("bg_img_42")));
    if (auto* customer = qobject_cast<UILabel*>(header->viewWithTag(kCustomerNameTag)))
        customer->setText(model->contact_userName());
}

// Sends a tab tap to its screen by the button's tag. A route that makes no screen ends the tap
// without a push, and an unknown tag does nothing.
void ZQContactDetailViewController::clickContactTab(UIButton* sender)
{
    UINavigationController* navigation = navigationController();
    // Nothing stands behind the tabs before the first summary.
    if (!sender || !headModel || !navigation)
        return;
    switch (sender->tag()) {
    case kTeamTab: {
        ContactRoutes::ObjectContacts object;
        object.objectId = headModel->contact_id();
        object.objectName = headModel->contact_name();
        object.objectKind = ObjectKind::Contact;
        object.people = ContactRoutes::ObjectPeople::Team;
        UIViewController* team = ContactRoutes::makeObjectContacts(object);
        if (!team)
            return;
        navigation->pushViewController(team, true);
        return;
    }
    case kCustomerTab:
        pushCustomer();
        return;
    case kFullRecordTab:
        pushContactForm(true);
        return;
    case kDealsTab: {
        // The deals are looked up by the contact's id, but the pair beside it names the customer:
        // contact_userID is the same value that pushCustomer uses as the customer's ID.
        UIViewController* deals = DealRoutes::makeCustomerDeals(
            ObjectKind::Contact, headModel->contact_id(), {headModel->contact_userID(), headModel->contact_userName()});
        if (!deals)
            return;
        navigation->pushViewController(deals, true);
        return;
    }
    default:
        return;
    }
}

// The strip leads to the same screen as the customer tab, so both go through pushCustomer.
void ZQContactDetailViewController::clickClientInfoView()
{
    pushCustomer();
}

void ZQContactDetailViewController::pushCustomer()
{
    UINavigationController* navigation = navigationController();
    if (!headModel || !navigation)
        return;
    auto* customer = new ZQCustomerDetailViewController;
    // The ID is set before the push, so the screen already knows its customer when it is shown.
    customer->ID = headModel->contact_userID();
    navigation->pushViewController(customer, true);
}

// The edit button passes false and the full record tab passes true. Swapping them would open the
// form in the other mode.
void ZQContactDetailViewController::editContact()
{
    pushContactForm(false);
}

// Opens the form for the existing contact; the flag goes unchanged into the form's editor field.
// The form gets only the contact's id, not the values shown in the header.
void ZQContactDetailViewController::pushContactForm(bool isEditor)
{
    UINavigationController* navigation = navigationController();
    if (!headModel || !navigation)
        return;
    ContactRoutes::ContactForm input;
    input.kind = ContactRoutes::ContactFormKind::Existing;
    input.editor = isEditor;
    input.backToOpener = true;
    input.id = headModel->contact_id();
    UIViewController* form = ContactRoutes::makeContactForm(input);
    if (!form)
        return;
    navigation->pushViewController(form, true);
}
