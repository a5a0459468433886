/*
 * Runs the input bar of a chat: a growing text field, buttons that swap the keyboard for a voice,
 * face or tile panel, and the hand-over of texts and voice clips to the delegate. Two shared
 * values steer it: inputType says which input is chosen, stateType whether the keyboard, a panel
 * or nothing is up. Taps go through toggle(), keyboard moves through keyboardWillChangeFrame(),
 * and both lead to updateFrame(), which redraws the buttons and places bar, panel and content
 * view. The panels are not children of the bar, so the owner has to call bindPanViews() to make
 * them visible.
 */
#include "im/composer/UIMessageDialogToolbar.h"

#include "foundation/NotificationCenter.h"
#include "im/composer/UIMessageTextView.h"
#include "im/store/NSMutableArrayAddMember.h"
#include "kits/voice/UIVoiceToolbarView.h"
#include "routes/ChooserRoutes.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "toolkit/cells/UIMoreCollectionView.h"
#include "toolkit/look/UIImageTintColor.h"
#include "toolkit/richtext/FaceTable.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/Keyboard.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"
#include "ui/UIScrollView.h"
#include "ui/UIViewController.h"

#include <QPlainTextEdit>
#include <QTextBoundaryFinder>

namespace {

constexpr double kButtonSide = 35;
constexpr double kMargin = 7;
constexpr double kGap = 5;
const QColor kBarColor(250, 250, 250);
const QColor kBorderColor(200, 200, 200);
const QString kVoiceImage = QStringLiteral("icon_语音_48x48.png");
const QString kFaceImage = QStringLiteral("icon_表情_48x48.png");
const QString kMoreImage = QStringLiteral("icon_更多_48x48.png");
const QString kKeyboardImage = QStringLiteral("icon_键盘_48x48.png");
const QString kEmptyTip = QStringLiteral("请输入内容");

const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(UIMessageDialogToolbar::kResourceName),
                                                       [](QObject*) -> UIView* { return new UIMessageDialogToolbar; });

double screenHeight() { return UIScreen::mainScreen().bounds().height(); }

// A keyboard move can arrive while a panel is still sliding; starting from the current state lets
// the new animation take over from where the old one has got to.
UIView::AnimationOptions barAnimation() { return UIView::BeginFromCurrentState; }

} // namespace

UIMessageDialogToolbar::UIMessageDialogToolbar(QWidget* parent) : MessageInputBar(QRectF(0, 0, 320, kHeight), parent)
{
    const auto button = [this](const std::function<void()>& action) {
        auto* b = new UIButton(UIButton::ButtonType::Custom);
        b->addTarget(this, action, UIControl::TouchUpInside);
        addSubview(b);
        return b;
    };
    inputTypeButton_ = button([this] { inputTypeAction(); });
    faceButton_ = button([this] { faceAction(); });
    moreButton_ = button([this] { moreAction(); });
    openCloseButton_ = button([this] { openCloseAction(); });
    // The selected state stands for a closed panel: the normal title offers to fold the recording
    // panel away, the selected one to open it. Code that sets this button's selection has to
    // follow that meaning.
    openCloseButton_->setTitle(QStringLiteral("收起录音面板"));
    openCloseButton_->setTitle(QStringLiteral("打开录音面板"), UIControl::StateSelected);
    openCloseButton_->setTitleColor(Style::darkGrayColor());
    openCloseButton_->setTitleColor(Style::darkGrayColor(), UIControl::StateSelected);
    openCloseButton_->titleLabel()->setFont(Style::systemFont(15));
    openCloseButton_->setBorderColor(kBorderColor);
    openCloseButton_->setBorderWidth(0.5);
    openCloseButton_->setCornerRadius(5);
    inputTextView_ = new UIMessageTextView;
    addSubview(inputTextView_);
    inputTypeButton_->setTag(kInputTypeTag);
    faceButton_->setTag(kFaceTag);
    moreButton_->setTag(kMoreTag);
    openCloseButton_->setTag(kOpenCloseTag);
    inputTextView_->setTag(kTextTag);
    setup();
}

