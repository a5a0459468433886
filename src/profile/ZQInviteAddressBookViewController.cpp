/*
 * Lists phone contacts in titled sections, searches them and sends invitations from their buttons.
 * One set of table methods serves both the main list and the search results: isResults() tells the
 * tables apart and recordAt() turns a position in either into a record. getAddressBook() fills the
 * sections from sourceArray or lays a notice over the view, textDidChange() fills the results, and
 * inviteAction() finds its record again from tags on the tapped button. sourceArray has to be set
 * before the view loads, since viewDidLoad() starts the fill.
 */
#include "profile/ZQInviteAddressBookViewController.h"

#include "kits/addressbook/ZQAdressBook.h"
#include "profile/ZQInviteAddressBookTableViewCell.h"
#include "shell/ZQNothingView.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQInviteAddressBookViewController::kResourceName),
    []() -> UIViewController* { return new ZQInviteAddressBookViewController; });

// The notice over the list when the address book may not be read.
UIView* makeNoOpenAlert(QObject*)
{
    // The size is nominal, since getAddressBook() fits the notice to the screen's view. The labels
    // stretch with it and keep their side margins: at a width of 375 they grow from 280 to 335.
    auto* notice = new UIView(QRectF(0, 0, 320, 504));
    notice->setBackgroundColor(QColor(247, 247, 247));
    auto* title = new UILabel(QRectF(20, 120, 280, 24));
    title->setText(QStringLiteral("无法访问通讯录"));
    title->setTextAlignment(NSTextAlignment::Center);
    title->setFont(Style::boldSystemFont(17));
    title->setTextColor(Style::titleColor());
    title->setAutoresizingMask(UIView::FlexibleWidth);
    notice->addSubview(title);
    auto* text = new UILabel(QRectF(20, 156, 280, 90));
    text->setText(ZQAdressBook::alertMessage(2));
    text->setNumberOfLines(0);
    text->setTextAlignment(NSTextAlignment::Center);
    text->setFont(Style::systemFont(14));
    text->setTextColor(QColor(136, 136, 136));
    text->setAutoresizingMask(UIView::FlexibleWidth);
    notice->addSubview(text);
    return notice;
}

const ResourceRegistry::ViewRegistration kNoticeRegistration(
    QString::fromLatin1(ZQInviteAddressBookViewController::kNoOpenAlertName), makeNoOpenAlert);

const QColor kTheme(28, 191, 155);

} // namespace

void ZQInviteShowSearchResults(UITableView* results, bool hasResults, UIView* emptyView)
{
    if (!results)
        return;
    results->reloadData();
    // With results the background is cleared, otherwise the empty view of an earlier search would
    // stay behind the rows.
    results->setBackgroundView(hasResults ? nullptr : emptyView);
    if (hasResults)
        return;
    // Runs after the reload, so it meets the labels present then. Labels deeper down, such as
    // those inside cells, keep their text.
    for (UIView* child : results->subviews())
        if (auto* label = qobject_cast<UILabel*>(child))
            label->setText(QString(9, QLatin1Char(' ')));
}

ZQInviteAddressBookViewController::ZQInviteAddressBookViewController(QObject* parent) : ZQListViewController(parent)
{
    // Takes effect when the screen is pushed, so it has to be set before that.
    setHidesBottomBarWhenPushed(true);
}

ZQInviteAddressBookViewController::~ZQInviteAddressBookViewController() = default;

void ZQInviteAddressBookViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setTitle(QStringLiteral("手机通讯录"));
    searchArray_.clear();
    auto* display = ZQInviteInstallSearch(this, QStringLiteral("搜索"));
    searchBar_ = display->searchBar();
    display_ = display;
    if (UITableView* table = tableView()) {
        table->setSeparatorColor(QColor(232, 232, 232));
        table->setSectionIndexColor(kTheme);
        table->setSectionIndexBackgroundColor(Qt::transparent);
        table->setFrame(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), UIScreen::mainScreen().bounds().height() - 64));
    }
    // Comes last, so that the table and the search are in place even if the answer comes at once.
    getAddressBook();
}

void ZQInviteAddressBookViewController::getAddressBook()
{
    QPointer<ZQInviteAddressBookViewController> self(this);
    ZQInviteHandleContact::contactIsOpen(this, [self](bool granted) {
        if (!self)
            return;
        if (granted) {
            self->sourceDic_ = ZQInviteHandleContact::getContactBySorted(self->sourceArray.value_or(ZQInviteContactList{}));
            // The titles come from the dictionary just built and serve as its keys, so the two
            // have to be replaced together before the reload.
            self->sectionTitleArray_ = ZQInviteHandleContact::sortedFirstCharacter(self->sourceDic_);
            if (UITableView* table = self->tableView())
                table->reloadData();
            return;
        }
        // A further refusal leaves the notice already shown in place instead of stacking another.
        if (self->noOpenAlert_)
            return;
        UIView* notice = ResourceRegistry::shared().loadView(QString::fromLatin1(kNoOpenAlertName), self);
        if (!notice)
            return;
        notice->setFrame(self->view()->bounds());
        self->view()->addSubview(notice);
        self->noOpenAlert_ = notice;
    });
}

// Until the search is installed display_ is null and a table counts as the main list.
bool ZQInviteAddressBookViewController::isResults(UITableView* tableView) const
{
    return display_ && tableView == display_->searchResultsTableView();
}

