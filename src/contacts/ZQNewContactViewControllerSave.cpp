// The contact form's "确定": the switch to editing, and the save with its
// checks in order, its two questions, the request and the screens it leaves for.
#include "contacts/ZQNewContactViewController.h"
#include "routes/Events.h"

#include "foundation/DebugLog.h"
#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "kits/addressbook/ZQAdressBook.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "kits/objectforms/ObjectActions.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "routes/DetailRoutes.h"
#include "server/TarnUserManager.h"
#include "server/ZQLetChaNumUntil.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIAlertView.h"
#include "ui/UIImage.h"
#include "ui/UINavigationController.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarController.h"
#include "ui/UITableView.h"

#include <QCoreApplication>

namespace {

// The pause between the success toast and the notice with its change of screen.
constexpr int kFollowUpDelayMs = 200;
// The limit counts phone and mobile pieces together: two phones and three mobiles pass, two and
// four are refused.
constexpr int kMostNumbers = 5;

// Empty pieces are dropped, so "a;;b;" gives two numbers and an empty field gives none. A blank
// phone or mobile therefore adds nothing to the limit and isn't checked as a number.
QStringList piecesOf(const QString& numbers) { return numbers.split(QLatin1Char(';'), Qt::SkipEmptyParts); }

// Compares the exact class name through the meta-object, so the class's header isn't needed here.
// A subclass with its own meta-object doesn't match, and a null screen gives false.
bool isOfClass(const UIViewController* screen, const char* name)
{
    return screen && qstrcmp(screen->metaObject()->className(), name) == 0;
}

} // namespace

// Copies the form's record into a fresh request, so the request keeps these values whatever
// happens to the form while a question is open. `paramer` must be set; send() checks it before
// calling.
std::shared_ptr<ZQPostCotaceParmamer> ZQNewContactViewController::postedContact() const
{
    const auto& c = paramer;
    auto data = std::make_shared<ZQNewContactSaveResult>();
    // The ID, the customer and the owner are set only when the form has them; otherwise the new
    // record keeps its defaults.
    if (!c->ID().isEmpty())
        data->setID(c->ID());
    data->setName(c->Name());
    if (const auto customer = c->AccountID())
        data->setAccountID(customer->ID());
    data->setTitle(c->Title());
    data->setDept(c->Dept());
    data->setGender(c->Gender());
    data->setBirthDate(c->BirthDate());
    data->setInterest(c->Interest());
    if (const auto owner = c->OwnerID())
        data->setOwnerID(owner->ID());
    // Participants are sent as a list of IDs. An element that isn't a person is skipped, and with
    // no participants the list is empty rather than null.
    ListPtr ids = ZQRecord::newList();
    if (const ListPtr people = c->RelUsers())
        for (const QVariant& element : *people)
            if (const auto person = recordCast<ZQPersonModel>(element))
                ids->append(person->ID());
    data->setRelUsers(ids);
    data->setRole(c->Role());
    data->setRelation(c->Relation());
    data->setPhone(c->Phone());
    data->setMobile(c->Mobile());
    data->setEmail(c->Email());
    data->setWechat(c->Wechat());
    data->setQQ(c->QQ());
    data->setAddress(c->Address());
    data->setDescription(c->Description());

    auto request = std::make_shared<ZQPostCotaceParmamer>();
    if (iCreatType == 3)
        request->setID(ID);
    request->setData(data);
    // The request takes a list of files while the form holds a single one, so the list has one
    // entry or none.
    ListPtr files = ZQRecord::newList();
    if (!c->file().isEmpty())
        files->append(c->file());
    request->setFile(files);
    return request;
}