UIMessageDialogToolbar::~UIMessageDialogToolbar()
{
    // Cuts the ways back into the bar before its base classes are torn down: keyboard
    // notifications, the owner, and height changes reported by the text view.
    NotificationCenter::defaultCenter().removeObserver(this);
    delegate = nullptr;
    if (inputTextView_)
        inputTextView_->onHeightChange = nullptr;
}

void UIMessageDialogToolbar::setup()
{
    inputType = Typing;
    stateType = Closed;
    inputTypeButton_->setSelected(false);
    openCloseButton_->setHidden(true);
    setBackgroundColor(kBarColor);
    if (currentToolBarView_)
        currentToolBarView_->removeFromSuperview();
    currentToolBarView_ = nullptr;
    setClipsToBounds(true);

    inputTextView_->setDelegate(this);
    inputTextView_->setBorderColor(kBorderColor);
    inputTextView_->setBorderWidth(0.5);
    inputTextView_->setCornerRadius(5);
    inputTextView_->setClipsToBounds(true);
    inputTextView_->setFont(Style::systemFont(16));
    inputTextView_->setReturnKeyType(UITextField::ReturnKeyType::Send);
    // The callbacks below are held by other views, so they reach the bar through a guarded pointer
    // and do nothing once it is gone.
    QPointer<UIMessageDialogToolbar> self(this);
    inputTextView_->onHeightChange = [self] {
        if (self)
            self->updateFrame(self->needUpdateView);
    };
    if (auto* editor = qobject_cast<QPlainTextEdit*>(inputTextView_->editorWidget()))
        connect(editor, &QPlainTextEdit::textChanged, this, [this] { textDidChange(); });

    // The loaded bar holds one line: its margins are what is left around it.
    const double width = frame().width() - 3 * kButtonSide - 2 * kMargin - 3 * kGap;
    // The width must be known before the height is measured, since it decides where text wraps.
    // With a bar 320 wide it is 320 - 105 - 14 - 15 = 186, the same value layoutSubviews() arrives
    // at.
    inputTextView_->setFrame(QRectF(0, 0, width, 0));
    const double line = inputTextView_->contentHeight();
    inputTextView_->setFrame(QRectF(0, 0, width, line));
    inputTextView_->needHeight = line;
    inputTextView_->prevContentHeight = line;
    // From here on this is the fixed part of the bar's height. barHeight() adds it to the text's
    // height, so a single line gives exactly kHeight again.
    textViewHeightOff = kHeight - line;

    // The panels start just below the bottom edge of the screen. Their heights are set once here
    // and kept when they are moved, because changeHeight() reads the height from the panel's frame
    // to decide how far the bar must rise.
    const QRectF hidden(0, screenHeight(), UIScreen::mainScreen().bounds().width(), 0);
    auto* face = new FacePanelView(hidden.adjusted(0, 0, 0, kFacePanelHeight));
    face->face()->setDelegate(this);
    face->setFacePanelDelegate(this);
    face->setHidden(true);
    faceView_ = face;
    auto* more = new UIMoreCollectionView(hidden.adjusted(0, 0, 0, kMorePanelHeight));
    more->dataArr = moreTiles();
    more->setDataSource(this);
    more->setDelegate(this);
    more->setHidden(true);
    moreView_ = more;
    auto* voice = new UIVoiceToolbarView(hidden.adjusted(0, 0, 0, kVoicePanelHeight));
    voice->onSend = [self](UIVoiceToolbarView* panel) {
        if (!self || !self->delegate || !panel)
            return;
        // An empty map means there is no recording to hand over, so the delegate is not called.
        const QVariantMap clip = panel->getRecordData();
        if (clip.isEmpty())
            return;
        self->delegate->sendMsgFile(clip.value(QStringLiteral("declaration")), 2,
                                    clip.value(QStringLiteral("declarationduration")).toString());
    };
    voice->onCancel = [](UIVoiceToolbarView*) {};
    voice->recordButton()->setTag(kRecordTag);
    voice->removeButton()->setTag(kRecordDeleteTag);
    voice->setHidden(true);
    voiceView_ = voice;
    for (UIView* panel : {voiceView_.data(), moreView_.data(), faceView_.data()})
        panel->setKeptByOwner(true);

    NotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(Keyboard::kWillChangeFrameNotification),
                                                    [this](const Notification& n) { keyboardWillChangeFrame(n); });
    // The first pass has no content view to resize; it sets the button images and puts the bar in
    // place for typing.
    updateFrame(nullptr);
}

