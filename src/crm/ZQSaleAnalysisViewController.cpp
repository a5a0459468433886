/*
 * Shows one sales team's summary with a paged list of its salespeople, fed by two separate
 * requests. A period tap or a team step raises generation_, asks for the summary and restarts the
 * list; each request remembers the number it was sent under, and its reply is ignored once the
 * number has moved on. The summary reply can replace the array of sibling teams, which
 * currentIndex points into and which decides the state of the step buttons. The list reply appends
 * to the base class's dataArray and decides whether the footer may ask for more.
 */
#include "crm/ZQSaleAnalysisViewController.h"

#include "crm/ZQSaleAnalysisCell.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/scopelist/CrmAnalysisLook.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "toolkit/text/ZQLength.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshFooter.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQSaleAnalysisViewController::kResourceName),
                                                         [] { return new ZQSaleAnalysisViewController; });

// The table begins below the fixed header, whose lowest controls, the period buttons, end at y
// 270.
constexpr double kTableTop = 298;
// Serves both as the page size asked for and as the test for a full page, so the two must stay
// equal.
constexpr qint64 kFullPage = 25;

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

UILabel* whiteLabel(UIView* parent, const QRectF& frame, double fontSize)
{
    auto* label = new UILabel(frame);
    label->setTextColor(Style::whiteColor());
    label->setFont(Style::systemFont(fontSize));
    label->setTextAlignment(NSTextAlignment::Center);
    parent->addSubview(label);
    return label;
}

// A HUD hidden once, whichever reply comes.
std::function<void()> hiderOf(ProgressHUD* shown)
{
    QPointer<ProgressHUD> hud(shown);
    return [hud] {
        if (hud)
            hud->hide(true);
    };
}

} // namespace

ZQSaleAnalysisViewController::ZQSaleAnalysisViewController(QObject* parent) : ZQListViewController(parent) {}

ZQSaleAnalysisViewController::~ZQSaleAnalysisViewController() = default;

// The header must be built before anything else here touches bgIV_ or periodButtons_, and before
// the requests, whose replies write to its labels. No team is known yet, so both requests go out
// without a department ID. They share the initial generation, so neither reply displaces the
// other.
void ZQSaleAnalysisViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    const QRectF screen = UIScreen::mainScreen().bounds();
    buildHeader();
    UITableView* table = tableView();
    table->setFrame(QRectF(0, kTableTop, screen.width(), screen.height() - kTableTop));
    table->setBackgroundColor(Style::clearColor());
    table->setSeparatorStyle(UITableView::SeparatorStyle::None);
    QPointer<ZQSaleAnalysisViewController> self(this);
    setLeftBarItemWithImageName(QStringLiteral("nav_img_1_nn"), QStringLiteral("nav_img_1_h"), [self] {
        if (self && self->navigationController())
            self->navigationController()->popViewController(true);
    });
    bgIV_->setImage(UIImage::imageNamed(QStringLiteral("bg_xiaoshou_1")));
    currentIndex = 0;
    type = 1;
    // Marks the first period by hand to match type = 1 and the "1" sent below; selectDate does the
    // same work for later taps.
    periodButtons_[0]->setImage(UIImage::imageNamed(QStringLiteral("pic_img_56")));
    setupHeaderRefresh(false, true);
    getSaleAnalysisInfo(QStringLiteral("1"), std::nullopt, true);
    restartUsers();
}

