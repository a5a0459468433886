// The deal screen's header: built empty after every summary answer, filled
// from the header record, its status pieces and stage strip redrawn after
// changes, and the stage changes that start from the strip.
#include "detail/ZQBusinessDetailViewController.h"
#include "routes/Events.h"

#include "detail/DetailHeads.h"
#include "detail/WXTHModel.h"
#include "foundation/NotificationCenter.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "routes/DealRoutes.h"
#include "toolkit/text/NSStringSize.h"
#include "toolkit/views/UIImageViewLoading.h"
#include "toolkit/waits/HudToast.h"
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
#include "ui/UITextField.h"

#include <cmath>

namespace {

// Builds a deal's table header out of tagged views, fills it from the summary and turns taps on
// the six-column stage strip into stage changes. configTableHeader has to run first, because the
// fill and redraw methods look their views up by tag in the table's header and return when there
// is none. The full fill goes through resetHeadInfo and resetBusinessImage, which can also run
// alone after a change. A tapped stage is confirmed first; then an ordinary stage is sent to the
// server, while won and lost open the deal form.
constexpr double kDealHeadHeight = 446;
constexpr double kDealPictureHeight = DetailFrame::pictureHeight(DetailSummary::Kind::Deal);
constexpr double kDealTabRowHeight = 50;
constexpr double kInfoBlockHeight = 166;
// The strip's loops, its tag ranges and kStageNames all depend on this count. Stages are numbered
// from 1, so kWon and kLost are the last two columns.
constexpr int kStageColumns = 6;
constexpr int kWon = 5;
constexpr int kLost = 6;
constexpr double kNameMargins = 6;
const QString kDealLineColour = QStringLiteral("#e5e5e5");

struct DealTab {
    const char* title;
    const char* normal;
    const char* highlighted;
};
// The position sets the tag: entry i becomes kTabTag + i. configTableHeader loops over exactly
// five entries and locks index 3, the payments tab, so a reordering has to be followed there.
const DealTab kDealTabs[] = {
    {"联系人", "tab_img_3_n", "tab_img_3_h"},   {"参与人", "tab_img_4_n", "tab_img_4_h"},
    {"所属客户", "tab_img_1_n", "tab_img_1_h"}, {"回款金额", "btn_215_d", "btn_215_d"},
    {"详细资料", "tab_img_2_n", "tab_img_2_h"},
};
// Indexed from 0 while stages count from 1: kStageNames[4] is the name of stage 5, kWon.
const char* const kStageNames[] = {"初期沟通", "销售跟进", "方案/报价", "商务谈判", "赢单", "输单"};

UIView* dealLine(const QRectF& frame, const QString& colour = kDealLineColour)
{
    auto* line = new UIView(frame);
    line->setBackgroundColor(Style::colorFromHex(colour));
    return line;
}

// " 5 " gives 5, while an empty text, "abc" or "5.0" gives 0, a value that matches none of the
// stages and statuses tested below.
int integerOf(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The column a strip control stands for (1 to 6): its tag's last digit + 1.
int columnOfTag(int tag)
{
    // The remainder works as long as both base tags are multiples of 1000. Then the fifth icon and
    // the fifth dot both leave 4 and give column 5, kWon. A tag outside the two ranges gives 0.
    const bool strip = (tag >= ZQBusinessDetailViewController::kStageIconTag &&
                        tag < ZQBusinessDetailViewController::kStageIconTag + kStageColumns) ||
                       (tag >= ZQBusinessDetailViewController::kStageDotTag &&
                        tag < ZQBusinessDetailViewController::kStageDotTag + kStageColumns);
    return strip ? tag % 1000 + 1 : 0;
}

} // namespace

// Lays the views out from fixed offsets and tags those that are filled or redrawn later. Each call
// replaces the whole header, so texts and pictures set before are gone and a fill has to follow.
void ZQBusinessDetailViewController::configTableHeader()
{
    // Status 3 is a voided deal, as the message in clickBusinessStatusTab shows; it loses its bar
    // button.
    if (headModel && integerOf(headModel->business_status()) == 3)
        navigationItem()->setRightBarButtonItem(nullptr);
    const double width = UIScreen::mainScreen().bounds().width();
    const double centerX = view()->center().x();
    auto* header = new UIView(QRectF(0, 0, width, kDealHeadHeight));
    header->setBackgroundColor(Style::clearColor());

    auto* background = new UIImageView(QRectF(0, 0, width, kDealPictureHeight));
    background->setTag(kBackgroundTag);
    background->setImage(UIImage::imageNamed(headModel ? headModel->businessHeaderBackground() : QStringLiteral("bg_img_8")));
    header->addSubview(background);
    setHeaderPicture(background);
    auto* important = new UIImageView(QRectF(0, 79, 14, 14));
    important->setTag(kImportantTag);
    important->setImage(UIImage::imageNamed(QStringLiteral("pic_img_3")));
    // Stays hidden until resetHeadInfo knows the title's width, since the mark sits at the left
    // edge of the name.
    important->setHidden(true);
    header->addSubview(important);
    auto* name = new UITextField(QRectF(0, 78, width - 30, 16));
    name->setTag(kNameTag);
    // The text field serves as a label; with interaction on, a tap would start editing.
    name->setUserInteractionEnabled(false);
    name->setTextAlignment(NSTextAlignment::Center);
    name->setFont(Style::systemFont(16));
    name->setTextColor(Style::whiteColor());
    name->setCenter(QPointF(centerX, name->center().y()));
    header->addSubview(name);
    // The rows hang on each other: the name ends at 78 + 16 = 94, the amount runs from 106 to 131,
    // and the strip starts at 143. Moving the name moves both.
    auto* amount = new UILabel(QRectF(0, name->frame().bottom() + 12, width - 30, 25));
    amount->setTag(kAmountTag);
    amount->setFont(Style::systemFont(28));
    amount->setTextColor(Style::whiteColor());
    amount->setTextAlignment(NSTextAlignment::Center);
    amount->setCenter(QPointF(centerX, amount->center().y()));
    header->addSubview(amount);

    auto* strip = new UIView(QRectF(0, amount->frame().bottom() + 12, width, 90));
    // 174 is six icons of 29 points, 40 the two side margins. On a width of 375 the gap is 161 / 5
    // = 32.2, so the last icon starts at 20 + 5 * 61.2 = 326 and ends at 355, again 20 from the
    // edge.
    const double stripGap = (width - 40 - 174) / 5;
    for (int i = 0; i < kStageColumns; ++i) {
        const double x = 20 + i * (29 + stripGap);
        auto* icon = new UIButton(UIButton::ButtonType::Custom);
        icon->setFrame(QRectF(x, 10, 29, 29));
        icon->setTag(kStageIconTag + i);
        auto* dot = new UIButton(UIButton::ButtonType::Custom);
        dot->setFrame(QRectF(x, 40, 13, 13));
        dot->setTag(kStageDotTag + i);
        dot->setCenter(QPointF(icon->center().x(), dot->center().y()));
        // Icon and dot share one handler, and columnOfTag maps both tags to the same column, so a
        // tap on either counts.
        for (UIButton* control : {icon, dot}) {
            control->addTarget(
                this, [this](UIControl* sender) { clickBusinessStatusTab(qobject_cast<UIButton*>(sender)); },
                UIControl::TouchUpInside);
            strip->addSubview(control);
        }
        auto* stageName = new UILabel(QRectF(0, 60, 50, 20));
        stageName->setCenter(QPointF(icon->center().x(), stageName->center().y()));
        stageName->setTextAlignment(NSTextAlignment::Center);
        stageName->setFont(Style::systemFont(11));
        stageName->setTextColor(Style::whiteColor());
        stageName->setText(QString::fromUtf8(kStageNames[i]));
        strip->addSubview(stageName);
    }
    header->addSubview(strip);

    auto* tabs = new UIView(QRectF(0, kDealPictureHeight, width, kDealTabRowHeight));
    // Five tabs of 20 points between margins of 22: on a width of 375 the gap is 231 / 4 = 57.75,
    // and the last tab ends at 353.
    const double tabGap = (width - 44 - 100) / 4;
    for (int i = 0; i < 5; ++i) {
        const DealTab& tab = kDealTabs[i];
        UIButton* button = DetailHeads::addTab(tabs, 22 + i * (20 + tabGap), kTabTag + i, QString::fromUtf8(tab.title),
                                               QString::fromLatin1(tab.normal), QString::fromLatin1(tab.highlighted),
                                               Style::grayColor());
        button->addTarget(
            this, [this](UIControl* sender) { clickBusinessTab(qobject_cast<UIButton*>(sender)); },
            UIControl::TouchUpInside);
        // The payments tab takes no taps until a fill finds the deal won.
        if (i == 3)
            button->setUserInteractionEnabled(false);
    }
    tabs->addSubview(dealLine(QRectF(0, kDealTabRowHeight - 0.7, width, 0.7)));
    header->addSubview(tabs);

    auto* info = new UIView(QRectF(0, kDealPictureHeight + kDealTabRowHeight, width, kInfoBlockHeight));
    info->addSubview(dealLine(QRectF(0, 0, width, 10), QStringLiteral("#efeef4")));
    info->addSubview(dealLine(QRectF(0, 70, width, 10), QStringLiteral("#efeef4")));
    info->addSubview(dealLine(QRectF(0, 69.3, width, 0.7)));
    info->addSubview(dealLine(QRectF(15, 123, width - 30, 0.7)));
    info->addSubview(dealLine(QRectF(0, kInfoBlockHeight, width, 0.7)));
    auto* picture = new UIImageView(QRectF(15, 20, 40, 40));
    picture->setTag(kCustomerPictureTag);
    // Half of the 40-point side makes a circle; the clipping set next is what cuts the picture to
    // it.
    picture->setCornerRadius(20);
    picture->setClipsToBounds(true);
    picture->setBackgroundColor(Style::redColor());
    info->addSubview(picture);
    auto* customer = new UILabel(QRectF(65, 30, width - 100, 20));
    customer->setTag(kCustomerNameTag);
    customer->setFont(Style::systemFont(12));
    info->addSubview(customer);
    auto* arrow = new UIImageView(QRectF(width - 26, 33.5, 13, 13));
    arrow->setImage(UIImage::imageNamed(QStringLiteral("pic_img_6")));
    info->addSubview(arrow);
    // Both date rows share this body, and y also picks the tag: 93 gets the first, 136 the second.
    // If the first row moved to 100 or more, both labels would carry the second tag and the first
    // date would stay empty.
    for (double y : {93.0, 136.0}) {
        auto* calendar = new UIImageView(QRectF(width - 33, y, 17, 17));
        calendar->setImage(UIImage::imageNamed(QStringLiteral("tab_img_10_n")));
        info->addSubview(calendar);
        auto* date = new UILabel(QRectF(15, y, width - 100, 20));
        date->setTag(y < 100 ? kFirstDateTag : kSecondDateTag);
        date->setFont(Style::systemFont(13));
        info->addSubview(date);
    }
    // Added after the name label, so it lies above it and takes the tap that opens the customer.
    auto* customerArea = new UIView(QRectF(65, 10, view()->frame().width() - 95, 60));
    customerArea->addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { clickClientInfoView(); }));
    info->addSubview(customerArea);
    header->addSubview(info);
    // Only from here on do the other methods find the new views, as they start from
    // tableHeaderView.
    tableView()->setTableHeaderView(header);
}

