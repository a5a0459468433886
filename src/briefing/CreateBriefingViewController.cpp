#include "briefing/CreateBriefingViewController.h"

#include "briefing/BriefingView.h"
#include "briefing/NSDateBriefingExtension.h"
#include "briefing/BriefingPeriod.h"
#include "briefing/SizeUtil.h"
#include "records/ZQBaseModel.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

namespace {

constexpr double kEditorInset = 12;
constexpr double kEditorLineHeight = 30;

UILabel* editorLine(UIView* parent, double y, const QString& text, const QColor& color)
{
    auto* label = new UILabel(QRectF(kEditorInset, y, parent->bounds().width() - 2 * kEditorInset, kEditorLineHeight));
    label->setFont(Style::systemFont(14));
    label->setTextColor(color);
    label->setText(text);
    parent->addSubview(label);
    return label;
}

// The present period's label of a kind, for a new briefing.
QString currentPeriodOf(qint64 type)
{
    switch (type) {
    case 1:
        return NSDateBriefingExtension::currentWeekBeginAndEndDisplayWithDate();
    case 2:
        return NSDateBriefingExtension::currentMonthDisplayWithDate();
    case 3:
        return NSDateBriefingExtension::currentYearWithDate();
    default:
        return NSDateBriefingExtension::currentDayDisplayWithDate();
    }
}

} // namespace

CreateBriefingViewController::CreateBriefingViewController(qint64 type, qint64 contentType, QObject* parent)
    : ZQBaseViewController(parent), briefingType_(type), contentType_(contentType)
{
    setTitle(titleOf(type, contentType));
}

CreateBriefingViewController::~CreateBriefingViewController() = default;

CreateBriefingViewController* CreateBriefingViewController::initWithType(qint64 type)
{
    return initWithType(type, 0);
}

CreateBriefingViewController* CreateBriefingViewController::initWithType(qint64 type, qint64 contentType)
{
    return new CreateBriefingViewController(type, contentType);
}

QString CreateBriefingViewController::titleOf(qint64 type, qint64 contentType)
{
    static const QStringList summaries{QStringLiteral("今日总结"), QStringLiteral("本周总结"), QStringLiteral("本月总结"),
                                       QStringLiteral("今年总结")};
    static const QStringList plans{QStringLiteral("明日计划"), QStringLiteral("下周计划"), QStringLiteral("下月计划"),
                                   QStringLiteral("明年计划")};
    if (type < 0 || type > 3)
        return QString();
    return (contentType == 1 ? plans : summaries).at(int(type));
}

void CreateBriefingViewController::setUpBriefingView()
{
    if (contentType_ != 0)
        return;
    // The view's set-up makes the table; load it first so there is one.
    UIView* root = view();
    if (briefingView_)
        return;
    auto* figures = new BriefingView(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), 0));
    root->addSubview(figures);
    briefingView_ = figures;
}

void CreateBriefingViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Style::whiteColor());
    // The view starts under the opaque navigation bar.
    const double top = 0;
    if (selectedDateString_.isEmpty())
        selectedDateString_ = currentPeriodOf(briefingType_);
    editorLine(view(), top + 8, selectedDateString_, Style::themeColor());
    const QString text = contentType_ == 1 ? briefingPlanText_ : briefingSummaryText_;
    UILabel* body = editorLine(view(), top + 8 + kEditorLineHeight, text, Style::titleColor());
    body->setNumberOfLines(0);
    const double bodyHeight =
        SizeUtil::getTheSizeWithString(text, body->font(), QSizeF(body->frame().width(), 10000)).height();
    body->setFrame(QRectF(body->frame().topLeft(), QSizeF(body->frame().width(), qMax(kEditorLineHeight, bodyHeight))));
    editorLine(view(), body->frame().bottom() + 4,
               selectedOptionLimitPersons_.isEmpty() ? QString() : QStringLiteral("可见范围：%1").arg(selectedOptionLimitPersons_),
               Style::grayColor());
    if (contentType_ == 0) {
        setUpBriefingView();
        if (briefingView_)
            briefingView_->setFrame(QRectF(0, body->frame().bottom() + 4 + kEditorLineHeight,
                                           view()->bounds().width(), briefingView_->frame().height()));
    }
}
