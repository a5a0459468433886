/*
 * Lays out three buttons and a prompt label, and turns the record button's touch events into state
 * codes. A press reports 3, a release inside the button 4 and a release outside it 2. These go
 * through updateVoiceAction(), which sets the prompt and then calls the owner's callback. Dragging
 * out of the button or back into it reports nothing, and the play and delete handlers only log.
 */
#include "briefing/VoiceView.h"

#include "foundation/DebugLog.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

namespace {

constexpr double kRecordSide = 100;
constexpr double kSideButton = 60;
constexpr double kPromptHeight = 25;

// An empty result means the code has no prompt; updateVoiceAction() then leaves the label as it
// is.
QString promptOf(qint64 code)
{
    switch (code) {
    case VoiceView::kIdle:
        return QStringLiteral("按住说话");
    case VoiceView::kRecording:
        return QStringLiteral("松开结束");
    case VoiceView::kRecorded:
        return QStringLiteral("录音完成");
    default:
        return {};
    }
}

void logHandler(const char* function, int line)
{
    DebugLog::log(function, line, QStringLiteral("%1 %2").arg(QString::fromLatin1(function)).arg(line));
}

} // namespace

VoiceView::VoiceView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    setBackgroundColor(Style::clearColor());

    auto* play = new UIButton(UIButton::ButtonType::Custom);
    play->setImage(UIImage::imageNamed(QStringLiteral("first")));
    play->addTarget(this, [this] { clickedPlay(); }, UIControl::TouchUpInside);
    // This class never enables the button again; that is left to the owner, through playButton().
    play->setEnabled(false);
    playButton_ = play;

    auto* record = new UIButton(UIButton::ButtonType::Custom);
    record->setImage(UIImage::imageNamed(QStringLiteral("second")));
    record->setTitleColor(Style::darkGrayColor());
    record->addTarget(this, [this] { recordButtonTouchDown(); }, UIControl::TouchDown);
    record->addTarget(this, [this] { recordButtonTouchUpInside(); }, UIControl::TouchUpInside);
    record->addTarget(this, [this] { recordButtonTouchUpOutside(); }, UIControl::TouchUpOutside);
    record->addTarget(this, [this] { recordButtonDragOutside(); }, UIControl::TouchDragExit);
    record->addTarget(this, [this] { recordButtonDragInside(); }, UIControl::TouchDragEnter);
    recordButton_ = record;

    auto* remove = new UIButton(UIButton::ButtonType::Custom);
    remove->setImage(UIImage::imageNamed(QStringLiteral("first")));
    remove->addTarget(this, [this] { clickedDelete(); }, UIControl::TouchUpInside);
    deleteButton_ = remove;

    auto* label = new UILabel;
    label->setTextAlignment(NSTextAlignment::Center);
    label->setTextColor(Style::blackColor());
    label->setText(promptOf(kIdle));
    textLabel_ = label;

    // The four pointers are set before the first addSubview(), because layoutSubviews() uses them
    // unchecked.
    addSubview(play);
    addSubview(record);
    addSubview(remove);
    addSubview(label);
    layoutSubviews();
}

VoiceView::~VoiceView() = default;

void VoiceView::updateVoiceAction(qint64 code)
{
    const QString prompt = promptOf(code);
    if (!prompt.isEmpty() && textLabel_)
        textLabel_->setText(prompt);
    // The callback comes last, so a prompt text that the owner sets from inside it stays. Codes
    // without a prompt are reported too.
    if (callback_)
        callback_(code);
}

void VoiceView::recordButtonTouchDown()
{
    logHandler(__func__, __LINE__);
    textLabel_->setText(QStringLiteral("准备中..."));
    updateVoiceAction(kRecording);
}

void VoiceView::recordButtonTouchUpInside()
{
    logHandler(__func__, __LINE__);
    textLabel_->setText(promptOf(kIdle));
    updateVoiceAction(kRecorded);
}

void VoiceView::recordButtonTouchUpOutside()
{
    logHandler(__func__, __LINE__);
    updateVoiceAction(kIdle);
}

void VoiceView::recordButtonDragOutside()
{
    logHandler(__func__, __LINE__);
    // The press is still going on, so the prompt stays; only the release decides between code 2
    // and code 4.
    textLabel_->setText(promptOf(kRecording));
}

void VoiceView::recordButtonDragInside()
{
    logHandler(__func__, __LINE__);
    textLabel_->setText(promptOf(kRecording));
}

void VoiceView::clickedPlay()
{
    logHandler(__func__, __LINE__);
}

void VoiceView::clickedDelete()
{
    logHandler(__func__, __LINE__);
}

void VoiceView::clickedRecord()
{
    logHandler(__func__, __LINE__);
}

void VoiceView::layoutSubviews()
{
    UIView::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // At 320 by 225, hs is (320 - 100 - 120) / 4 = 25 and vs is (225 - 100 - 25) / 5 = 20. The
    // record button then sits at (110, 40), play at (25, 60), delete at (235, 60) and the prompt
    // at y 160. Below 220 wide or 125 high a gap turns negative and the parts move into one
    // another.
    const double hs = (w - kRecordSide - 2 * kSideButton) / 4;
    const double vs = (h - kRecordSide - kPromptHeight) / 5;
    const QRectF record((w - kRecordSide) / 2, 2 * vs, kRecordSide, kRecordSide);
    const double sideTop = record.center().y() - kSideButton / 2;
    const QRectF play(record.left() - hs - kSideButton, sideTop, kSideButton, kSideButton);
    recordButton_->setFrame(record);
    playButton_->setFrame(play);
    deleteButton_->setFrame(QRectF(record.right() + hs, sideTop, kSideButton, kSideButton));
    textLabel_->setFrame(QRectF(0, play.bottom() + 2 * vs, w, kPromptHeight));
}
