#include "contacts/ZQAssociatContactViewController.h"

#include "foundation/NotificationCenter.h"
#include "im/store/IMAccountContext.h"
#include "im/store/ProfileModel.h"
#include "kits/addressbook/ContactCreationMenu.h"
#include "kits/addressbook/ContactSections.h"
#include "kits/cells/CRMUserCell.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "kits/objectforms/ObjectActions.h"
#include "kits/scopelist/CrmAnalysisLook.h"
#include "kits/scopelist/ZQScopeListViewController.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQFrontPageParamModel.h"
#include "records/ZQRecordMapper.h"
#include "routes/Events.h"
#include "server/RefreshFlagTool.h"
#include "shell/ZQNothingView.h"
#include "shell/ZQTitleButton.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/ScreenHelpers.h"
#include "toolkit/base/Utils.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ProgressHUD.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIImageViewWebCache.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UIScrollView.h"
#include "ui/UITableView.h"
#include "ui/UITapGestureRecognizer.h"

#include <QTimer>
#include <QUrl>

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQAssociatContactViewController::kResourceName),
    []() -> UIViewController* { return new ZQAssociatContactViewController; });

constexpr int kTickTag = 1140;
constexpr int kAvatarTag = 1141;
constexpr int kNameTag = 1142;
constexpr int kDetailTag = 1143;
const QString kDepartmentRow = QStringLiteral("按部门查看");

QString idOf(const QVariant& row)
{
    const auto person = recordCast<ZQPersonModel>(row);
    return person ? person->ID() : QString();
}

// The user's own entry of a call's chosen list.
QVariant userEntry(bool avatarField)
{
    IMAccountContext* delegate = IMAccountContext::current();
    const auto profile = delegate ? delegate->profileModel() : nullptr;
    auto me = std::make_shared<ZQContactModel>();
    if (profile) {
        me->setName(BaseModel::textValue(profile->uname()));
        me->setMobile(BaseModel::textValue(profile->mobile()));
        me->setID(BaseModel::textValue(profile->muid()));
        const QStringList avatars = BaseModel::addressList(profile->avatar());
        if (!avatars.isEmpty()) {
            if (avatarField)
                me->setAvatar(avatars.first());
            else
                me->setImgPath(avatars.first());
        }
    }
    return recordVariant(me);
}

QStringList numbersOf(const QString& mobile) { return mobile.split(QLatin1Char(';'), Qt::SkipEmptyParts); }

} // namespace

ZQAssociatContactViewController::ZQAssociatContactViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQAssociatContactViewController::~ZQAssociatContactViewController()
{
    // A load still under way leaves no wait message behind.
    hideWait();
    NotificationCenter::defaultCenter().removeObserver(this);
    if (iTableView_) {
        iTableView_->setDelegate(nullptr);
        iTableView_->setDataSource(nullptr);
    }
}

UITableView* ZQAssociatContactViewController::iTableView() const { return iTableView_.data(); }
UIView* ZQAssociatContactViewController::iTableFooterView() const { return iTableFooterView_.data(); }
UIScrollView* ZQAssociatContactViewController::iScrollView() const { return iScrollView_.data(); }
ZQTitleButton* ZQAssociatContactViewController::titleButton() const { return titleButton_.data(); }
ContactCreationMenu* ZQAssociatContactViewController::creationMenu() const { return creationMenu_.data(); }

void ZQAssociatContactViewController::setIsSingleSeleted(bool, const QVariantList& seletedUsers, SeleteUsersBlock block)
{
    seleteUsersBlock_ = std::move(block);
    if (isAddToCall())
        seletedUsers_ = seletedUsers;
    else if (isIM)
        seletedUsers_ = {userEntry(isMetingCall)};
    comSeletedUsers_ = seletedUsers;
}

int ZQAssociatContactViewController::chooseLimit() const
{
    if (isAddToCall())
        return std::max(0, kLimit - int(comSeletedUsers_.size()));
    return kLimit;
}