// The title, background and mark come from headModel through resetHeadInfo, the rest from model.
// Callers should pass the record held in headModel, or the header would mix two deals.
void ZQBusinessDetailViewController::setTabelViewHeaderDataWithDataModel(const std::shared_ptr<WXTHModel>& model)
{
    UIView* header = tableView() ? tableView()->tableHeaderView() : nullptr;
    if (!header || !model || !headModel)
        return;
    const int stage = integerOf(model->business_stage());
    resetHeadInfo();
    // A fill puts the mark one point closer than a status change does.
    UIView* name = header->viewWithTag(kNameTag);
    UIView* important = header->viewWithTag(kImportantTag);
    // Has to follow resetHeadInfo, which sizes the name and decides whether the mark shows. With
    // the name at x 120 and a mark 14 wide, the centre goes to 112 and the mark ends at 119;
    // resetHeadInfo alone would end it at 118.
    if (name && important && !important->isHidden())
        important->setCenter(QPointF(name->frame().x() - important->frame().width() / 2 - 1, name->center().y()));
    if (auto* amount = qobject_cast<UILabel*>(header->viewWithTag(kAmountTag)))
        amount->setText(model->business_monery());
    resetBusinessImage(stage);
    if (auto* payments = qobject_cast<UIButton*>(header->viewWithTag(kPaymentsTabTag))) {
        // Until the deal is won, both button states share one image and the tab stays locked.
        // resetBusinessImage does not touch this tab, so it takes a fill to unlock it.
        const bool won = stage == kWon;
        payments->setImage(UIImage::imageNamed(won ? QStringLiteral("btn_215_h") : QStringLiteral("btn_215_d")),
                           UIControl::StateNormal);
        payments->setImage(UIImage::imageNamed(won ? QStringLiteral("btn_215_n") : QStringLiteral("btn_215_d")),
                           UIControl::StateHighlighted);
        payments->setUserInteractionEnabled(won);
    }
    if (auto* picture = qobject_cast<UIImageView*>(header->viewWithTag(kCustomerPictureTag)))
        UIImageViewLoading::loadImageWithURL(picture, QUrl(model->business_imagePath()),
                                             UIImage::imageNamed(QStringLiteral("bg_img_42")));
    if (auto* customer = qobject_cast<UILabel*>(header->viewWithTag(kCustomerNameTag)))
        customer->setText(model->business_userName());
    if (auto* first = qobject_cast<UILabel*>(header->viewWithTag(kFirstDateTag)))
        first->setText(QStringLiteral("发现日期： ") + model->business_fxrq());
    if (auto* second = qobject_cast<UILabel*>(header->viewWithTag(kSecondDateTag))) {
        // Won and lost deals read the same date field and differ only in the caption. Any other
        // stage, including 0 for an unreadable one, shows the expected date.
        if (stage == kWon)
            second->setText(QStringLiteral("成交日期： ") + model->business_cjrq());
        else if (stage == kLost)
            second->setText(QStringLiteral("输单日期： ") + model->business_cjrq());
        else
            second->setText(QStringLiteral("预计成交日期： ") + model->business_yjcjrq());
    }
}

