/*
 * Holds two small screens, one that checks for a newer version and one that shows contact details.
 * The version screen builds its notice and update button hidden, starts the query and writes the
 * running version without waiting. The answer arrives in parseInfo, which reveals either the
 * notice or the button, and the button opens the address taken from that same answer. The contact
 * screen only lays out fixed texts and the configured web site.
 */
#include "profile/ZQVersionsViewController.h"

#include "foundation/AppConfig.h"
#include "server/VersionQuery.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

#include <QUrl>

namespace {

// Both registrations run during static initialisation, so either screen can be made by its
// resource name without its class being known to the opener.
const ResourceRegistry::ScreenRegistration kVersionsRegistration(
    QString::fromLatin1(ZQVersionsViewController::kResourceName),
    []() -> UIViewController* { return new ZQVersionsViewController; });
const ResourceRegistry::ScreenRegistration kContactRegistration(
    QString::fromLatin1(ZQContactUsViewController::kResourceName),
    []() -> UIViewController* { return new ZQContactUsViewController; });

constexpr double kTop = 100;
constexpr double kSideInset = 15;
constexpr double kLineHeight = 30;
constexpr double kButtonHeight = 44;
constexpr double kBrandFontSize = 22;
// The entries of a version answer this screen reads: the version and, at 3, the download address.
constexpr qsizetype kInfoEntries = 4;

// The label is created as a child of `parent`, which owns it; the returned pointer only serves to
// set the text or keep a reference.
UILabel* centredLabel(const QRectF& frame, double fontSize, const QColor& colour, UIView* parent)
{
    auto* label = new UILabel(frame, parent);
    label->setFont(Style::systemFont(fontSize));
    label->setTextColor(colour);
    label->setTextAlignment(NSTextAlignment::Center);
    return label;
}

} // namespace

ZQVersionsViewController::ZQVersionsViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQVersionsViewController::~ZQVersionsViewController() = default;

// The labels and the button must exist before updateVersion starts the query, because parseInfo
// uses them without a null check.
void ZQVersionsViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("版本更新"));
    const double width = UIScreen::mainScreen().bounds().width();
    versionLable_ = centredLabel(QRectF(0, kTop, width, kLineHeight), 17, Style::titleColor(), view());
    // The rows follow from kTop: the version at 100 to 130, this notice at 140 to 170, the button
    // at 100 + 60 + 30 = 190 to 234.
    alertLable_ = centredLabel(QRectF(0, kTop + kLineHeight + 10, width, kLineHeight), 14, Style::grayColor(), view());
    alertLable_->setText(QStringLiteral("已经是最新版本"));
    alertLable_->setHidden(true);
    auto* button = new UIButton(UIButton::ButtonType::Custom, view());
    button->setFrame(QRectF(kSideInset, kTop + 2 * kLineHeight + 30, width - 2 * kSideInset, kButtonHeight));
    button->setTitleColor(Style::whiteColor());
    button->titleLabel()->setFont(Style::systemFont(16));
    button->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_img_login_n")), UIControl::StateNormal);
    button->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_img_login_s")), UIControl::StateHighlighted);
    button->addTarget(this, [this] { update(); }, UIControl::TouchUpInside);
    // Hidden until parseInfo finds a newer version, so it cannot be tapped before there is an
    // address to open.
    button->setHidden(true);
    clickedButton_ = button;
    updateVersion();
    isUpdate();
}

void ZQVersionsViewController::updateVersion()
{
    // The screen may be closed before the answer comes; the QPointer is then null and the answer
    // is ignored.
    QPointer<ZQVersionsViewController> self(this);
    // Asked without blocking: the screen shows at once and the answer follows.
    VersionQuery::fetchInfo(this, [self](const std::optional<QVariantList>& info) {
        if (self)
            self->parseInfo(info);
    });
}

void ZQVersionsViewController::parseInfo(const std::optional<QVariantList>& info)
{
    // Set before the checks, so hasAnswer() also turns true for a failed or unreadable answer.
    answered_ = true;
    // The address is entry 3, so a list of three entries is refused even if its version is
    // readable. The version must be a real string; a number in its place is refused too, and the
    // views are left as they were.
    if (!info || info->size() < kInfoEntries || info->value(0).typeId() != QMetaType::QString)
        return;
    const QString newest = info->value(0).toString();
    // Each branch sets both views, so a later answer can switch between notice and button. With
    // "2.0" as the newer version the button reads "更新至V2.0".
    if (VersionQuery::isNewer(newest, AppConfig::shared().shortVersion())) {
        // Stored before the button is shown, since update() reads it on the tap.
        downloadURL_ = info->value(3).toString();
        alertLable_->setHidden(true);
        clickedButton_->setTitle(QStringLiteral("更新至V%1").arg(newest), UIControl::StateNormal);
        clickedButton_->setHidden(false);
    } else {
        alertLable_->setText(QStringLiteral("已经是最新版本"));
        alertLable_->setHidden(false);
        clickedButton_->setHidden(true);
    }
}

// Makes no comparison, whatever its name suggests: it writes the running version, and parseInfo
// does the comparing.
void ZQVersionsViewController::isUpdate()
{
    versionLable_->setText(QStringLiteral("CorvaneV%1").arg(AppConfig::shared().shortVersion()));
}

// Relies on parseInfo having stored an address; until then downloadURL_ is empty.
void ZQVersionsViewController::update()
{
    // Only a web address is opened; the platform refuses any other scheme.
    UIApplication::sharedApplication().openURL(QUrl(downloadURL_), UIApplication::URLKind::Web);
}

ZQContactUsViewController::ZQContactUsViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQContactUsViewController::~ZQContactUsViewController() = default;

// Nothing is kept or updated after this call: the labels belong to the view, and their texts are
// set once.
void ZQContactUsViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("联系我们"));
    const double width = UIScreen::mainScreen().bounds().width();
    centredLabel(QRectF(0, kTop, width, 40), kBrandFontSize, Style::themeColor(), view())
        ->setText(QStringLiteral("Corvane营销"));
    centredLabel(QRectF(0, kTop + 50, width, kLineHeight), 14, Style::grayColor(), view())
        ->setText(QStringLiteral("官方网站"));
    // Starts at 100 + 50 + 30 = 180, directly below its caption. It is a plain label without a tap
    // action.
    auto* site = centredLabel(QRectF(kSideInset, kTop + 50 + kLineHeight, width - 2 * kSideInset, kLineHeight), 15,
                              Style::titleColor(), view());
    site->setText(AppConfig::shared().websiteRoot());
}
