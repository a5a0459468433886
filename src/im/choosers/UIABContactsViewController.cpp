// The phone-book chooser: its rows, its bar and its search.
#include "im/choosers/UIABContactsViewController.h"

#include "device/ABAddressBook.h"
#include "foundation/DebugLog.h"
#include "im/choosers/SectionListSearch.h"
#include "im/store/BaseModel.h"
#include "im/store/DBUtil.h"
#include "im/store/NSMutableArrayAddMember.h"
#include "server/ChineseString.h"
#include "server/NSStringPinyin.h"
#include "shell/messenger/UIBarButtonItemNav.h"
#include "toolkit/base/Utils.h"
#include "toolkit/text/PinyinSections.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"

namespace {

QColor theme() { return Style::colorFromHex(QString::fromLatin1(UIABContactsViewController::kTheme)); }

QString text(const QVariant& value) { return BaseModel::textValue(value); }

// Reads a flag that may be stored as a number, text or bool. A bool needs its own test because
// true turns into the text "true", which toInt reads as 0. A missing or null value takes the
// fallback, so a record without "enabled" can count as enabled.
bool readsOne(const QVariant& value, int fallback)
{
    if (!value.isValid() || value.isNull())
        return fallback == 1;
    return value.toString().toInt() == 1 || (value.typeId() == QMetaType::Bool && value.toBool());
}

// The number is what identifies an entry on this screen: the choice, the ticks and the avatars in
// the bar are all matched by it. Two entries with the same number therefore count as one choice,
// even under different names.
QString digits(const QVariantMap& record) { return NSMutableArrayAddMember::getMobile(record); }

bool holds(const QVariantList& list, const QVariantMap& record)
{
    const QString key = digits(record);
    // Without this test, two records that both lack a number would count as the same person.
    if (key.isEmpty())
        return false;
    for (const QVariant& entry : list)
        if (digits(entry.toMap()) == key)
            return true;
    return false;
}

// Takes out the first entry with the record's number and stops, as the indexes behind it have
// shifted. There is no test for an empty number here; the caller asks isSelectedMember first,
// which is false for a record without one.
void removeFrom(QVariantList& list, const QVariantMap& record)
{
    const QString key = digits(record);
    for (qsizetype i = 0; i < list.size(); ++i)
        if (digits(list.at(i).toMap()) == key) {
            list.removeAt(i);
            return;
        }
}

} // namespace

// --- The row -----------------------------------------------------------------

UIChooseMembersCell::UIChooseMembersCell(CellStyle style, const QString& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    const double width = Style::kScreenWidth;
    const double side = 35;
    const double top = (UIABContactsViewController::kRowHeight - side) / 2;
    avatarImageView = new UIAvatarImageView(QRectF(10, top, side, side));
    avatarImageView->nomarlSetting(side / 2);
    contentView()->addSubview(avatarImageView);
    // The label lies exactly over the picture. updateData shows one of the two and hides the
    // other.
    avatarLabel = new UILabel(QRectF(10, top, side, side));
    avatarLabel->setTextAlignment(NSTextAlignment::Center);
    avatarLabel->setFont(Style::systemFont(17));
    avatarLabel->setTextColor(theme());
    avatarLabel->setCornerRadius(side / 2);
    avatarLabel->setBorderWidth(1);
    avatarLabel->setBorderColor(theme());
    avatarLabel->setClipsToBounds(true);
    contentView()->addSubview(avatarLabel);
    nameLabel = new UILabel(QRectF(55, 6, width - 110, 20));
    nameLabel->setFont(Style::systemFont(15));
    nameLabel->setTextColor(Style::titleColor());
    contentView()->addSubview(nameLabel);
    phoneLabel = new UILabel(QRectF(55, 27, width - 110, 17));
    phoneLabel->setFont(Style::systemFont(12));
    phoneLabel->setTextColor(Style::colorFromHex(QStringLiteral("#999999")));
    contentView()->addSubview(phoneLabel);
    chooseButton = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    chooseButton->setFrame(QRectF(width - 45, (UIABContactsViewController::kRowHeight - 25) / 2, 25, 25));
    // The button is just a tick mark. It takes no touches, so a tap on it counts as a tap on the
    // row and ends up in didSelectRowAtIndexPath.
    chooseButton->setUserInteractionEnabled(false);
    chooseButton->setImage(UIImage::imageNamed(QStringLiteral("btn_img_5_n")), UIControl::StateNormal);
    chooseButton->setImage(UIImage::imageNamed(QStringLiteral("btn_img_5_h")), UIControl::StateSelected);
    contentView()->addSubview(chooseButton);
    auto* line = new UIView(QRectF(55, UIABContactsViewController::kRowHeight - 0.5, width - 55, 0.5));
    line->setBackgroundColor(Style::colorFromHex(QStringLiteral("#e5e5e5")));
    addSubview(line);
}

