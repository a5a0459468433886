/*
 * Lays out one row of the phone form: a prefix label under a button that starts the country
 * choice, a text field and a button that clears it. The constructor builds everything at fixed
 * positions. The clear button's visibility is worked out in updateClearButton() alone, which runs
 * on the field's notices, after a clear and on each layout.
 */
#include "calls/RegisterCell.h"

#include "foundation/NotificationCenter.h"
#include "toolkit/views/UISeparatorView.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITextField.h"

namespace {

constexpr double kHeight = 44;
constexpr double kSide = 15;
constexpr double kLabelWidth = 56;
constexpr double kArrowWidth = 14;
constexpr double kClearSide = 30;

} // namespace

RegisterCell::RegisterCell(const QString& reuseIdentifier)
    : UITableViewCell(UITableViewCell::CellStyle::Default, reuseIdentifier)
{
    setSelectionStyle(UITableViewCell::SelectionStyle::None);
    UIView* content = contentView();
    auto* label = new UILabel(QRectF(kSide, 0, kLabelWidth, kHeight));
    // The tags let the label and the field be found through the view tree as well as through the
    // members.
    label->setTag(kLabelTag);
    label->setFont(Style::systemFont(16));
    label->setTextColor(QColor(Qt::black));
    content->addSubview(label);
    regLeftLabel = label;

    // Over the prefix and its small arrow: a tap there starts the country choice.
    auto* action = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    // Spans 56 + 14 = 70 from the label's left edge; the right-aligned image puts the arrow just
    // after the prefix.
    action->setFrame(QRectF(kSide, 0, kLabelWidth + kArrowWidth, kHeight));
    action->setImage(UIImage::imageNamed(QStringLiteral("navigationbar_arrow_down")));
    action->setContentHorizontalAlignment(UIControl::ContentHorizontalAlignment::Right);
    content->addSubview(action);
    actionButton = action;

    // Has no size and starts hidden, so it takes no room unless someone gives it a frame and shows
    // it.
    auto* avatar = new UIImageView(QRectF(0, 0, 0, 0));
    avatar->setHidden(true);
    content->addSubview(avatar);
    avatarImageView = avatar;

    // The field starts at 15 + 56 + 14 + 10 = 95. On a width of 320 it is 320 - 95 - 15 - 30 = 180
    // wide and ends at 275, exactly where the clear button begins.
    const double fieldLeft = kSide + kLabelWidth + kArrowWidth + 10;
    auto* field = new UITextField(
        QRectF(fieldLeft, 0, Style::kScreenWidth - fieldLeft - kSide - kClearSide, kHeight));
    field->setTag(kFieldTag);
    field->setTextColor(QColor(Qt::black));
    field->setFont(Style::systemFont(16));
    content->addSubview(field);
    regTextField = field;

    auto* clear = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    // Centred in the row: (44 - 30) / 2 leaves 7 above and below.
    clear->setFrame(QRectF(Style::kScreenWidth - kSide - kClearSide, (kHeight - kClearSide) / 2,
                           kClearSide, kClearSide));
    clear->setImage(UIImage::imageNamed(QStringLiteral("icon_field_clear")));
    clear->setHidden(true);
    clear->addTarget(
        this,
        [this] {
            if (!regTextField)
                return;
            regTextField->setText(QString());
            // Called directly, so the button goes away at once without relying on a notice for
            // text set by code. onCleared comes last and finds the field already empty.
            updateClearButton();
            if (onCleared)
                onCleared();
        },
        UIControl::TouchUpInside);
    content->addSubview(clear);
    clearButton = clear;

    // Passing the field as the sender limits the observer to this cell's own field; without it,
    // typing in any other field would trigger it too.
    const auto observe = [this, field](const char* notice) {
        NotificationCenter::defaultCenter().addObserver(
            this, QString::fromLatin1(notice), [this](const Notification&) { updateClearButton(); },
            QVariant::fromValue<QObject*>(field));
    };
    observe(UITextField::kTextDidChangeNotification);
    observe(UITextField::kTextDidBeginEditingNotification);
    observe(UITextField::kTextDidEndEditingNotification);

    content->addSubview(new UISeparatorView(QRectF(0, 0, Style::kScreenWidth, kHeight)));
}

RegisterCell::~RegisterCell() = default;

// Hides the button together with its arrow; the prefix label stays visible but no longer reacts as
// a choice.
void RegisterCell::setChoosesCountry(bool chooses)
{
    if (!actionButton)
        return;
    actionButton->setHidden(!chooses);
}

// Shows the button only while the field is being edited and holds text, so an idle or empty field
// has none.
void RegisterCell::updateClearButton()
{
    if (clearButton && regTextField)
        clearButton->setHidden(!regTextField->isEditing() || regTextField->text().isEmpty());
}

void RegisterCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    // Picks up text that code put into the field since the last layout, for example when the cell
    // is reused.
    updateClearButton();
}
