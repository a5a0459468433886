/*
 * Shows one trace as a table row and restyles the delete button that a swipe brings up. The
 * constructor creates the subviews without frames, handleDataWithModel() fills them, and
 * layoutSubviews() places them from the current content size, so a new width needs no new data.
 * The delete control is found by object name and handled in two places: willTransitionToState()
 * sets its title and colour when the swipe opens, and layoutSubviews() sets its width and colour
 * on each layout pass.
 */
#include "fieldwork/ZQTraceTableViewCell.h"

#include "records/ZQCustomRecordModel.h"
#include "records/ZQFrontPageParamModel.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QTimer>

namespace {

const ResourceRegistry::ViewRegistration
kCellRegistration(QString::fromLatin1(ZQTraceTableViewCell::kResourceName),
                  [](QObject*) -> UIView* { return new ZQTraceTableViewCell; });

// Compared with objectName(), so both must equal the names given to the confirmation views;
// otherwise the restyling finds nothing and reports no error.
const QString kConfirmationView = QStringLiteral("UITableViewCellDeleteConfirmationView");
const QString kConfirmationButton = QStringLiteral("UITableViewCellDeleteConfirmationButton");

constexpr double kRowHeight = 70;
constexpr double kIconSize = 40;
constexpr double kMargin = 15;
// Left edge of name and address: 15 + 40 + 10 = 65.
constexpr double kTextX = kMargin + kIconSize + 10;
constexpr double kTimeWidth = 70;

QColor bodyTextColor()
{
    return Style::rgba(35, 24, 21);
}

} // namespace

ZQTraceTableViewCell::ZQTraceTableViewCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    setFrame(QRectF(0, 0, Style::kScreenWidth, kRowHeight));
    h_imgView = new UIImageView(contentView());
    h_imgView->setImage(UIImage::imageNamed(QString::fromLatin1(kCustomerIcon)));
    h_nameLable = new UILabel(contentView());
    h_nameLable->setFont(Style::systemFont(15));
    h_nameLable->setTextColor(bodyTextColor());
    h_adressLable = new UILabel(contentView());
    h_adressLable->setFont(Style::systemFont(12));
    h_adressLable->setTextColor(Style::rgba(132, 132, 132));
    h_timeLable = new UILabel(contentView());
    h_timeLable->setFont(Style::systemFont(12));
    h_timeLable->setTextColor(Style::rgba(132, 132, 132));
    h_timeLable->setTextAlignment(NSTextAlignment::Right);
}

ZQTraceTableViewCell::~ZQTraceTableViewCell() = default;

ZQTraceTableViewCell* ZQTraceTableViewCell::fromResource()
{
    return ResourceRegistry::shared().makeView<ZQTraceTableViewCell>();
}

void ZQTraceTableViewCell::handleDataWithModel(const std::shared_ptr<ZQTraceModel>& model)
{
    if (!model)
        return;
    // A reused cell must not keep the place icon of the trace it showed before.
    h_imgView->setImage(UIImage::imageNamed(model->AccountID().isEmpty()
                                                ? QStringLiteral("list_img_14")
                                                : QString::fromLatin1(kCustomerIcon)));
    h_nameLable->setText(model->AddrName());
    h_adressLable->setText(model->Address());
    // A missing time sets an empty text, so a reused cell does not keep the time of its previous
    // row.
    h_timeLable->setText(model->Time() ? model->Time()->Time() : QString());
}

// The colour is set for both states, so deselecting brings the body colour back. The list's
// highlight callbacks also arrive here, which is how a touch turns the name green.
void ZQTraceTableViewCell::setSelected(bool selected, bool animated)
{
    UITableViewCell::setSelected(selected, animated);
    auto* background = new UIView;
    background->setFrame(frame());
    background->setBackgroundColor(Style::colorFromHex(QStringLiteral("#f2f2f2")));
    setSelectedBackgroundView(background);
    if (h_nameLable)
        h_nameLable->setTextColor(selected ? Style::rgba(28, 191, 155) : bodyTextColor());
    setSeparatorInset(QMarginsF());
}

void ZQTraceTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    const double height = contentView()->bounds().height();
    h_imgView->setFrame(QRectF(kMargin, (height - kIconSize) / 2, kIconSize, kIconSize));
    h_timeLable->setFrame(QRectF(width - kMargin - kTimeWidth, 14, kTimeWidth, 20));
    // The name stops 5 points short of the time. At a width of 320 it is 320 - 65 - 15 - 70 - 5 =
    // 165 wide and ends at 230, while the time starts at 235.
    h_nameLable->setFrame(QRectF(kTextX, 14, width - kTextX - kMargin - kTimeWidth - 5, 20));
    h_adressLable->setFrame(QRectF(kTextX, 38, width - kTextX - kMargin, 18));
    for (UIView* child : subviews()) {
        if (child->objectName() != kConfirmationView || child->subviews().isEmpty())
            continue;
        UIView* button = child->subviews().first();
        QRectF frame = button->frame();
        // setWidth() keeps the left edge, so the button changes size at its right side only.
        frame.setWidth(kDeleteWidth);
        button->setFrame(frame);
        button->setBackgroundColor(Style::colorFromHex(QStringLiteral("#1cbf9b")));
    }
}

void ZQTraceTableViewCell::willTransitionToState(int state)
{
    UITableViewCell::willTransitionToState(state);
    if (!(state & StateShowingDeleteConfirmationMask))
        return;
    // The search begins at the superview, so a confirmation view placed beside the cell is found
    // as well as one inside it. A cell without a superview searches itself.
    UIView* holder = superview() ? superview() : this;
    recurseAndReplaceSubViewIfDeleteConfirmationControl(holder->subviews());
    // The control may be finished only after this pass; restyle it once more.
    QPointer<UIView> guarded(holder);
    // With `this` as context the call is dropped if the cell is destroyed first; the holder can go
    // separately, hence its own guard.
    QTimer::singleShot(0, this, [guarded] {
        if (guarded)
            recurseAndReplaceSubViewIfDeleteConfirmationControl(guarded->subviews());
    });
}

// Walks the views depth-first. A second run over the same tree does no harm, because it sets the
// same title and colour and removes only what is still there.
void ZQTraceTableViewCell::recurseAndReplaceSubViewIfDeleteConfirmationControl(
    const QList<UIView*>& views)
{
    for (UIView* view : views) {
        if (view->objectName() == kConfirmationButton) {
            if (auto* button = qobject_cast<UIButton*>(view)) {
                button->setTitle(QStringLiteral("删除"));
                // Stray labels go; the button's own title stays, it shows "删除".
                for (UIView* child : button->subviews())
                    if (qobject_cast<UILabel*>(child) && child != button->titleLabel())
                        child->removeFromSuperview();
            }
            view->setBackgroundColor(Style::colorFromHex(QStringLiteral("#1cbf9b")));
        }
        if (view->objectName() == kConfirmationView) {
            // Of the direct children only buttons stay.
            for (UIView* child : view->subviews())
                if (!qobject_cast<UIButton*>(child))
                    child->removeFromSuperview();
        }
        // Read after the removals above, so that views just taken out are not walked.
        const QList<UIView*> children = view->subviews();
        if (!children.isEmpty())
            recurseAndReplaceSubViewIfDeleteConfirmationControl(children);
    }
}