QString ZQAssociatContactViewController::counterText() const
{
    if (isAddToCall())
        return QStringLiteral("%1/%2").arg(seletedUsers_.size()).arg(chooseLimit());
    return QStringLiteral("%1/%2").arg(seletedUsers_.size()).arg(kLimit);
}

void ZQAssociatContactViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    isShow_ = true;
    const QSizeF size = visibleSize();
    if (isMetingCall) {
        setTitle(QStringLiteral("电话会议"));
    } else if (isIM) {
        auto* button = new ZQTitleButton;
        button->setTitle(QStringLiteral("全部联系人"));
        button->setDropDownArrows();
        QPointer<ZQAssociatContactViewController> self(this);
        button->addTarget(
            this,
            [self] {
                if (self)
                    self->popTypeView();
            },
            UIControl::TouchUpInside);
        titleButton_ = button;
        setTitleViewWithButton(button);
        scope = QStringLiteral("7");
        setleftBarItemWithTitle(QStringLiteral("取消"), [self] {
            if (self)
                self->popViewControllerAnimated(true);
        });
    } else {
        setTitle(QStringLiteral("关联联系人"));
    }
    auto* table = new UITableView(QRectF(QPointF(), size));
    table->setDataSource(this);
    table->setDelegate(this);
    table->setSeparatorInset(QMarginsF());
    table->setSectionIndexColor(Style::themeColor());
    table->setSectionIndexBackgroundColor(Style::clearColor());
    view()->addSubview(table);
    iTableView_ = table;
    if (isAttachMode())
        buildHeader();
    buildStrip();
    hideExtraCellLineForTableView(table);
    if (ZQNothingView* nothing = iNothingView())
        nothing->setKeptByOwner(true);
    QPointer<ZQAssociatContactViewController> self(this);
    creationMenu_ = new ContactCreationMenu(this, [self](const std::shared_ptr<ZQNewContactGetResult>& record,
                                                         bool isAddressBook) {
        if (self)
            self->pushNewContact(record, isAddressBook);
    });
    requestCompanyContact();
    Events::observe<Events::ContactSaved>(this, [this](const Events::ContactSaved&) { refreshData({}); });
}

void ZQAssociatContactViewController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    isShow_ = true;
}

void ZQAssociatContactViewController::viewWillDisappear(bool animated)
{
    ZQBaseViewController::viewWillDisappear(animated);
    isShow_ = false;
}

void ZQAssociatContactViewController::buildHeader()
{
    const double width = view()->bounds().width();
    auto* header = new UIView(QRectF(0, 0, width, 60));
    header->setBackgroundColor(Style::whiteColor());
    auto* prompt = new UILabel;
    prompt->setFrame(QRectF(10, 10, width - 20, 20));
    prompt->setFont(Style::systemFont(12));
    prompt->setTextColor(Style::colorFromHex(QStringLiteral("#231815")));
    prompt->setTag(kPromptTag);
    prompt->setText(QStringLiteral("还没有我需要的联系人"));
    header->addSubview(prompt);
    auto* create = new UILabel;
    create->setFrame(QRectF(10, 30, width - 20, 20));
    create->setFont(Style::systemFont(12));
    create->setTextColor(Style::themeColor());
    create->setTag(kCreateTag);
    create->setText(QStringLiteral("马上创建联系人>>"));
    header->addSubview(create);
    auto* line = new UIView(QRectF(0, 59, width, 1));
    line->setBackgroundColor(Style::groupTableViewBackgroundColor());
    header->addSubview(line);
    QPointer<ZQAssociatContactViewController> self(this);
    header->addGestureRecognizer(new UITapGestureRecognizer(header, [self](UIGestureRecognizer*) {
        if (self)
            self->createContact();
    }));
    header_ = header;
    iTableView_->setTableHeaderView(header);
}