void ZQSaleAnalysisViewController::buildHeader()
{
    UIView* root = view();
    const double w = UIScreen::mainScreen().bounds().width();
    bgIV_ = new UIImageView(UIScreen::mainScreen().bounds());
    // Index 0 puts the background behind the other subviews of the root view.
    root->insertSubview(bgIV_, 0);

    QPointer<ZQSaleAnalysisViewController> self(this);
    // Makes both step buttons from one recipe, with the member function to run passed as a
    // pointer. The handler goes through the QPointer, so a tap after the controller is gone does
    // nothing.
    const auto stepButton = [this, root, self](double x, int tag, void (ZQSaleAnalysisViewController::*step)(UIButton*)) {
        auto* button = new UIButton(UIButton::ButtonType::Custom);
        button->setFrame(QRectF(x, 70, 30, 30));
        button->setTag(tag);
        button->addTarget(this, [self, step](UIControl* sender) {
            if (self)
                (self.data()->*step)(qobject_cast<UIButton*>(sender));
        }, UIControl::TouchUpInside);
        root->addSubview(button);
        return button;
    };
    backButton_ = stepButton(20, kBackButtonTag, &ZQSaleAnalysisViewController::backTeam);
    nextButton_ = stepButton(w - 50, kNextButtonTag, &ZQSaleAnalysisViewController::nextTeam);
    // Fills the space between the step buttons, which end at 50 and begin again at w - 50, with 10
    // free on each side.
    teamName_ = whiteLabel(root, QRectF(60, 70, w - 120, 30), 18);
    teamRank_ = whiteLabel(root, QRectF(0, 104, w, 20), 13);

    whiteLabel(root, QRectF(0, 140, w / 2, 18), 12)->setText(text("赢单数"));
    whiteLabel(root, QRectF(w / 2, 140, w / 2, 18), 12)->setText(text("赢单金额（元）"));
    saleCount_ = whiteLabel(root, QRectF(0, 162, w / 2, 40), 26);
    saleMoney_ = whiteLabel(root, QRectF(w / 2, 162, w / 2, 40), 26);

    const QStringList captions{text("上月"), text("上季"), text("上年")};
    const double buttonWidth = 80;
    const double left = (w - 3 * buttonWidth) / 2;
    for (int i = 0; i < 3; ++i) {
        auto* button = new UIButton(UIButton::ButtonType::Custom);
        button->setFrame(QRectF(left + i * buttonWidth, 240, buttonWidth, 30));
        // The tag is also the index in periodButtons_, and selectDate derives the period type from
        // it: tags 0, 1 and 2 become types 1, 2 and 3.
        button->setTag(i);
        button->setTitle(captions.at(i));
        button->setTitleColor(Style::whiteColor());
        button->titleLabel()->setFont(Style::systemFont(13));
        button->setImage(UIImage::imageNamed(QStringLiteral("pic_img_57")));
        button->setTitleEdgeInsets(QMarginsF(6, 0, 0, 0));
        button->addTarget(this, [self](UIControl* sender) {
            if (self)
                self->selectDate(qobject_cast<UIButton*>(sender));
        }, UIControl::TouchUpInside);
        root->addSubview(button);
        periodButtons_[i] = button;
    }
    // The team array is still empty here, so this gives both step buttons their disabled picture.
    updateStepButtons();
}

// Enters the bar look on each appearance; viewWillDisappear leaves it again, so the two calls must
// stay paired.
void ZQSaleAnalysisViewController::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    navigationItem()->setTitle(text("销售团队排行"));
    CrmAnalysisLook::enterBar(this);
}

void ZQSaleAnalysisViewController::viewWillDisappear(bool animated)
{
    ZQListViewController::viewWillDisappear(animated);
    CrmAnalysisLook::leaveBar(this);
}

std::optional<QString> ZQSaleAnalysisViewController::shownTeamId() const
{
    // value() gives a default QVariant for an index outside the array instead of asserting, so an
    // empty array ends in no ID.
    const auto team = recordCast<ZQSaleAnalysisModel>(teamArray_.value(currentIndex));
    return team ? std::optional<QString>(team->ID()) : std::nullopt;
}

// Sends the request under the current generation, so a caller that wants older replies dropped
// must raise generation_ first. The figures are always taken from a current reply; the array,
// index, name and rank line change only with isChangeArray, because on a team step showTeam has
// already set them.
void ZQSaleAnalysisViewController::getSaleAnalysisInfo(const QString& timeType, const std::optional<QString>& deptId,
                                                       bool isChangeArray)
{
    auto param = std::make_shared<ZQSaleAnalysisParamer>();
    param->setTimeType(timeType);
    if (deptId)
        param->setDeptID(*deptId);
    const auto hide = hiderOf(HudToast::showMessage(text("加载中…")));
    const quint64 asked = generation_;
    QPointer<ZQSaleAnalysisViewController> self(this);
    ZQCRMTool::getSaleAnalysisWithParam(
        param,
        [self, hide, asked, deptId, isChangeArray](const QVariant& result) {
            // Runs before the checks below, so the HUD of an outdated request disappears too.
            hide();
            const auto reply = recordCast<ZQSaleAnalysisResult>(result);
            if (!self || asked != self->generation_ || !reply)
                return;
            const QString count = reply->totalCount();
            self->saleCount_->setText(text("%1笔").arg(count.isNull() ? QString() : count));
            const QString amount = reply->totalAmountPlan();
            const qsizetype point = amount.indexOf(QLatin1Char('.'));
            // Cuts the decimals off as text, without rounding: "12345.67" becomes "12345" before
            // formatting. An amount without a point is passed on whole.
            self->saleMoney_->setText(ZQLength::changeStr(point >= 0 ? amount.left(point) : amount));
            const auto siblings = reply->siblingDepts();
            const ListPtr teams = siblings ? siblings->list() : ListPtr();
            if (isChangeArray) {
                // Must be replaced before positionOf runs, since the search goes through the new
                // array.
                self->teamArray_ = teams ? *teams : QVariantList();
                // The team asked for, else the reply's own team, else the first.
                const auto positionOf = [self](const QString& id) -> qint64 {
                    for (qsizetype i = 0; i < self->teamArray_.size(); ++i) {
                        const auto team = recordCast<ZQSaleAnalysisModel>(self->teamArray_.at(i));
                        // A null ID must match nothing: in Qt a null string equals an empty one,
                        // so without the test it could match a team whose ID is empty.
                        if (team && !id.isNull() && team->ID() == id)
                            return i;
                    }
                    return -1;
                };
                qint64 position = deptId ? positionOf(*deptId) : -1;
                if (position < 0)
                    position = reply->dept() ? positionOf(reply->dept()->ID()) : -1;
                // The old index may not fit the new array, so it is found again by ID. If the
                // asked team now stands third, currentIndex becomes 2; with no match, or an empty
                // array, it becomes 0.
                self->currentIndex = qMax<qint64>(position, 0);
                self->teamName_->setText(reply->dept() ? reply->dept()->Name() : QString());
                self->showTeamHeader(reply->dept());
            }
            // Needed after the array and index have settled, because both decide which steps are
            // possible.
            self->updateStepButtons();
            self->tableView()->reloadData();
        },
        [self, hide, asked](const std::optional<Error>& error) {
            hide();
            // Only this one error code closes the screen; after other failures the previous
            // figures stay in place.
            if (self && asked == self->generation_ && error && error->code == CrmAnalysisLook::kClosingCode)
                CrmAnalysisLook::closeLater(self);
        },
        this);
}