FacePanelView* UIMessageDialogToolbar::faceView() const { return static_cast<FacePanelView*>(faceView_.data()); }

UIMoreCollectionView* UIMessageDialogToolbar::moreView() const
{
    return static_cast<UIMoreCollectionView*>(moreView_.data());
}

UIVoiceToolbarView* UIMessageDialogToolbar::voiceView() const
{
    return static_cast<UIVoiceToolbarView*>(voiceView_.data());
}

QVariantList UIMessageDialogToolbar::moreTiles()
{
    const auto tile = [](const QString& title, const QString& image, const QColor& background, int id) {
        QVariantMap t = UIMoreCollectionView::tile(title, image, id);
        t.insert(QStringLiteral("bgColor"), background);
        t.insert(QStringLiteral("borderColor"), QColor(Qt::transparent));
        t.insert(QStringLiteral("tintColor"), QColor(Qt::white));
        return t;
    };
    // The last argument is the id the tile is known by, independent of its position: the first
    // tile has id 2, the second has id 1.
    return {tile(QStringLiteral("拍照"), QStringLiteral("icon_takePhoto"), QColor(110, 229, 254), 2),
            tile(QStringLiteral("相册"), QStringLiteral("icon_pic"), QColor(163, 226, 154), 1),
            tile(QStringLiteral("位置"), QStringLiteral("icon_location"), QColor(248, 208, 130), 4)};
}

void UIMessageDialogToolbar::bindPanViews(UIView* view)
{
    if (!view)
        return;
    // The panels go into the given view because the bar clips its children to its own bounds, and
    // a panel lies below them.
    for (UIView* panel : {voiceView_.data(), moreView_.data(), faceView_.data()})
        if (panel)
            view->addSubview(panel);
}

void UIMessageDialogToolbar::unbindPanViews()
{
    for (UIView* panel : {voiceView_.data(), moreView_.data(), faceView_.data()})
        if (panel)
            panel->removeFromSuperview();
}

void UIMessageDialogToolbar::layoutSubviews()
{
    UIView::layoutSubviews();
    const QRectF b = bounds();
    // Centres the buttons in the lowest kHeight points of the bar, so they stay at the bottom
    // while the text field grows upwards. At a height of exactly kHeight this equals (kHeight -
    // kButtonSide) / 2.
    const double buttonTop = b.height() - (kHeight + kButtonSide) / 2;
    inputTypeButton_->setFrame(QRectF(kMargin, buttonTop, kButtonSide, kButtonSide));
    moreButton_->setFrame(QRectF(b.width() - kMargin - kButtonSide, buttonTop, kButtonSide, kButtonSide));
    faceButton_->setFrame(QRectF(moreButton_->frame().left() - kGap - kButtonSide, buttonTop, kButtonSide, kButtonSide));
    const double left = inputTypeButton_->frame().right() + kGap;
    const QRectF text(left, textViewHeightOff / 2, faceButton_->frame().left() - kGap - left,
                      std::max(0.0, b.height() - textViewHeightOff));
    inputTextView_->setFrame(text);
    openCloseButton_->setFrame(QRectF(left, (kHeight - kButtonSide) / 2, text.width(), kButtonSide));
}

double UIMessageDialogToolbar::parentHeight() const
{
    // The controller's view is asked only if it is already loaded, so that measuring does not
    // trigger loading. After it come the superview and, for a bar that is not placed yet, the
    // screen.
    if (parentViewController && parentViewController->isViewLoaded())
        return parentViewController->view()->frame().height();
    return superview() ? superview()->bounds().height() : screenHeight();
}