void UIChooseMembersCell::updateData(const QVariantMap& record)
{
    const QString image = text(record.value(QStringLiteral("image")));
    // The presence of the key decides, not its value: a record with an empty "image" shows the
    // ring without a letter, and a record without the key shows a picture loaded from its avatar
    // address.
    if (record.contains(QStringLiteral("image"))) {
        avatarLabel->setText(image);
        avatarLabel->setHidden(false);
        avatarImageView->setHidden(true);
    } else {
        avatarLabel->setHidden(true);
        avatarImageView->setHidden(false);
        avatarImageView->loadAvatarWithURL(NSMutableArrayAddMember::getMemberAvatar(record));
    }
    nameLabel->setText(text(record.value(QStringLiteral("name"))));
    phoneLabel->setText(text(record.value(QStringLiteral("mobile"))));
    const bool selected = readsOne(record.value(QStringLiteral("selected")), 0);
    if (readsOne(record.value(QStringLiteral("enabled")), 1)) {
        // Rows are reused, so the normal images have to be set again here; otherwise a row that
        // last showed a locked person would keep the locked image.
        chooseButton->setImage(UIImage::imageNamed(QStringLiteral("btn_img_5_n")), UIControl::StateNormal);
        chooseButton->setImage(UIImage::imageNamed(QStringLiteral("btn_img_5_h")), UIControl::StateSelected);
    } else {
        // The same image goes to both states because the button's selected state is still set
        // below, and a locked row must look the same either way. Whether the person is ticked is
        // told by the choice of image.
        const UIImage locked = UIImage::imageNamed(selected ? QStringLiteral("btn_img_5_d") : QStringLiteral("btn_img_5_dd"));
        chooseButton->setImage(locked, UIControl::StateNormal);
        chooseButton->setImage(locked, UIControl::StateSelected);
    }
    chooseButton->setSelected(selected);
}

// --- The bar -----------------------------------------------------------------

UIMemberChooseCollectionViewCell::UIMemberChooseCollectionViewCell(const QRectF& frame, const QVariantMap& record)
    : UIView(frame), dataDic(record)
{
    const QRectF inner(0, 0, frame.width(), frame.height());
    avatar = new UIAvatarImageView(inner);
    avatar->enableCorner(frame.width() / 2, 1, theme());
    addSubview(avatar);
    // No picture is loaded into the avatar beneath, so the person is shown in the bar by this text
    // alone.
    avatarLabel = new UILabel(inner);
    avatarLabel->setTextAlignment(NSTextAlignment::Center);
    avatarLabel->setTextColor(theme());
    avatarLabel->setFont(Style::systemFont(20));
    avatarLabel->setText(text(record.value(QStringLiteral("image"))));
    addSubview(avatarLabel);
}

UIMemberChooseToolbar::UIMemberChooseToolbar(const QRectF& frame) : UIView(frame)
{
    const double w = frame.width();
    const double h = frame.height();
    chooseButton = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    // 70 wide rather than 65: the tick image behind the 40-point inset fits whole.
    chooseButton->setFrame(QRectF(w - 75, 10, 70, 30));
    chooseButton->setContentHorizontalAlignment(UIControl::ContentHorizontalAlignment::Left);
    chooseButton->setTitleColor(theme(), UIControl::StateNormal);
    chooseButton->setTitleColor(QColor(170, 170, 170), UIControl::StateDisabled);
    chooseButton->addTarget(this, [this] { startButtonAction(); }, UIControl::TouchUpInside);
    addSubview(chooseButton);
    // The strip ends 80 from the right edge and the button starts at 75, which leaves a gap of 5
    // and keeps the avatars from sliding under it.
    scrollView = new UIScrollView(QRectF(0, 0, w - 80, h));
    scrollView->setShowsHorizontalScrollIndicator(false);
    addSubview(scrollView);
    defaultView = new UIImageView(QRectF(5, 5, 35, 35));
    defaultView->setImage(UIImage::imageNamed(QStringLiteral("添加联系人1")));
    defaultView->setCornerRadius(5);
    defaultView->setClipsToBounds(true);
    defaultView->setTag(-100);
    // The placeholder starts hidden, yet addMember and removeMember go on moving it, so its
    // position stays right behind the last avatar.
    defaultView->setHidden(true);
    scrollView->addSubview(defaultView);
    scrollView->setContentSize(QSizeF(40, 35));
}

