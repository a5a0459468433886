/*
 * Lays out a table row with a title, a right-aligned content text and an arrow, and fills it in
 * one of two ways. handleListModel() writes a stage's total, handleData() a single status with its
 * share and amount. Both set the content label's colours themselves, because a reused cell may
 * have shown the other kind of row before. The cell is also registered under its resource name, so
 * it can be created through the registry.
 */
#include "crm/ZQBusinessAnalysisTableViewCell.h"

#include "records/ZQSaleAnalysisParamer.h"
#include "ui/NSAttributedString.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

namespace {

// A namespace-scope object, so its constructor does the registering during static initialisation,
// with no call needed elsewhere.
const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQBusinessAnalysisTableViewCell::kResourceName),
                                                       [](QObject*) { return new ZQBusinessAnalysisTableViewCell; });

} // namespace

ZQBusinessAnalysisTableViewCell::ZQBusinessAnalysisTableViewCell(const QString& reuseIdentifier)
    : UITableViewCell(CellStyle::Default, reuseIdentifier)
{
    UIView* content = contentView();
    h_titleLable_ = new UILabel(QRectF(45, 0, 140, kRowHeight));
    h_titleLable_->setFont(Style::systemFont(13));
    h_titleLable_->setTextColor(Style::rgba(35, 24, 21));
    content->addSubview(h_titleLable_);
    h_contentLable_ = new UILabel(QRectF(185, 0, 100, kRowHeight));
    h_contentLable_->setFont(Style::systemFont(13));
    h_contentLable_->setTextAlignment(NSTextAlignment::Right);
    content->addSubview(h_contentLable_);
    h_arrowButton_ = new UIButton(UIButton::ButtonType::Custom);
    h_arrowButton_->setFrame(QRectF(292, 16, 15, 15));
    h_arrowButton_->setImage(UIImage::imageNamed(QStringLiteral("btn_img_3_n")));
    h_arrowButton_->setImage(UIImage::imageNamed(QStringLiteral("btn_img_3_a")), UIControl::StateSelected);
    h_arrowButton_->setUserInteractionEnabled(false);
    content->addSubview(h_arrowButton_);
    // Half-transparent backdrop for the selected state.
    auto* pressed = new UIView(frame());
    pressed->setBackgroundColor(Style::rgba(240, 238, 238, 0.5));
    setSelectedBackgroundView(pressed);
}

ZQBusinessAnalysisTableViewCell::~ZQBusinessAnalysisTableViewCell() = default;

QString ZQBusinessAnalysisTableViewCell::statusText(qint64 status)
{
    switch (status) {
    case 1:
        return QString::fromUtf8("个生意可持续跟进");
    case 2:
        return QString::fromUtf8("个生意停滞");
    case 3:
        return QString::fromUtf8("个生意关闭");
    default:
        return {};
    }
}

// A null total still fills the row, with a count of 0 and no amount.
void ZQBusinessAnalysisTableViewCell::handleListModel(const std::shared_ptr<ZQBusinessStateAnalysisRowResultModel>& total)
{
    h_titleLable_->setText(QString::fromUtf8("%1个生意在此状态").arg(total ? total->totalCount() : 0));
    h_contentLable_->setTextColor(Style::rgba(255, 96, 86));
    h_contentLable_->setText(total ? total->totalAmount() : QString());
}

void ZQBusinessAnalysisTableViewCell::handleData(const std::shared_ptr<ZQBusinessStateAnalysisRowListModel>& row)
{
    // Null leaves the texts untouched, unlike in handleListModel().
    if (!row)
        return;
    // The status comes as text; one that is no number converts to 0, which has no text, so the
    // count stands alone.
    h_titleLable_->setText(QString::number(row->count()) + statusText(row->status().toLongLong()));
    const QString per = row->per();
    const QString amount = row->amount();
    // Both texts go into one arg() call, so a "%2" inside `per` would not be taken for a
    // placeholder.
    NSAttributedString content(QStringLiteral("%1 | %2").arg(per, amount));
    const QString colour = QString::fromLatin1(kForegroundColorAttributeName);
    const int perLength = static_cast<int>(per.size());
    // The ranges follow the " | " between the parts. For "45%" and "1200" the text is "45% |
    // 1200": the share covers 0 to 2, the bar is at 3 + 1 = 4, and the amount starts at 3 + 3 = 6
    // with length 4.
    content.addAttribute(colour, Style::rgba(5, 165, 127), NSRange{0, perLength});
    content.addAttribute(colour, Style::rgba(178, 178, 178), NSRange{perLength + 1, 1});
    content.addAttribute(colour, Style::rgba(5, 165, 127), NSRange{perLength + 3, static_cast<int>(amount.size())});
    h_contentLable_->setAttributedText(content);
}