// Redraws the background, title and important mark from headModel without touching the other
// fields. The order matters: the name gets its final frame first, because the mark is placed from
// its left edge.
void ZQBusinessDetailViewController::resetHeadInfo()
{
    UIView* header = tableView() ? tableView()->tableHeaderView() : nullptr;
    if (!header || !headModel)
        return;
    const double width = UIScreen::mainScreen().bounds().width();
    if (auto* background = qobject_cast<UIImageView*>(header->viewWithTag(kBackgroundTag))) {
        background->setImage(UIImage::imageNamed(headModel->businessHeaderBackground()));
        // A stalled or voided deal's grey picture under the bar.
        refreshBarLooks();
    }
    auto* name = qobject_cast<UITextField*>(header->viewWithTag(kNameTag));
    if (!name)
        return;
    const QString title = headModel->businessTitle();
    name->setText(title);
    // Fitted to its text, with room for the field's own inner margins.
    const double textWidth = std::ceil(NSStringSize::sizeWithText(title, Style::systemFont(16)).width()) + kNameMargins;
    // The old x does not matter, since centring follows. A text 194.2 points wide gives 195 + 6 =
    // 201, which on a width of 375 starts at 87.
    name->setFrame(QRectF(name->frame().x(), name->frame().y(), textWidth, 16));
    name->setCenter(QPointF(width / 2, name->center().y()));
    // Keeps long titles off the edges: on a width of 375, a field 361 wide would start at 7, so it
    // is cut to 343 and starts at 16.
    if (name->frame().x() < 16) {
        name->setFrame(QRectF(name->frame().x(), name->frame().y(), width - 32, 16));
        name->setCenter(QPointF(width / 2, name->center().y()));
    }
    UIView* important = header->viewWithTag(kImportantTag);
    if (!important)
        return;
    if (integerOf(headModel->IsImportant()) == 1) {
        important->setHidden(false);
        important->setCenter(QPointF(name->frame().x() - important->frame().width() / 2 - 2, name->center().y()));
    } else {
        // The header is redrawn in place, so a mark shown earlier has to be taken away when the
        // deal is no longer important.
        important->setHidden(true);
    }
}

