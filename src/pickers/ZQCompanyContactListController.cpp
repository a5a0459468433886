/*
 * Shows the company address book in sections, with a search and entries to departments and groups,
 * and lets people be chosen from it. initData makes the request parameter, which a refresh or a
 * search then sends. A full reply is kept in allPeople_ and filed into dataSource_ and
 * sectionTitles_, while a search reply goes to dataArray() and leaves those alone. isSearching_
 * decides which of the two the table callbacks read, so it must change together with the rows. The
 * selection is in selectedUsers_ and leaves through the result block, which the pushed screens
 * also end in.
 */
#include "pickers/ZQCompanyContactListController.h"

#include "foundation/LocaleCollator.h"
#include "kits/addressbook/ContactSections.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "pickers/ZQDeptContactViewController.h"
#include "pickers/ZQDiscussionListController.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "server/ZQUtilities.h"
#include "shell/ZQNothingView.h"
#include "toolkit/base/ScreenHelpers.h"
#include "toolkit/sheets/CustomAlertView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ProgressHUD.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

#include <QCollator>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Registered during static initialisation, so the screen can be made from its resource name alone.
const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQCompanyContactListController::kResourceName),
                                                         [] { return new ZQCompanyContactListController; });

// Two different characters: the ASCII sign is a section title, the full-width one is the name
// written into a record that has none.
const QString kOther = QStringLiteral("#");
const QString kNoName = QStringLiteral("＃");
const QString kIndexSearch = QString::fromLatin1(UITableView::kIndexSearch);
// The search bar takes 0 to 44 of the group view and the entry buttons 47 to 124 (47 + 77). A
// label's top counts from its button, so 55 to 75 there is 102 to 122 in the group view.
constexpr double kSearchBarHeight = 44;
constexpr double kEntryTop = 47;
constexpr double kEntryHeight = 77;
constexpr double kEntryLabelTop = 55;
constexpr double kEntryLabelHeight = 20;
constexpr double kHeaderTextInset = 10;
// The overlay goes this long after the sections are rebuilt.
constexpr int kOverlayHideDelayMs = 500;

} // namespace

ZQCompanyContactListController::ZQCompanyContactListController(QObject* parent) : ZQSelectListViewController(parent) {}

ZQCompanyContactListController::~ZQCompanyContactListController()
{
    // A reply of a closed address book is dropped, so its overlay goes here.
    if (hud_)
        hud_->hide(false);
}

// Null until viewDidLoad has built the group view that holds the bar.
UISearchBar* ZQCompanyContactListController::searchBar() const { return searchBar_.data(); }

void ZQCompanyContactListController::initData()
{
    ZQSelectListViewController::initData();
    sectionTitles_.clear();
    dataSource_.clear();
    // Refreshes and searches use param_ without a null check, so this has to run before the first
    // of them. A new parameter also forgets the version stored from an earlier reply.
    param_ = std::make_shared<ZQCompanyContactListParameter>();
}

void ZQCompanyContactListController::viewDidLoad()
{
    ZQSelectListViewController::viewDidLoad();
    navigationItem()->setTitle(QStringLiteral("企业通讯录"));
    if (isForSelect()) {
        QPointer<ZQCompanyContactListController> self(this);
        setleftBarItemWithTitle(QStringLiteral("取消"), [self] {
            if (self)
                self->back();
        });
    }
    // Built once and handed out again on every reload, so the search bar keeps its text while the
    // rows change.
    groupView_ = createGroupViewForTableHeaderFooter();
    setupHeaderRefresh(true, false);
}

void ZQCompanyContactListController::viewWillAppear(bool animated)
{
    ZQSelectListViewController::viewWillAppear(animated);
    // The bar changes before placeTable runs, because placeTable reads the translucency to find
    // the table's top.
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
    if (!isViewLoaded())
        return;
    placeTable();
    refreshTicks();
}

void ZQCompanyContactListController::viewWillDisappear(bool animated)
{
    ZQSelectListViewController::viewWillDisappear(animated);
    // The bar is shared by the whole stack, so the setting is undone for the screen that comes
    // next.
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
}

// Moves tops only: the table starts below the bars when the navigation bar is translucent and at 0
// otherwise, and the selection bar follows the table's bottom edge. Heights are set by
// buildSelectFooter and buildScrollViewSubView.
void ZQCompanyContactListController::placeTable()
{
    UINavigationController* navigation = navigationController();
    const bool under = navigation && navigation->navigationBar()->isTranslucent();
    QRectF frame = tableView()->frame();
    frame.moveTop(under ? Style::kTopBarsHeight : 0);
    tableView()->setFrame(frame);
    if (UIView* bar = iTableFooterView()) {
        QRectF barFrame = bar->frame();
        barFrame.moveTop(frame.bottom());
        bar->setFrame(barFrame);
    }
}

