/*
 * Shows one record as a table: the record itself in row 0, a likes row if there are likes, then a
 * row for each comment. The record is either fetched by recordID or already set in messageData,
 * and both ways meet in loadTextData. That measures the texts in the background and attaches the
 * table's delegate and data source afterwards, so the table asks for no rows before the heights
 * exist. Row count, heights, cells and taps depend on hasLikes() and commentIndexForRow(), which
 * must keep agreeing on the row order.
 */
#include "recordscreens/ZQRecordDetailController.h"

#include "foundation/DebugLog.h"
#include "foundation/Dispatch.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/WFPopView.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/YMButton.h"
#include "kits/timeline/YMFavourCell.h"
#include "kits/timeline/YMReplyCell.h"
#include "kits/timeline/YMTapGestureRecongnizer.h"
#include "kits/timeline/YMTextData.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "routes/DetailRoutes.h"
#include "routes/ProfileRoutes.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UIWindow.h"

namespace {

const QString kTitle = QStringLiteral("记录详情");
const QString kLoading = QStringLiteral("加载中…");
constexpr double kTopBars = 64;
// The part of row 0 that does not depend on its content, 135 in total. heightForRowAtIndexPath
// adds pictures, text, the gap between them and the extra for voice.
constexpr double kRowZeroBase = 105 + 30;
constexpr double kTextPictureGap = 5;
constexpr double kVoiceExtra = 18;

} // namespace

ZQRecordDetailController::ZQRecordDetailController(QObject* parent) : ZQBaseViewController(parent) {}

ZQRecordDetailController::~ZQRecordDetailController()
{
    ZQLog(QStringLiteral("销毁"));
    // The pop-out from operationView() is deleted with the screen. The handle is null if it was
    // never opened.
    if (operationView_)
        delete operationView_.data();
}

void ZQRecordDetailController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Style::whiteColor());
    setTitle(kTitle);
    // -1 means that no comment is being answered.
    replyIndex_ = -1;
    initTableview();
    // A record ID wins over a row handed in: the record is fetched and replaces messageData.
    // Without an ID the opener must have set messageData, or the table stays empty.
    if (!recordID.isEmpty())
        getRecordDetail(recordID);
    else
        loadTextData();
}

void ZQRecordDetailController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    // The navigation-bar reset and the keyboard-avoidance switch have no
    // counterpart here: the bars keep one look and no manager moves views.
    mainTable_->reloadData();
}

void ZQRecordDetailController::viewWillDisappear(bool animated) { ZQBaseViewController::viewWillDisappear(animated); }

void ZQRecordDetailController::initTableview()
{
    const QRectF screen = UIScreen::mainScreen().bounds();
    // The height leaves out the 64 points of the top bars. Delegate and data source are not set
    // yet; loadTextData does that after measuring.
    mainTable_ = new UITableView(QRectF(0, 0, screen.width(), screen.height() - kTopBars), UITableView::Style::Plain);
    mainTable_->setBackgroundColor(Style::clearColor());
    mainTable_->setSeparatorInset(QMarginsF());
    mainTable_->setLayoutMargins(QMarginsF());
    hideExtraCellLineForTableView(mainTable_);
    view()->addSubview(mainTable_);
}


void ZQRecordDetailController::getRecordDetail(const QString& recordId)
{
    auto param = std::make_shared<ZQDRInfoParamer>();
    param->setID(recordId);
    HudToast::showMessage(kLoading);
    ZQCRMTool::getRecordDetailWithParam(
        param,
        [this](const QVariant& result) {
            // A new model is built from the answer, so no cached text or height of an earlier one
            // is carried over.
            messageData = std::make_shared<YMTextData>();
            messageData->setMessageBody(RecordActions::bodyFromRecord(variantRecord(result)));
            loadTextData();
            HudToast::hideHUD();
        },
        [](const std::optional<Error>&) {
            // After a failure loadTextData is not called, so the table gets no data source and
            // stays empty.
            ZQLog(QStringLiteral("记录详情获取失败"));
            HudToast::hideHUD();
        },
        this);
}

void ZQRecordDetailController::loadTextData()
{
    // The background pass holds its own reference, so the model outlives the screen if that closes
    // during measuring.
    const std::shared_ptr<YMTextData> data = messageData;
    if (!data || !data->messageBody())
        return;
    // The width is read here: the pass must not touch the view.
    const float width = float(view()->frame().width());
    QPointer<ZQRecordDetailController> self(this);
    Dispatch::background([data, width, self] {
        const auto body = data->messageBody();
        body->setNoClickReply(true);
        data->setMessageBody(body);
        calculateHeight({data}, width);
        Dispatch::async([self] {
            // Measuring takes time and the screen may have closed meanwhile, so it is checked
            // before its table is touched.
            if (!self)
                return;
            self->laidOut_ = true;
            self->mainTable_->setDelegate(self.data());
            self->mainTable_->setDataSource(self.data());
            self->mainTable_->reloadData();
        });
    });
}