void ZQAssociatContactViewController::buildStrip()
{
    const QSizeF size = visibleSize();
    auto* strip = new UIView(QRectF(0, size.height(), size.width(), kStripHeight));
    strip->setBackgroundColor(Style::whiteColor());
    auto* line = new UIView(QRectF(0, 0, size.width(), 1));
    line->setBackgroundColor(Style::groupTableViewBackgroundColor());
    strip->addSubview(line);
    auto* confirm = new UIButton(UIButton::ButtonType::Custom);
    confirm->setFrame(QRectF(size.width() - 40, 1, 40, 39));
    confirm->setTag(kConfirmTag);
    confirm->setImage(UIImage::imageNamed(QStringLiteral("btn_img_4_n")), UIControl::StateNormal);
    confirm->setImage(UIImage::imageNamed(QStringLiteral("btn_img_5_s")), UIControl::StateHighlighted);
    confirm->setImageEdgeInsets(QMarginsF(7, 8, 10, 8));
    QPointer<ZQAssociatContactViewController> self(this);
    confirm->addTarget(
        this,
        [self] {
            if (self)
                self->determineBtn();
        },
        UIControl::TouchUpInside);
    strip->addSubview(confirm);
    auto* counter = new UILabel;
    counter->setTag(kCounterTag);
    const double x = confirm->frame().x();
    if (isAttachMode())
        counter->setFrame(QRectF(x, 0, 0, 0));
    else
        counter->setFrame(QRectF(x - 30, (kStripHeight - 20) / 2, 39, 20));
    counter->setTextAlignment(NSTextAlignment::Center);
    counter->setBackgroundColor(Style::clearColor());
    counter->setText(counterText());
    strip->addSubview(counter);
    auto* row = new UIScrollView(QRectF(5, 5, std::max(0.0, counter->frame().x() - 5), 30));
    row->setPagingEnabled(true);
    strip->addSubview(row);
    iScrollView_ = row;
    iTableFooterView_ = strip;
    view()->addSubview(strip);
}

void ZQAssociatContactViewController::showWait(const QString& text)
{
    if (!isShow_)
        return;
    hideWait();
    wait_ = HudToast::showMessage(text);
}

void ZQAssociatContactViewController::hideWait()
{
    if (wait_)
        wait_->hide(true);
    wait_ = nullptr;
}

// --- Loading -----------------------------------------------------------------------

void ZQAssociatContactViewController::requestCompanyContact()
{
    const quint64 generation = ++loadGeneration_;
    QPointer<ZQAssociatContactViewController> self(this);
    const auto failed = [self](const std::optional<Error>&) {
        if (self)
            self->hideWait();
    };
    const auto listOf = [](const QVariant& result) {
        if (const auto reply = recordCast<ZQNewContactResult>(result))
            return reply->list() ? *reply->list() : QVariantList();
        const auto list = recordCast<ZQContactListResult>(result);
        return list && list->list() ? *list->list() : QVariantList();
    };
    if (isMetingCall) {
        applyAnswer(comSeletedUsers_);
        return;
    }
    if (isAttachMode()) {
        showWait(QStringLiteral("加载数据..."));
        auto param = std::make_shared<ZQContactGetParamer>();
        param->setID(iIdNameDic.value(QStringLiteral("ID")).toString());
        ZQContactRequest::getTarnAccountGetContactsRelUserWithParam(
            param, 0,
            [self, generation, listOf](const QVariant& result) {
                if (!self || generation != self->loadGeneration_)
                    return;
                self->applyAnswer(listOf(result));
                self->hideWait();
            },
            failed, this);
        return;
    }
    showWait(QStringLiteral("加载数据"));
    auto param = std::make_shared<ZQContactListParamer>();
    if (!scope.isEmpty())
        param->setScope(scope);
    if (selectSub_)
        param->setSub(selectSub_);
    ZQContactRequest::getContactListWithParam(
        param,
        [self, generation, listOf](const QVariant& result) {
            if (!self || generation != self->loadGeneration_)
                return;
            const QVariantList list = listOf(result);
            self->applyAnswer(list);
            if (list.isEmpty())
                self->hideWait();
            else
                QTimer::singleShot(kDelayMs, self.data(), [self] {
                    if (self)
                        self->hideWait();
                });
        },
        failed, this);
}