// One button serves two states: while `isEditor` is set, a press only switches the form to
// editing, and the next one saves. Each failed check returns at once, so the user sees one message
// at a time and nothing is sent.
void ZQNewContactViewController::send()
{
    if (isEditor) {
        // Only a granted entry lets the user edit; a missing list refuses.
        if (!canEditContacts()) {
            HudToast::showError(QStringLiteral("您没有修改权限"));
            return;
        }
        isEditor = false;
        buildRightbtn();
        return;
    }
    // The field being typed into writes its value first.
    view()->endEditing(true);
    if (!paramer)
        return;
    const QStringList phones = piecesOf(paramer->Phone());
    const QStringList mobiles = piecesOf(paramer->Mobile());
    // One bad piece refuses the whole save. This runs before the name check, so a form with both
    // faults reports the number first.
    for (const QString& mobile : mobiles)
        if (!ZQAdressBook::isMobile(mobile)) {
            HudToast::showError(QStringLiteral("请输入正确的手机号"));
            return;
        }
    if (paramer->Name().isEmpty()) {
        HudToast::showError(QStringLiteral("姓名不能为空哦。"));
        return;
    }
    if (ZQLetChaNumUntil::stringContainsEmoji(paramer->Name())) {
        HudToast::showError(QStringLiteral("姓名不能含有特殊字符"));
        return;
    }
    // A customer without an ID counts as missing, since the ID is all that the request carries of
    // it.
    if (!paramer->AccountID() || paramer->AccountID()->ID().isEmpty()) {
        HudToast::showError(QStringLiteral("所属客户不能为空哦。"));
        return;
    }
    if (phones.size() + mobiles.size() > kMostNumbers) {
        UIAlertView::showWithTitle(QString(), QStringLiteral("目前电话和手机记录数量过多，最多可以使用5个"), QString(),
                                   {QStringLiteral("知道了")}, [](int) {});
        return;
    }
    // Built only after the checks have passed; both questions below hand on this same request.
    const auto request = postedContact();
    const bool isContact = iCreatType == 3;
    QStringList members;
    if (const ListPtr ids = request->data()->RelUsers())
        for (const QVariant& id : *ids)
            members.append(id.toString());
    // The owner joins the participants for the test below only; the request's own list is
    // unchanged.
    members.append(request->data()->OwnerID());
    const auto user = TarnUserManager::shareUserManager().getLoginUser();
    // A user who is owner or participant goes on without a warning. With no logged-in user the
    // warning is shown as well.
    if (user && members.contains(user->ID())) {
        isBookcreateContact(false, request, isContact);
        return;
    }
    // The alert's answer can come after the form is gone, so the callback holds a weak pointer and
    // tests it.
    QPointer<ZQNewContactViewController> self(this);
    UIAlertView::showWithTitle(QString(), QStringLiteral("您并不是本次创建的负责人或参与人，创建后您可能无法查看相关信息"),
                               QStringLiteral("取消"), {QStringLiteral("确定")},
                               [self, request, isContact](int index) {
                                   // Only index 1 goes on, with `hidden` true because the user may
                                   // not be able to see the new contact. Any other answer drops
                                   // the request and leaves the form as it is.
                                   if (self && index == 1)
                                       self->isBookcreateContact(true, request, isContact);
                               });
}

// Settles whether the contact also goes into the phone's address book, then passes `hidden`, the
// request and `isContact` on unchanged.
void ZQNewContactViewController::isBookcreateContact(bool hidden, const std::shared_ptr<ZQPostCotaceParmamer>& model,
                                                     bool isContact)
{
    // These two cases skip the question and save straight away.
    if (iCreatType == 1 || isAddressBook) {
        createContact(hidden, model, isContact);
        return;
    }
    QPointer<ZQNewContactViewController> self(this);
    UIAlertView::showWithTitle(QString(), QStringLiteral("需要将联系人同时保存到手机通讯录吗?"), QStringLiteral("仅创建"),
                               {QStringLiteral("需要")}, [self, hidden, model, isContact](int index) {
                                   if (!self)
                                       return;
                                   // The answer decides only about the address book; the save to
                                   // the server follows either way.
                                   if (index == 1)
                                       ZQAdressBook::setPerson(self->paramer);
                                   self->createContact(hidden, model, isContact);
                               });
}

