/*
 * Lists three sources of people, opens a picker for the tapped one and brings the answers together
 * in chooseMemberAction. Record answers are first converted by contactMembers, while the phone
 * book already delivers a MemberList; the MemberChoice passed along tells callParties which kind
 * it has. For a running call, callPeople supplies the people each picker starts with. Picker
 * callbacks hold the chooser through a QPointer, because it may be gone when an answer arrives.
 */
#include "calls/UIAPPTootleChooseViewController.h"

#include "calls/UIAppProTootleInfoViewController.h"
#include "calls/UIAppTootlePhoneViewController.h"
#include "im/store/IMAccountContext.h"
#include "im/store/ProfileModel.h"
#include "im/store/TalkModel.h"
#include "kits/addressbook/ContactCallText.h"
#include "records/ZQBaseModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQRecordMapper.h"
#include "routes/ChooserRoutes.h"
#include "routes/ContactRoutes.h"
#include "routes/PickerRoutes.h"
#include "shell/messenger/UIBarButtonItemNav.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

namespace {

// Constructed during static initialisation, which enters the screen under kResourceName. The
// factory sets no tootleVC, so a chooser made this way starts a new call unless setTootleVC is
// called on it.
const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(UIAPPTootleChooseViewController::kResourceName),
                                                         [] { return new UIAPPTootleChooseViewController; });

const QString kCell = QStringLiteral("cell");

// Null when there is no current account context, so callers test the result before reading from
// it.
std::shared_ptr<ProfileModel> profile()
{
    if (IMAccountContext* app = IMAccountContext::current())
        return app->profileModel();
    return nullptr;
}

// The first picture of a profile's or participant's avatar, whether a list or one text.
QString firstAvatar(const QVariant& avatar)
{
    if (avatar.metaType().id() == QMetaType::QVariantList || avatar.metaType().id() == QMetaType::QStringList) {
        // toList() also converts a QStringList, so one path serves both list types: {"a", "b"}
        // gives "a". Emptiness is checked first because first() needs an element.
        const QVariantList list = avatar.toList();
        return list.isEmpty() ? QString() : BaseModel::textValue(list.first());
    }
    return BaseModel::textValue(avatar);
}

// A contact of a source's answer as key/values, a record or a dictionary alike.
// The people of CRM contact records (contacts, directory colleagues); a
// missing record is a person of whom nothing is known.
MemberList contactMembers(const QList<RecordPtr>& records)
{
    MemberList members;
    members.reserve(records.size());
    for (const RecordPtr& record : records) {
        // A null record still yields a member, with blank fields, so the result has as many
        // entries as the input.
        const QVariantMap c = record ? ZQRecordMapper::keyValues(record) : QVariantMap();
        // Filled by position: id, name, picture, phone. phoneBookPreselection and callParties
        // build their members in the same order, so a change to it must be made in all three
        // places.
        members.append({BaseModel::textValue(c.value(QStringLiteral("ID"))),
                        BaseModel::textValue(c.value(QStringLiteral("Name"))),
                        BaseModel::textValue(c.value(QStringLiteral("Avatar"))),
                        BaseModel::textValue(c.value(QStringLiteral("Mobile")))});
    }
    return members;
}

// A source row: the icon, a hairline between icon and name, the name, and a
// hairline along the lower edge, both in the table's separator colour.
class SourceCell final : public UITableViewCell {
public:
    SourceCell(CellStyle style, const QString& identifier) : UITableViewCell(style, identifier)
    {
        divider_ = new UIView(QRectF(0, 0, 0.5, 38));
        // Starts with no width; layoutSubviews stretches it to the width that setLineColour
        // stored.
        bottom_ = new UIView(QRectF(0, 43, 0, 0.5));
        contentView()->addSubview(divider_);
        contentView()->addSubview(bottom_);
    }
    // Colours apply at once, but the width is only stored and takes effect at the next
    // layoutSubviews.
    void setLineColour(const QColor& colour, double width)
    {
        divider_->setBackgroundColor(colour);
        bottom_->setBackgroundColor(colour);
        width_ = width;
    }
    void layoutSubviews() override
    {
        // The base layout goes first because the divider is placed from the text label's x: a
        // label at 60 puts the divider at 54.
        UITableViewCell::layoutSubviews();
        // The divider keeps 6 pt before the name (it cannot sit inside the
        // label, which clips what lies outside it).
        divider_->setFrame(QRectF(textLabel()->frame().x() - 6, 2, 0.5, 38));
        bottom_->setFrame(QRectF(0, 43, width_, 0.5));
    }

private:
    UIView* divider_ = nullptr;
    UIView* bottom_ = nullptr;
    double width_ = 0;
};