void ZQAssociatContactViewController::refreshData(const Notification&) { requestCompanyContact(); }

QSizeF ZQAssociatContactViewController::visibleSize()
{
    // The view reaches under the bars; the list and the strip stay in sight.
    return QSizeF(UIScreen::mainScreen().bounds().width(), heightBelowTopBars());
}

bool ZQAssociatContactViewController::isChosen(const QString& id) const
{
    if (id.isEmpty())
        return false;
    for (const QVariant& row : seletedUsers_)
        if (idOf(row) == id)
            return true;
    return false;
}

void ZQAssociatContactViewController::applyAnswer(const QVariantList& list)
{
    // The call's participants are not picks: out of the chosen list once.
    if (isAddToCall() && !firstLoadDone_)
        seletedUsers_.clear();
    firstLoadDone_ = true;
    QVariantList shown;
    for (const QVariant& row : list) {
        const auto contact = recordCast<ZQContactModel>(row);
        if (!contact)
            continue;
        if (isAttachMode()) {
            bool attached = false;
            for (const QVariant& old : comSeletedUsers_)
                attached = attached || (!contact->ID().isEmpty() && idOf(old) == contact->ID());
            if (attached)
                continue;
        }
        contact->setIsSelected(isChosen(contact->ID()));
        shown.append(row);
    }
    // Picks no longer in the list keep their place in the chosen list.
    setDataArray(std::make_shared<QVariantList>(shown));
    sortDataArray(shown);
    QPointer<ZQAssociatContactViewController> self(this);
    QTimer::singleShot(kDelayMs, this, [self] {
        if (self)
            self->buildScrollViewSubView();
    });
    buildScrollViewSubView();
}

void ZQAssociatContactViewController::sortDataArray(const QVariantList& contacts)
{
    const ContactSections::Grouped grouped = ContactSections::group(contacts);
    dataSource_ = grouped.dataSource;
    sectionTitles_ = grouped.sectionTitles;
    const bool empty = contacts.isEmpty();
    if (empty) {
        ZQNothingView* nothing = iNothingView();
        iTableView_->setBackgroundView(nothing);
    } else {
        iTableView_->setBackgroundView(nullptr);
    }
    if (header_)
        if (auto* prompt = qobject_cast<UILabel*>(header_->viewWithTag(kPromptTag)))
            prompt->setText(empty ? QStringLiteral("该客户还没有联系人") : QStringLiteral("还没有我需要的联系人"));
    iTableView_->reloadData();
}

// --- The chosen strip ----------------------------------------------------------------

void ZQAssociatContactViewController::buildScrollViewSubView()
{
    if (!iScrollView_ || !iTableFooterView_ || !iTableView_)
        return;
    for (UIView* old : iScrollView_->subviews())
        if (qobject_cast<UIImageView*>(old))
            old->removeFromSuperview();
    double right = 0;
    for (int i = 0; i < seletedUsers_.size(); ++i) {
        const auto person = recordCast<ZQContactModel>(seletedUsers_.at(i));
        auto* picture = new UIImageView(QRectF(40 * i, 0, 30, 30));
        picture->setBackgroundColor(Style::clearColor());
        picture->setCornerRadius(15);
        const QString url = person ? (isMetingCall ? person->Avatar() : person->ImgPath()) : QString();
        UIImageViewWebCache::setImageWithURL(picture, QUrl(url), UIImage::imageNamed(QStringLiteral("bg_img_43")));
        iScrollView_->addSubview(picture);
        right = picture->frame().right();
    }
    iScrollView_->setContentSize(QSizeF(right, iScrollView_->frame().height()));
    if (auto* counter = qobject_cast<UILabel*>(iTableFooterView_->viewWithTag(kCounterTag)))
        counter->setText(counterText());
    placeStrip();
}

