/*
 * Lets the user type a new name for a discussion group, sends it to the IM service and, on
 * success, carries it to the screens below. The opener sets gname before the view loads, because
 * viewDidLoad copies it into the field's placeholder; gid is read later, when the bar button runs
 * onModify. The reply walks the navigation stack, updates the settings and chat screens it finds
 * there, then pops. A failed request leaves this screen open with the typed text, so the user can
 * try again.
 */
#include "im/chat/UIEditGroupNameViewController.h"

#include "im/chat/MessageSettingViewController.h"
#include "im/chat/UIMessageDialogViewController.h"
#include "im/client/AImService.h"
#include "im/store/BaseModel.h"
#include "toolkit/look/UIColorExtension.h"
#include "toolkit/waits/UIViewHudToast.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITextField.h"

namespace {

// Constructed during static initialisation, which ties kResourceName to a factory for this screen
// before any code asks for it by name.
const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(UIEditGroupNameViewController::kResourceName),
                                                         [] { return new UIEditGroupNameViewController; });

} // namespace

UIEditGroupNameViewController::UIEditGroupNameViewController(QObject* parent) : UIBaseViewController(parent) {}

UIEditGroupNameViewController::~UIEditGroupNameViewController() = default;

UITextField* UIEditGroupNameViewController::gTextField() const { return gTextField_; }

void UIEditGroupNameViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    initTitle(QStringLiteral("修改组名称"));
    view()->setBackgroundColor(UIColorExtension::colorWithHexString(QStringLiteral("#efeef4")).value_or(QColor()));
    auto* field = new UITextField;
    field->setTag(kFieldTag);
    field->setFrame(QRectF(0, 20, view()->bounds().width(), 48));
    field->setBackgroundColor(Qt::white);
    field->setFont(Style::systemFont(16));
    field->setPlaceholder(gname);
    // An empty view 20 wide serves as left padding; the Always mode keeps the text indented while
    // the user is typing too.
    auto* inset = new UIView;
    inset->setFrame(QRectF(0, 0, 20, 48));
    field->setLeftView(inset);
    field->setLeftViewMode(UITextField::ViewMode::Always);
    view()->addSubview(field);
    gTextField_ = field;
    auto* done = new UIBarButtonItem(QStringLiteral("确定"), UIBarButtonItem::ItemStyle::Plain, this, [this] { onModify(); });
    done->setTintColor(Qt::black);
    navigationItem()->setRightBarButtonItem(done);
}

void UIEditGroupNameViewController::onModify()
{
    // gTextField_ is null until viewDidLoad has run and again once the field is destroyed; both
    // cases count as an empty name.
    const QString name = gTextField_ ? gTextField_->text() : QString();
    if (name.isEmpty()) {
        UIViewHudToast::showHUD(view(), QStringLiteral("请输入合法的组名称"), 2);
        return;
    }
    WaitViewUtil::startLoading();
    // The reply can come after the user has left. The wait indicator is ended before this pointer
    // is tested, so it goes away even when the screen no longer exists.
    QPointer<UIEditGroupNameViewController> self(this);
    AImService::setDiscussionGroup(
        gid.toLongLong(), QStringLiteral(""), name,
        [self, name](const QVariant&) {
            WaitViewUtil::endLoading();
            if (!self)
                return;
            UINavigationController* navigation = self->navigationController();
            if (!navigation)
                return;
            // The conversation below decides where the rename returns to; a
            // stack without one is left by one screen.
            const QList<UIViewController*> stack = navigation->viewControllers();
            // If the stack holds several chats, the last one in the list wins. Popping to it also
            // removes the settings screen lying between.
            UIMessageDialogViewController* chat = nullptr;
            for (UIViewController* screen : stack) {
                if (auto* settings = qobject_cast<MessageSettingViewController*>(screen))
                    settings->showname = name;
                if (auto* found = qobject_cast<UIMessageDialogViewController*>(screen))
                    chat = found;
            }
            if (chat)
                chat->updateNavTitle(name);
            WaitViewUtil::showTip(QStringLiteral("修改成功"));
            if (chat)
                navigation->popToViewController(chat, true);
            else
                navigation->popViewController(true);
        },
        [](const std::shared_ptr<ErrorModel>&) {
            WaitViewUtil::endLoading();
            WaitViewUtil::showTip(QStringLiteral("修改失败"));
        });
}