// Sends the request and handles the reply in two stages: the toast at once, then the notice and
// the change of screen after the delay. `hidden` suppresses both the notice and the contact's
// detail page.
void ZQNewContactViewController::createContact(bool hidden, const std::shared_ptr<ZQPostCotaceParmamer>& model,
                                               bool isContact)
{
    HudToast::showMessage(QStringLiteral("保存ing"), view());
    QPointer<ZQNewContactViewController> self(this);
    // What the notice carries is fixed now: a save answered after the form
    // closed still tells the other screens.
    const quint64 type = iCreatType;
    const bool notJumpNext = isNotJumpNext;
    const bool customerContact = isCustomerContact;
    const bool editor = isEditor;
    // No context: the request outlives the form.
    ZQContactRequest::getContactSaveWithParam(
        model, isContact ? 1 : 0,
        [self, hidden, type, notJumpNext, customerContact, editor](const QVariant& result) {
            auto saved = recordCast<ZQNewContactGetResult>(result);
            // A reply that isn't the expected record becomes an empty one, so `saved` is never
            // null in the code below.
            if (!saved)
                saved = std::make_shared<ZQNewContactGetResult>();
            if (self) {
                HudToast::hideHUDForView(self->view());
                // Over the navigation, so the toast stays while the form leaves.
                UINavigationController* navigation = self->navigationController();
                HudToast::showSuccess(type == 1 ? QStringLiteral("编辑成功") : QStringLiteral("创建成功"),
                                      navigation ? navigation->view() : nullptr);
            }
            const Events::ContactSaved info{static_cast<ContactRoutes::ContactFormKind>(type), editor, notJumpNext,
                                            customerContact, saved};
            // With the form closed there is no screen to leave, so the notice goes out without the
            // delay, unless the save is hidden.
            if (!self) {
                if (!hidden)
                    Events::post(info);
                return;
            }
            UINavigationController* navigation = self->navigationController();
            // The application is the context, not the form, so the notice is still posted if the
            // form closes during the delay. The form and the navigation are weak pointers and are
            // tested again inside.
            Dispatch::after(kFollowUpDelayMs, QCoreApplication::instance(),
                            [self, navigation = QPointer<UINavigationController>(navigation), hidden, notJumpNext,
                             saved, info] {
                                if (hidden) {
                                    // A hidden save posts no notice and opens no detail, it just
                                    // leaves for the first tab.
                                    if (self && navigation)
                                        ObjectActions::leaveForFirstTab(self);
                                    return;
                                }
                                Events::post(info);
                                if (!navigation)
                                    return;
                                if (notJumpNext) {
                                    // Pops only while the form is still on top; otherwise the pop
                                    // would close whatever screen the user has opened since.
                                    if (self && navigation->topViewController() == self)
                                        navigation->popViewController(true);
                                    return;
                                }
                                // The detail is pushed before the stack is trimmed, so the list
                                // read below already holds it.
                                DetailRoutes::openContactDetail(navigation, saved->ID());
                                // Back from the detail skips the form and the contact chooser.
                                QList<UIViewController*> stack = navigation->viewControllers();
                                // Runs from the end so that a removal doesn't shift the entries
                                // still to be visited. With list, chooser, form, detail it removes
                                // index 2, then 1, and leaves list and detail.
                                for (int i = stack.size() - 1; i >= 0; --i)
                                    if (qobject_cast<ZQNewContactViewController*>(stack.at(i)) ||
                                        isOfClass(stack.at(i), "ZQAssociatContactViewController"))
                                        stack.removeAt(i);
                                navigation->setViewControllers(stack, false);
                            });
        },
        [self](const std::optional<Error>& error) {
            // A failure posts no notice and changes no screen, so the form keeps its values for
            // another try.
            if (error)
                ZQLog(QStringLiteral("联系人保存失败 %1").arg(error->code));
            if (self)
                HudToast::hideHUDForView(self->view());
        });
}
