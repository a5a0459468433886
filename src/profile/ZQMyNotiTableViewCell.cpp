#include "profile/ZQMyNotiTableViewCell.h"

#include "kits/homefeed/ZQHomeModel.h"
#include "toolkit/richtext/VKRichTextRunShortURL.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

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

// The label breaks a line before any character; Chinese text keeps its
// closing punctuation on the line of the character it closes.
bool closesWhatPrecedes(QChar c)
{
    if (c.unicode() < 0x2000)
        return false;
    switch (c.category()) {
    case QChar::Punctuation_Close:
    case QChar::Punctuation_FinalQuote:
        return true;
    default:
        return QStringView(u"\u2026\u3001\u3002\uFF01\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F").contains(c);
    }
}

bool breaksLine(QChar c) { return c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QLatin1Char('\n'); }

// The height the label lays `text` out in, `width` wide.
double laidOutHeight(const QString& text, double width)
{
    return VKRichTextView::boundingRectWithSize(QSizeF(width, 10000), Style::systemFont(ZQMyNotiTableViewCell::kFontSize),
                                                text, 0, unreadTextColour(), unreadTextColour())
        .height();
}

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
    const double width = screenWidth - kTextInset;
    return int(laidOutHeight(shownContent(content, width), width) + 2);
}

QString ZQMyNotiTableViewCell::shownContent(const QString& content, double textWidth)
{
    QString shown = content;
    for (qsizetype i = 1; i < shown.size(); ++i) {
        if (!closesWhatPrecedes(shown.at(i)) || breaksLine(shown.at(i - 1)))
            continue;
        // Lines are filled one after the other: the punctuation starts a
        // line when the text up to it takes more room with it than without.
        if (laidOutHeight(shown.left(i + 1), textWidth) <= laidOutHeight(shown.left(i), textWidth) + 0.5)
            continue;
        // What goes down: the character before it, with the closing
        // punctuation before that ("。”") and both halves of a pair.
        qsizetype carried = i - 1;
        while (carried > 0 && (closesWhatPrecedes(shown.at(carried)) || shown.at(carried).isLowSurrogate()) &&
               !breaksLine(shown.at(carried - 1)))
            --carried;
        // A line of nothing but closing punctuation stays as it is.
        if (carried == 0 || breaksLine(shown.at(carried - 1)) || closesWhatPrecedes(shown.at(carried)))
            continue;
        shown.insert(carried, QChar(QChar::LineSeparator));
        ++i;
    }
    return shown;
}

void ZQMyNotiTableViewCell::handleData(const std::shared_ptr<ZQTarnNoticeListModel>& notice)
{
    if (!notice)
        return;
    const bool unread = notice->IsRead() == 0;
    iconView_->setImage(UIImage::imageNamed(setIco(notice->Ico(), notice->IsRead())));
    contentLabel_->setTextColor(unread ? unreadTextColour() : readTextColour());
    content_ = notice->Content();
    const double width = bounds().width() > 0 ? bounds().width() : UIScreen::mainScreen().bounds().width();
    shownWidth_ = width;
    contentLabel_->setText(shownContent(content_, width - kTextInset));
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
    if (width != shownWidth_ && !content_.isNull()) {
        shownWidth_ = width;
        contentLabel_->setText(shownContent(content_, width - kTextInset));
    }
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
    // The run carries the blanks its pattern took around the address and
    // the marks that close a sentence after it, which the text shows.
    const QString token = link->url();
    QString address = token.left(VKRichTextRunShortURL::addressEnd(token)).trimmed();
    if (!address.contains(QLatin1String("http")))
        address.prepend(QStringLiteral("http://"));
    const QUrl url(address);
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return;
    UIApplication::sharedApplication().openURL(url);
}