// Leaves the ID unset. openDirectory adds it afterwards, while openContacts passes the contact on
// without one.
std::shared_ptr<ZQContactModel> contactModel(const QString& mobile, const QString& name, const QString& avatar)
{
    auto contact = std::make_shared<ZQContactModel>();
    contact->setMobile(mobile);
    contact->setName(name);
    contact->setAvatar(avatar);
    return contact;
}

} // namespace

UIAPPTootleChooseViewController::UIAPPTootleChooseViewController(QObject* parent) : ZQListViewController(parent) {}

UIAPPTootleChooseViewController::~UIAPPTootleChooseViewController() = default;

void UIAPPTootleChooseViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    // The messenger's bars are opaque, so the first row is not under the bar
    // (also in the running call's new container).
    if (UINavigationController* nav = navigationController())
        nav->navigationBar()->setTranslucent(false);
    UIBarButtonItem* more =
        UIBarButtonItemNav::initWithImageName(QStringLiteral("icon_more_48x48"), this, [this] { rightAction(); });
    more->setTintColor(Qt::black);
    navigationItem()->setRightBarButtonItem(more);
    // Has to be registered before the table asks for cells, since cellForRowAtIndexPath uses the
    // dequeued cell without a null check.
    tableView()->registerClass<SourceCell>(kCell);
    tableView()->setSeparatorStyle(UITableView::SeparatorStyle::None);
    auto rows = std::make_shared<QVariantList>();
    // "index" is the key didSelectRowAtIndexPath switches on, kept as text and converted there; a
    // new source needs a value here and a matching case.
    rows->append(QVariantMap{{"index", "1"}, {"name", "客户联系人"}, {"icon", "list_img_75"}});
    rows->append(QVariantMap{{"index", "2"}, {"name", "企业通讯录"}, {"icon", "list_img_76"}});
    rows->append(QVariantMap{{"index", "3"}, {"name", "手机通讯录"}, {"icon", "list_img_76_a"}});
    setDataArray(rows);
    // Decided once, while loading, so tootleVC must be set before the view loads for the cancel
    // button to appear.
    if (tootleVC)
        navigationItem()->setLeftBarButtonItem(
            UIBarButtonItemNav::initWithTitle(QStringLiteral("取消"), this, [this] { cancelChoose(); }));
    setTitle(QStringLiteral("发起会议"));
    tableView()->reloadData();
}

int UIAPPTootleChooseViewController::numberOfRowsInSection(UITableView*, int)
{
    return dataArray() ? static_cast<int>(dataArray()->size()) : 0;
}

UITableViewCell* UIAPPTootleChooseViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(kCell, indexPath);
    // The array is read without a null check: numberOfRowsInSection reports 0 rows when there is
    // none, so no cell should be requested then.
    const QVariantMap row = dataArray()->value(indexPath.row).toMap();
    cell->imageView()->setImage(UIImage::imageNamed(BaseModel::textValue(row.value(QStringLiteral("icon")))));
    cell->textLabel()->setText(BaseModel::textValue(row.value(QStringLiteral("name"))));
    // Set each time a cell is filled, so a reused cell takes the table's current colour and width.
    if (auto* source = dynamic_cast<SourceCell*>(cell))
        source->setLineColour(table->separatorColor(), table->frame().width());
    return cell;
}

void UIAPPTootleChooseViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    if (!dataArray() || dataArray()->isEmpty())
        return;
    // The choice follows the row's "index" value, not its position, so rows can be reordered
    // freely. Tapping the second row reads "2" and opens the directory; a missing or non-numeric
    // value converts to 0 and does nothing.
    switch (dataArray()->value(indexPath.row).toMap().value(QStringLiteral("index")).toString().toInt()) {
    case 1:
        openContacts();
        break;
    case 2:
        openDirectory();
        break;
    case 3:
        openPhoneBook();
        break;
    default:
        break;
    }
}

// Although const, it can change data outside this object: the TalkModel entries are shared with
// the call screen, so a default name set here shows up there too. Without a running call the list
// is empty.
QList<QVariantMap> UIAPPTootleChooseViewController::callPeople() const
{
    QList<QVariantMap> out;
    if (!tootleVC)
        return out;
    for (const std::shared_ptr<TalkModel>& m : tootleVC->linker()) {
        // Entries without a mobile are left out of the preselection but stay in the call's own
        // list.
        if (!m || BaseModel::textValue(m->mobile()).isEmpty())
            continue;
        if (BaseModel::textValue(m->uname()).isEmpty())
            m->setUname(QString::fromLatin1(kDefaultName));
        out.append({{"mobile", BaseModel::textValue(m->mobile())},
                    {"name", BaseModel::textValue(m->uname())},
                    {"avatar", firstAvatar(m->avatar())},
                    {"member_id", BaseModel::textValue(m->member_id())}});
    }
    return out;
}