// A rank that is null, zero or not a number hides the line, since toLongLong() then gives 0. With
// rank "3" and total "12" the line reads "12个团队中排名No.3". The background is updated in either case,
// with zeros for a null team.
void ZQSaleAnalysisViewController::showTeamHeader(const std::shared_ptr<ZQSaleAnalysisModel>& team)
{
    const QString rank = team ? team->Rank() : QString();
    const bool shown = !rank.isNull() && rank.toLongLong() != 0;
    teamRank_->setHidden(!shown);
    if (shown) {
        const QString total = team->Total();
        teamRank_->setText(text("%1个团队中排名No.%2").arg(total.isNull() ? QString() : total, rank));
    }
    changBG(team ? team->Total().toLongLong() : 0, rank.toLongLong());
}

void ZQSaleAnalysisViewController::changBG(qint64 total, qint64 rank)
{
    bgIV_->setImage(UIImage::imageNamed(CrmAnalysisLook::backgroundName(total, rank)));
}

// Picture and enabled state follow the same condition. With three teams, index 0 allows only next,
// index 1 both and index 2 only back; with one team or none, both are off.
void ZQSaleAnalysisViewController::updateStepButtons()
{
    const qsizetype n = teamArray_.size();
    const bool canGoBack = n > 1 && currentIndex > 0;
    const bool canGoOn = n > 1 && currentIndex < n - 1;
    backButton_->setImage(UIImage::imageNamed(canGoBack ? QStringLiteral("pic_img_41_n") : QStringLiteral("pic_img_41_d")));
    backButton_->setEnabled(canGoBack);
    nextButton_->setImage(UIImage::imageNamed(canGoOn ? QStringLiteral("pic_img_40_n") : QStringLiteral("pic_img_40_d")));
    nextButton_->setEnabled(canGoOn);
}

// Rejects tags outside 0 to 2, so type stays within 1 to 3.
void ZQSaleAnalysisViewController::selectDate(UIButton* button)
{
    if (!button || button->tag() < 0 || button->tag() > 2)
        return;
    type = button->tag() + 1;
    for (UIButton* period : periodButtons_)
        period->setImage(UIImage::imageNamed(period == button ? QStringLiteral("pic_img_56") : QStringLiteral("pic_img_57")));
    // Must come before both requests: they then carry the new number, while replies still under
    // way carry the old one and are dropped.
    ++generation_;
    // Asks for the team now on screen, read from the old array, so that the user stays with it
    // when the new period brings a different ranking.
    getSaleAnalysisInfo(QString::number(type), shownTeamId(), true);
    restartUsers();
}

// Checks the bound itself, besides the disabled button, because showTeam takes its index
// unchecked.
void ZQSaleAnalysisViewController::backTeam(UIButton*)
{
    if (currentIndex > 0)
        showTeam(currentIndex - 1);
}

void ZQSaleAnalysisViewController::nextTeam(UIButton*)
{
    if (currentIndex + 1 < teamArray_.size())
        showTeam(currentIndex + 1);
}