// Slots count from 1: index 1 gives x = 5, index 3 gives x = 85 with a content width of 160. The
// cell keeps the whole record, because removeMember and shownMobiles later read the number from
// it.
void UIMemberChooseToolbar::addMember(const QVariantMap& record, int index)
{
    if (record.isEmpty())
        return;
    auto* cell = new UIMemberChooseCollectionViewCell(QRectF(40.0 * index - 35, 5, 35, 35), record);
    scrollView->addSubview(cell);
    scrollView->setContentSize(QSizeF(40.0 * index + 40, 35));
    QPointer<UIImageView> placeholder(defaultView);
    UIView::animate(0.1, [placeholder] {
        if (placeholder)
            placeholder->setFrame(QRectF(placeholder->frame().x() + 40, 5, 35, 35));
    });
    // Up to slot 5 the strip stays where it is. Slot 6 scrolls it to 40 and slot 7 to 80, so the
    // newest avatar stays 165 from the left edge.
    if (index > 5)
        scrollView->setContentOffset(QPointF(40.0 * index - 200, 0), true);
}

void UIMemberChooseToolbar::removeMember(const QVariantMap& record)
{
    QList<UIMemberChooseCollectionViewCell*> cells;
    for (UIView* view : scrollView->subviews())
        if (auto* cell = qobject_cast<UIMemberChooseCollectionViewCell*>(view))
            cells.append(cell);
    if (cells.isEmpty())
        return;
    // The count still includes the avatar about to go, so it already leaves one free step at the
    // end: three cells with one leaving give 120, the same width addMember sets for index 2.
    scrollView->setContentSize(QSizeF(40.0 * cells.size(), 35));
    const QString key = digits(record);
    for (UIMemberChooseCollectionViewCell* cell : cells) {
        // An avatar already fading out has left the choice.
        if (cell->alpha() == 0 || digits(cell->dataDic) != key)
            continue;
        const double x = cell->frame().x();
        QList<QPointer<UIView>> after;
        // The hidden placeholder is among these views, so it moves left along with the avatars.
        for (UIView* view : scrollView->subviews())
            if (view != cell && view->frame().x() > x)
                after.append(view);
        // Weak pointers, because the completion of another removal sweeps out all faded avatars
        // and may have deleted this one already.
        QPointer<UIMemberChooseCollectionViewCell> gone(cell);
        QPointer<UIScrollView> strip(scrollView);
        UIView::animate(
            0.1,
            [gone, after] {
                if (gone)
                    gone->setAlpha(0);
                for (const QPointer<UIView>& view : after)
                    if (view)
                        view->setFrame(QRectF(view->frame().x() - 40, view->frame().y(), 35, 35));
            },
            [strip](bool) {
                // The faded avatars leave once the fade has shown.
                if (!strip)
                    return;
                for (UIView* view : strip->subviews())
                    if (qobject_cast<UIMemberChooseCollectionViewCell*>(view) && view->alpha() == 0) {
                        view->removeFromSuperview();
                        // deleteLater leaves the destruction to the event loop, so a cell is not
                        // destroyed in the middle of the animation's own completion.
                        view->deleteLater();
                    }
            });
        return;
    }
}

// Reads the bar back from its views: the numbers of the avatars not fading out, left to right. The
// x position comes first in each pair, so the plain sort orders by place on screen.
QStringList UIMemberChooseToolbar::shownMobiles() const
{
    QList<std::pair<double, QString>> shown;
    for (UIView* view : scrollView->subviews())
        if (auto* cell = qobject_cast<UIMemberChooseCollectionViewCell*>(view); cell && cell->alpha() > 0)
            shown.append({cell->frame().x(), digits(cell->dataDic)});
    std::sort(shown.begin(), shown.end());
    QStringList out;
    for (const auto& entry : shown)
        out.append(entry.second);
    return out;
}