void UIAPPTootleChooseViewController::openContacts()
{
    ContactRoutes::ContactChooser chooser;
    chooser.isIM = true;
    chooser.canNotSlideToPop = true;
    if (tootleVC) {
        chooser.isInCall = true;
        for (const QVariantMap& m : callPeople()) {
            const auto contact = contactModel(m.value("mobile").toString(), m.value("name").toString(),
                                              m.value("avatar").toString());
            // Only mobile, name and avatar go along; the member_id that callPeople delivers is
            // used by openDirectory alone.
            chooser.preselected.append(contact);
        }
    }
    QPointer<UIAPPTootleChooseViewController> self(this);
    // No value means no choice was made, and this chooser stays as it is. A list that is present
    // but empty still goes on to chooseMemberAction.
    UIViewController* picker = ContactRoutes::makeContactChooser(chooser, [self](const std::optional<RecordList>& users) {
        if (!self || !users)
            return;
        // In a running call the container closes once, when the call has
        // the people (chooseMemberAction), not a second time here.
        if (UINavigationController* nav = self->navigationController())
            nav->popToViewController(self, !self->tootleVC);
        self->chooseMemberAction(contactMembers(*users), kContactRecords);
    });
    if (!picker)
        return;
    // A picker that was not pushed has no other holder, so it is deleted here.
    if (UINavigationController* nav = navigationController())
        nav->pushViewController(picker, true);
    else
        delete picker;
}

void UIAPPTootleChooseViewController::openDirectory()
{
    QList<RecordPtr> fixed;
    QList<RecordPtr> chosen;
    if (tootleVC) {
        for (const QVariantMap& m : callPeople()) {
            auto contact = contactModel(m.value("mobile").toString(), m.value("name").toString(),
                                        m.value("avatar").toString());
            // A null id is replaced by an empty, non-null string; QString tells the two apart
            // through isNull().
            contact->setID(m.value("member_id").toString().isNull() ? QStringLiteral("")
                                                                   : m.value("member_id").toString());
            fixed.append(contact);
        }
    } else {
        // For a new call the user is the one fixed entry and is also ticked, so the same object
        // goes into both lists. In a running call the participants are fixed and nothing is passed
        // as chosen. Without a profile the entry is still added, with blank fields.
        const auto me = profile();
        auto user = contactModel(me ? BaseModel::textValue(me->mobile()) : QString(),
                                 me ? BaseModel::textValue(me->uname()) : QString(),
                                 me ? firstAvatar(me->avatar()) : QString());
        user->setID(me ? BaseModel::textValue(me->muid()) : QString());
        fixed.append(user);
        chosen.append(user);
    }
    gotoCompanyContactSingleSelect(false, fixed, chosen);
}

void UIAPPTootleChooseViewController::gotoCompanyContactSingleSelect(bool single,
                                                                     const QList<RecordPtr>& cannotReSelectUsers,
                                                                     const QList<RecordPtr>& selectedUsers)
{
    PickerRoutes::ColleagueOptions options;
    options.im = true;
    options.single = single;
    options.locked = cannotReSelectUsers;
    options.preselected = selectedUsers;
    options.limited = true;
    QPointer<UIAPPTootleChooseViewController> self(this);
    UIViewController* picker = PickerRoutes::makeColleaguePicker(options, [self](const QList<RecordPtr>& users) {
        if (!self)
            return;
        // The picker is not popped here as in openContacts. With a navigation controller,
        // chooseMemberAction takes it away, either by dismissing the running call's container or
        // by returning a new call's stack to its root.
        self->chooseMemberAction(contactMembers(users), kContactRecords);
    });
    if (UINavigationController* nav = navigationController())
        nav->pushViewController(picker, true);
    else
        delete picker;
}

