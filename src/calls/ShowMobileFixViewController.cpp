/*
 * Shows countries in lettered sections and hands the tapped one to a delegate, then pops. The
 * opener's flat list in mobileArray is copied to oldArray on load, because processDatas then
 * overwrites mobileArray with grouped sections, which the table callbacks read next to
 * arrayOfCharacters. A search regroups its hits into the same two arrays, and ending it regroups
 * oldArray, so oldArray must stay flat and untouched. mobileArray has to be filled before
 * viewDidLoad runs.
 */
#include "calls/ShowMobileFixViewController.h"

#include "calls/CountryPrefixes.h"
#include "foundation/DebugLog.h"
#include "shell/messenger/UIBarButtonItemNav.h"
#include "toolkit/text/PinyinSections.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

namespace {

const QString kCellId = QStringLiteral("MobileCell");

} // namespace

ShowMobileFixViewController::ShowMobileFixViewController(QObject* parent) : UIMainViewController(parent) {}

ShowMobileFixViewController::~ShowMobileFixViewController() = default;

void ShowMobileFixViewController::setDelegate(ShowMobileDelegate* delegate)
{
    delegate_ = delegate;
    // The receiver must also be a QObject: the QPointer is what notices its destruction. For a
    // plain ShowMobileDelegate the cast gives null, and delegate() then reports no receiver.
    delegateObject_ = dynamic_cast<QObject*>(delegate);
}

// delegate_ keeps its old address after the receiver is destroyed, so the QPointer is tested
// before that address is handed out.
ShowMobileDelegate* ShowMobileFixViewController::delegate() const { return delegateObject_ ? delegate_ : nullptr; }

void ShowMobileFixViewController::viewDidLoad()
{
    UIMainViewController::viewDidLoad();
    initNavBar();
    initView();
    backBarButton();
    if (UITableView* table = tableView()) {
        table->setSectionIndexColor(QColor(0, 125, 220));
        table->setSectionIndexBackgroundColor(Qt::transparent);
    }
    // Must come before processDatas, which replaces the flat mobileArray with sections; the search
    // code later regroups this copy.
    oldArray = mobileArray;
    arrayOfCharacters.clear();
    processDatas(mobileArray);
}

void ShowMobileFixViewController::initNavBar() { setNavTitle(QStringLiteral("选择国家地区")); }

void ShowMobileFixViewController::initTopToolbarView()
{
    if (!needSearchBar())
        return;
    auto* bar = new UISearchBar(QRectF(0, 0, Style::kScreenWidth, UISearchBar::kDefaultHeight));
    bar->setPlaceholder(QStringLiteral("搜索"));
    bar->setBackgroundColor(Style::groupTableViewBackgroundColor());
    bar->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bgimg")));
    bar->setDelegate(this);
    // Held in a QPointer, so endSearch can tell whether the bar still exists.
    searchBar = bar;
    setTopToolbarView(bar);
}

void ShowMobileFixViewController::backBarButton()
{
    navigationItem()->setLeftBarButtonItem(
        UIBarButtonItemNav::initWithImageName(QStringLiteral("icon_nav_back"), this, [this] { back(); }));
}

void ShowMobileFixViewController::back()
{
    if (UINavigationController* nav = navigationController())
        nav->popViewController(true);
}

QString ShowMobileFixViewController::stringByChinaese(const QString& text) { return CountryPrefixes::pinyinOf(text); }

// Reading stops at the first character that is not a digit. Text with no leading digit, such as
// "+86", leaves nothing to convert, and a number too large for 64 bits fails to convert; both give
// "0".
QString ShowMobileFixViewController::prefixNumber(const QString& storedPrefix)
{
    QString digits;
    for (const QChar c : storedPrefix.trimmed()) {
        if (!c.isDigit())
            break;
        digits.append(c);
    }
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok);
    return QString::number(ok ? value : 0);
}

// Takes a flat list and replaces titles and sections together, since the table callbacks use one
// section index for both arrays. The argument may be mobileArray itself, as viewDidLoad passes it:
// grouping is finished before the member is assigned. The table is not reloaded here; callers do
// that.
void ShowMobileFixViewController::processDatas(const QVariantList& records)
{
    PinyinSections::Sections grouped = PinyinSections::sectioned(records);
    arrayOfCharacters = grouped.titles;
    QVariantList sections;
    // Each section is wrapped in a QVariant because appending a QVariantList directly would join
    // its records into one flat list.
    for (const QVariantList& s : grouped.sections)
        sections.append(QVariant(s));
    mobileArray = sections;
}

// An index out of range gives an empty list, so the row count becomes 0 and a cell lookup finds an
// empty record instead of reading past the end.
QVariantList ShowMobileFixViewController::section(int index) const
{
    if (index < 0 || index >= mobileArray.size())
        return {};
    return mobileArray.at(index).toList();
}

int ShowMobileFixViewController::numberOfSectionsInTableView(UITableView*) { return static_cast<int>(mobileArray.size()); }