// Prepares models for this screen at the given width. It touches the models and no views, because
// loadTextData runs it in the background.
void ZQRecordDetailController::calculateHeight(const QList<std::shared_ptr<YMTextData>>& models, float width)
{
    for (const auto& d : models) {
        // Reply texts cached by an earlier pass are emptied before measuring, so they do not mix
        // with the new ones.
        if (d->completionReplySource())
            d->completionReplySource()->clear();
        if (d->attributedDataDetailReply())
            d->attributedDataDetailReply()->clear();
        d->setFoldOrNot(false);
        // Both text heights are stored, folded and full, and heightForRowAtIndexPath picks one by
        // foldOrNot().
        d->setShuoshuoHeight(d->calculateShuoshuoHeightWithWidth(width, false));
        d->setUnFoldShuoHeight(d->calculateShuoshuoHeightWithWidth(width, true));
        d->setReplyHeight(d->calculateReplyHeightInDetailWithWidth(width));
        d->setFavourHeight(d->calculateFavourHeightWithWidth(width));
        // The totals end at 0 because likes and comments have rows of their own in this table; row
        // 0 must not reserve space for them.
        d->setReplyHeight(0);
        d->setFavourHeight(0);
        d->setIslessLimit(true);
    }
}

// Decides whether row 1 is the likes row. A missing model, body or list counts as no likes.
bool ZQRecordDetailController::hasLikes() const
{
    const auto body = messageData ? messageData->messageBody() : nullptr;
    return body && body->posterFavour() && !body->posterFavour()->isEmpty();
}

// Takes off the rows above the comments. With likes row 4 is comment 2, without them it is comment
// 3. Rows above the comments give a negative index, so callers deal with those first.
int ZQRecordDetailController::commentIndexForRow(int row) const { return row - (hasLikes() ? 2 : 1); }

// --- Table.

int ZQRecordDetailController::numberOfSectionsInTableView(UITableView*) { return 1; }

int ZQRecordDetailController::numberOfRowsInSection(UITableView*, int)
{
    const auto body = messageData ? messageData->messageBody() : nullptr;
    // Without a body there are no rows, so the methods below are not asked for one and can use
    // messageData directly.
    if (!body)
        return 0;
    // A record with likes and three comments has 1 + 1 + 3 = 5 rows.
    return 1 + (hasLikes() ? 1 : 0) + int(body->posterReplies() ? body->posterReplies()->size() : 0);
}

double ZQRecordDetailController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    const YMTextData& d = *messageData;
    const auto body = d.messageBody();
    if (indexPath.row == 0) {
        const bool pictures = d.showImageArray() && !d.showImageArray()->isEmpty();
        // The gap counts only when there are both text and pictures. With pictures 80 high and
        // text 40 high the row is 135 + 80 + 5 + 40 = 260, and a voice record adds 18.
        const double gap = !d.showShuoShuo().isEmpty() && pictures ? kTextPictureGap : 0;
        const double text = d.foldOrNot() ? d.shuoshuoHeight() : d.unFoldShuoHeight();
        return kRowZeroBase + d.showImageHeight() + gap + text + (body->isVoice() ? kVoiceExtra : 0);
    }
    if (indexPath.row == 1 && hasLikes())
        return kLikesRowHeight;
    const auto reply = recordCast<WFReplyBody>(body->posterReplies()->value(commentIndexForRow(indexPath.row)));
    // A reply that cannot be read counts as height 0 and still gets the extra height.
    return double(reply ? reply->height() : 0) + kReplyExtraHeight;
}