void ZQAssociatContactViewController::placeStrip()
{
    const QSizeF size = visibleSize();
    const double height = seletedUsers_.isEmpty() ? size.height() : size.height() - kStripHeight;
    QRectF frame = iTableView_->frame();
    frame.setHeight(height);
    iTableView_->setFrame(frame);
    QRectF strip = iTableFooterView_->frame();
    strip.moveTop(frame.bottom());
    iTableFooterView_->setFrame(strip);
}

QVariantList ZQAssociatContactViewController::changMobile(const QVariantList& users)
{
    QVariantList out;
    for (const QVariant& row : users) {
        if (const auto person = recordCast<ZQPersonModel>(row); person && !person->Mobile().isEmpty())
            person->setMobile(person->Mobile().section(QLatin1Char(';'), 0, 0));
        out.append(row);
    }
    return out;
}

void ZQAssociatContactViewController::determineBtn()
{
    if (isIM) {
        if (seleteUsersBlock_)
            seleteUsersBlock_(changMobile(seletedUsers_));
        return;
    }
    auto ids = ZQRecord::newList();
    for (const QVariant& row : seletedUsers_)
        ids->append(idOf(row));
    auto param = std::make_shared<ZQAssociatContactParamer>();
    param->setID(iObjId);
    param->setContactIDs(ids);
    showWait(QStringLiteral("正在关联..."));
    if (!wait_)
        wait_ = HudToast::showMessage(QStringLiteral("正在关联..."));
    QPointer<ZQAssociatContactViewController> self(this);
    // No context: an attachment answered after the chooser closed still
    // tells the deal's screens.
    ZQContactRequest::getTarnOpportunityAttachContactWithParam(
        param,
        [self](const QVariant&) {
            RefreshFlagTool::instance().setReloadBusinessRecordData(true);
            if (!self)
                return;
            self->hideWait();
            if (self->seleteUsersBlock_)
                self->seleteUsersBlock_(std::nullopt);
            if (self)
                self->popViewControllerAnimated(true);
        },
        [self](const std::optional<Error>&) {
            if (self)
                self->hideWait();
        });
}

// --- Scope menu --------------------------------------------------------------------

void ZQAssociatContactViewController::closeTypeChoose()
{
    if (typeChooseController_) {
        if (UIView* menuView = typeChooseController_->viewIfLoaded())
            menuView->removeFromSuperview();
        typeChooseController_->removeFromParentViewController();
        typeChooseController_->deleteLater();
    }
    typeChooseController_ = nullptr;
    if (titleButton_)
        titleButton_->setSelected(false);
}

void ZQAssociatContactViewController::popTypeView()
{
    if (!titleButton_)
        return;
    if (typeChooseController_) {
        closeTypeChoose();
        return;
    }
    const QPointer<ZQAssociatContactViewController> self(this);
    typeChooseController_ = CrmRoutes::showTypeChooser(this, ScopeMenuKind::Contacts, titleButton_->currentTitle(),
                                                       [self](qint64 row, const QString& title) {
                                                           if (self)
                                                               self->menu(row, title);
                                                       });
    titleButton_->setSelected(true);
}

void ZQAssociatContactViewController::menu(qint64 didSelectedRowAtIndex, const QString& title)
{
    const QString text = ScopeMenu::scopeOfRowText(title);
    const QString shown = titleButton_ ? titleButton_->currentTitle() : QString();
    closeTypeChoose();
    if (text == shown && text != kDepartmentRow)
        return;
    if (text != kDepartmentRow && titleButton_)
        titleButton_->setTitle(text);
    if (didSelectedRowAtIndex == 4) {
        chooseDepartment();
        return;
    }
    const QString code = ZQScopeListViewController::scopeCodeOfRow(didSelectedRowAtIndex);
    if (!code.isEmpty())
        scope = code;
    selectSub_.reset();
    requestCompanyContact();
}