UIView* ZQCompanyContactListController::createGroupViewForTableHeaderFooter()
{
    const double width = UIScreen::mainScreen().bounds().width();
    auto* group = new UIView(QRectF(0, 0, width, kGroupViewHeight));
    group->setBackgroundColor(Style::whiteColor());

    auto* search = new UISearchBar(QRectF(0, 0, width, kSearchBarHeight));
    search->setBarTintColor(Style::colorFromHex(QStringLiteral("#f2f2f2")));
    search->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bgimg")));
    search->setPlaceholder(QStringLiteral("搜索"));
    search->setDelegate(this);
    group->addSubview(search);
    searchBar_ = search;

    struct Entry {
        QString title;
        QString image;
        void (ZQCompanyContactListController::*action)();
    };
    const QList<Entry> entries{{QStringLiteral("全部部门"), QStringLiteral("btn_207"),
                                &ZQCompanyContactListController::gotoDepartment},
                               {QStringLiteral("我的部门"), QStringLiteral("btn_208"),
                                &ZQCompanyContactListController::gotoMyDepartment},
                               {QStringLiteral("讨论组"), QStringLiteral("btn_209"),
                                &ZQCompanyContactListController::gotoDiscussionList}};
    // The three entries share the width equally: on a screen 375 wide each gets 125, starting at
    // 0, 125 and 250.
    const double entryWidth = width / static_cast<double>(entries.size());
    QPointer<ZQCompanyContactListController> self(this);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries.at(i);
        auto* button = new UIButton(UIButton::ButtonType::Custom);
        button->setFrame(QRectF(entryWidth * static_cast<double>(i), kEntryTop, entryWidth, kEntryHeight));
        button->setImage(UIImage::imageNamed(entry.image + QStringLiteral("_n")), UIControl::StateNormal);
        button->setImage(UIImage::imageNamed(entry.image + QStringLiteral("_h")), UIControl::StateHighlighted);
        if (entry.action) {
            // Copied out because `entry` refers into a list that is gone by the time the button is
            // tapped.
            const auto action = entry.action;
            button->addTarget(
                this,
                [self, action] {
                    if (self)
                        (self.data()->*action)();
                },
                UIControl::TouchUpInside);
        }
        auto* label = new UILabel(QRectF(0, kEntryLabelTop, entryWidth, kEntryLabelHeight));
        label->setText(entry.title);
        label->setTextAlignment(NSTextAlignment::Center);
        label->setFont(Style::systemFont(14));
        label->setTextColor(Style::colorFromHex(QStringLiteral("#231815")));
        button->addSubview(label);
        group->addSubview(button);
    }
    auto* line = new UIView(QRectF(0, kGroupViewHeight - 0.5, width, 0.5));
    line->setBackgroundColor(Style::groupTableViewBackgroundColor());
    group->addSubview(line);
    return group;
}

// --- Loading ----------------------------------------------------------------------

void ZQCompanyContactListController::headerRefreshing()
{
    // A pull-down over search results asks the last search again. The
    // search always goes, as the empty text when there is none.
    param_->setSearch(isSearching_ && !lastSearch_.isNull() ? lastSearch_ : QStringLiteral(""));
    // This stores the text just set as lastSearch_, so repeated pulls over results keep asking for
    // the same search.
    requestCompanyContact();
    endRefresh();
}