MemberList UIAPPTootleChooseViewController::phoneBookPreselection() const
{
    MemberList preselection;
    for (const QVariantMap& m : callPeople()) {
        const QString name = m.value("name").toString();
        // The picture slot gets the first character of the name, not the avatar: "Anna" gives "A",
        // and an empty name gives an empty picture.
        preselection.append({QString(), name, name.left(1), m.value("mobile").toString()});
    }
    // Tests the call's whole list, not the filtered one. A call whose people all lack a mobile
    // therefore gives an empty preselection, and the user's own entry appears only when there is
    // no call or its list is empty.
    if (!tootleVC || tootleVC->linker().isEmpty()) {
        const auto me = profile();
        const QString name = me ? BaseModel::textValue(me->uname()) : QString();
        preselection = {{QString(), name, name.left(1), me ? BaseModel::textValue(me->mobile()) : QString()}};
    }
    return preselection;
}

void UIAPPTootleChooseViewController::openPhoneBook()
{
    // Checked before the book is created, so leaving early has nothing to clean up.
    UINavigationController* nav = navigationController();
    if (!nav)
        return;
    QPointer<UIAPPTootleChooseViewController> self(this);
    UIViewController* book = ChooserRoutes::makePhoneBookChooser(
        ChooserRoutes::PhoneBookUse::CallParties, phoneBookPreselection(), [self](UIViewController* chooser, const MemberList& members) {
            if (!self)
                return;
            // Runs after the dismissal, so it keeps its own copy of the members and tests the
            // QPointer again: the chooser may have been destroyed in the meantime.
            const auto handOver = [self, members] {
                // A running call's container closes once, in chooseMemberAction.
                if (self)
                    self->chooseMemberAction(members, kPhoneBookEntries);
            };
            // The book sits in a navigation controller of its own, created where it is presented
            // below. That one is dismissed first and the members are handed over on completion, so
            // a new call is not presented while the book is still up. Without such a container the
            // handover happens at once.
            UIViewController* shown = chooser ? chooser->navigationController() : nullptr;
            if (shown)
                shown->dismissViewController(true, handOver);
            else
                handOver();
        });
    nav->presentViewController(new UINavigationController(book), true);
}

void UIAPPTootleChooseViewController::cancelChoose()
{
    // Dismisses through the navigation controller so the whole container closes, not just this
    // screen.
    if (UINavigationController* nav = navigationController())
        nav->dismissViewController(true);
    else
        dismissViewController(true);
}

void UIAPPTootleChooseViewController::rightAction()
{
    if (UINavigationController* nav = navigationController())
        nav->pushViewController(new UIAppProTootleInfoViewController, true);
}

QString UIAPPTootleChooseViewController::proccessPhone(const QString& text)
{
    return Utils::proccessPhone(text);
}

QList<CallRoutes::CallParty> UIAPPTootleChooseViewController::callParties(const MemberList& members,
                                                                          MemberChoice choice)
{
    const auto me = profile();
    // The user always comes first, even without a profile, when the caller's details are blank.
    // Two phone-book members thus give three parties: Caller, PhoneBook, PhoneBook.
    QList<CallRoutes::CallParty> parties{
        me ? ContactCallText::callerParty(*me)
           : CallRoutes::CallParty{CallRoutes::CallPartyKind::Caller, {}}};
    for (const MemberRef& member : members) {
        // Phone-book members lose their id and have their number passed through proccessPhone,
        // while contact records go in unchanged. Any other choice adds nobody and leaves the
        // caller alone.
        if (choice == kPhoneBookEntries)
            // The phone book's numbers are called on their digits.
            parties.append({CallRoutes::CallPartyKind::PhoneBook,
                            {QString(), member.name, member.picture, proccessPhone(member.phone)}});
        else if (choice == kContactRecords)
            parties.append({CallRoutes::CallPartyKind::Colleague, member});
    }
    return parties;
}

void UIAPPTootleChooseViewController::chooseMemberAction(const MemberList& members, MemberChoice choice)
{
    // The running call gets the members as they came, without the user added or numbers processed
    // by callParties, and gets them before the container closes.
    if (tootleVC) {
        tootleVC->chooseMemberAction(members, choice);
        if (UINavigationController* nav = navigationController())
            nav->dismissViewController(true);
        return;
    }
    const QList<CallRoutes::CallParty> parties = callParties(members, choice);
    // Presented from the navigation controller, which outlives this chooser
    // once the stack returns to the message centre underneath the call.
    if (UINavigationController* nav = navigationController()) {
        CallRoutes::presentNewCall(nav, parties);
        // Popping to the root can take this chooser off the stack, so it is the last step and the
        // code after it touches no members. The parties are a local list, built before anything is
        // presented.
        nav->popToRootViewController(true);
    } else {
        CallRoutes::presentNewCall(this, parties);
    }
}