double UIMessageDialogToolbar::barHeight() const { return inputTextView_->needHeight + textViewHeightOff; }

UIView* UIMessageDialogToolbar::panelFor(qint64 type) const
{
    switch (type) {
    case Face: return faceView_;
    case More: return moreView_;
    case Voice: return voiceView_;
    default: return nullptr;
    }
}

// Each call sets the normal, highlighted and selected images together, so that nothing from the
// previous input mode is left on the button.
void UIMessageDialogToolbar::setButtonImages(UIButton* button, const QString& image, bool tintedHighlight)
{
    const UIImage plain = UIImage::imageNamed(image);
    button->setImage(plain, UIControl::StateNormal);
    if (tintedHighlight) {
        button->setImage(UIImageTintColor::imageWithGradientTintColor(plain, Style::themeColor()),
                         UIControl::StateHighlighted);
        button->setImage(UIImage(), UIControl::StateSelected);
    } else {
        button->setImage(plain, UIControl::StateSelected);
        button->setImage(UIImage(), UIControl::StateHighlighted);
    }
}

void UIMessageDialogToolbar::updateFrame(UIView* view)
{
    // The test relies on the order of the enumerators: a value below Typing or above Voice leaves
    // the bar as it is.
    if (inputType < Typing || inputType > Voice)
        return;
    const bool voice = inputType == Voice;
    inputTextView_->setHidden(voice);
    openCloseButton_->setHidden(!voice);
    openCloseButton_->setSelected(false);
    inputTypeButton_->setSelected(false);
    faceButton_->setSelected(false);
    moreButton_->setSelected(false);
    // While typing, the panel is left alone here; changeHeightKeyBoard() hides it and moves it off
    // the screen.
    if (inputType != Typing && currentToolBarView_) {
        currentToolBarView_->setHidden(false);
        currentToolBarView_->setBackgroundColor(Qt::white);
    }
    setButtonImages(inputTypeButton_, voice ? kKeyboardImage : kVoiceImage, inputType == Typing || voice);
    setButtonImages(faceButton_, inputType == Face ? kKeyboardImage : kFaceImage, inputType == Typing || inputType == Face);
    setButtonImages(moreButton_, inputType == More ? kKeyboardImage : kMoreImage, inputType == Typing || inputType == More);
    // Typing places the bar against the keyboard, the other modes against the current panel. Voice
    // has a fixed height because the text field is hidden, so a long draft does not stretch the
    // bar.
    if (inputType == Typing)
        changeHeightKeyBoard(view, barHeight());
    else
        changeHeight(view, voice ? kVoiceHeight : barHeight());
}

// The offset is the height the view has just lost, so a view that grew or kept its size is not
// scrolled. If a list with 900 points of content shrinks from 500 to 300, off is 200 and the list
// scrolls to 900 - 300 = 600. Content that fits entirely is left where it is.
void UIMessageDialogToolbar::scrollToBottom(UIView* view, double off)
{
    auto* scroll = qobject_cast<UIScrollView*>(view);
    if (!scroll)
        return;
    const double content = scroll->contentSize().height();
    if (scroll->bounds().height() >= content)
        return;
    if (off > 0 && scroll->frame().height() < content)
        scroll->setContentOffset(QPointF(0, content - scroll->frame().height()), true);
}

// The content view keeps its top (under a translucent bar it starts below
// it) and ends at the bar's top.
static void fitAbove(UIView* view, double barTop)
{
    if (!view)
        return;
    const QRectF f = view->frame();
    // A content view starting at 64 under a bar whose top is at 500 becomes 436 high. If the bar
    // rises above the view's top, the height stops at 0 instead of turning negative.
    view->setFrame(QRectF(0, f.top(), f.width(), std::max(0.0, barTop - f.top())));
}

