#include "profile/ZQMyNotiTableViewCell.h"

#include "kits/homefeed/ZQHomeModel.h"
#include "toolkit/VKRichTextRunShortURL.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QUrl>

namespace {

const ResourceRegistry::ViewRegistration kCellRegistration(QString::fromLatin1(ZQMyNotiTableViewCell::kResourceName),
                                                           [](QObject*) -> UIView* { return new ZQMyNotiTableViewCell; });

constexpr double kIconSide = 24;
constexpr double kIconX = 8;
constexpr double kTimeHeight = 16;
constexpr double kTimeFontSize = 12;
constexpr double kArrowSide = 16;
constexpr double kArrowRight = 12;

// The base icon name of each `Ico`, 1 to 11.
constexpr const char* kIconNames[] = {"list_img_77", "list_img_78", "list_img_80", "list_img_81",
                                      "list_img_79", "list_img_82", "list_img_83", "list_img_84",
                                      "list_img_85", "btn_283",     "btn_300"};

QColor unreadTextColour() { return Style::colorFromHex(QStringLiteral("#231815")); }
QColor readTextColour() { return Style::colorFromHex(QStringLiteral("#898989")); }

} // namespace

ZQMyNotiTableViewCell::ZQMyNotiTableViewCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    auto* selected = new UIView;
    selected->setBackgroundColor(Style::colorFromHex(QStringLiteral("#f2f2f2")));
    setSelectedBackgroundView(selected);

    iconView_ = new UIImageView(QRectF(kIconX, kTextY, kIconSide, kIconSide));
    contentView()->addSubview(iconView_);
    auto* time = new UILabel;
    time->setFont(Style::systemFont(kTimeFontSize));
    time->setTextColor(readTextColour());
    contentView()->addSubview(time);
    timeLabel_ = time;
    arrowView_ = new UIImageView;
    arrowView_->setImage(UIImage::imageNamed(QStringLiteral("btn_img_2_n")));
    contentView()->addSubview(arrowView_);

    auto* label = new VKRichTextView(QRectF());
    label->setFont(Style::systemFont(kFontSize));
    label->setTextColor(unreadTextColour());
    label->setRunColor(Style::colorFromHex(QStringLiteral("#05a57f")));
    label->setEnableTap(true);
    label->setUserInteractionEnabled(true);
    label->setDelegage(this);
    contentView()->addSubview(label);
    contentLabel_ = label;
}

ZQMyNotiTableViewCell::~ZQMyNotiTableViewCell()
{
    if (contentLabel_)
        contentLabel_->setDelegage(nullptr);
}

QString ZQMyNotiTableViewCell::setIco(qint64 Ico, qint64 isRead)
{
    if (Ico < 1 || Ico > qint64(std::size(kIconNames)))
        return QStringLiteral("list_img_134");
    return QString::fromLatin1(kIconNames[Ico - 1]) + (isRead == 0 ? QStringLiteral("_n") : QStringLiteral("_h"));
}

int ZQMyNotiTableViewCell::textHeightFor(const QString& content, double screenWidth)
{
    const QRectF box = VKRichTextView::boundingRectWithSize(QSizeF(screenWidth - kTextInset, 10000),
                                                            Style::systemFont(kFontSize), content, 0,
                                                            unreadTextColour(), unreadTextColour());
    return int(box.height() + 2);
}

void ZQMyNotiTableViewCell::handleData(const std::shared_ptr<ZQTarnNoticeListModel>& notice)
{
    if (!notice)
        return;
    const bool unread = notice->IsRead() == 0;
    iconView_->setImage(UIImage::imageNamed(setIco(notice->Ico(), notice->IsRead())));
    contentLabel_->setTextColor(unread ? unreadTextColour() : readTextColour());
    contentLabel_->setText(notice->Content());
    timeLabel_->setText(notice->Time());
    textHeight_ = notice->textHeight();
    // A notice about nothing to open takes no touches at all.
    const bool leads = notice->ObjType() != QLatin1String("0");
    arrowView_->setHidden(!leads);
    setUserInteractionEnabled(leads);
    contentLabel_->setUserInteractionEnabled(leads);
    setNeedsLayout();
}

void ZQMyNotiTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const double width = bounds().width();
    contentLabel_->setFrame(QRectF(kTextX, kTextY, width - kTextInset, textHeight_));
    timeLabel_->setFrame(QRectF(kTextX, kTextY + textHeight_ + 6, width - kTextInset, kTimeHeight));
    arrowView_->setFrame(QRectF(width - kArrowRight - kArrowSide, (bounds().height() - kArrowSide) / 2, kArrowSide,
                                kArrowSide));
}

void ZQMyNotiTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    UITableViewCell::setHighlighted(highlighted, animated);
    if (arrowView_)
        arrowView_->setImage(UIImage::imageNamed(highlighted ? QStringLiteral("btn_img_2_h") : QStringLiteral("btn_img_2_n")));
}

void ZQMyNotiTableViewCell::touchEndRun(VKRichTextView*, const VKRichTextRunPtr& run)
{
    if (!run) {
        if (rowTapped)
            rowTapped();
        return;
    }
    const auto link = std::dynamic_pointer_cast<VKRichTextRunShortURL>(run);
    if (!link)
        return;
    // The run carries the blanks its pattern took around the address.
    QString address = link->url().trimmed();
    if (!address.contains(QLatin1String("http")))
        address.prepend(QStringLiteral("http://"));
    const QUrl url(address);
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return;
    UIApplication::sharedApplication().openURL(url);
}