void UIMemberChooseToolbar::startButtonAction()
{
    if (onChoose)
        onChoose();
}

// --- The screen --------------------------------------------------------------

UIABContactsViewController::UIABContactsViewController(QObject* parent) : PinyinSectionedList(parent)
{
    setHidesBottomBarWhenPushed(true);
}

UIABContactsViewController::~UIABContactsViewController() = default;

// Prepares the two lists the choice rests on. selectedMembers stays as it was given and marks the
// people who can't be unticked; members starts with those same people and grows and shrinks with
// the taps. Counts elsewhere therefore subtract the first from the second.
bool UIABContactsViewController::prevInit()
{
    if (!members)
        members = std::make_shared<QVariantList>();
    for (const QVariant& entry : selectedMembers)
        members->append(entry);
    arrayOfCharacters.clear();
    showTitle = QStringLiteral("手机通讯录");
    QPointer<UIABContactsViewController> self(this);
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemNav::initWithTitle(QStringLiteral("取消"), this, [self] {
        if (self)
            self->cancelChoose();
    }));
    return true;
}

void UIABContactsViewController::viewDidLoad()
{
    UIMainViewController::viewDidLoad();
    // The lines after this one use the table, and the load ends by reloading it, so the views have
    // to be built first.
    initView();
    tableView()->setSectionIndexColor(theme());
    loadDataInner();
}

void UIABContactsViewController::initTableView()
{
    UIMainViewController::initTableView();
    // cellForRowAtIndexPath asks for rows under this same identifier, so the class must be
    // registered before the first row is drawn.
    tableView()->registerClass<UIChooseMembersCell>(QString::fromLatin1(UIChooseMembersCell::kIdentifier));
    tableView()->setSeparatorStyle(UITableView::SeparatorStyle::None);
}

void UIABContactsViewController::initBottomToolbarView()
{
    UIMainViewController::initBottomToolbarView();
    UIView* bar = bottomToolbarView();
    const double width = bar->frame().width();
    bar->setBackgroundColor(Style::colorFromHex(QStringLiteral("#ffffff")));
    auto* toolbar = new UIMemberChooseToolbar(QRectF(0, 0, width, kBottomBarHeight));
    bar->addSubview(toolbar);
    auto* line = new UIView(QRectF(0, 0, width, 0.5));
    line->setBackgroundColor(Style::colorFromHex(QStringLiteral("#aaaaaa")));
    bar->addSubview(line);
    QPointer<UIABContactsViewController> self(this);
    toolbar->onChoose = [self] {
        if (self)
            self->chooseAction();
    };
    toolbar->dataArray = members;
    chooseToolbar = toolbar;
    // One preselected person gets an avatar in slot 1; with several, none of them is drawn.
    // okTitle and showAvatar make the same distinction, and the three have to change together or
    // avatars and counts drift apart.
    if (selectedMembers.size() == 1)
        toolbar->addMember(selectedMembers.first().toMap(), 1);
    UIButton* ok = toolbar->chooseButton;
    ok->setImage(UIImage::imageNamed(QStringLiteral("btn_img_4_n")), UIControl::StateNormal);
    ok->setImage(UIImage::imageNamed(QStringLiteral("btn_img_5_s")), UIControl::StateHighlighted);
    ok->setImageEdgeInsets(QMarginsF(40, 0, 0, 0));
    ok->setTitleEdgeInsets(QMarginsF(-15, 0, 0, 0));
    ok->setTitle(okTitle());
    // The button starts disabled even when people are preselected. The first tap on a row that
    // gets past the limit check brings refreshOkButton, which enables it.
    ok->setEnabled(false);
}

// Several preselected people are left out of both numbers, while a single one is counted. With a
// limit of 9: one preselected and one added gives "2/9", three preselected and one added gives
// "1/6", none preselected and two added gives "2/9".
QString UIABContactsViewController::okTitle() const
{
    const qsizetype n = members ? members->size() : 0;
    const qsizetype p = selectedMembers.size();
    // Numbers, written as such: "1/9", "0/6".
    if (p == 1)
        return QStringLiteral("%1/%2").arg(n).arg(kMaxMembers);
    return QStringLiteral("%1/%2").arg(n - p).arg(kMaxMembers - p);
}