void ZQCompanyContactListController::requestCompanyContact()
{
    // The earlier overlay goes before hud_ is overwritten, as nothing here could reach it
    // afterwards.
    if (hud_)
        hud_->hide(false);
    hud_ = HudToast::showMessage(QStringLiteral("加载中…"));
    lastSearch_ = param_->search();
    QPointer<ZQCompanyContactListController> self(this);
    // A failure closes the overlay and the refresh and leaves the stored people, sections and
    // version as they were.
    ZQCRMTool::getTarnCompanyContactListWithParam(
        param_,
        [self](const QVariant& reply) {
            if (!self)
                return;
            if (self->hud_)
                self->hud_->hide(true);
            // A reply that gives no result, or a result without a list, counts as nobody: it
            // empties the rows of a search, while a full load without a result changes nothing.
            const auto result = recordCast<ZQCompanyContactListResult>(reply);
            const QVariantList people = result && result->list() ? *result->list() : QVariantList();
            // Search rows go into dataArray() alone. allPeople_, the sections and the version stay
            // those of the full list, which is what lets cancel bring it back without waiting for
            // the server.
            if (self->isSearching_) {
                for (const QVariant& person : people)
                    self->setSelectedUser(variantRecord(person), true);
                *self->dataArray() = people;
                self->endRefresh();
                return;
            }
            const QString known = self->param_->version();
            // Equal versions mean the stored list is still current. Known "7" against a reply of
            // "7" keeps everything, "7" against "8" replaces it, and an empty version on either
            // side counts as different, so the first reply is taken.
            const bool sameVersion = result && !known.isEmpty() && !result->version().isEmpty() &&
                                     known == result->version();
            if (result && !sameVersion) {
                for (const QVariant& person : people)
                    self->setSelectedUser(variantRecord(person), true);
                *self->dataArray() = people;
                self->allPeople_ = people;
                // The user's own department comes only with an accepted full reply;
                // gotoMyDepartment depends on it.
                self->deptID_ = result->deptID();
                self->param_->setVersion(result->version());
                // Filing comes after the stores above and works on the same records as allPeople_,
                // so a mark set on a person there shows in the sections too.
                self->sortDataArray(people);
            }
            self->endRefresh();
        },
        [self](const std::optional<Error>&) {
            if (!self)
                return;
            if (self->hud_)
                self->hud_->hide(true);
            self->endRefresh();
        },
        this);
}

// Sorts everyone by name first and files them afterwards, so each section comes out in name order
// without a sort of its own. Given Bob, Anna and Adam, the pass sees Adam, Anna, Bob, and a
// section that gets the first two holds them in that order. Entries that are not records are
// dropped.
QHash<QString, QVariantList> ZQCompanyContactListController::fileByInitial(const QVariantList& people)
{
    // Each name is read once: a dynamic property looked up on every
    // comparison cost more than the comparisons themselves. Compared as
    // QString::localeAwareCompare does, with the default locale's collator.
    ContactSections::Named<RecordPtr> named;
    named.reserve(size_t(people.size()));
    // Reading the name and moving the record in one call is fine: std::move is only a cast, and
    // the record is emptied inside emplace_back, after the name has been read.
    for (const QVariant& entry : people)
        if (RecordPtr record = variantRecord(entry))
            named.emplace_back(record->property("Name").toString(), std::move(record));
    ContactSections::sortByName(named, localeCollator(Qt::CaseSensitive));
    QHash<QString, QVariantList> sections;
    for (const auto& [name, person] : named) {
        QString section;
        if (name.isEmpty()) {
            // Written to the record itself, so every holder of this record sees the placeholder
            // from now on.
            person->setProperty("Name", kNoName);
            section = kOther;
        } else {
            section = ContactSections::sectionKey(name);
        }
        sections[section].append(recordVariant(person));
    }
    return sections;
}

QStringList ZQCompanyContactListController::sectionTitlesOf(const QHash<QString, QVariantList>& sections)
{
    // A QHash has no useful key order, so the titles are sorted explicitly.
    QStringList titles = sections.keys();
    std::sort(titles.begin(), titles.end(), [](const QString& a, const QString& b) {
        return ZQUtilities::sortByContactID(a, b, nullptr) < 0;
    });
    // Added after the sort so that it is always section 0, the one whose header is the group view.
    // Sections A and B thus give three titles, and an empty address book still gives one, which
    // keeps the search bar on screen.
    titles.prepend(kIndexSearch);
    return titles;
}

void ZQCompanyContactListController::sortDataArray(const QVariantList& people)
{
    // The titles are made from the new sections in the same step, because the callbacks look rows
    // up by title and the two must match.
    dataSource_ = fileByInitial(people);
    sectionTitles_ = sectionTitlesOf(dataSource_);
    // nothingView() is asked for only when there is nobody; otherwise the background is cleared,
    // which removes the view left by an earlier empty reply.
    if (UIView* nothing = people.isEmpty() ? nothingView() : nullptr) {
        QRectF frame = nothing->frame();
        frame.moveTop(0);
        nothing->setFrame(frame);
        tableView()->setBackgroundView(nothing);
    } else {
        tableView()->setBackgroundView(nullptr);
    }
    // The timer holds the overlay of this moment and not hud_, so an overlay put up by a later
    // request is left alone.
    QTimer::singleShot(kOverlayHideDelayMs, this, [overlay = QPointer<ProgressHUD>(hud_)] {
        if (overlay)
            overlay->hide(true);
    });
}