void UIMessageDialogToolbar::changeHeightKeyBoard(UIView* view, double toolbarHeight)
{
    // A keyboard frame that starts at or below the screen's bottom edge counts as hidden, even
    // though it still has a height.
    const double keyboard = keyboardBounds.top() < screenHeight() ? keyboardBounds.height() : 0;
    const double before = view ? view->frame().height() : 0;
    double h = toolbarHeight;
    // The block changes h and captures locals by reference, so it has to run before animate()
    // returns; the scroll afterwards also needs the new frame of the view. With a parent 667 high,
    // a keyboard of 258 and a bar of 50, the bar's top lands at 359.
    UIView::animate(Keyboard::kAnimationDuration, 0, barAnimation(), [&] {
        const double p = parentHeight();
        double y = p - keyboard - h;
        // A long text would push the bar past the top limit. The top is then pinned and the height
        // cut to the space left, so the bottom edge still meets the keyboard.
        if (y < kMinTop) {
            y = kMinTop;
            h = p - keyboard - kMinTop;
        }
        setFrame(QRectF(keyboardBounds.x(), y, frame().width(), h));
        fitAbove(view, y);
        if (currentToolBarView_) {
            currentToolBarView_->setHidden(true);
            const QRectF pf = currentToolBarView_->frame();
            currentToolBarView_->setFrame(QRectF(0, screenHeight(), pf.width(), pf.height()));
        }
    });
    scrollToBottom(view, before - (view ? view->frame().height() : 0));
}

void UIMessageDialogToolbar::changeHeight(UIView* view, double toolbarHeight)
{
    // The frame is read before the animation because its height sets the bar's position. Without a
    // panel it is an empty rectangle, and the bar then rests on the parent's bottom edge.
    const QRectF panel = currentToolBarView_ ? currentToolBarView_->frame() : QRectF();
    const double before = view ? view->frame().height() : 0;
    double h = toolbarHeight;
    UIView::animate(Keyboard::kAnimationDuration, 0, barAnimation(), [&] {
        const double p = parentHeight();
        double y = p - panel.height() - h;
        if (y < kMinTop) {
            y = kMinTop;
            h = p - panel.height() - kMinTop;
        }
        setFrame(QRectF(panel.x(), y, frame().width(), h));
        fitAbove(view, y);
        if (currentToolBarView_)
            currentToolBarView_->setFrame(QRectF(panel.x(), p - panel.height(), panel.width(), panel.height()));
        scrollToBottom(view, before - (view ? view->frame().height() : 0));
    });
    // A bar with no panel to stand on counts as closed.
    stateType = currentToolBarView_ ? PanelOpen : Closed;
}

void UIMessageDialogToolbar::keyboardWillChangeFrame(const Notification& notification)
{
    // Keyboard notifications are not addressed to one bar, so a bar outside a window ignores them.
    if (!uiWindow())
        return;
    keyboardBounds = notification.userInfo.value(QString::fromLatin1(Keyboard::kFrameEndUserInfoKey)).toRectF();
    // The keyboard counts as up when its top is at least 10 points above the screen's bottom: on a
    // screen 667 high, a top of 657 still counts and 660 does not. Going up forces the mode back
    // to Typing, whichever panel was chosen. Going down leaves inputType alone, which lets a panel
    // chosen in toggle() appear in the updateFrame() call below.
    if (keyboardBounds.top() <= screenHeight() - 10) {
        inputType = Typing;
        stateType = KeyboardUp;
    } else {
        stateType = Closed;
    }
    updateFrame(needUpdateView);
}

