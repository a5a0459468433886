/*
 * Builds the card's views once and refills them for each briefing, stacking the frames downwards
 * so that each block starts from the bottom of the one above. The feed fill runs the detail fill
 * first, which stores the model and calls layoutDetail(), then rebuilds the likes and comment
 * lines below and replaces the card height. Taps read the model, the path and the callbacks when
 * they happen, so a reused card answers for the briefing it shows at that time. Beside the views,
 * the file keeps a run-wide table of avatar checks, which is shared by all cards and used to
 * replace a stored login avatar that does not load.
 */
#include "briefing/ZQTheBriefingCell.h"

#include "briefing/ZQBriefingDataView.h"
#include "briefing/ZQBriefingListResultModel.h"
#include "briefing/ZQBriefingPlanView.h"
#include "briefing/ZQBriefingRequest.h"
#include "briefing/ZQBriefingVisibleRangeView.h"
#include "kits/timeline/DroppedViews.h"
#include "kits/timeline/TimelineNameLinks.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/YMButton.h"
#include "kits/timeline/YMTextData.h"
#include "records/WXClickModel.h"
#include "records/ZQBriefingListRequestModel.h"
#include "records/ZQCustomerModel.h"
#include "routes/FieldworkRoutes.h"
#include "routes/ProfileRoutes.h"
#include "server/TarnUserManager.h"
#include "shell/UIImageViewEx.h"
#include "toolkit/views/UIImageViewLoading.h"
#include "ui/ImageDownloader.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UIViewController.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QUrl>

namespace {

// The factory is registered while static objects are initialised, and load() gets its card through
// the registry. The factory ignores the owner it is given and makes the card without a parent.
const ResourceRegistry::ViewRegistration kTheBriefingCellRegistration(
    QString::fromLatin1(ZQTheBriefingCell::kResourceName), [](QObject*) -> UIView* { return new ZQTheBriefingCell; });

const char* const kCardLineHex = "#e5e5e5";
const char* const kCardDarkHex = "#231815";
const char* const kCardGreenHex = "#1cbf9b";
const char* const kCardGreyHex = "#999999";
constexpr double kCardMargin = 15;
constexpr double kCardButtonWidth = 40;
// The likes and comment lines start here and are the screen width less 57 wide: these 42 and the
// card margin of 15 on the right.
constexpr double kCardLineLeft = 42;

// Frames are measured from the screen and not from the cell's own bounds, so a card can be laid
// out before a table has given it a size.
double cardScreenWidth() { return UIScreen::mainScreen().bounds().width(); }

// Whether each avatar address yields a picture, asked once per address in a
// run: later fills take the answer, and a check under way is not repeated.
QHash<QString, bool>& avatarAnswers()
{
    static QHash<QString, bool> answers;
    return answers;
}

QSet<QString>& avatarChecks()
{
    static QSet<QString> checks;
    return checks;
}

// Calls `done` at once when the answer is known, otherwise when the download ends. A caller that
// comes while the same address is being checked gets no call; a later fill finds the stored
// answer.
void checkAvatar(const QString& address, const std::function<void(bool loads)>& done)
{
    if (avatarAnswers().contains(address)) {
        done(avatarAnswers().value(address));
        return;
    }
    if (avatarChecks().contains(address))
        return;
    avatarChecks().insert(address);
    // The application object is the receiver and the closure holds its values by copy, so the
    // check does not depend on the card that started it, which may be gone or show another
    // briefing by then.
    ImageDownloader::sharedDownloader().downloadImage(
        ImageDownloader::urlFromString(address), QCoreApplication::instance(),
        [address, done](const UIImage& image, const QByteArray& data, const std::optional<Error>&, bool finished) {
            // Calls made before the download has finished carry no answer and leave the address
            // marked as under way.
            if (!finished)
                return;
            avatarChecks().remove(address);
            // Both a picture and its bytes are needed to count as loaded. A failure is stored too,
            // so an address that failed once is not downloaded again by later checks.
            const bool loads = !image.isNull() && !data.isEmpty();
            avatarAnswers().insert(address, loads);
            done(loads);
        });
}

UIButton* cardTextButton(const QString& title)
{
    auto* button = new UIButton(UIButton::ButtonType::Custom);
    button->setTitle(title);
    button->setTitleColor(Style::colorFromHex(QString::fromLatin1(kCardGreyHex)), UIControl::StateNormal);
    button->titleLabel()->setFont(Style::systemFont(12));
    return button;
}

} // namespace