// --- Table ------------------------------------------------------------------------

int ZQCompanyContactListController::numberOfSectionsInTableView(UITableView*)
{
    // Search results form one section, numbered 0, so the group view with the search bar stays
    // above them.
    return isSearching_ ? 1 : static_cast<int>(sectionTitles_.size());
}

int ZQCompanyContactListController::numberOfRowsInSection(UITableView*, int section)
{
    if (isSearching_)
        return static_cast<int>(dataArray()->size());
    // A title with no rows filed under it, or a section out of range, gives an empty list and so 0
    // rows.
    return static_cast<int>(dataSource_.value(sectionTitles_.value(section)).size());
}

double ZQCompanyContactListController::heightForHeaderInSection(UITableView*, int section)
{
    return section == 0 ? kGroupViewHeight : kSectionHeaderHeight;
}

UIView* ZQCompanyContactListController::viewForHeaderInSection(UITableView*, int section)
{
    if (section == 0)
        return groupView_;
    auto* header = new UIView(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), kSectionHeaderHeight));
    header->setBackgroundColor(QColor::fromRgbF(0.88F, 0.88F, 0.88F));
    // The label starts 10 in and is 10 narrower, so it ends at the right edge: on a width of 375
    // it runs from 10 to 375.
    auto* title = new UILabel(QRectF(kHeaderTextInset, 0, header->frame().width() - kHeaderTextInset, kSectionHeaderHeight));
    title->setFont(Style::systemFont(12));
    title->setText(sectionTitles_.value(section));
    header->addSubview(title);
    return header;
}

QStringList ZQCompanyContactListController::sectionIndexTitlesForTableView(UITableView*)
{
    // The hidden index takes no taps either.
    return isSearching_ || indexHidden_ ? QStringList() : sectionTitles_;
}

// Gives the live list that the table shows, or null when nothing is filed under the section's
// title. The pointer is good only until the lists are next rebuilt, so callers use it at once and
// don't keep it.
QVariantList* ZQCompanyContactListController::rowsOfSection(int section)
{
    if (isSearching_)
        return dataArray().get();
    auto found = dataSource_.find(sectionTitles_.value(section));
    return found == dataSource_.end() ? nullptr : &found.value();
}

// Outside a search the person's mark is set from selectedUsers_ as the row is read. It is only
// ever turned on here, so taking a person out of the selection needs the mark cleared elsewhere.
RecordPtr ZQCompanyContactListController::getCellModelForIndexPath(const IndexPath& indexPath)
{
    const QVariantList* rows = rowsOfSection(indexPath.section);
    // value() gives an invalid variant for a row out of range instead of asserting.
    const RecordPtr record = rows ? variantRecord(rows->value(indexPath.row)) : RecordPtr();
    if (!isSearching_ && record)
        for (const RecordPtr& chosen : selectedUsers_)
            if (sameUser(chosen, record))
                if (const auto person = recordCast<ZQContactModel>(record))
                    person->setIsSelected(true);
    return record;
}

// Replaces the entry in the list on screen only; allPeople_ is a separate list and keeps its own
// entry. A row out of range is ignored.
void ZQCompanyContactListController::replaceModel(const RecordPtr& model, const IndexPath& indexPath)
{
    QVariantList* rows = rowsOfSection(indexPath.section);
    if (rows && indexPath.row >= 0 && indexPath.row < rows->size())
        (*rows)[indexPath.row] = recordVariant(model);
}

// Brings marks, selection bar and rows into line with the selection. Both lists are marked because
// search results may be other records than those of the full list, and the reload comes last so
// that the cells read the new marks.
void ZQCompanyContactListController::refreshTicks()
{
    markChosen(allPeople_);
    markChosen(*dataArray());
    if (isForSelect())
        buildScrollViewSubView();
    tableView()->reloadData();
}

// --- Entries ----------------------------------------------------------------------

void ZQCompanyContactListController::gotoDepartment() { openDepartment(QStringLiteral("0"), QString()); }

void ZQCompanyContactListController::gotoMyDepartment()
{
    // Empty until a full load has been accepted, so the alert also appears when the entry is
    // tapped before that.
    if (deptID_.isEmpty()) {
        auto* alert = new CustomAlertView(QString(), QStringLiteral("您未设置部门！"));
        alert->show();
        return;
    }
    openDepartment(deptID_, QStringLiteral("我的部门"));
}