// Results have a single section, so just the row is used there. In the main list the section picks
// a title and the title picks the rows: with titles A and C, section 1 leads to the rows of C. A
// position out of range gives null, which handleData(), canInvite() and invite() accept.
ZQInviteContactPersonPtr ZQInviteAddressBookViewController::recordAt(UITableView* tableView,
                                                                    const IndexPath& indexPath) const
{
    if (isResults(tableView))
        return indexPath.row >= 0 && indexPath.row < searchArray_.size() ? searchArray_.at(indexPath.row) : nullptr;
    if (indexPath.section < 0 || indexPath.section >= sectionTitleArray_.size())
        return nullptr;
    const ZQInviteContactList rows = sourceDic_.value(sectionTitleArray_.at(indexPath.section));
    return indexPath.row >= 0 && indexPath.row < rows.size() ? rows.at(indexPath.row) : nullptr;
}

int ZQInviteAddressBookViewController::numberOfSectionsInTableView(UITableView* tableView)
{
    return isResults(tableView) ? 1 : int(sectionTitleArray_.size());
}

int ZQInviteAddressBookViewController::numberOfRowsInSection(UITableView* tableView, int section)
{
    if (isResults(tableView))
        return int(searchArray_.size());
    if (section < 0 || section >= sectionTitleArray_.size())
        return 0;
    return int(sourceDic_.value(sectionTitleArray_.at(section)).size());
}

UITableViewCell* ZQInviteAddressBookViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                         const IndexPath& indexPath)
{
    // A new cell for every row: the button's targets must not outlive its record.
    ZQInviteAddressBookTableViewCell* cell = ZQInviteAddressBookTableViewCell::fromResource();
    const ZQInviteContactPersonPtr person = recordAt(tableView, indexPath);
    cell->handleData(person);
    UIButton* button = cell->inviteButton();
    // The tap handler gets just the button, so the position travels in two tags: section 2, row 5
    // becomes button tag 2 and title label tag 5, which inviteAction() reads back.
    button->setTag(isResults(tableView) ? 0 : indexPath.section);
    button->titleLabel()->setTag(indexPath.row);
    // A row that cannot be invited gets no target, so tapping its button sends nothing.
    if (ZQInviteAddressBookTableViewCell::canInvite(person))
        button->addTarget(this, [this](UIControl* sender) { inviteAction(qobject_cast<UIButton*>(sender)); },
                          UIControl::TouchUpInside);
    return cell;
}

QString ZQInviteAddressBookViewController::titleForHeaderInSection(UITableView* tableView, int section)
{
    if (isResults(tableView))
        return QString();
    return sectionTitleArray_.value(section);
}

QStringList ZQInviteAddressBookViewController::sectionIndexTitlesForTableView(UITableView* tableView)
{
    return isResults(tableView) ? QStringList() : sectionTitleArray_;
}

double ZQInviteAddressBookViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return kRowHeight;
}

double ZQInviteAddressBookViewController::heightForHeaderInSection(UITableView* tableView, int)
{
    return isResults(tableView) ? 0 : kHeaderHeight;
}

void ZQInviteAddressBookViewController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    // A row tap has no effect of its own; inviting goes through the button.
    tableView->deselectRowAtIndexPath(indexPath, false);
}

bool ZQInviteAddressBookViewController::searchBarShouldBeginEditing(UISearchBar*) { return true; }

void ZQInviteAddressBookViewController::textDidChange(UISearchBar*, const QString& searchText)
{
    // Filters the full source list, and is stored before the reload below, which asks this screen
    // for the new rows.
    searchArray_ = ZQInviteHandleContact::filterContentForSearchText(searchText, sourceArray.value_or(ZQInviteContactList{}));
    ZQInviteShowSearchResults(display_ ? display_->searchResultsTableView() : nullptr, !searchArray_.isEmpty(),
                              nothingView());
}

bool ZQInviteAddressBookViewController::shouldReloadTableForSearchString(UISearchDisplayController*, const QString&)
{
    // textDidChange has reloaded the results already.
    return false;
}

void ZQInviteAddressBookViewController::inviteAction(UIButton* sender)
{
    if (!sender)
        return;
    // The tags do not say which table the button sits in. The results count when the search is
    // active and their table is visible; otherwise the tap belongs to the main list.
    const bool searching = display_ && display_->isActive() && display_->searchResultsTableView()
                           && !display_->searchResultsTableView()->isHidden();
    const IndexPath path{sender->tag(), sender->titleLabel()->tag()};
    const ZQInviteContactPersonPtr person =
        recordAt(searching ? display_->searchResultsTableView() : tableView(), path);
    QPointer<ZQInviteAddressBookViewController> self(this);
    // Runs after an accepted invitation. Both tables are reloaded since the contact may be listed
    // in each, and their new cells show the invited look without a tap target; then the opener's
    // block gets the whole source list.
    ZQInviteAddressBookTableViewCell::invite(person, this, [self] {
        if (!self)
            return;
        if (UITableView* table = self->tableView())
            table->reloadData();
        if (self->display_ && self->display_->searchResultsTableView())
            self->display_->searchResultsTableView()->reloadData();
        if (self->contactList_)
            self->contactList_(self->sourceArray.value_or(ZQInviteContactList{}));
    });
}