// A download under way is not cancelled; when it ends it still writes its answer into the emptied
// table.
void ZQTheBriefingCell::forgetAvatarChecksForTesting()
{
    avatarAnswers().clear();
    avatarChecks().clear();
}

ZQTheBriefingCell::ZQTheBriefingCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    const double w = cardScreenWidth();
    setSelectionStyle(SelectionStyle::None);
    UIView* content = contentView();
    iHeadPortraitIV_ = new UIImageViewEx(QRectF(kCardMargin, 10, kAvatarSide, kAvatarSide));
    // Half the side as radius makes the square picture a circle, and clipping cuts the corners
    // off.
    iHeadPortraitIV_->setCornerRadius(kAvatarSide / 2);
    iHeadPortraitIV_->setClipsToBounds(true);
    iHeadPortraitIV_->setBorderWidth(1);
    iHeadPortraitIV_->setBorderColor(Style::colorFromHex(QString::fromLatin1(kCardGreyHex)));
    content->addSubview(iHeadPortraitIV_);
    iDeleteBtn_ = cardTextButton(QStringLiteral("删除"));
    iDeleteBtn_->setFrame(QRectF(w - kCardButtonWidth, 10, kCardButtonWidth, 20));
    iEditBtn_ = cardTextButton(QStringLiteral("编辑"));
    iEditBtn_->setFrame(QRectF(w - 2 * kCardButtonWidth, 10, kCardButtonWidth, 20));
    content->addSubview(iEditBtn_);
    content->addSubview(iDeleteBtn_);
    const double labelLeft = iHeadPortraitIV_->frame().right() + 10;
    // On a screen 375 wide the avatar ends at 55 and delete starts at 335, so the labels are 275
    // wide and run from 65 to 340. That passes under the edit button at 295 to 335, which is why
    // the buttons are brought to the front below.
    const double labelWidth = iDeleteBtn_->frame().left() - iHeadPortraitIV_->frame().right() - 5;
    iNameLabel_ = new UILabel(QRectF(labelLeft, 10, labelWidth, 20));
    iNameLabel_->setFont(Style::systemFont(15));
    iNameLabel_->setTextColor(Style::colorFromHex(QString::fromLatin1(kCardDarkHex)));
    content->addSubview(iNameLabel_);
    iTimeLabel_ = new UILabel(QRectF(labelLeft, 32, labelWidth, 16));
    iTimeLabel_->setFont(Style::systemFont(11));
    iTimeLabel_->setTextColor(Style::colorFromHex(QString::fromLatin1(kCardGreyHex)));
    content->addSubview(iTimeLabel_);
    // The name label's width leaves room for the edit button, which sits on top.
    content->bringSubviewToFront(iEditBtn_);
    content->bringSubviewToFront(iDeleteBtn_);
    // The model and stampPath are read at the tap and not captured here, so after reuse the
    // callback gets the present briefing. Before the first fill there is no model and the tap does
    // nothing.
    iDeleteBtn_->addTarget(
        this,
        [this] {
            if (deleteBrifing && iModel_)
                deleteBrifing(iModel_->ID(), stampPath);
        },
        UIControl::TouchUpInside);
    iEditBtn_->addTarget(
        this,
        [this] {
            if (editBrifing && iModel_)
                editBrifing(iModel_->ID(), stampPath);
        },
        UIControl::TouchUpInside);

    iPlanView_ = new ZQBriefingPlanView(QRectF(kCardMargin, 60, w - 2 * kCardMargin, 70));
    content->addSubview(iPlanView_);
    iConclusionView_ = new ZQBriefingPlanView(
        QRectF(kCardMargin, iPlanView_->frame().bottom() + 10, w - 2 * kCardMargin, 70));
    content->addSubview(iConclusionView_);
    // The box starts one point above the summary's bottom, the width of its border, and gets its
    // height once the rows exist. layoutDetail() keeps the same overlap.
    iDataView_ = new UIView(QRectF(kCardMargin, iConclusionView_->frame().bottom() - 1, w - 2 * kCardMargin, 0));
    iDataView_->setBorderWidth(1);
    iDataView_->setBorderColor(Style::colorFromHex(QString::fromLatin1(kCardLineHex)));
    // The rows hold their callbacks as plain closures, so they get a guarded pointer and do
    // nothing once the card is destroyed.
    QPointer<ZQTheBriefingCell> self(this);
    // The group number sets both the row's place and its captions, and its index in dataViews_
    // later picks its values in layoutDetail(); the three must keep the same order.
    for (qint64 group = 0; group <= 4; ++group) {
        auto* row = new ZQBriefingDataView(
            QRectF(0, double(group) * kCounterRowHeight, iDataView_->frame().width(), kCounterRowHeight), group,
            ZQBriefingDataView::titleArray(group));
        row->selectAggregationType = [self](const QString& caption) {
            if (self)
                self->pushViewController(caption);
        };
        iDataView_->addSubview(row);
        dataViews_.append(row);
    }
    QRectF box = iDataView_->frame();
    // Five rows of 45 make the box 225 high. Later fills move the box but do not change this
    // height.
    box.setHeight(dataViews_.last()->frame().bottom());
    iDataView_->setFrame(box);
    content->addSubview(iDataView_);

    // The views from here on start without a useful frame; layoutDetail() places the visible range
    // and the comment button, and the feed fill places the two pictures.
    iVisibleView_ = new ZQBriefingVisibleRangeView(QRectF());
    content->addSubview(iVisibleView_);
    replyBtn_ = new YMButton;
    replyBtn_->setImage(UIImage::imageNamed(QStringLiteral("tab_img_8_n")), UIControl::StateNormal);
    replyBtn_->setImage(UIImage::imageNamed(QStringLiteral("tab_img_9_h")), UIControl::StateHighlighted);
    content->addSubview(replyBtn_);
    favourImage_ = new UIImageView(UIImage::imageNamed(QStringLiteral("pic_img_7_x")));
    favourImage_->setFrame(QRectF());
    content->addSubview(favourImage_);
    replyImage_ = new UIImageView(UIImage::imageNamed(QStringLiteral("pic_img_8_x")));
    replyImage_->setFrame(QRectF());
    content->addSubview(replyImage_);
}

