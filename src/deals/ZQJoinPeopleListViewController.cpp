/*
 * Lists the people of joinSource under letter headings and lets the user pick one. sortedArray
 * sorts and groups them into dataDic_ and lists its keys in sectionTitleArray_; the table
 * callbacks find people through these two, so sortedArray has to run again after joinSource
 * changes. A tap records the choice in ownerID, redraws the ticks and, after a short delay, passes
 * the person to returnPerson_ and leaves the screen.
 */
#include "deals/ZQJoinPeopleListViewController.h"

#include "deals/ZQJoinPersonListTableViewCell.h"
#include "foundation/Dispatch.h"
#include "records/ZQCustomerModel.h"
#include "server/PinyinFirstLetter.h"
#include "server/ZQUtilities.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>

namespace {

const ResourceRegistry::ScreenRegistration kJoinPeopleRegistration(
    QString::fromLatin1(ZQJoinPeopleListViewController::kResourceName),
    []() -> UIViewController* { return new ZQJoinPeopleListViewController; });

const QString kOtherKey = QStringLiteral("#");

bool isChinese(char16_t unit) { return unit >= 0x4E00 && unit <= 0x9FA5; }

} // namespace

ZQJoinPeopleListViewController::ZQJoinPeopleListViewController(QObject* parent) : ZQListViewController(parent)
{
    setLeftBarButtonItemType(2);
}

ZQJoinPeopleListViewController::~ZQJoinPeopleListViewController() = default;

// Yields one capital letter or "#", never an empty text. A name starting with "a" gives "A", one
// starting with "7" gives "#". Only the first UTF-16 unit counts, so an emoji is judged by its
// surrogate, 0xD83D for instance, which lies outside the Chinese range.
QString ZQJoinPeopleListViewController::sectionKey(const QString& name)
{
    if (name.isEmpty())
        return kOtherKey;
    const char16_t unit = name.at(0).unicode();
    // The initial table knows Chinese and passes ASCII through; any other
    // unit (an emoji, a full-width sign) would come back as a stray byte.
    if (unit >= 0x80 && !isChinese(unit))
        return kOtherKey;
    const char letter = pinyinFirstLetter(unit);
    if ((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))
        return QString(QChar::fromLatin1(letter)).toUpper();
    return kOtherKey;
}

QString ZQJoinPeopleListViewController::shownName(const Person& person)
{
    const QString name = person ? person->Name() : QString();
    return name.isEmpty() ? kOtherKey : name;
}

void ZQJoinPeopleListViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setTitle(QStringLiteral("参与人"));
    QPointer<ZQJoinPeopleListViewController> self(this);
    // Cancelling only pops the screen; it does not itself call returnPerson_.
    setleftBarItemWithTitle(QStringLiteral("取消"), [self] {
        if (self)
            self->goBack();
    });
    UITableView* table = tableView();
    table->setSectionIndexBackgroundColor(Style::clearColor());
    table->setSectionIndexColor(Style::rgba(22, 182, 137));
    hideExtraCellLineForTableView(table);
    sortedArray();
}

void ZQJoinPeopleListViewController::sortedArray()
{
    QList<Person> sorted;
    for (const Person& person : joinSource)
        if (person)
            sorted.append(person);
    // The sort comes before the grouping, so each section inherits its order; being stable, it
    // leaves people who compare equal in joinSource order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Person& a, const Person& b) {
        return ZQUtilities::teamMemberUsersSort(a, b, nullptr) < 0;
    });
    // A nameless person is filed and shown under "#"; his record keeps its
    // empty name, as the deal's people are records others read too.
    dataDic_.clear();
    for (const Person& person : sorted)
        dataDic_[sectionKey(person->Name())].append(person);
    // The search symbol is added as a title without an entry in dataDic_, so its section has no
    // rows; with no people at all it is the only section.
    sectionTitleArray_ = dataDic_.keys();
    sectionTitleArray_.append(QString::fromLatin1(UITableView::kIndexSearch));
    std::sort(sectionTitleArray_.begin(), sectionTitleArray_.end(), [](const QString& a, const QString& b) {
        return ZQUtilities::sortByContactID(a, b, nullptr) < 0;
    });
    tableView()->reloadData();
}

void ZQJoinPeopleListViewController::goBack()
{
    if (UINavigationController* navigation = navigationController())
        navigation->popViewController(true);
}

ZQJoinPeopleListViewController::Person ZQJoinPeopleListViewController::personAt(const IndexPath& indexPath) const
{
    // value() answers an index out of range with a default: an unknown section gives an empty key,
    // which sectionKey never produces, hence an empty list and a null Person. Callers must allow
    // for null.
    return dataDic_.value(sectionTitleArray_.value(indexPath.section)).value(indexPath.row);
}

int ZQJoinPeopleListViewController::numberOfSectionsInTableView(UITableView*) { return int(sectionTitleArray_.size()); }

int ZQJoinPeopleListViewController::numberOfRowsInSection(UITableView*, int section)
{
    return int(dataDic_.value(sectionTitleArray_.value(section)).size());
}

UITableViewCell* ZQJoinPeopleListViewController::cellForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    ZQJoinPersonListTableViewCell* cell = ZQJoinPersonListTableViewCell::load();
    const Person person = personAt(indexPath);
    cell->handleData(person, shownName(person));
    // Matched by ID, since ownerID may be a different object from the one listed, as
    // didSelectRowAtIndexPath shows.
    cell->selectedButton()->setSelected(person && ownerID && person->ID() == ownerID->ID());
    return cell;
}

QStringList ZQJoinPeopleListViewController::sectionIndexTitlesForTableView(UITableView*) { return sectionTitleArray_; }

double ZQJoinPeopleListViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

double ZQJoinPeopleListViewController::heightForHeaderInSection(UITableView*, int section)
{
    return section == 0 ? 0 : kHeaderHeight;
}

UIView* ZQJoinPeopleListViewController::viewForHeaderInSection(UITableView*, int section)
{
    const double width = UIScreen::mainScreen().bounds().width();
    auto* header = new UIView(QRectF(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(Style::colorFromHex(QStringLiteral("#f0f0f0")));
    auto* label = new UILabel(QRectF(10, 0, 100, kHeaderHeight), header);
    label->setFont(Style::systemFont(12));
    const QString key = sectionTitleArray_.value(section);
    // The search symbol is the index's own mark, never a heading.
    label->setText(key == QLatin1String(UITableView::kIndexSearch) ? QString() : key);
    return header;
}

void ZQJoinPeopleListViewController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    const Person person = personAt(indexPath);
    if (!person)
        return;
    // ownerID needs a ZQContactModel. A person who already is one is used as he is; for another
    // kind a new model carries just the ID, which is all the tick in cellForRowAtIndexPath
    // compares.
    auto owner = std::make_shared<ZQContactModel>();
    owner->setID(person->ID());
    if (auto contact = std::dynamic_pointer_cast<ZQContactModel>(person))
        owner = contact;
    ownerID = owner;
    tableView->reloadData();
    QPointer<ZQJoinPeopleListViewController> self(this);
    // The callback is tied to the application, not to this screen, so it can fire after the screen
    // has gone; hence the check of self. Capturing person keeps the record alive until then.
    Dispatch::after(kReturnDelayMs, QCoreApplication::instance(), [self, person] {
        if (!self)
            return;
        if (self->returnPerson_)
            self->returnPerson_(person);
        self->goBack();
    });
}