void ZQAssociatContactViewController::chooseDepartment()
{
    QPointer<ZQAssociatContactViewController> self(this);
    CrmAnalysisLook::pushScopePicker(this, false, [self](const std::shared_ptr<ZQFrontPageParamSubModel>& choice) {
        if (!self || !choice)
            return;
        self->selectSub_ = choice;
        if (self->titleButton_)
            self->titleButton_->setTitle(choice->name());
        self->scope.clear();
        self->requestCompanyContact();
    });
}

// --- Creating a contact -----------------------------------------------------------

void ZQAssociatContactViewController::createContact()
{
    const auto privileges = ObjectActions::storedPrivileges(QStringLiteral("businessPrivileges"));
    if (!privileges || privileges->size() <= 9 || !ObjectActions::granted(privileges, 8)) {
        HudToast::showError(QStringLiteral("您没有创建联系人权限"));
        return;
    }
    if (creationMenu_)
        creationMenu_->show();
}

void ZQAssociatContactViewController::pushNewContact(const std::shared_ptr<ZQNewContactGetResult>& record,
                                                     bool isAddressBook)
{
    ContactCreationMenu::FormSettings settings;
    settings.creatType = ContactRoutes::ContactFormKind::NewOfDeal;
    settings.ID = iObjId;
    settings.isCustomerContact = false;
    settings.customer = CustomerRef::fromIdName(iIdNameDic);
    ContactCreationMenu::pushNewContact(this, record, isAddressBook, settings);
}

// --- Table -----------------------------------------------------------------------

int ZQAssociatContactViewController::numberOfSectionsInTableView(UITableView*) { return int(sectionTitles_.size()); }

int ZQAssociatContactViewController::numberOfRowsInSection(UITableView*, int section)
{
    return section >= 0 && section < sectionTitles_.size() ? int(dataSource_.value(sectionTitles_.at(section)).size())
                                                           : 0;
}

QStringList ZQAssociatContactViewController::sectionIndexTitlesForTableView(UITableView*) { return sectionTitles_; }

double ZQAssociatContactViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return 60; }

double ZQAssociatContactViewController::heightForHeaderInSection(UITableView*, int) { return 22; }

UIView* ZQAssociatContactViewController::viewForHeaderInSection(UITableView*, int section)
{
    auto* header = new UIView(QRectF(0, 0, view()->bounds().width(), 22));
    header->setBackgroundColor(Style::colorFromHex(QStringLiteral("#f2f2f2")));
    auto* label = new UILabel;
    label->setFrame(QRectF(10, 0, 100, 22));
    label->setFont(Style::systemFont(12));
    label->setBackgroundColor(Style::clearColor());
    label->setText(sectionTitles_.value(section));
    header->addSubview(label);
    return header;
}

QVariant ZQAssociatContactViewController::contactAt(const IndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= sectionTitles_.size())
        return QVariant();
    const QVariantList rows = dataSource_.value(sectionTitles_.at(indexPath.section));
    return indexPath.row >= 0 && indexPath.row < rows.size() ? rows.at(indexPath.row) : QVariant();
}

bool ZQAssociatContactViewController::canTick(const RecordPtr& record) const
{
    const auto contact = std::dynamic_pointer_cast<ZQPersonModel>(record);
    if (!contact)
        return false;
    if (!isIM)
        return true;
    if (isAddToCall())
        for (const QString& number : numbersOf(contact->Mobile()))
            for (const QVariant& participant : comSeletedUsers_)
                if (const auto p = recordCast<ZQPersonModel>(participant); p && p->Mobile() == number)
                    return false;
    return !contact->Mobile().isEmpty();
}