ZQTheBriefingCell::~ZQTheBriefingCell() = default;

ZQTheBriefingCell* ZQTheBriefingCell::load(QObject* owner)
{
    return ResourceRegistry::shared().makeView<ZQTheBriefingCell>(owner);
}

// A missing login, a missing owner or an empty login ID counts as not own, so two empty IDs never
// match.
bool ZQTheBriefingCell::isOwnBriefing() const
{
    const auto login = TarnUserManager::shareUserManager().getLoginUser();
    const auto owner = iModel_ ? iModel_->OwnerID() : nullptr;
    return login && owner && !login->ID().isEmpty() && login->ID() == owner->ID();
}

// Only the user's own briefing can mend the stored avatar, and never while
// the card waits: the answers come later and change the stored login only.
void ZQTheBriefingCell::repairLoginAvatar(const ZQBriefingListResultModel& model)
{
    const auto login = TarnUserManager::shareUserManager().getLoginUser();
    const auto owner = model.OwnerID();
    // An owner without an avatar has nothing to offer, so the stored one stays even if it is empty
    // or does not load.
    if (!login || !owner || login->ID().isEmpty() || login->ID() != owner->ID() || owner->Avatar().isEmpty())
        return;
    const QString ownerAvatar = owner->Avatar();
    const QString stored = login->Avatar();
    if (stored == ownerAvatar)
        return;
    // The owner's address is stored only after it has proved to load, so one broken address is not
    // exchanged for another. The closure holds just the address, not the card or the model.
    const auto takeOwnerAvatar = [ownerAvatar] {
        checkAvatar(ownerAvatar, [ownerAvatar](bool loads) {
            if (!loads)
                return;
            TarnUserManager& manager = TarnUserManager::shareUserManager();
            const auto user = manager.getLoginUser();
            user->setAvatar(ownerAvatar);
            manager.setLoginUser(user);
        });
    };
    // With nothing stored there is no old address to test, so the owner's is checked straight
    // away.
    if (stored.isEmpty()) {
        takeOwnerAvatar();
        return;
    }
    // A stored avatar that still loads is kept even though it differs from the owner's. Only when
    // it fails does the second check, of the owner's address, begin.
    checkAvatar(stored, [takeOwnerAvatar](bool loads) {
        if (!loads)
            takeOwnerAvatar();
    });
}