void UIMessageDialogToolbar::closeInputToolbar(UIView* view)
{
    // With the keyboard up, ending the edit is enough: its frame notification moves the bar down
    // and sets the state.
    if (view && inputTextView_->isFirstResponder()) {
        inputTextView_->endEditing(true);
        return;
    }
    const double before = view ? view->frame().height() : 0;
    UIView::animate(Keyboard::kAnimationDuration, 0, barAnimation(), [&] {
        // The panel slides down at its own height, which is needed again when it is next opened.
        if (currentToolBarView_) {
            const QRectF pf = currentToolBarView_->frame();
            currentToolBarView_->setFrame(QRectF(0, screenHeight(), frame().width(), pf.height()));
        }
        // Without a view, the panel alone is dismissed: the bar stays put and stateType keeps its
        // value, which toggle() still reads after such a call. With a view, the bar drops to the
        // parent's bottom and the state becomes Closed.
        if (view) {
            const QRectF f = frame();
            setFrame(QRectF(f.x(), parentHeight() - f.height(), f.width(), f.height()));
            fitAbove(view, frame().top());
            scrollToBottom(view, before - view->frame().height());
            stateType = Closed;
            openCloseButton_->setSelected(true);
        }
    });
    // The pointer is cleared as well, so whoever opens a panel next has to set it again before
    // updateFrame().
    if (currentToolBarView_) {
        currentToolBarView_->setHidden(true);
        currentToolBarView_ = nullptr;
    }
}

void UIMessageDialogToolbar::closeInputToolbar() { closeInputToolbar(nullptr); }

void UIMessageDialogToolbar::inputTypeAction() { toggle(Voice); }
void UIMessageDialogToolbar::faceAction() { toggle(Face); }
void UIMessageDialogToolbar::moreAction() { toggle(More); }

// Chooses an input mode, or returns to the keyboard when the mode is already active. The new
// inputType is stored before anything is closed, because the keyboard's notification may lay out
// the bar from it.
void UIMessageDialogToolbar::toggle(qint64 type)
{
    if (inputType == type) {
        // The button shows the keyboard: back to typing.
        if (stateType != Closed)
            closeInputToolbar();
        // inputType is not changed here; the keyboard's own notification sets it to Typing.
        inputTextView_->becomeFirstResponder();
        return;
    }
    inputType = type;
    if (type == Voice)
        closeInputToolbar();
    switch (stateType) {
    case KeyboardUp:
        // The panel slides in when the keyboard has gone.
        currentToolBarView_ = panelFor(type);
        // The panel must be assigned before this call. Hiding the keyboard leads to
        // keyboardWillChangeFrame(), whose layout pass uses the pointer and turns the state into
        // PanelOpen.
        endEditing(true);
        break;
    case PanelOpen:
        // The old panel has to go before the new one is assigned, since closing hides and clears
        // whatever the pointer holds.
        closeInputToolbar();
        currentToolBarView_ = panelFor(type);
        updateFrame(needUpdateView);
        break;
    default:
        currentToolBarView_ = panelFor(type);
        if (type == Face)
            stateType = PanelOpen;
        updateFrame(needUpdateView);
        break;
    }
}

void UIMessageDialogToolbar::openCloseAction()
{
    if (stateType != Closed) {
        closeInputToolbar(needUpdateView);
        openCloseButton_->setSelected(true);
        return;
    }
    // Closing cleared the pointer, so the voice panel is assigned again; otherwise the bar would
    // be laid out with no panel below it.
    currentToolBarView_ = voiceView_.data();
    updateFrame(needUpdateView);
    openCloseButton_->setSelected(false);
}

// --- Text.

void UIMessageDialogToolbar::textDidChange()
{
    // A sent text is emptied by the owner: its mentions go with it, so a
    // later hand-typed "@name" mentions nobody.
    if (inputTextView_->text().isEmpty())
        atUsers.clear();
}

bool UIMessageDialogToolbar::textView(UITextView*, NSRange, const QString& text)
{
    // The return key arrives as a newline. Answering false keeps it out of the text, so it sends
    // the message instead of breaking the line.
    if (text == QLatin1String("\n")) {
        sendMessage();
        return false;
    }
    // A positive answer from the delegate is also the id of the group to choose from. The typed
    // "@" is still let through, and the chosen name is added after it.
    const qint64 group = delegate ? delegate->needProccessAt() : 0;
    if (group > 0 && text == QLatin1String("@"))
        openMemberChooser(group);
    return true;
}