// Takes the stage as an argument and leaves headModel alone, so the caller decides which stage is
// drawn. Controls are tagged from 0 but columns count from 1: i = 4 draws column 5.
void ZQBusinessDetailViewController::resetBusinessImage(int stage)
{
    UIView* header = tableView() ? tableView()->tableHeaderView() : nullptr;
    if (!header)
        return;
    // The same privilege that clickBusinessStatusTab asks for, so the strip's look and its
    // response to a tap depend on one right.
    const bool privilege = DetailHeads::granted(privileges, 13);
    for (int i = 0; i < kStageColumns; ++i)
        DetailHeads::applyStripLook(DetailHeads::stripLook(stage, privilege, i + 1),
                                    qobject_cast<UIButton*>(header->viewWithTag(kStageIconTag + i)),
                                    qobject_cast<UIButton*>(header->viewWithTag(kStageDotTag + i)));
}

// The deal's status is tested before the user's privilege, so a voided or stalled deal is reported
// as such even to a user who could not change it anyway.
void ZQBusinessDetailViewController::clickBusinessStatusTab(UIButton* sender)
{
    // Nothing stands behind the strip before the first summary.
    if (!sender || !headModel)
        return;
    const int status = integerOf(headModel->business_status());
    if (status == 3) {
        HudToast::showError(QStringLiteral("生意已经作废，不可以修改"));
        return;
    }
    if (status == 2) {
        HudToast::showError(QStringLiteral("生意已经停滞，不可以修改"));
        return;
    }
    if (!DetailHeads::granted(privileges, 13)) {
        HudToast::showError(QStringLiteral("您没有修改权限"));
        return;
    }
    // The tag is kept instead of the button, because the answer comes later and the header, with
    // its buttons, may have been rebuilt by then.
    const int tag = sender->tag();
    const int column = columnOfTag(tag);
    const QString message = column == kWon    ? QStringLiteral("销售阶段变更为赢单后，不能再做修改，确认变更吗？")
                            : column == kLost ? QStringLiteral("销售阶段变更为输单后，不能再做修改，确认变更吗？")
                                              : QStringLiteral("确认变更销售阶段吗？");
    QPointer<ZQBusinessDetailViewController> self(this);
    UIAlertView::showWithTitle(QString(), message, QStringLiteral("取消"), {QStringLiteral("确认")},
                               [self, tag, column](int index) {
                                   if (!self || index != 1)
                                       return;
                                   // Won and lost are not changed here: they open the deal form
                                   // with the column as closing stage. Columns 1 to 4 are sent
                                   // straight away.
                                   if (column == kWon || column == kLost)
                                       self->pushCreatBusiInputVC(false, column);
                                   else
                                       self->modifyStageOfTag(tag);
                               });
}

