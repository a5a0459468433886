/*
 * Loads the members of one discussion group and turns each dictionary of the reply into a contact
 * record for the colleague rows of the base. The opener must set the title and the discussion id
 * before the view loads, because viewDidLoad reads the title and sends the request at once.
 */
#include "pickers/ZQDiscussionUserListController.h"

#include "im/client/AImService.h"
#include "records/ZQCustomerModel.h"
#include "toolkit/data/NSDictionaryGetValue.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"

ZQDiscussionUserListController::ZQDiscussionUserListController(QObject* parent) : ZQDiscussionPickerBase(parent) {}

ZQDiscussionUserListController::~ZQDiscussionUserListController() = default;

void ZQDiscussionUserListController::viewDidLoad()
{
    ZQDiscussionPickerBase::viewDidLoad();
    setUpBackItem();
    navigationItem()->setTitle(title());
    requestCompanyContact();
}

RecordPtr ZQDiscussionUserListController::memberFromDictionary(const QVariantMap& member)
{
    const auto text = [&member](const char* key) {
        return NSDictionaryGetValue::stringValueDefault(member, QString(), QString::fromLatin1(key));
    };
    auto person = std::make_shared<ZQContactModel>();
    person->setID(text("member_id"));
    person->setMobile(text("mobile"));
    person->setName(text("name"));
    // No avatar gives no address, so the placeholder shows.
    const QString avatar = text("avatar");
    // The suffix is added to the whole address and does not replace its extension: "a.png" becomes
    // "a.png.thumb.jpg".
    person->setAvatar(avatar.isEmpty() ? QString() : avatar + QStringLiteral(".thumb.jpg"));
    person->setDept(text("Dept"));
    return person;
}

void ZQDiscussionUserListController::requestCompanyContact()
{
    QPointer<ZQDiscussionUserListController> self(this);
    AImService::getDiscussionGroupMember(
        NSDictionaryGetValue::leadingInteger(discussionId_),
        [self](const QVariant& value) {
            if (!self)
                return;
            QVariantList members;
            for (const QVariant& entry : value.toList()) {
                const RecordPtr member = memberFromDictionary(entry.toMap());
                // Runs for each member before the list goes to the table.
                self->setSelectedUser(member, true);
                members.append(recordVariant(member));
            }
            *self->dataArray() = members;
            self->setTableViewWithResultArray(members);
        },
        [self](const std::shared_ptr<ErrorModel>&) {
            // On failure the members already listed stay, and just the refresh is ended.
            if (self)
                self->endRefresh();
        });
}

// Passing true runs the block while this screen is still on the stack, and the pop follows.
void ZQDiscussionUserListController::submitChoose(UIControl*) { submitToAddressBook(true); }