UITableViewCell* ZQAssociatContactViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    const QString identifier = QString::fromLatin1(CRMUserCell::kResourceName);
    auto* cell = qobject_cast<CRMUserCell*>(table->dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = new CRMUserCell(identifier);
    const auto contact = recordCast<ZQContactModel>(contactAt(indexPath));
    cell->signButton()->setTag(kTickTag);
    cell->avtarView()->setTag(kAvatarTag);
    cell->nameLabel()->setTag(kNameTag);
    cell->titleLabel()->setTag(kDetailTag);
    if (!contact)
        return cell;
    UIButton* tick = cell->signButton();
    tick->setSelected(contact->isSelected());
    bool tappable = true;
    if (!isIM) {
        tick->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_img_5_n")), UIControl::StateNormal);
        tick->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_img_5_h")), UIControl::StateSelected);
    } else {
        bool locked = false;
        if (isAddToCall())
            for (const QString& number : numbersOf(contact->Mobile()))
                for (const QVariant& participant : comSeletedUsers_)
                    if (const auto p = recordCast<ZQPersonModel>(participant); p && p->Mobile() == number)
                        locked = true;
        if (locked) {
            tick->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_img_5_d")), UIControl::StateNormal);
            tappable = false;
        } else if (contact->Mobile().isEmpty()) {
            tick->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_img_5_dd")), UIControl::StateNormal);
            tappable = false;
        } else {
            tick->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_img_5_n")), UIControl::StateNormal);
            tick->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_img_5_h")), UIControl::StateSelected);
        }
    }
    cell->setUserInteractionEnabled(tappable);
    const QString url = isMetingCall ? contact->Avatar() : contact->ThumbPath();
    UIImageViewWebCache::setImageWithURL(cell->avtarView(), QUrl(url), UIImage::imageNamed(QStringLiteral("bg_img_43")));
    ScreenHelpers::setViewCircle(cell->avtarView());
    cell->nameLabel()->setText(ContactSections::shownName(contact->Name()));
    // The stored fields, without the placeholders a row of another list shows.
    const QString dept = ZQRecordMapper::keyValues(*contact).value(QStringLiteral("Dept")).toString();
    const QString title = ZQRecordMapper::keyValues(*contact).value(QStringLiteral("Title")).toString();
    cell->titleLabel()->setText(!dept.isEmpty() && !title.isEmpty() ? dept + QLatin1Char('|') + title
                                                                    : (!dept.isEmpty() ? dept : title));
    return cell;
}

void ZQAssociatContactViewController::willDisplayCell(UITableView* table, UITableViewCell*, const IndexPath& indexPath)
{
    const QList<IndexPath> visible = table->indexPathsForVisibleRows();
    if (!visible.isEmpty() && visible.last().row == indexPath.row) {
        QPointer<ZQAssociatContactViewController> self(this);
        QTimer::singleShot(kDelayMs, this, [self] {
            if (self)
                self->hideWait();
        });
    }
}

void ZQAssociatContactViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    const QVariant row = contactAt(indexPath);
    const auto contact = recordCast<ZQContactModel>(row);
    if (!contact || !canTick(contact))
        return;
    if (isIM && !contact->isSelected() && seletedUsers_.size() >= chooseLimit()) {
        HudToast::showError(isAddToCall() ? QStringLiteral("最多能选%1个人").arg(chooseLimit())
                                          : QStringLiteral("最多能选9个人"));
        return;
    }
    contact->setIsSelected(!contact->isSelected());
    if (contact->isSelected()) {
        seletedUsers_.append(row);
    } else {
        const QString id = contact->ID();
        seletedUsers_.removeIf([&id, &contact](const QVariant& chosen) {
            return idOf(chosen) == id || variantRecord(chosen) == contact;
        });
    }
    table->reloadData();
    buildScrollViewSubView();
}
