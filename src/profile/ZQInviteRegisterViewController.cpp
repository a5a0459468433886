/*
 * Shows the registration QR card and slides a picker of share targets in from below the view. The
 * screen loads the card and the registration link separately; the link waits in registerURL_ until
 * an icon is tapped. A tap travels from the icon's recogniser through tapAction() and the stored
 * callback to shareTo(), which turns the tag into a share type and hands both to the share facade.
 * The bar button's selected flag is the record of whether the picker is open, so whatever closes
 * the picker must clear it too.
 */
#include "profile/ZQInviteRegisterViewController.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "profile/ZQInviteRequest.h"
#include "profile/ZQShareFacadeMgt.h"
#include "profile/ZQShareModel.h"
#include "records/ZQCustomerModel.h"
#include "server/TarnUserManager.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ImageCache.h"
#include "ui/ImageDownloader.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITapGestureRecognizer.h"

#include <QUrlQuery>

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQInviteRegisterViewController::kResourceName),
    []() -> UIViewController* { return new ZQInviteRegisterViewController; });

// The order fixes the tags: entry i gets tag i + 1, which shareTypeOfTag() translates. Moving an
// entry means changing that switch as well.
constexpr const char* kIcons[] = {"微信_01", "朋友圈_01", "qq空间_01", "微博_01", "qq_01"};
// The card sits above where the picker stops.
constexpr double kQRSide = 220;
// The card ends at 40 + 220 = 260. On a screen 480 high the open picker's top is at 480 - 64 - 150
// = 266, just below it.
constexpr double kQRTop = 40;

} // namespace

// --- The picker --------------------------------------------------------------------------------

ZQInviteShareView::ZQInviteShareView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    setBackgroundColor(QColor(232, 232, 232, 128));
    const double width = UIScreen::mainScreen().bounds().width();
    // Four icons and three gaps fill the width between the margins. At 375 wide the gap is (375 -
    // 50 - 168) / 3, about 52.3, and the fourth icon ends at 350, one margin from the edge.
    const double gap = (width - kSideMargin - kSideMargin - 4 * kIconSide) / 3;
    for (int i = 0; i < int(std::size(kIcons)); ++i) {
        // The column is i % 4 and the row i / 4: the fifth icon (i = 4) starts a second row at y =
        // 23 + 62 = 85 and ends at 127, inside the height of 150.
        auto* icon = new UIImageView(QRectF(kSideMargin + (i % 4) * (kIconSide + gap), kTopMargin + (i / 4) * kRowStep,
                                            kIconSide, kIconSide));
        icon->setImage(UIImage::imageNamed(QString::fromUtf8(kIcons[i])));
        icon->setTag(i + 1);
        icon->setUserInteractionEnabled(true);
        const int tag = i + 1;
        icon->addGestureRecognizer(new UITapGestureRecognizer(this, [this, tag](UIGestureRecognizer*) { tapAction(tag); }));
        addSubview(icon);
    }
}

void ZQInviteShareView::tapAction(int tag)
{
    // Calling an empty std::function would throw, so a tap before returnButtonTag() has set one is
    // ignored.
    if (buttonTag_)
        buttonTag_(tag);
}

// --- The screen --------------------------------------------------------------------------------

ZQInviteRegisterViewController::ZQInviteRegisterViewController(QObject* parent) : ZQListViewController(parent) {}

ZQInviteRegisterViewController::~ZQInviteRegisterViewController() = default;

void ZQInviteRegisterViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setTitle(QStringLiteral("邀请注册"));
    if (UITableView* table = tableView())
        table->setHidden(true);
    const double width = UIScreen::mainScreen().bounds().width();
    auto* image = new UIImageView(QRectF((width - kQRSide) / 2, kQRTop, kQRSide, kQRSide));
    view()->addSubview(image);
    QRCodeImage_ = image;
    setRightBarItemWithImageName(QStringLiteral("箭头_01"), QString(), [this] { popShareView(rightButton()); });
    // A tap on the screen's own view closes the picker; hidenShareView() does nothing while no
    // picker has been made.
    view()->addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { hidenShareView(); }));
    loadQRCodeImage();
    requestData();
}

