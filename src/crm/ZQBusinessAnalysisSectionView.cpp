#include "crm/ZQBusinessAnalysisSectionView.h"

#include "records/ZQSaleAnalysisParamer.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITapGestureRecognizer.h"

namespace {

struct Stage {
    const char* name;
    const char* icon;
    int icons;
};

// The open stages 1 to 4.
constexpr Stage kStages[] = {{"初期沟通", "img_90", 4}, {"销售跟进", "img_91", 3}, {"方案/报价", "img_92", 2},
                             {"商务谈判", "img_94", 1}};

const Stage* stageOf(qint64 stage)
{
    return stage >= 1 && stage <= 4 ? &kStages[stage - 1] : nullptr;
}

} // namespace

ZQBusinessAnalysisSectionView::ZQBusinessAnalysisSectionView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    setBackgroundColor(Style::whiteColor());
    h_arrowButton_ = new UIButton(UIButton::ButtonType::Custom);
    h_arrowButton_->setFrame(QRectF(frame.width() - 30, 20, 15, 15));
    h_arrowButton_->setImage(UIImage::imageNamed(QStringLiteral("btn_img_3_n")));
    h_arrowButton_->setImage(UIImage::imageNamed(QStringLiteral("btn_img_3_a")), UIControl::StateSelected);
    h_arrowButton_->setUserInteractionEnabled(false);
    addSubview(h_arrowButton_);
    auto* line = new UIView(QRectF(0, 55.5, frame.width(), 0.5));
    line->setBackgroundColor(Style::rgba(229, 229, 229));
    addSubview(line);
    addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { tapedClicked(); }));
}

ZQBusinessAnalysisSectionView::~ZQBusinessAnalysisSectionView() = default;

void ZQBusinessAnalysisSectionView::setH_isSelected(bool selected)
{
    h_isSelected_ = selected;
    h_arrowButton_->setSelected(selected);
}

void ZQBusinessAnalysisSectionView::handleData(const std::shared_ptr<ZQBusinessStateAnalysisSectionResultModel>& entry)
{
    if (entry)
        initType(entry->stage(), entry->per());
}

void ZQBusinessAnalysisSectionView::initType(qint64 stage, const QString& per)
{
    const int count = getImgCount(stage);
    const UIImage icon = UIImage::imageNamed(getImgStr(stage));
    double x = 15;
    for (int i = 0; i < count; ++i, x += 40) {
        auto* picture = new UIImageView(QRectF(x, 10, 25, 35));
        picture->setImage(icon);
        addSubview(picture);
    }
    const double left = count > 0 ? 15 + (count - 1) * 40 + 25 + 5 : 15;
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
    return known ? QString::fromLatin1(known->icon) : QString();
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