void ZQCompanyContactListController::openDepartment(const QString& deptID, const QString& title)
{
    UINavigationController* navigation = navigationController();
    // Checked before the browser is made, as without a stack there is nowhere to push it.
    if (!navigation)
        return;
    auto* browser = new ZQDeptContactViewController;
    if (!title.isEmpty())
        browser->navigationItem()->setTitle(title);
    passChoosingTo(browser);
    browser->setIsMetingCall(isMetingCall());
    browser->setDeptID(deptID);
    QPointer<ZQCompanyContactListController> self(this);
    browser->setSelectUsersBlock([self](const QList<RecordPtr>& users) {
        if (!self)
            return;
        // Copied first: the opener's block may take this book away too.
        const SelectUsersBlock block = self->selectUsersBlock();
        if (UINavigationController* stack = self->navigationController())
            stack->popViewController(true);
        if (block)
            block(users);
    });
    navigation->pushViewController(browser, true);
}

void ZQCompanyContactListController::gotoDiscussionList()
{
    if (!navigationController())
        return;
    // The group list gets this book's own result block, so a submit there
    // ends here with the whole selection.
    auto* groups = new ZQDiscussionListController;
    passChoosingTo(groups);
    groups->setSelectUsersBlock(selectUsersBlock());
    navigationController()->pushViewController(groups, true);
}

// --- Search -----------------------------------------------------------------------

void ZQCompanyContactListController::searchBarTextDidBeginEditing(UISearchBar* bar)
{
    bar->setShowsCancelButton(true, true);
    ScreenHelpers::setSearchBar(bar, Style::lightGrayColor());
}

void ZQCompanyContactListController::textDidChange(UISearchBar*, const QString& searchText)
{
    // Clearing the text changes nothing here; only the cancel button leaves the search.
    if (searchText.isEmpty())
        return;
    // Typing doesn't start a search. Results already on screen disappear, while outside a search
    // the sections stay and only lose their index, since isSearching_ is still false.
    dataArray()->clear();
    indexHidden_ = true;
    tableView()->reloadData();
}

void ZQCompanyContactListController::searchBarSearchButtonClicked(UISearchBar* bar)
{
    param_->setSearch(bar->text().isNull() ? QStringLiteral("") : bar->text());
    // After a full load dataArray() holds everybody, so it is emptied before isSearching_ makes
    // the table read it; otherwise the whole book would pass for results.
    dataArray()->clear();
    isSearching_ = true;
    requestCompanyContact();
}

void ZQCompanyContactListController::searchBarCancelButtonClicked(UISearchBar* bar)
{
    // Reset first, because refreshTicks reloads the table and headerRefreshing picks the text to
    // ask for, and both depend on this flag.
    isSearching_ = false;
    indexHidden_ = false;
    bar->setText(QString());
    bar->resignFirstResponder();
    bar->setShowsCancelButton(false, true);
    *dataArray() = allPeople_;
    // Shows the stored full list at once with current marks; the request that follows replaces it
    // only if the version has changed.
    refreshTicks();
    headerRefreshing();
}

// --- Selection bar ----------------------------------------------------------------

void ZQCompanyContactListController::buildSelectFooter()
{
    ZQSelectListViewController::buildSelectFooter();
    QRectF tableFrame = tableView()->frame();
    // Gives the table the full height first; buildScrollViewSubView then takes the bar's share off
    // if there is a bar.
    tableFrame.setHeight(heightBelowTopBars());
    tableView()->setFrame(tableFrame);
    buildScrollViewSubView();
}

void ZQCompanyContactListController::buildScrollViewSubView()
{
    if (UIView* bar = iTableFooterView()) {
        QRectF tableFrame = tableView()->frame();
        // Worked out from the whole space and not from the current frame, so repeated calls don't
        // shrink the table further. With 600 below the top bars and a bar of 50, the table is 550
        // high each time and the bar starts at its bottom edge.
        tableFrame.setHeight(heightBelowTopBars() - kFooterHeight);
        tableView()->setFrame(tableFrame);
        QRectF barFrame = bar->frame();
        barFrame.moveTop(tableFrame.bottom());
        bar->setFrame(barFrame);
    }
    ZQSelectListViewController::buildScrollViewSubView();
}

void ZQCompanyContactListController::submitChoose(UIControl*)
{
    // Copied first: the pop may take this screen away.
    const SelectUsersBlock block = selectUsersBlock();
    const QList<RecordPtr> users = selectedUsers_;
    // A picker in im mode stays on the stack and leaves closing to its block, as showAnswer does
    // for a single choice.
    if (!isIM() && navigationController())
        navigationController()->popViewController(false);
    // Runs last, so the block finds the stack already popped and can push or pop screens itself.
    if (block)
        block(users);
}
