/*
 * Shows a single text field and sends its content as the name of a follow group, either new or
 * existing. A positive group id selects renaming in both the title and the request. The typed text
 * is mirrored into groupName on every change, and the table cell is filled from there. On sending,
 * the name is checked first; an accepted reply then closes the form and informs the opener, while
 * a refusal or a failed request shows an alert and leaves the form open.
 */
#include "im/choosers/UIMyGroupAddViewController.h"

#include "foundation/AppConfig.h"
#include "foundation/NotificationCenter.h"
#include "im/client/CommandProcessor.h"
#include "im/store/BaseModel.h"
#include "im/store/ErrorModel.h"
#include "shell/messenger/UIBarButtonItemNav.h"
#include "toolkit/base/Utils.h"
#include "toolkit/text/NSStringUnicode.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

namespace {

const ResourceRegistry::StoryboardRegistration kRegistration(
    QString::fromLatin1(UIMyGroupAddViewController::kStoryboard),
    QString::fromLatin1(UIMyGroupAddViewController::kIdentifier), [] { return new UIMyGroupAddViewController; });

// Registration and dequeuing must use the same identifier, or the table can't find the factory for
// the row.
const QString kFieldRow = QStringLiteral("cell2");

// The form's row: a text view (tag 1) across it.
UITableViewCell* makeFieldRow(const QString& identifier)
{
    auto* cell = new UITableViewCell(UITableViewCell::CellStyle::Default, identifier);
    cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
    auto* field = new UITextView;
    // cellForRowAtIndexPath finds the text view again by this tag.
    field->setTag(UIMyGroupAddViewController::kTextViewTag);
    field->setFrame(QRectF(10, 4, Style::kScreenWidth - 20, 36));
    field->setFont(Style::systemFont(16));
    cell->contentView()->addSubview(field);
    return cell;
}

// The description of a refused or failed request.
QString refusalText(const QVariantMap& result)
{
    const auto error = recordCast<ErrorModel>(result.value(QStringLiteral("error")));
    // Without an error record the text is empty, and the alert then shows its title alone.
    return error ? BaseModel::textValue(error->error_description()) : QString();
}

} // namespace

UIMyGroupAddViewController::UIMyGroupAddViewController(QObject* parent) : UIMainTableViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

UIMyGroupAddViewController::~UIMyGroupAddViewController() = default;

bool UIMyGroupAddViewController::isValidName(const QString& name)
{
    // The empty test is needed on its own, since a length of zero would pass the upper limit.
    return !name.isEmpty() && NSStringUnicode::unicodeLength(name) <= 6;
}

bool UIMyGroupAddViewController::prevInit()
{
    UIMainTableViewController::prevInit();
    navigationItem()->setRightBarButtonItem(UIBarButtonItemNav::initWithTitle(QStringLiteral("完成"), this, [this] { addGroup(); }));
    // The single entry gives the table its single row. The text on display is taken from
    // groupName, not from this entry.
    dataArray = std::make_shared<QVariantList>(QVariantList{groupName});
    return true;
}

void UIMyGroupAddViewController::initNavBar()
{
    setNavTitle(groupId > 0 ? QStringLiteral("编辑分组") : QStringLiteral("新建分组"));
}

void UIMyGroupAddViewController::viewDidLoad()
{
    UIMainTableViewController::viewDidLoad();
    const double width = view()->bounds().width();
    auto* header = new UIView(QRectF(0, 0, width, 44));
    auto* label = new UILabel(QRectF(15, 10, width - 15, 34));
    label->setBackgroundColor(Qt::transparent);
    label->setTextColor(Qt::darkGray);
    label->setFont(Style::systemFont(16));
    label->setText(QString::fromUtf8(kHeader));
    header->addSubview(label);
    tableView()->setTableHeaderView(header);
    tableView()->registerClass(kFieldRow, makeFieldRow);
}

int UIMyGroupAddViewController::numberOfRowsInSection(UITableView*, int)
{
    return dataArray ? static_cast<int>(dataArray->size()) : 0;
}

double UIMyGroupAddViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return 44; }

UITableViewCell* UIMyGroupAddViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(kFieldRow, indexPath);
    if (auto* field = qobject_cast<UITextView*>(cell->viewWithTag(kTextViewTag))) {
        field->setDelegate(this);
        // Refilled from groupName whenever the table asks for the cell, so a reload keeps what was
        // typed as long as textViewDidChange has stored it.
        field->setText(groupName);
        groupNameTextView = field;
    }
    return cell;
}

void UIMyGroupAddViewController::textViewDidChange(UITextView* textView)
{
    groupName = textView->text();
    if (dataArray && !dataArray->isEmpty())
        (*dataArray)[0] = groupName;
}

void UIMyGroupAddViewController::addGroup()
{
    // Editing ends before the text is read and checked.
    view()->endEditing(true);
    // Sent as typed: blanks count like any ASCII character.
    if (groupNameTextView)
        groupName = groupNameTextView->text();
    if (!isValidName(groupName)) {
        WaitViewUtil::showTip(QString::fromUtf8(kInvalidTip));
        return;
    }
    // Decided once and captured, so the reply is handled as the kind of request that was sent. Id
    // 7 with the name "abc" goes to user/editFollowGroup with gid 7; id 0 goes to
    // user/addFollowGroup with the name alone.
    const bool editing = groupId > 0;
    const QString name = groupName;
    QVariantMap parameters{{QStringLiteral("name"), name}};
    if (editing)
        parameters.insert(QStringLiteral("gid"), groupId);
    const QVariantMap request{
        {QStringLiteral("url"), AppConfig::shared().imRoot()},
        {QStringLiteral("path"), editing ? QStringLiteral("user/editFollowGroup") : QStringLiteral("user/addFollowGroup")},
        {QStringLiteral("parameters"), parameters}};
    const QString failedTitle = editing ? QStringLiteral("修改失败") : QStringLiteral("创建失败");
    WaitViewUtil::startLoading();
    QPointer<UIMyGroupAddViewController> self(this);
    // The opener hears of a success even when this form has closed meanwhile.
    auto opener = std::make_shared<WeakDelegate<UIMyGroupAddViewControllerDelegate>>(groupEditDelegate);
    CommandProcessor::postJSONRequestWithToken(
        request,
        [self, opener, editing, name, parameters, failedTitle](const QVariantMap& result, const QVariantMap&) {
            const auto error = recordCast<ErrorModel>(result.value(QStringLiteral("error")));
            if (error && !error->isSuccessed()) {
                WaitViewUtil::endLoading();
                Utils::showAlart(failedTitle, refusalText(result));
                return;
            }
            // Posted for a rename only, with the sent name and gid as its data. The sender is null
            // when the form has been destroyed meanwhile, so observers can't rely on it.
            if (editing)
                NotificationCenter::defaultCenter().post(QString::fromLatin1(kNameChangedNotification),
                                                         QVariant::fromValue(static_cast<QObject*>(self.data())),
                                                         parameters);
            WaitViewUtil::endLoading();
            WaitViewUtil::showTip(editing ? QStringLiteral("修改成功！") : QStringLiteral("创建成功！"));
            // Pops only while the form is still the top screen; otherwise the call would close
            // whatever lies above it.
            if (self && self->navigationController() && self->navigationController()->topViewController() == self)
                self->navigationController()->popViewController(true);
            // Told last, once the form has been popped. The delegate is captured apart from self,
            // so the call doesn't depend on the form still existing.
            if (auto* delegate = opener->get())
                delegate->popUIMyGroupAddViewController(
                    editing ? std::optional<QVariantMap>(QVariantMap{{QStringLiteral("groupName"), name}}) : std::nullopt);
        },
        [failedTitle](const Error& error, const QVariantMap&) {
            // The request itself failed, so the text comes from the transport error; the form
            // keeps its content for another try.
            WaitViewUtil::endLoading();
            Utils::showAlart(failedTitle, error.localizedDescription());
        });
}