UITableViewCell* ZQRecordDetailController::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    const auto body = messageData->messageBody();
    if (indexPath.row == 0) {
        auto* cell = qobject_cast<YMTableViewCell*>(
            tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(kDetailCellId)));
        if (!cell)
            cell = new YMTableViewCell(UITableViewCell::CellStyle::Default, QString::fromLatin1(kDetailCellId));
        cell->setStampPath(indexPath);
        for (YMButton* button : {cell->delButton(), cell->replyBtn(), cell->locationLbl()}) {
            // A reused cell still carries the targets of its last use. Without the removal one tap
            // would run the action several times.
            button->removeTarget(this);
            // replyAction needs this path to place the pop-out and ignores a button without one.
            button->setAppendIndexPath(indexPath);
        }
        cell->delButton()->addTarget(this, [this] { deleteRecord(); }, UIControl::TouchUpInside);
        cell->replyBtn()->addTarget(
            this, [this](UIControl* sender) { replyAction(qobject_cast<YMButton*>(sender)); }, UIControl::TouchUpInside);
        cell->locationLbl()->addTarget(this, [this] { showMapLocation(); }, UIControl::TouchUpInside);
        cell->setDelegate(this);
        cell->setController(this);
        RecordActions::replaceNameTap(cell->userNameLbl(), this, body->posterUserID(),
                       [this](UIGestureRecognizer* tap) { showPersonInfo(tap); });
        // The detail shows the full text. The fold state is reset before the cell is filled from
        // the model, and it matches the full height used for row 0.
        messageData->setFoldOrNot(false);
        messageData->setIslessLimit(true);
        cell->setYMDetailViewWith(messageData);
        if (YMButton* origin = cell->fromButton()) {
            // The origin button may be absent, and on a reused cell it may have a target already,
            // so it is handled apart from the three buttons above.
            origin->removeTarget(this);
            origin->addTarget(
                this, [this](UIControl* sender) { showFormInfo(qobject_cast<YMButton*>(sender)); },
                UIControl::TouchUpInside);
        }
        if (!body->isVoice())
            if (UIView* stale = cell->contentView()->viewWithTag(YMTableViewCell::kVoiceTag))
                stale->removeFromSuperview();
        return cell;
    }
    if (indexPath.row == 1 && hasLikes())
        return RecordActions::likesRow(tableView, this, [this](YMFavourCell* cell) { cell->setFavourViewWith(messageData); });
    const int k = commentIndexForRow(indexPath.row);
    const auto reply = recordCast<WFReplyBody>(messageData->replyDataSource()->value(k));
    QPointer<ZQRecordDetailController> self(this);
    return RecordActions::commentRow(
        tableView, this, k, reply ? reply->replyID() : QString(),
        [this, k, &indexPath](YMReplyCell* cell) { cell->setReplyViewWith(messageData, k, indexPath.section); },
        [self](const QString& userID) {
            if (self)
                self->pushProfile(userID);
        });
}

void ZQRecordDetailController::willDisplayCell(UITableView*, UITableViewCell* cell, const IndexPath& indexPath)
{
    // The record row's separator runs the full width; likes and comment rows are indented on the
    // left by kCommentInset.
    const QMarginsF inset = indexPath.row == 0 ? QMarginsF() : QMarginsF(kCommentInset, 0, 0, 0);
    cell->setSeparatorInset(inset);
    cell->setLayoutMargins(inset);
}

// --- Jumps.

void ZQRecordDetailController::pushProfile(const QString& userID)
{
    ProfileRoutes::openProfileOfUser(navigationController(), userID);
}

void ZQRecordDetailController::showPersonInfo(UIGestureRecognizer* recognizer)
{
    // The user ID travels on the recognizer that replaceNameTap put on the name label; other
    // recognizers are ignored.
    if (auto* tap = qobject_cast<YMTapGestureRecongnizer*>(recognizer))
        pushProfile(tap->userID());
}

void ZQRecordDetailController::showMapLocation()
{
    RecordActions::showPlace(navigationController(), *messageData->messageBody());
}

void ZQRecordDetailController::showFormInfo(YMButton* origin)
{
    if (!origin)
        return;
    // Codes 1 to 3 mean the record was opened from a customer, deal or contact detail. Going back
    // returns to that screen instead of stacking a second one on top.
    if (fromType >= 1 && fromType <= 3) {
        navigationController()->popViewController(true);
        return;
    }
    // These codes are not the ones of fromType: here 1 is a customer, 2 a contact and 4 a deal.
    // With any other code no screen is made and the tap does nothing.
    const QString type = origin->objType();
    UIViewController* screen = nullptr;
    if (type == QStringLiteral("1")) {
        screen = DetailRoutes::makeCustomerDetail(origin->objID());
    } else if (type == QStringLiteral("2")) {
        screen = DetailRoutes::makeContactDetail(origin->objID());
    } else if (type == QStringLiteral("4")) {
        screen = DetailRoutes::makeDealDetail(origin->objID());
    }
    if (screen)
        navigationController()->pushViewController(screen, true);
}

// Both arguments are ignored: the whole table is reloaded, which asks for the row heights again.
void ZQRecordDetailController::changeFoldState(const std::shared_ptr<YMTextData>&, int) { mainTable_->reloadData(); }

void ZQRecordDetailController::showImageViewWithImageViews(const ListPtr& pictures, int tag)
{
    RecordActions::showPictures(view(), pictures, tag);
}