// Leaves teamArray_ as it is, so the neighbours keep their order while the user steps through
// them. currentIndex has to be set first, since restartUsers reads the team from it.
void ZQSaleAnalysisViewController::showTeam(qint64 index)
{
    currentIndex = index;
    const auto team = recordCast<ZQSaleAnalysisModel>(teamArray_.value(currentIndex));
    ++generation_;
    getSaleAnalysisInfo(QString::number(type), team ? std::optional<QString>(team->ID()) : std::nullopt, false);
    // The team's header changes at once; its figures follow with the reply.
    teamName_->setText(team ? team->Name() : QString());
    showTeamHeader(team);
    restartUsers();
}

// An outdated list reply returns before it reaches endRefresh(), so a footer still spinning for a
// dropped request is stopped here. Resetting the no-more-data mark lets a new list load further
// pages even if the last one had reached its end.
void ZQSaleAnalysisViewController::setAllStateClear()
{
    if (RefreshFooter* footer = tableView()->refreshFooter()) {
        if (footer->isRefreshing())
            footer->endRefreshing();
        footer->resetNoMoreData();
    }
    currentPage = 0;
}

// The reload directly after the clear keeps the table's row count in step with the data while the
// first page is on its way. Callers that follow an earlier request raise generation_ beforehand,
// or late rows could be appended to the new list.
void ZQSaleAnalysisViewController::restartUsers()
{
    setAllStateClear();
    dataArray()->clear();
    tableView()->reloadData();
    // Later pages use this stored ID, not the current team. The first list goes out with no ID,
    // and the summary reply may fill the team array meanwhile; page 2 must still ask for the same
    // thing as page 1.
    usersDeptId_ = shownTeamId();
    getMoreSaleAnalysisUsers(QString::number(type), usersDeptId_);
}

void ZQSaleAnalysisViewController::footerRefreshing()
{
    getMoreSaleAnalysisUsers(QString::number(type), usersDeptId_);
}

void ZQSaleAnalysisViewController::getMoreSaleAnalysisUsers(const QString& timeType, const std::optional<QString>& deptId)
{
    // currentPage counts the full pages received, so after one full page this asks for page 2. A
    // failed request leaves the counter alone, and the next pull asks for the same page again.
    const qint64 page = currentPage + 1;
    auto param = std::make_shared<ZQSaleAnalysisParamer>();
    param->setTimeType(timeType);
    param->setRowsPerPage(QString::number(kFullPage));
    if (deptId)
        param->setDeptID(*deptId);
    param->setPage(QString::number(page));
    const auto hide = hiderOf(HudToast::showMessage(text("加载中…")));
    const quint64 asked = generation_;
    QPointer<ZQSaleAnalysisViewController> self(this);
    ZQCRMTool::getSaleAnalysisListWithParam(
        param,
        [self, hide, asked, page](const QVariant& result) {
            hide();
            if (!self || asked != self->generation_)
                return;
            const auto reply = recordCast<ZQSaleAnalysisListModel>(result);
            if (reply && reply->list())
                self->dataArray()->append(*reply->list());
            // Ends the footer's refresh before its final state is set below, even when the reply
            // could not be read.
            self->endRefresh();
            RefreshFooter* footer = self->tableView()->refreshFooter();
            // The counter takes the page only when it came full.
            if (reply && reply->count().toLongLong() >= kFullPage) {
                self->currentPage = page;
                if (footer)
                    footer->resetNoMoreData();
            } else if (footer) {
                footer->noticeNoMoreData();
            }
        },
        [self, hide, asked](const std::optional<Error>&) {
            hide();
            if (self && asked == self->generation_)
                self->endRefresh();
        },
        this);
}

int ZQSaleAnalysisViewController::numberOfRowsInSection(UITableView*, int)
{
    return static_cast<int>(dataArray()->size());
}

double ZQSaleAnalysisViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return ZQSaleAnalysisCell::kRowHeight;
}

// Tries a reused cell first, then a new one from the registry. The plain cell at the end ensures
// the table gets a cell even if the registry yields none.
UITableViewCell* ZQSaleAnalysisViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    const QString reuse = QString::fromLatin1(ZQSaleAnalysisCell::kReuseIdentifier);
    auto* cell = qobject_cast<ZQSaleAnalysisCell*>(table->dequeueReusableCellWithIdentifier(reuse));
    if (!cell)
        cell = ResourceRegistry::shared().makeView<ZQSaleAnalysisCell>(this);
    if (!cell)
        return new UITableViewCell(UITableViewCell::CellStyle::Default, reuse);
    cell->handleData(recordCast<ZQSaleAnalysisModel>(dataArray()->value(indexPath.row)));
    return cell;
}

void ZQSaleAnalysisViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    // Clears the highlight first, so the row is not left selected whether or not a person is found
    // for it.
    table->deselectRowAtIndexPath(indexPath, true);
    if (const auto person = recordCast<ZQSaleAnalysisModel>(dataArray()->value(indexPath.row)))
        UIAvatarImageView::toUser(person->ID(), this);
}