// Brings the button in line with members after a tap. Preselected people count as chosen here, so
// with any of them the button is enabled even when nobody was added.
void UIABContactsViewController::refreshOkButton()
{
    if (!chooseToolbar)
        return;
    chooseToolbar->chooseButton->setEnabled(members && !members->isEmpty());
    chooseToolbar->chooseButton->setTitle(okTitle());
}

void UIABContactsViewController::headerRefreshing() { UIMainViewController::headerRefreshing(); }

// Reads the device's phone book into flat records, one for each number and not one for each
// person. Someone with two numbers appears twice, with the same name and letter and a different
// "mobile", and each of the two can be chosen by itself.
QVariantList UIABContactsViewController::addressBookRecords()
{
    QVariantList out;
    qsizetype people = 0;
    ABAddressBook book;
    for (const ABPerson& person : book.people()) {
        if (!person.isPerson || person.phones.isEmpty())
            continue;
        const QString name = person.lastName + person.middleName + person.firstName;
        // A person without a name would have no letter to show and nothing to be sorted by.
        if (name.isEmpty() || name == QStringLiteral("Tootle"))
            continue;
        // The conversion may give nothing; then the name itself serves as the sort text and its
        // upper-case form as the short one, so the record still has both keys.
        const auto keys = NSStringPinyin::chineseString(name);
        QVariantMap record{{"recordID", person.recordId},
                           {"name", name},
                           {"modificationDate", person.modified},
                           {"pinyin", keys ? BaseModel::textValue(keys->string()) : name},
                           {"shortpinyin", keys ? BaseModel::textValue(keys->pinYin()) : name.toUpper()},
                           {"image", name.left(1)}};
        ++people;
        for (const ABLabeledValue& phone : person.phones) {
            // insert replaces the number of the previous round, and append stores a copy, so one
            // record can be reused for all of a person's numbers.
            record.insert(QStringLiteral("mobile"), Utils::proccessPhone(phone.value));
            out.append(record);
        }
    }
    // One line per read, counts only: numbers and names stay out of the log
    // (a line per entry, each flushed, cost as much as the read itself).
    ZQLog(QStringLiteral("address book read: %1 people, %2 numbers").arg(people).arg(out.size()));
    return out;
}

void UIABContactsViewController::loadDataInner()
{
    WaitViewUtil::startLoading();
    if (!dataArray())
        setDataArray(std::make_shared<QVariantList>());
    // Each load takes a new number, and an answer carrying an older one is dropped. If a refresh
    // starts load 2 while the permission question of load 1 is still open, the answer to load 1
    // does nothing and the book is read once, for load 2.
    const int generation = ++loadGeneration_;
    QPointer<UIABContactsViewController> self(this);
    ABAddressBook().requestAccess(this, [self, generation](bool granted) {
        if (!self || generation != self->loadGeneration_)
            return;
        if (granted) {
            self->loadABData();
            return;
        }
        // Refused access still has to end both the list's loading and the wait view before the
        // alert tells the user where to allow it. The list keeps what it held.
        self->endLoading(true);
        WaitViewUtil::endLoading();
        WaitViewUtil::showAlart(QStringLiteral("授权提示"),
                                QStringLiteral("您没有设置允许通讯录，请在设置－隐私－通讯录中设置允许访问, 然后刷新"));
    });
}

// Runs once access is granted. The records are also saved to the local store because the search
// queries that store and not the list; without a store the list still fills. The sections must be
// in place before the table reloads.
void UIABContactsViewController::loadABData()
{
    const QVariantList records = addressBookRecords();
    if (const auto db = DBUtil::sharedDB())
        db->saveContacts(records);
    processDatas(records);
    WaitViewUtil::endLoading();
    endLoading(false);
    tableView()->reloadData();
}

// Marks each record with the current choice and cuts the list into letter sections. The choice
// lives in members, so a refresh that replaces all the rows loses no tick.
void UIABContactsViewController::processDatas(const QVariantList& records)
{
    QVariantList marked;
    for (const QVariant& entry : records) {
        QVariantMap record = entry.toMap();
        record.insert(QStringLiteral("selected"), isSelectedMember(record) ? 1 : 0);
        marked.append(record);
    }
    PinyinSections::Sections cut = PinyinSections::sectioned(marked);
    auto sections = std::make_shared<QVariantList>();
    for (const QVariantList& section : cut.sections)
        sections->append(QVariant(section));
    // Titles and sections come from the same cut and are replaced together, since the table pairs
    // them by index.
    arrayOfCharacters = cut.titles;
    setDataArray(sections);
}