// Null when there is no navigation item, no right bar item, or its custom view is no UIButton;
// callers must check.
UIButton* ZQInviteRegisterViewController::rightButton()
{
    UIBarButtonItem* item = navigationItem() ? navigationItem()->rightBarButtonItem() : nullptr;
    return item ? qobject_cast<UIButton*>(item->customView()) : nullptr;
}

void ZQInviteRegisterViewController::loadQRCodeImage()
{
    QPointer<ZQInviteRegisterViewController> self(this);
    ZQInviteRequest::loadCardImage(QString::fromLatin1(kImagePath), this, [self](const UIImage& image) {
        if (self && self->QRCodeImage_)
            self->QRCodeImage_->setImage(image);
    });
}

// Only a map reply is taken; anything else leaves registerURL_ as it was. The failure handler is
// left empty, which ZQInviteRequest checks for before calling.
void ZQInviteRegisterViewController::requestData()
{
    QPointer<ZQInviteRegisterViewController> self(this);
    ZQInviteRequest::getRegisterH5URLSucceed(
        [self](const QVariant& reply) {
            if (self && reply.typeId() == QMetaType::QVariantMap)
                self->registerURL_ = reply.toMap().value(QStringLiteral("registerURL")).toString();
        },
        {}, this);
}

// Toggles the picker, which is made on the first call and then reused. Without a sender it is made
// but stays out of sight, since the sender's selected flag decides the direction.
void ZQInviteRegisterViewController::popShareView(UIButton* sender)
{
    const QRectF screen = UIScreen::mainScreen().bounds();
    if (!shareView_) {
        // Starts just under the visible area: the view begins below the 64 of bars, so its bottom
        // edge is at screen height - 64, for example 667 - 64 = 603.
        auto* picker = new ZQInviteShareView(QRectF(0, screen.height() - kBarsHeight, screen.width(),
                                                    ZQInviteShareView::kHeight));
        QPointer<ZQInviteRegisterViewController> self(this);
        picker->returnButtonTag([self](int tag) {
            if (self)
                self->shareTo(tag);
        });
        view()->addSubview(picker);
        shareView_ = picker;
    }
    if (!sender)
        return;
    sender->setSelected(!sender->isSelected());
    if (sender->isSelected()) {
        QPointer<ZQInviteShareView> picker = shareView_;
        UIView::animate(kSlideSeconds, [picker, screen] {
            if (picker) {
                QRectF frame = picker->frame();
                // One picker height above the resting place: 603 - 150 = 453 on a screen 667 high.
                frame.moveTop(screen.height() - kBarsHeight - ZQInviteShareView::kHeight);
                picker->setFrame(frame);
            }
        });
    } else {
        hidenShareView();
    }
}

void ZQInviteRegisterViewController::hidenShareView()
{
    if (!shareView_)
        return;
    const QRectF screen = UIScreen::mainScreen().bounds();
    // The animation holds a guarded pointer, since the picker may be gone when the block runs.
    QPointer<ZQInviteShareView> picker = shareView_;
    UIView::animate(kSlideSeconds, [picker, screen] {
        if (picker) {
            QRectF frame = picker->frame();
            frame.moveTop(screen.height() - kBarsHeight);
            picker->setFrame(frame);
        }
    });
    // Needed when the picker is closed by a tap on the view: with the flag still set, the next
    // press of the button would hide instead of open.
    if (UIButton* button = rightButton())
        button->setSelected(false);
}

// The picker's order and the share types differ, so the tag cannot be passed on directly: the
// third icon, tag 3, has type 2.
qint64 ZQInviteRegisterViewController::shareTypeOfTag(int tag)
{
    switch (tag) {
    case 1: return 4;
    case 2: return 5;
    case 3: return 2;
    case 4: return 3;
    case 5: return 1;
    default: return 0;
    }
}

void ZQInviteRegisterViewController::shareTo(int tag)
{
    ZQShareFacadeMgt::shareInstance().shareInvitation(registerURL_, shareTypeOfTag(tag));
}