void ZQTheBriefingCell::cellForDataDetailSource(const std::shared_ptr<ZQBriefingListResultModel>& model)
{
    // Without a model the card keeps its last content, its model and its height.
    if (!model)
        return;
    repairLoginAvatar(*model);
    iModel_ = model;
    const auto owner = model->OwnerID();
    UIImageViewLoading::loadImageWithURL(iHeadPortraitIV_, QUrl(owner ? owner->Avatar() : QString()),
                                         UIImage::imageNamed(QStringLiteral("bg_img_44")));
    // The controller is handed on during the fill, so setController() has to come before it for
    // the avatar to get the right one.
    iHeadPortraitIV_->setController(controller_.data());
    iHeadPortraitIV_->setUser_id(owner ? owner->ID() : QString());
    iNameLabel_->setText(owner ? owner->Name() : QString());
    iTimeLabel_->setText(model->CreateTime());
    // The flag comes as text: " 1 " shows both buttons, while "0", an empty text or one that is no
    // number hides them. Both are set on every fill because a reused card keeps the last state.
    const bool mayChange = model->CanDel().trimmed().toInt() == 1;
    iEditBtn_->setHidden(!mayChange);
    iDeleteBtn_->setHidden(!mayChange);

    QPointer<ZQTheBriefingCell> self(this);
    // The launch buttons of both texts end in clickedLaunched(); the second argument tells it
    // which of the two was tapped, true for the plan.
    iPlanView_->backRelodate = [self](bool launched) {
        if (self)
            self->clickedLaunched(launched, true);
    };
    iConclusionView_->backRelodate = [self](bool launched) {
        if (self)
            self->clickedLaunched(launched, false);
    };
    layoutDetail(*model);
    iVisibleView_->setData(model->ScopeUser());
    iVisibleView_->selectBtn = [self](qint64 index) {
        if (self)
            self->selectVisile(index);
    };
}

// Works from the given model, iBriefingType and the screen width, not from iModel_, so it can
// measure a briefing the card does not hold. It does overwrite the texts, counters and frames
// shown.
double ZQTheBriefingCell::layoutDetail(const ZQBriefingListResultModel& model)
{
    const double w = cardScreenWidth();
    iPlanView_->isLaunched = model.isJiHua();
    iPlanView_->setViewBrienfingPlanType(1, iBriefingType, model.WorkPlan());
    iConclusionView_->isLaunched = model.isIntro();
    QRectF summary = iConclusionView_->frame();
    // The plan must have its text before this line, since the summary's top is taken from the
    // plan's bottom; the counter box follows the summary in the same way.
    summary.moveTop(iPlanView_->frame().bottom() + 10);
    iConclusionView_->setFrame(summary);
    iConclusionView_->setViewBrienfingPlanType(0, iBriefingType, model.Intro());

    // One list per counter row, in the order of the groups made in the constructor, with 2, 2, 4,
    // 2 and 3 values. A list out of place would put numbers under the wrong captions.
    const QList<QStringList> values = {
        {model.AmountDeal(), model.AmountRtn()},
        {model.AccountInc(), model.AccountVisit()},
        {model.OpportunityInc(), model.OpportunityProcess(), model.OpportunityWin(), model.OpportunityLose()},
        {model.ContactInc(), model.ContactRe()},
        {model.RecordNum(), model.TrendsNum(), model.TrackNum()}};
    for (int group = 0; group < dataViews_.size(); ++group) {
        // The first row, the amounts, is dark and the other four are green; each value needs its
        // own colour entry.
        const QColor colour = Style::colorFromHex(QString::fromLatin1(group == 0 ? kCardDarkHex : kCardGreenHex));
        QList<QColor> colours;
        for (qsizetype i = 0; i < values.at(group).size(); ++i)
            colours.append(colour);
        dataViews_.at(group)->setDataView(values.at(group), colours);
    }
    QRectF box = iDataView_->frame();
    box.moveTop(iConclusionView_->frame().bottom() - 1);
    iDataView_->setFrame(box);

    replyBtn_->setFrame(QRectF(w - 49, box.bottom() + 5, 40, 18));
    // On a screen 375 wide the button starts at 326, so the range is 261 wide and ends at 276, 50
    // before the button. It is 28 high, which puts the card's height 38 below the counter box.
    iVisibleView_->setFrame(
        QRectF(kCardMargin, box.bottom(), replyBtn_->frame().left() - 65, replyBtn_->frame().height() + 10));
    cardHeight_ = iVisibleView_->frame().bottom() + 10;
    return cardHeight_;
}

