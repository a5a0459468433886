/*
 * Draws one stage's header row: icons, a text with name and share, and an arrow. The kStages table
 * is the one source for names, icons and counts, and both the static getters and initType() look
 * stages up through stageOf(). handleData() passes a record's stage and share to initType(), which
 * places the icons and puts the text after them. The view does not expand anything itself: a tap
 * goes to the delegate, and the owner sets the arrow's state.
 */
#include "crm/ZQBusinessAnalysisSectionView.h"

#include "records/ZQSaleAnalysisParamer.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITapGestureRecognizer.h"

namespace {

// A stage's number is its index in kStages, so the order of the entries matters.
struct Stage {
    const char* name;
    const char* icon; // null: a tile drawn with the stage's first character
    int icons;
};

// The stages before the deal is won or lost, 0 (not started) to 4: the
// funnel narrows from stage to stage.
constexpr Stage kStages[] = {{"未开始", nullptr, 5},     {"初期沟通", "img_90", 4}, {"销售跟进", "img_91", 3},
                             {"方案/报价", "img_92", 2}, {"商务谈判", "img_94", 1}};

// Null for a number outside the table, such as -1, 5 or 6. The getters turn that into an empty
// text or 0.
const Stage* stageOf(qint64 stage)
{
    return stage >= 0 && stage < qint64(std::size(kStages)) ? &kStages[stage] : nullptr;
}

// A stage without a picture of its own gets a tile of the pictures' size,
// in the grey-blue of a deal nobody has taken up yet.
UIView* drawnTile(const QRectF& frame, const Stage& stage)
{
    auto* tile = new UILabel(frame);
    tile->setBackgroundColor(Style::colorFromHex(QStringLiteral("#8fa3b8")));
    tile->setTextColor(Style::whiteColor());
    tile->setFont(Style::systemFont(15));
    tile->setTextAlignment(NSTextAlignment::Center);
    tile->setText(QString::fromUtf8(stage.name).left(1));
    tile->setCornerRadius(3);
    return tile;
}

} // namespace

ZQBusinessAnalysisSectionView::ZQBusinessAnalysisSectionView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    setBackgroundColor(Style::whiteColor());
    h_arrowButton_ = new UIButton(UIButton::ButtonType::Custom);
    h_arrowButton_->setFrame(QRectF(frame.width() - 30, 20, 15, 15));
    h_arrowButton_->setImage(UIImage::imageNamed(QStringLiteral("btn_img_3_n")));
    h_arrowButton_->setImage(UIImage::imageNamed(QStringLiteral("btn_img_3_a")), UIControl::StateSelected);
    // The arrow is only a sign of the state; with its own interaction off, a tap on it counts as a
    // tap on the view.
    h_arrowButton_->setUserInteractionEnabled(false);
    addSubview(h_arrowButton_);
    auto* line = new UIView(QRectF(0, 55.5, frame.width(), 0.5));
    line->setBackgroundColor(Style::rgba(229, 229, 229));
    addSubview(line);
    addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { tapedClicked(); }));
}

ZQBusinessAnalysisSectionView::~ZQBusinessAnalysisSectionView() = default;

// Keeps the flag and the arrow's picture in step, so change the state here and not on the button.
void ZQBusinessAnalysisSectionView::setH_isSelected(bool selected)
{
    h_isSelected_ = selected;
    h_arrowButton_->setSelected(selected);
}

// A null entry leaves the header without icons or text.
void ZQBusinessAnalysisSectionView::handleData(const std::shared_ptr<ZQBusinessStateAnalysisSectionResultModel>& entry)
{
    if (entry)
        initType(entry->stage(), entry->per());
}

void ZQBusinessAnalysisSectionView::initType(qint64 stage, const QString& per)
{
    const int count = getImgCount(stage);
    const Stage* known = stageOf(stage);
    // Loaded once and shared by the whole row; it stays empty for a drawn stage.
    const UIImage icon = known && known->icon ? UIImage::imageNamed(getImgStr(stage)) : UIImage();
    double x = 15;
    for (int i = 0; i < count; ++i, x += 40) {
        const QRectF frame(x, 10, 25, 35);
        if (known && !known->icon) {
            addSubview(drawnTile(frame, *known));
            continue;
        }
        auto* picture = new UIImageView(frame);
        picture->setImage(icon);
        addSubview(picture);
    }
    // The text starts 5 after the last icon. Stage 2 has 3 icons at x 15, 55 and 95, each 25 wide,
    // so it starts at 15 + 80 + 25 + 5 = 125. Without icons it starts at the margin, 15.
    const double left = count > 0 ? 15 + (count - 1) * 40 + 25 + 5 : 15;
    // The label is made anew because its position depends on the icon count. A pointer taken from
    // h_textLable() is therefore good only until the next call.
    delete h_textLable_;
    h_textLable_ = new UILabel(QRectF(left, 18, 200, 20));
    h_textLable_->setBackgroundColor(Style::clearColor());
    h_textLable_->setFont(Style::systemFont(14));
    h_textLable_->setTextColor(Style::rgba(35, 24, 21));
    h_textLable_->setText(getText(stage) + per);
    addSubview(h_textLable_);
}

QString ZQBusinessAnalysisSectionView::getText(qint64 stage)
{
    const Stage* known = stageOf(stage);
    return known ? QString::fromUtf8(known->name) : QString();
}

QString ZQBusinessAnalysisSectionView::getImgStr(qint64 stage)
{
    const Stage* known = stageOf(stage);
    return known && known->icon ? QString::fromLatin1(known->icon) : QString();
}

int ZQBusinessAnalysisSectionView::getImgCount(qint64 stage)
{
    const Stage* known = stageOf(stage);
    return known ? known->icons : 0;
}

void ZQBusinessAnalysisSectionView::tapedClicked()
{
    if (delegate_)
        delegate_->sectionTagWithView(tag());
}