// Changes the stage without a question; the status and privilege tests and the confirmation belong
// to clickBusinessStatusTab and have to come before.
void ZQBusinessDetailViewController::modifyStage(UIButton* sender)
{
    if (sender)
        modifyStageOfTag(sender->tag());
}

// The models and the strip change only after the server has accepted the new stage. On an error
// just the waiting message goes, and the old stage stays on screen.
void ZQBusinessDetailViewController::modifyStageOfTag(int tag)
{
    if (!headModel)
        return;
    const int column = columnOfTag(tag);
    // The third dot's tag gives column 3 and sends "3"; the sixth column gives 6, which is kLost.
    const int stage = column >= 1 && column <= kWon ? column : kLost;
    auto param = std::make_shared<ZQModifyStageParamer>();
    param->setID(headModel->business_ID());
    param->setStage(QString::number(stage));
    HudToast::showMessage(QStringLiteral("加载中…"));
    QPointer<ZQBusinessDetailViewController> self(this);
    // The change is the user's: once answered it is announced, also when
    // the screen has closed meanwhile; only the screen's views are skipped.
    ZQCRMTool::modifyStageWithParam(
        param,
        [self, stage](const QVariant&) {
            if (self) {
                const QString text = QString::number(stage);
                // The stage is held in both headModel and obj, and either may be missing when the
                // answer arrives, so each is tested and updated by itself.
                if (self->headModel)
                    self->headModel->setBusiness_stage(text);
                if (self->obj)
                    self->obj->setStage(text);
                self->resetBusinessImage(stage);
            }
            HudToast::hideHUD();
            // Posted after the models are updated, so a listener that reads them from an open
            // screen finds the new stage.
            Events::post(Events::DealStageChanged{});
        },
        [](const std::optional<Error>&) { HudToast::hideHUD(); });
}

// Opens one form in two roles: as an editor, where stage is ignored, or to close the deal with the
// given stage, 5 or 6 when it comes from the strip.
void ZQBusinessDetailViewController::pushCreatBusiInputVC(bool isEdit, qint64 stage)
{
    UINavigationController* navigation = navigationController();
    if (!headModel || !navigation)
        return;
    DealRoutes::DealFormInputs inputs{.dealId = headModel->business_ID(), .backToOpener = true};
    if (isEdit)
        inputs.editor = true;
    else
        inputs.closingStage = stage;
    UIViewController* form = DealRoutes::makeDealForm(inputs);
    if (!form)
        return;
    navigation->pushViewController(form, true);
}