void ZQTheBriefingCell::cellForDataSource(const std::shared_ptr<ZQBriefingListResultModel>& model)
{
    if (!model)
        return;
    // Folding is switched on before the detail fill because that fill sets the texts of both views
    // and the rest of the card is placed by their height.
    iPlanView_->isShowLaunchBtn = true;
    iConclusionView_->isShowLaunchBtn = true;
    cellForDataDetailSource(model);
    const double w = cardScreenWidth();
    UIView* content = contentView();

    // The card is reused, so the likes view of the last fill is dropped before a new one is added;
    // the comment lines are treated alike below.
    dropViews(ymFavourArray_);
    const double favourHeight = model->favourHeight();
    auto* likes = new WFTextView(QRectF(kCardLineLeft, replyBtn_->frame().bottom() + 10, w - 57, favourHeight));
    likes->setTextFont(kTextFontSize);
    likes->setDelegate(this);
    likes->setAttributedData(model->attributedDataFavour());
    likes->setIsDraw(true);
    likes->setIsFold(false);
    likes->setCanClickAll(false);
    // The index -1 marks the likes line; comments use their place from 0 up, and clickWFCoretext()
    // tells them apart by it.
    likes->setReplyIndex(-1);
    likes->setTextColor(Style::colorFromHex(QString::fromLatin1(kCardGreenHex)));
    likes->setOldString(model->showFavour(), model->completionFavour());
    content->addSubview(likes);
    ymFavourArray_.append(likes);
    // Likes of height 0 take no room, and their picture is hidden with an empty frame instead of
    // being removed.
    favourImage_->setFrame(favourHeight != 0 ? QRectF(17, likes->frame().top() + 2, 13, 13) : QRectF());

    dropViews(ymTextArray_);
    // With the button's bottom at 500 and likes 20 high, the likes fill 510 to 530 and the
    // comments start at 538; without likes they start at 510.
    double y = favourHeight != 0 ? likes->frame().bottom() + 8 : replyBtn_->frame().bottom() + 10;
    const QList<std::shared_ptr<WFReplyBody>> replies = recordsOf<WFReplyBody>(model->replyDataSource());
    replyImage_->setFrame(replies.isEmpty() ? QRectF() : QRectF(17, y + 5, 13, 13));
    // This must come before the loop, which reads the spans back from the model for each line.
    model->setAttributedDataReply(YMTextData::findAttrWith(model->replyDataSource()));
    const ListPtr prepared = model->completionReplySource();
    const int section = model->messagePath() ? model->messagePath()->section : 0;
    for (int i = 0; i < replies.size(); ++i) {
        auto* line = new WFTextView(QRectF(kCardLineLeft, y, w - 57, 0));
        line->setTextFont(kTextFontSize);
        line->setDelegate(this);
        line->setReplyIndex(i);
        line->setReplySection(section);
        line->setIsDraw(true);
        line->setIsFold(false);
        const ListPtr spans = model->attributedDataReply();
        // A comment without spans of its own gets an empty list, so the index never runs past the
        // end.
        line->setAttributedData(spans && i < spans->size() ? std::make_shared<QVariantList>(spans->at(i).toList())
                                                           : ZQRecord::newList());
        const QString shown = ZQBriefingListResultModel::replyLineText(*replies.at(i));
        // When no prepared texts exist at all, the shown text serves for both.
        const QString preparedText = prepared ? prepared->value(i).toString() : shown;
        line->setOldString(shown, preparedText);
        // The feed's measure of the same texts at the same width gives the
        // height; the line lays itself out when it is drawn or tapped.
        const std::optional<double> measured = model->measuredReplyLineHeight(w, i, shown, preparedText);
        // The line measures itself only if the model has no height for these texts, and by then it
        // has its width, font and text. Its frame was made with height 0 and is set again with the
        // result.
        const double h = measured ? *measured : double(line->getTextHeight());
        line->setFrame(QRectF(kCardLineLeft, y, w - 57, h));
        content->addSubview(line);
        ymTextArray_.append(line);
        // Lines of 16 and 32 starting at 500 get the tops 500 and 521 and leave y at 558, so the
        // card is 568 high.
        y += h + 5;
    }
    // Replaces the height set by layoutDetail(), which ends at the visible range and knows nothing
    // of likes and comments.
    cardHeight_ = y + 10;
}