// Asks about the people given at the start, who are locked. isSelectedMember asks about the
// current choice, which includes them.
bool UIABContactsViewController::isSelected(const QVariantMap& record) const { return holds(selectedMembers, record); }

bool UIABContactsViewController::isSelectedMember(const QVariantMap& record) const
{
    return members && holds(*members, record);
}

// Works out the two flags a row is drawn from, on its own copy of the record. A preselected person
// gets "1" and "0", a ticked and locked row; a number that isMobileNumber rejects and nobody chose
// gets "0" and "0", an unticked and locked one.
QVariantMap UIABContactsViewController::drawnRecord(QVariantMap record) const
{
    // The tick follows the current choice, so a tap on an unticked row always adds.
    const bool selected = isSelectedMember(record) || isSelected(record);
    const bool enabled = Utils::isMobileNumber(digits(record)) && !isSelected(record);
    record.insert(QStringLiteral("selected"), selected ? "1" : "0");
    record.insert(QStringLiteral("enabled"), enabled ? "1" : "0");
    return record;
}


// The section inside the array is reached as a copy, so the changed copy has to be written back or
// the update would be lost. An index past the end is ignored, as the list may have become shorter
// since the row was drawn.
void UIABContactsViewController::setRecordAt(const IndexPath& indexPath, const QVariantMap& record)
{
    const auto rows = dataArray();
    if (!rows || indexPath.section >= rows->size())
        return;
    QVariantList section = rows->at(indexPath.section).toList();
    if (indexPath.row >= section.size())
        return;
    section[indexPath.row] = record;
    (*rows)[indexPath.section] = section;
}



double UIABContactsViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

UITableViewCell* UIABContactsViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    UITableViewCell* cell =
        table->dequeueReusableCellWithIdentifier(QString::fromLatin1(UIChooseMembersCell::kIdentifier), indexPath);
    // The flags are worked out anew at each drawing, so a row chosen in the search results also
    // shows its tick in the full list after cancel, though that list held its own copy of the
    // record.
    const QVariantMap record = drawnRecord(recordAt(indexPath));
    setRecordAt(indexPath, record);
    if (auto* row = qobject_cast<UIChooseMembersCell*>(cell))
        row->updateData(record);
    return cell;
}

double UIABContactsViewController::heightForHeaderInSection(UITableView*, int) { return 20; }




// A tap toggles the person in members and then brings the bar, the stored record, the row and the
// OK button in line with it. A locked row goes through the same steps without a change to the
// choice.
void UIABContactsViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    UIApplication::sharedApplication().endEditing();
    table->deselectRowAtIndexPath(indexPath, false);
    QVariantMap record = recordAt(indexPath);
    if (record.isEmpty() || !members)
        return;
    // The limit stops additions and leaves unticking possible when the list is full. Preselected
    // people are part of the count: with a limit of 9 and three preselected, six more can be
    // added.
    if (!isSelectedMember(record) && members->size() >= kMaxMembers) {
        WaitViewUtil::showAlart(QStringLiteral("操作提示"), QStringLiteral("最多可添加%1个联系人！").arg(kMaxMembers));
        return;
    }
    // May be null when the row is not on screen, so both uses below test it.
    auto* cell = qobject_cast<UIChooseMembersCell*>(table->cellForRowAtIndexPath(indexPath));
    if (cell)
        cell->avatarLabel->setTextColor(theme());
    // Decided from the number and the preselection, not from the stored "enabled", which is just a
    // drawing flag.
    const bool enabled = Utils::isMobileNumber(digits(record)) && !isSelected(record);
    if (enabled) {
        // The drawing flags are taken off first, so the records in members, which the receiver
        // gets, carry no row state.
        record.remove(QStringLiteral("selected"));
        record.remove(QStringLiteral("enabled"));
        if (isSelectedMember(record)) {
            removeFrom(*members, record);
            if (chooseToolbar)
                chooseToolbar->removeMember(record);
        } else {
            // The record must be in members before the avatar is drawn, because showAvatar takes
            // the slot from the size of the list.
            members->append(record);
            showAvatar(record);
        }
    }
    record = drawnRecord(record);
    setRecordAt(indexPath, record);
    if (cell)
        cell->updateData(record);
    refreshOkButton();
}