void UIMessageDialogToolbar::openMemberChooser(qint64 groupId)
{
    if (!parentViewController)
        return;
    QPointer<UIMessageDialogToolbar> self(this);
    UIViewController* chooser =
        ChooserRoutes::makeGroupMemberPicker(groupId, QStringLiteral("@用户"), [self](const MemberList& members) {
            // The bar can be destroyed while the chooser is open, and the chooser can come back
            // with nobody selected. Of several members, the first is used.
            if (!self || members.isEmpty())
                return;
            const QVariantMap member = members.first().toMap();
            UIMessageTextView* input = self->inputTextView_;
            input->setText(input->text() + NSMutableArrayAddMember::getMemberName(member));
            NSMutableArrayAddMember::addMember(self->atUsers, member);
            input->becomeFirstResponder();
        });
    parentViewController->presentViewController(new UIPopNavigationViewController(chooser), true);
}

void UIMessageDialogToolbar::sendMessage()
{
    const QString text = inputTextView_->text();
    if (text.isEmpty()) {
        WaitViewUtil::showTip(kEmptyTip);
        return;
    }
    // The text is left in the field; removing it is up to the owner.
    if (delegate)
        delegate->sendMsgText(text);
}

void UIMessageDialogToolbar::addFace(FaceView*, const QString& imageName)
{
    const QString text = inputTextView_->text();
    const NSRange selection = inputTextView_->selectedRange();
    // Both ends are forced into the text, with the end no earlier than the start, so an outdated
    // selection cannot cut outside it.
    const int start = std::clamp(selection.location, 0, static_cast<int>(text.size()));
    const int end = std::clamp(selection.end(), start, static_cast<int>(text.size()));
    // The face replaces the selection as its name in brackets, the form deletingBackward() looks
    // for. In "ab" with the caret at 1, a face named x gives "a[x]b", and the caret then moves to
    // the end, 4.
    const QString updated = text.left(start) + QStringLiteral("[%1]").arg(imageName) + text.mid(end);
    inputTextView_->setText(updated);
    inputTextView_->setSelectedRange(NSRange{static_cast<int>(updated.size()), 0});
}

// Works out what one backspace at end leaves behind, without touching the view. A known face goes
// as a whole: if the table contains "[x]", then "hi[x]" with end 5 becomes "hi" and the caret is
// 2. Brackets that name no face lose just their last character. With end 0 the text comes back
// unchanged.
QString UIMessageDialogToolbar::deletingBackward(const QString& text, int end, int* caret)
{
    end = std::clamp(end, 0, static_cast<int>(text.size()));
    int from = end;
    if (end > 0 && text.at(end - 1) == QLatin1Char(']')) {
        const int open = text.lastIndexOf(QLatin1Char('['), end - 1);
        if (open >= 0) {
            if (FaceTable::shared().contains(text.mid(open, end - open)))
                from = open;
        }
    }
    if (from == end && end > 0) {
        // One character, never half of one.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
        // An emoji can take two or more code units. In an "a" followed by a two-unit emoji, end is
        // 3 and the previous boundary is 1, so both units are removed together.
        graphemes.setPosition(end);
        const qsizetype previous = graphemes.toPreviousBoundary();
        from = previous < 0 ? end - 1 : static_cast<int>(previous);
    }
    if (caret)
        *caret = from;
    return text.left(from) + text.mid(end);
}

void UIMessageDialogToolbar::deleteFace(FaceView*, const QString&)
{
    const QString text = inputTextView_->text();
    // Deletion starts from the end of the selection, limited to the text's length, and removes one
    // face or character before that point.
    const int end = std::min(inputTextView_->selectedRange().end(), static_cast<int>(text.size()));
    int caret = end;
    const QString updated = deletingBackward(text, end, &caret);
    // Nothing stands before the caret, so the field is not rewritten.
    if (updated == text)
        return;
    inputTextView_->setText(updated);
    inputTextView_->setSelectedRange(NSRange{caret, 0});
}