// A tap beside a name does nothing on the likes line, but on comment 2 it sends index 2 with
// stampPath to the delegate. A tapped name is first tried as a link, and only if that opens
// nothing does it go to selYMCellBlock.
void ZQTheBriefingCell::clickWFCoretext(const std::shared_ptr<WXClickModel>& item, qint64 replyIndex)
{
    const QString name = item ? item->Name() : QString();
    if (replyIndex == -1 && name.isEmpty())
        return;
    if (name.isEmpty()) {
        if (auto* target = delegate_.get())
            target->clickRichText(stampPath, replyIndex);
        return;
    }
    if (TimelineNameLinks::openLinkIn(name))
        return;
    if (selYMCellBlock)
        selYMCellBlock(item);
}

// The captions are compared as text, so they must match those of ZQBriefingDataView::titleArray()
// exactly; a caption not named here does nothing.
void ZQTheBriefingCell::pushViewController(const QString& caption)
{
    if (!iModel_)
        return;
    const bool own = isOwnBriefing();
    const auto owner = iModel_->OwnerID();
    const QString ownerName = owner ? owner->Name() : QString();
    const QString ownerId = owner ? owner->ID() : QString();
    if (caption == QStringLiteral("新增客户")) {
        auto param = std::make_shared<ZQTarnBriefingListAccountParam>();
        param->setPage(QStringLiteral("1"));
        const auto keys = iModel_->HashDelayKey();
        param->setHashDelayKey(keys ? keys->AccountInc() : QString());
        // The customers behind the counter are asked for; nothing of them shows here.
        ZQBriefingRequest::getTarnBriefingListAccount(param, nullptr, nullptr, this);
        return;
    }
    UIViewController* screen = nullptr;
    if (caption == QStringLiteral("记录") || caption == QStringLiteral("动态")) {
        const bool records = caption == QStringLiteral("记录");
        // The user's own feed is titled "我的记录" and asked for with an empty ID, another owner's
        // carries the name and ID. Both places are filled by one arg() call, so a "%2" inside a
        // name is not replaced.
        screen = ProfileRoutes::makePersonalFeed(
            !records, own ? QStringLiteral("我的") + caption : QStringLiteral("%1的%2").arg(ownerName, caption),
            own ? QString() : ownerId);
        if (!screen)
            return;
    } else if (caption == QStringLiteral("轨迹")) {
        screen = own ? FieldworkRoutes::makeTraceList({}, QStringLiteral("我的轨迹"))
                     : FieldworkRoutes::makeTraceList(ownerId, QStringLiteral("%1的轨迹").arg(ownerName));
    } else {
        return;
    }
    UINavigationController* navigation = controller_ ? controller_->navigationController() : nullptr;
    if (!navigation) {
        // Without a navigation controller nothing takes over the new screen, so it is deleted
        // here.
        delete screen;
        return;
    }
    navigation->pushViewController(screen, true);
}

// Stores the state in the tapped view and reports both states, the summary's first and the plan's
// second. The next fill takes them from the model again, so the receiver has to keep them there if
// they are to last.
void ZQTheBriefingCell::clickedLaunched(bool launched, bool isPlan)
{
    (isPlan ? iPlanView_ : iConclusionView_)->isLaunched = launched;
    if (backRelodate)
        backRelodate(iConclusionView_->isLaunched, iPlanView_->isLaunched);
}

void ZQTheBriefingCell::selectVisile(qint64 index)
{
    if (!selectVisileTag || !iModel_)
        return;
    // The index refers to the model's present list: with three people 0 to 2 are passed on with
    // that person's ID, and -1 or 3 is ignored.
    const QList<std::shared_ptr<ZQPersonModel>> people = recordsOf<ZQPersonModel>(iModel_->ScopeUser());
    if (index < 0 || index >= people.size())
        return;
    selectVisileTag(index, people.at(int(index))->ID());
}