// Draws the newest member in the slot its place in the list gives. With none preselected the
// second choice goes to slot 2; with one preselected it counts too, so the first addition also
// goes to slot 2; with three preselected, who have no avatars, the first addition goes to slot 1.
void UIABContactsViewController::showAvatar(const QVariantMap& record)
{
    if (!chooseToolbar)
        return;
    // Takes away an avatar with the same number if one is still shown, so a person can't appear in
    // the bar twice.
    chooseToolbar->removeMember(record);
    const int n = static_cast<int>(members->size());
    const int p = static_cast<int>(selectedMembers.size());
    chooseToolbar->addMember(record, p == 1 ? n : n - p);
}

// Hands the whole choice over, preselected people included. The screen is not closed here; that is
// left to the callback. Without a callback the tap has no effect, not even the tip.
void UIABContactsViewController::chooseAction()
{
    if (!onChoose)
        return;
    if (members && !members->isEmpty()) {
        onChoose(*members);
        return;
    }
    WaitViewUtil::showTip(QStringLiteral("至少要选择一个联系人"));
}

void UIABContactsViewController::cancelChoose()
{
    // Inside a navigation controller the whole stack is dismissed, not just this screen.
    if (UINavigationController* nav = navigationController())
        nav->dismissViewController(true);
    else
        dismissViewController(true);
}

// --- The search --------------------------------------------------------------

UIABContactsSearchViewController::UIABContactsSearchViewController(QObject* parent)
    : UIABContactsViewController(parent)
{
}

void UIABContactsSearchViewController::initTopToolbarView()
{
    setTopToolbarView(SectionListSearch::makeToolbar(view()->bounds().width(), this, searchBar, theme()));
}

void UIABContactsSearchViewController::loadData()
{
    // While searching the list is the search result; the search key loads nothing.
    if (isSearching)
        return;
    UIABContactsViewController::loadData();
}

// The struct holds references to this screen's fields, so it is made for each call and must not be
// kept longer than the screen.
SectionListSearch::State UIABContactsSearchViewController::searchState()
{
    return {isSearching, searchText, searchDataArray, oldDataArray, listPlace};
}

void UIABContactsSearchViewController::searchBarTextDidBeginEditing(UISearchBar* bar)
{
    // The titles are kept at the same moment as the sections, and not again on a further edit
    // during the same search.
    if (SectionListSearch::begin(this, bar, searchState()))
        oldCharacters = arrayOfCharacters;
}

void UIABContactsSearchViewController::textDidChange(UISearchBar*, const QString& typed)
{
    if (!isSearching)
        return;
    ZQLog(QStringLiteral("phone book search, %1 characters").arg(typed.size()));
    // An emptied field starts no query, so the last results stay in the list until something is
    // typed or the search is cancelled.
    if (!typed.isEmpty()) {
        const auto db = DBUtil::sharedDB();
        // Without a store there is nothing to search, and the list shows an empty section.
        searchDataArray = db ? db->loadContactsBySearchKey(typed) : QVariantList();
        SectionListSearch::show(this, searchDataArray);
    }
    reloadFromTop();
}

void UIABContactsSearchViewController::searchBarSearchButtonClicked(UISearchBar* bar)
{
    searchText = bar->text();
    bar->resignFirstResponder();
    loadData();
}

void UIABContactsSearchViewController::searchBarCancelButtonClicked(UISearchBar* bar)
{
    // The titles go back with the sections they were kept with.
    if (oldDataArray)
        arrayOfCharacters = oldCharacters;
    SectionListSearch::cancel(this, bar, searchState());
}

// During a search arrayOfCharacters still holds the titles of the sections kept aside. The results
// are one section without a letter, so the header gets no height here and the two methods below
// hold back the title and the side index.
double UIABContactsSearchViewController::heightForHeaderInSection(UITableView*, int)
{
    return isSearching ? 0 : kHeaderHeight;
}

QString UIABContactsSearchViewController::titleForHeaderInSection(UITableView* table, int section)
{
    return isSearching ? QString() : UIABContactsViewController::titleForHeaderInSection(table, section);
}

QStringList UIABContactsSearchViewController::sectionIndexTitlesForTableView(UITableView* table)
{
    return isSearching ? QStringList() : UIABContactsViewController::sectionIndexTitlesForTableView(table);
}