int ShowMobileFixViewController::numberOfRowsInSection(UITableView*, int s) { return static_cast<int>(section(s).size()); }

QString ShowMobileFixViewController::titleForHeaderInSection(UITableView*, int s)
{
    return s >= 0 && s < arrayOfCharacters.size() ? arrayOfCharacters.at(s) : QString();
}

QStringList ShowMobileFixViewController::sectionIndexTitlesForTableView(UITableView*) { return arrayOfCharacters; }

int ShowMobileFixViewController::sectionForSectionIndexTitle(UITableView*, const QString& title, int)
{
    // Looks the title up in arrayOfCharacters and ignores the index the table passes.
    return PinyinSections::sectionForTitle(arrayOfCharacters, title);
}

double ShowMobileFixViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

UITableViewCell* ShowMobileFixViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(kCellId);
    if (!cell)
        cell = new UITableViewCell(UITableViewCell::CellStyle::Default, kCellId);
    const QVariantMap record = section(indexPath.section).value(indexPath.row).toMap();
    const QString prefix = record.value(QStringLiteral("mobile_prefix")).toString();
    cell->textLabel()->setText(record.value(QStringLiteral("country")).toString());
    // The tag carries the numeric prefix to didSelectRowAtIndexPath, while the label shows the
    // stored text: "1-264" is displayed as "+1-264" but tagged 1.
    cell->setTag(static_cast<int>(prefixNumber(prefix).toLongLong()));
    auto* label = new UILabel(QRectF(0, 0, 60, 40));
    label->setText(QStringLiteral("+%1").arg(prefix));
    label->setTextColor(QColor(50, 185, 130));
    cell->setAccessoryView(label);
    return cell;
}

void ShowMobileFixViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, false);
    // Country and prefix are read back from the cell, not from the record. Without a cell the
    // method ends with no call to the delegate and no pop.
    UITableViewCell* cell = table->cellForRowAtIndexPath(indexPath);
    if (!cell)
        return;
    const QString country = cell->textLabel()->text();
    // Going through unsigned int undoes the sign a large number gets in an int tag: 3000000000 is
    // stored as -1294967296 and reads as 3000000000 again.
    const QString prefix = QString::number(static_cast<qulonglong>(static_cast<unsigned int>(cell->tag())));
    if (ShowMobileDelegate* receiver = delegate())
        receiver->getCountryAndMobilePrefix(country, prefix);
    back();
}

void ShowMobileFixViewController::searchBarTextDidBeginEditing(UISearchBar* bar)
{
    // textDidChange gives up focus at its end, so the field can begin editing again in mid-search.
    // Without this guard the hits would be replaced by the full list, and listPlace_ would take
    // the offset of the result list.
    if (isSearching)
        return;
    isSearching = true;
    if (UITableView* table = tableView())
        listPlace_ = table->contentOffset();
    bar->setShowsCancelButton(true, true);
    processDatas(oldArray);
}

void ShowMobileFixViewController::textDidChange(UISearchBar* bar, const QString& searchText)
{
    ZQLog(QStringLiteral("%1 %2").arg(bar->text(), searchText));
    if (!searchText.isEmpty()) {
        // Hits come from CountryPrefixes, not from oldArray, so they are not limited to the
        // countries the opener supplied.
        searchArray = CountryPrefixes::search(searchText);
        QStringList countries;
        for (const QVariant& record : searchArray)
            countries.append(record.toMap().value(QStringLiteral("country")).toString());
        ZQLog(QStringLiteral("国家:%1").arg(countries.join(QLatin1Char(','))));
        processDatas(searchArray);
    } else {
        isSearching = false;
        bar->setText(QString());
        bar->setShowsCancelButton(false, true);
        processDatas(oldArray);
    }
    // An emptied field ends the search: the whole list shows where it stood.
    if (isSearching) {
        if (UITableView* table = tableView())
            table->reloadData();
    } else {
        reloadAtPlace(tableView(), listPlace_);
    }
    bar->resignFirstResponder();
}

void ShowMobileFixViewController::searchBarSearchButtonClicked(UISearchBar* bar) { bar->resignFirstResponder(); }

void ShowMobileFixViewController::searchBarCancelButtonClicked(UISearchBar*) { endSearch(); }

// Losing focus while isSearching is set, as after typing some text, leaves the hits on screen. The
// full list is restored only once the flag has been cleared.
void ShowMobileFixViewController::searchBarTextDidEndEditing(UISearchBar*)
{
    if (!isSearching)
        endSearch();
}

void ShowMobileFixViewController::endSearch()
{
    isSearching = false;
    if (searchBar) {
        searchBar->setText(QString());
        searchBar->setShowsCancelButton(false, true);
    }
    // The full list has to be back before reloadAtPlace, because listPlace_ is an offset measured
    // in that list. It is restored even when the search bar is gone.
    processDatas(oldArray);
    if (searchBar)
        searchBar->resignFirstResponder();
    reloadAtPlace(tableView(), listPlace_);
}
