/*
 * Lays out one timeline record from a YMTextData view model. The constructor builds the views that
 * stay for the row's whole life; the three public setters then go through layOut, which fills
 * those and builds the text, picture, voice, like and comment views anew for each record. Vertical
 * places are added up from the heights stored in the view model, so these must be measured before
 * a setter is called. The action line (reply button and place) is put under the text first and
 * moved again by pictures, then by a voice bubble, so the order of those steps matters. Taps go
 * out through the weak delegate or the selection block.
 */
#include "kits/timeline/YMTableViewCell.h"

#include "kits/timeline/DroppedViews.h"
#include "kits/timeline/ILRegularExpressionManager.h"
#include "kits/timeline/TimelineNameLinks.h"
#include "kits/timeline/TimelineStyle.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/YMButton.h"
#include "kits/timeline/YMTapGestureRecongnizer.h"
#include "kits/timeline/YMTextData.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomRecordModel.h"
#include "shell/UIImageViewEx.h"
#include "toolkit/views/UIImageViewLoading.h"
#include "ui/Style.h"
#include "ui/TextMeasure.h"
#include "ui/UIApplication.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIViewController.h"

#include <QUrl>

namespace {

// Space between neighbouring pictures, also added once above the first row.
// YMTextData::calculateShowImageHeight counts the same 2.5 per row, so the two must change
// together.
constexpr qreal kPictureGap = 2.5;
// Height the fold button adds below the text: a gap of 10 plus the button's own 20.
constexpr qreal kFoldRoom = 30;

UIImage named(const char* name)
{
    return UIImage::imageNamed(QString::fromLatin1(name));
}

} // namespace

void cellDelegate::changeFoldState(const std::shared_ptr<YMTextData>&, int) {}
void cellDelegate::showImageViewWithImageViews(const ListPtr&, int) {}
void cellDelegate::clickRichText(const std::optional<IndexPath>&, qint64) {}
void cellDelegate::longClickRichText(const std::optional<IndexPath>&, qint64) {}
void cellDelegate::jumpRecordDetail(const std::optional<IndexPath>&) {}
void cellDelegate::stop(BZVoiceBubble*) {}

YMTableViewCell::YMTableViewCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    const qreal w = TimelineStyle::screenWidth();
    // Created without a parent and left out of the contentView list below. layOriginLine puts it
    // into the origin strip, so a row that only gets the deal and contact layout never shows it.
    fromButton_ = new YMButton;
    fromButton_->setKeptByOwner(true);

    userHeaderImage_ = new UIImageViewEx(QRectF(15, 10, 40, 40));
    userHeaderImage_->setBackgroundColor(Qt::transparent);
    userHeaderImage_->setClipsToBounds(true);
    userHeaderImage_->setCornerRadius(20);
    userHeaderImage_->setBorderWidth(1);
    userHeaderImage_->setBorderColor(TimelineStyle::hex("#999999"));
    userNameLbl_ = new UILabel(QRectF(65, 12, w - 120, 20));
    userNameLbl_->setTextAlignment(NSTextAlignment::Left);
    userNameLbl_->setFont(Style::systemFont(14));
    userNameLbl_->setTextColor(TimelineStyle::hex("#000000"));
    recordDate_ = new UILabel(QRectF(65, 32, w - 120, 16));
    recordDate_->setNumberOfLines(1);
    recordDate_->setFont(Style::systemFont(11));
    recordDate_->setTextColor(TimelineStyle::hex("#999999"));
    delButton_ = new YMButton;
    delButton_->setFrame(QRectF(w - 40, 12, 30, 20));
    delButton_->setTitle(QStringLiteral("删除"));
    delButton_->titleLabel()->setFont(Style::systemFont(11));
    delButton_->setTitleColor(TimelineStyle::hex("#839d9c"));
    locationBtn_ = new YMButton;
    locationBtn_->setImage(named("pic_img_addicon"));
    locationBtn_->setUserInteractionEnabled(false);
    locationLbl_ = new YMButton;
    locationLbl_->titleLabel()->setFont(Style::systemFont(12));
    locationLbl_->setTitleColor(TimelineStyle::hex("#839d9c"));
    locationLbl_->setContentHorizontalAlignment(UIControl::ContentHorizontalAlignment::Left);
    replyBtn_ = new YMButton;
    replyBtn_->setImage(named("tab_img_8_n"));
    replyBtn_->setImage(named("tab_img_9_h"), UIControl::StateHighlighted);
    favourImage_ = new UIImageView(QRectF());
    favourImage_->setImage(named("pic_img_7_x"));
    replyImage_ = new UIImageView(QRectF());
    replyImage_->setImage(named("pic_img_8_x"));
    foldBtn_ = new UIButton(UIButton::ButtonType::Custom);
    foldBtn_->setTitle(QStringLiteral("全文"));
    foldBtn_->setBackgroundColor(Qt::transparent);
    foldBtn_->titleLabel()->setFont(Style::systemFont(12));
    foldBtn_->setTitleColor(TimelineStyle::hex("#999999"));
    foldBtn_->setBackgroundImage(named("btn_reportclose"));
    // The only button wired here. The reply and delete buttons get no action in this class and are
    // reached through replyBtn() and delButton().
    foldBtn_->addTarget(this, UIControl::Action([this] { foldText(); }), UIControl::TouchUpInside);
    for (UIView* view : QList<UIView*>{userHeaderImage_, userNameLbl_, recordDate_, delButton_, locationBtn_,
                                       locationLbl_, replyBtn_, favourImage_, replyImage_, foldBtn_})
        contentView()->addSubview(view);
}

// Deletes the origin button only while no parent holds it; once it sits in a strip, the strip's
// destruction takes it along. The QPointer reads null if the button has already gone.
YMTableViewCell::~YMTableViewCell()
{
    if (fromButton_ && !fromButton_->parent())
        delete fromButton_.data();
}

UIViewController* YMTableViewCell::controller() const
{
    return controller_;
}

void YMTableViewCell::setController(UIViewController* controller)
{
    controller_ = controller;
}

void YMTableViewCell::setYMViewWith(const std::shared_ptr<YMTextData>& data)
{
    layOut(data, Layout::DealContact);
}

void YMTableViewCell::setHomePageYMViewWith(const std::shared_ptr<YMTextData>& data)
{
    layOut(data, Layout::HomePage);
}

void YMTableViewCell::setYMDetailViewWith(const std::shared_ptr<YMTextData>& data)
{
    layOut(data, Layout::Detail);
}

// Piecewise linear width that grows more slowly for longer clips. The pieces meet at their ends:
// 10 s gives 53 + 9 * 9 = 134, 20 s gives 134 + 50 = 184, and anything from 60 s on stays at 284.
// Text that is not a number converts to 0 and gives 44.
qreal YMTableViewCell::getSoundLength(const QString& length)
{
    const qreal l = qMin<qreal>(length.toDouble(), 60);
    if (l <= 10)
        return 53 + (l - 1) * 9;
    if (l <= 20)
        return 134 + (l - 10) * 5;
    if (l <= 30)
        return 184 + (l - 20) * 4;
    if (l <= 40)
        return 224 + (l - 30) * 3;
    if (l <= 50)
        return 254 + (l - 40) * 2;
    return 274 + (l - 50);
}

// The view comes back without a superview, so the caller has to add it. With the row as its
// delegate, its taps arrive in clickWFCoretext, longClickWFCoretext and jumpToDetailControl.
WFTextView* YMTableViewCell::newTextView(const QRectF& frame, double font)
{
    auto* view = new WFTextView(frame);
    view->setTextFont(font);
    view->setDelegate(this);
    view->setIsDraw(true);
    return view;
}

// Shared body of the three setters. Each step uses results of earlier ones: the voice bubble needs
// the final date frame, and the like line needs the picture side, text height and fold room.
void YMTableViewCell::layOut(const std::shared_ptr<YMTextData>& data, Layout layout)
{
    // Without data or a message body the row keeps whatever it showed before.
    if (!data || !data->messageBody())
        return;
    // Kept for foldText, which flips the fold state on this same object.
    tempDate_ = data;
    WFMessageBody& body = *data->messageBody();
    const qreal w = TimelineStyle::screenWidth();
    const bool detail = layout == Layout::Detail;
    // The text starts 25 points lower when the origin strip, 25 points high, sits above it. The
    // frames set in the next block are shifted by the same 25, for instance the avatar from 10 to
    // 35.
    const qreal top = layout == Layout::DealContact ? 60 : 85;

    if (layout != Layout::DealContact) {
        layOriginLine(body, detail ? kDetailStripTag : kHomeStripTag);
        userHeaderImage_->setFrame(QRectF(15, 35, 40, 40));
        userNameLbl_->setFrame(QRectF(65, 37, 100, 20));
        recordDate_->setFrame(QRectF(65, 57, 80, 16));
        delButton_->setFrame(QRectF(w - 40, 37, 30, 20));
    }
    // Avatar.
    UIImageViewLoading::loadImageWithURL(userHeaderImage_, QUrl(body.posterImgstr()), named("bg_img_44"));
    // The screen the avatar opens the profile from: the one set, else a delegate that is a screen.
    UIViewController* owner = controller_.data();
    // The detail layout takes only the controller that was set; the other two fall back to the
    // delegate if that is itself a screen. The owner may therefore be null.
    if (!owner && !detail)
        owner = dynamic_cast<UIViewController*>(delegate_.get());
    userHeaderImage_->setController(owner);
    userHeaderImage_->setUser_id(body.posterUserID());
    // Name and date, sized to their texts.
    userNameLbl_->setText(body.posterName());
    recordDate_->setText(detail ? body.posterDetailDate() : body.posterShortDate());
    // Must follow the setText calls, since the widths come from the new texts. The left and top
    // edges stay, and recordDate_'s bottom edge is what layVoice measures from.
    for (auto [label, height] : {std::pair{userNameLbl_, 20.0}, std::pair{recordDate_, 16.0}}) {
        QRectF frame = label->frame();
        frame.setWidth(label->sizeThatFits(QSizeF(w, height)).width());
        frame.setHeight(height);
        label->setFrame(frame);
    }
    // Place and delete.
    locationLbl_->setHidden(body.location().isEmpty());
    locationBtn_->setHidden(body.location().isEmpty());
    locationLbl_->setTitle(body.location());
    delButton_->setHidden(!body.canDel());

    // Record text.
    for (WFTextView* view : std::as_const(ymShuoshuoArray_))
        view->removeFromSuperview();
    // The array holds plain pointers, so it is emptied together with the removal of the views.
    ymShuoshuoArray_.clear();
    // foldOrNot() true means folded. A text of 12 lines at 20 points each takes 160 when folded to
    // 8 lines and 240 when open.
    const qreal textHeight = data->foldOrNot() ? data->shuoshuoHeight() : data->unFoldShuoHeight();
    auto* text = newTextView(QRectF(15, top, w - 30, textHeight), 15);
    text->setCanClickAll(false);
    if (!detail)
        text->setCanJumpDetal(true);
    text->setAttributedData(data->attributedDataShuoshuo());
    text->setIsFold(data->foldOrNot());
    text->setOldString(data->showShuoShuo(), data->completionShuoshuo());
    contentView()->addSubview(text);
    ymShuoshuoArray_.append(text);

    // Fold button and the first place of the action line.
    foldBtn_->setFrame(QRectF(15, top + textHeight + 10, w - 30, 20));
    // islessLimit() is true when the whole text fits into the folded line count, so there is
    // nothing to unfold and no room is kept for the button.
    foldBtn_->setHidden(data->islessLimit());
    foldBtn_->setTitle(data->foldOrNot() ? QStringLiteral("全文") : QStringLiteral("收起"));
    const qreal foldRoom = data->islessLimit() ? 0 : kFoldRoom;
    // Final only for a record with neither pictures nor voice; layPictures and layVoice move the
    // line again below.
    placeActionLine(top + foldRoom + textHeight + 15);

    const qreal side = layPictures(*data, top, textHeight, foldRoom, detail);
    // Has to come after layPictures: both place the action line, and for a voice record the place
    // under the bubble must win.
    layVoice(body);
    if (detail)
        return;

    // Index of the last picture row, counted in threes. It also holds for four pictures in two
    // columns: (4 - 1) / 3 = 1, the second row.
    const int n = data->showImageArray() ? int(data->showImageArray()->size()) : 0;
    const int rows = n > 0 ? (n - 1) / 3 : 0;
    // layPictures returns a side of 74 even without pictures, so the side is taken out again here.
    // With no pictures and no voice the like line then starts at top + textHeight + foldRoom + 40,
    // which is 7 points below the 18 point action line placed at + 15.
    const qreal adjustment = (n == 0 ? -side - 5 : 0) + (body.isVoice() ? 15 : 0);
    const qreal favourY = top + side + (side + kPictureGap) * rows + 10 + textHeight + 5 + foldRoom + adjustment + 30;
    layLikesAndComments(*data, favourY);
}

// Replaces the strip that names the record's source. The strip and its separator are made even
// when there is no source to show, because the layout below has already left 25 points for them.
void YMTableViewCell::layOriginLine(WFMessageBody& body, int stripTag)
{
    // The button has to leave the old strip before that strip is removed; otherwise it would go
    // with it and could not be used again.
    if (fromButton_ && fromButton_->superview())
        fromButton_->removeFromSuperview();
    if (UIView* old = contentView()->viewWithTag(stripTag))
        old->removeFromSuperview();
    // Taken from the row itself, not from the screen, so the row needs its real width before this
    // layout runs.
    const qreal rowWidth = frame().width();
    auto* strip = new UIView(QRectF(0, 0, rowWidth, 25));
    strip->setTag(stripTag);
    auto* separator = new UILabel(QRectF(15, strip->frame().bottom() - 0.5, TimelineStyle::screenWidth() - 30, 0.5));
    separator->setBackgroundColor(TimelineStyle::hex("#e5e5e5"));
    strip->addSubview(separator);
    contentView()->addSubview(strip);
    // A record from no object has no source to name: no bare "来自".
    if (body.fromName().isEmpty() && body.fromAccount().isEmpty() && body.fromLabel().isEmpty())
        return;
    auto* icon = new UIImageView(QRectF(15, 0, 10, 12));
    icon->setImage(named("pic_img_22"));
    icon->setCenter(QPointF(icon->center().x(), strip->center().y()));
    strip->addSubview(icon);

    if (body.fromLabel().isEmpty())
        body.setFromLabel(QStringLiteral(""));
    const QString label = body.fromAccount().isEmpty()
                              ? QStringLiteral("来自%1").arg(body.fromLabel())
                              : QStringLiteral("来自 %1 的%2 ").arg(body.fromAccount(), body.fromLabel());
    const QFont font = Style::systemFont(13);
    const QSizeF box(rowWidth - 6, 10000);
    // The line ends 15 points before the row's edge: a long text is cut to
    // fit, and the object's name keeps at least half of the room.
    const qreal room = rowWidth - 15 - 33 - 2;
    qreal labelWidth = TextMeasure::boundingSize(label, font, box).width();
    qreal nameWidth = fromButton_ ? TextMeasure::boundingSize(body.fromName(), font, box).width() : 0;
    // With a row width of 375 the room is 325. A label of 250 and a name of 200 are too long: the
    // name gets max(162.5, 75) = 162.5 and the label the remaining 162.5. With a label of 100 and
    // a name of 300, the label stays whole and the name gets 225.
    if (labelWidth + nameWidth > room) {
        nameWidth = qMin(nameWidth, qMax(room / 2, room - labelWidth));
        labelWidth = room - nameWidth;
    }
    auto* text = new UILabel(QRectF(33, 0, labelWidth, 15));
    text->setText(label);
    text->setFont(font);
    text->setCenter(QPointF(text->center().x(), strip->center().y()));
    strip->addSubview(text);

    // The button is a QPointer and may be gone; then the strip shows the label alone, and the name
    // was measured as 0 above.
    if (fromButton_) {
        fromButton_->setFrame(QRectF(text->frame().right() + 2, 0, nameWidth, 15));
        fromButton_->setTitle(body.fromName());
        fromButton_->setObjID(body.fromObjID());
        fromButton_->setObjType(body.fromObjType());
        fromButton_->setLat(body.Lat());
        fromButton_->setLng(body.Lng());
        fromButton_->titleLabel()->setFont(font);
        fromButton_->setTitleColor(TimelineStyle::hex("#1cbf9b"));
        fromButton_->setUserInteractionEnabled(true);
        fromButton_->setCenter(QPointF(fromButton_->center().x(), strip->center().y()));
        strip->addSubview(fromButton_);
    }
}

// Can run several times in one layout, and the last call decides. The 14 point icon is set 2
// points lower to centre it in the 18 point line.
void YMTableViewCell::placeActionLine(qreal y0)
{
    const qreal w = TimelineStyle::screenWidth();
    replyBtn_->setFrame(QRectF(w - 49, y0, 40, 18));
    locationBtn_->setFrame(QRectF(15, y0 + 2, 14, 14));
    locationLbl_->setFrame(QRectF(35, y0, w - 80, 18));
}

// Rebuilds the picture grid and, if there are pictures, moves the action line under it. Returns
// the side of one picture, which layOut needs for the like line.
qreal YMTableViewCell::layPictures(const YMTextData& data, qreal top, qreal textHeight, qreal foldRoom, bool detail)
{
    for (UIView* view : std::as_const(imageArray_))
        view->removeFromSuperview();
    imageArray_.clear();
    const ListPtr pictures = data.showImageArray();
    const int n = pictures ? int(pictures->size()) : 0;
    // A single picture is shown larger. YMTextData::calculateShowImageHeight uses the same 150 and
    // 74, and the heights only agree while both do.
    const qreal side = n == 1 ? 150 : 74;
    const qreal gap = data.showShuoShuo().isEmpty() ? 0 : 5;
    // Four pictures form a 2 by 2 square; other counts fill rows of three. Picture 3 of four
    // therefore lands in column 1 of row 1.
    const int columns = n == 4 ? 2 : 3;
    const UIImage placeholder = named(detail ? "bg_img_44" : "img_100");
    for (int i = 0; i < n; ++i) {
        const int col = i % columns;
        const int row = i / columns;
        auto* view = new UIImageView(QRectF(15 + col * (side + kPictureGap),
                                            top + textHeight + gap + foldRoom + (row + 1) * kPictureGap + row * side,
                                            side, side));
        view->setUserInteractionEnabled(true);
        view->setBackgroundColor(Qt::transparent);
        // The tag carries the picture's index to tapImageView. Its base equals
        // YMShowImageView::kFirstClickValue, so the viewer can recover the index by subtracting
        // 9999.
        view->setTag(kPictureTagBase + i);
        auto* tap = new YMTapGestureRecongnizer(this, [this](UIGestureRecognizer* r) { tapImageView(r); });
        // Each tap carries the whole list, not just its own picture, so that the viewer can page
        // through all of them.
        tap->setAppendArray(pictures);
        view->addGestureRecognizer(tap);
        // An entry that is not a picture record keeps its cell in the grid and gets an empty
        // address, so the tags still match the list positions.
        const auto picture = recordCast<ZQPictureModel>(pictures->at(i));
        UIImageViewLoading::loadImageWithURL(view, QUrl(picture ? picture->ThumbPath() : QString()), placeholder);
        contentView()->addSubview(view);
        imageArray_.append(view);
        // After the last picture: 15 points below the bottom of its row. Dividing by 3 gives the
        // right row for four pictures too, since 3 / 3 and 3 / 2 are both 1.
        if (i == n - 1) {
            const int r = i / 3;
            placeActionLine(top + (r + 1) * kPictureGap + r * side + textHeight + gap + foldRoom + side + 15);
        }
    }
    return side;
}

// Stacks the like line and one text view per comment from favourY downwards. The like height comes
// from the view model, while each comment is measured here by its own view.
void YMTableViewCell::layLikesAndComments(const YMTextData& data, qreal favourY)
{
    const qreal w = TimelineStyle::screenWidth();
    dropViews(ymFavourArray_);
    auto* likes = newTextView(QRectF(42, favourY, w - 57, data.favourHeight()), 13);
    likes->setAttributedData(data.attributedDataFavour());
    likes->setIsFold(false);
    likes->setCanClickAll(false);
    likes->setTextColor(TimelineStyle::hex("#1cbf9b"));
    likes->setOldString(data.showFavour(), data.completionFavour());
    contentView()->addSubview(likes);
    ymFavourArray_.append(likes);
    // A like height of 0 means there are no likes, and the icon is shrunk to nothing instead of
    // being hidden.
    const qreal likeIcon = data.favourHeight() != 0 ? 13 : 0;
    favourImage_->setFrame(QRectF(17, favourY + 2, likeIcon, likeIcon));

    dropViews(ymTextArray_);
    qreal y = favourY + data.favourHeight() + 3;
    const ListPtr replies = data.replyDataSource();
    const int count = replies ? int(replies->size()) : 0;
    for (int i = 0; i < count; ++i) {
        const auto reply = recordCast<WFReplyBody>(replies->at(i));
        // A skipped entry adds no view and no height, but i still advances, so replyIndex stays
        // the position in replyDataSource().
        if (!reply)
            continue;
        // Starts with zero height because the height is known only after the spans and strings are
        // set; getTextHeight is asked last and the frame set again.
        auto* line = newTextView(QRectF(42, y, w - 57, 0), 13);
        line->setReplyIndex(i);
        line->setReplySection(data.messagePath() ? data.messagePath()->section : 0);
        line->setIsFold(false);
        const ListPtr spans = data.attributedDataReply();
        line->setAttributedData(spans && i < spans->size() ? std::make_shared<QVariantList>(spans->at(i).toList())
                                                            : ZQRecord::newList());
        // Must read exactly like timelineReplyText in YMTextData.cpp, since the name spans made
        // there are character offsets into this form.
        const QString plain = reply->repliedUser().isEmpty()
                                  ? QStringLiteral("%1: %2").arg(reply->replyUser(), reply->replyInfo())
                                  : QStringLiteral("%1回复%2: %3")
                                        .arg(reply->replyUser(), reply->repliedUser(), reply->replyInfo());
        const ListPtr shown = data.completionReplySource();
        line->setOldString(plain, shown && i < shown->size() ? shown->at(i).toString() : plain);
        const qreal height = line->getTextHeight();
        line->setFrame(QRectF(42, y, w - 57, height));
        contentView()->addSubview(line);
        ymTextArray_.append(line);
        y += height + 3;
    }
    // As with the likes, the icon has no size when there are no comments. It sits 4 points below
    // the top of the first comment line.
    const qreal commentIcon = count > 0 ? 13 : 0;
    replyImage_->setFrame(QRectF(17, favourY + data.favourHeight() + 7, commentIcon, commentIcon));
}

// Flips the state in the view model and the title, then tells the delegate. Nothing is laid out
// here: the text keeps its height until a setter runs again. Without a stamp path the reported row
// is 0.
void YMTableViewCell::foldText()
{
    if (!tempDate_)
        return;
    tempDate_->setFoldOrNot(!tempDate_->foldOrNot());
    foldBtn_->setTitle(tempDate_->foldOrNot() ? QStringLiteral("全文") : QStringLiteral("收起"));
    if (auto* delegate = delegate_.get())
        delegate->changeFoldState(tempDate_, stampPath_ ? stampPath_->row : 0);
}

// Hands on the list stored in the recognizer and the raw tag, 9999 plus the index, not the index
// itself.
void YMTableViewCell::tapImageView(UIGestureRecognizer* recognizer)
{
    auto* tap = qobject_cast<YMTapGestureRecongnizer*>(recognizer);
    if (!tap || !tap->view())
        return;
    if (auto* delegate = delegate_.get())
        delegate->showImageViewWithImageViews(tap->appendArray(), tap->view()->tag());
}

// Sorts a tap by what was hit. An item without a name is a tap on the text: it is reported with
// its index, or dropped when the index is -1. A named item is first tried as a link and goes to
// the selection block only if openLinkIn did not take it.
void YMTableViewCell::clickWFCoretext(const std::shared_ptr<WXClickModel>& item, qint64 replyIndex)
{
    const QString name = item ? item->Name() : QString();
    if (replyIndex == -1 && name.isEmpty())
        return;
    if (name.isEmpty()) {
        if (auto* delegate = delegate_.get())
            delegate->clickRichText(stampPath_, replyIndex);
        return;
    }
    if (TimelineNameLinks::openLinkIn(name))
        return;
    if (selYMCellBlock_)
        selYMCellBlock_(item);
}

void YMTableViewCell::longClickWFCoretext(const std::shared_ptr<WXClickModel>&, qint64 replyIndex)
{
    if (auto* delegate = delegate_.get())
        delegate->longClickRichText(stampPath_, replyIndex);
}

void YMTableViewCell::jumpToDetailControl()
{
    if (auto* delegate = delegate_.get())
        delegate->jumpRecordDetail(stampPath_);
}

void YMTableViewCell::voiceBubbleDidStartPlaying(BZVoiceBubble* bubble)
{
    if (auto* delegate = delegate_.get())
        delegate->stop(bubble);
}

void YMTableViewCell::clickMyself(const QString& text)
{
    TimelineStyle::showTitleAlertLater(this, text);
}

// Puts the bubble under the date line and moves the action line below it.
void YMTableViewCell::layVoice(const WFMessageBody& body)
{
    // Comes before the isVoice() test, so that a reused row loses the bubble of its former record
    // even if the new one has no voice.
    if (UIView* old = contentView()->viewWithTag(kVoiceTag))
        old->removeFromSuperview();
    if (!body.isVoice())
        return;
    // Read from the frame that layOut has just set. In the deal layout the date ends at 32 + 16 =
    // 48, which puts the bubble at 62 to 82 and the action line at 93.
    const qreal dateBottom = recordDate_->frame().bottom();
    auto* bubble = new BZVoiceBubble(QRectF(15, dateBottom + 14, getSoundLength(body.soundLen()), 20));
    bubble->setTag(kVoiceTag);
    bubble->setDelegate(this);
    bubble->setContentURL(QUrl(body.soundURL()));
    bubble->setDurationInsideBubble(true);
    bubble->setTextColor(Qt::white);
    bubble->setWaveColor(Qt::white);
    bubble->setAnimatingWaveColor(Qt::white);
    bubble->setExclusive(false);
    bubble->setWaveInset(0);
    bubble->contentButton()->setTitle(body.soundLen() + QLatin1Char('"'));
    bubble->setBackgroundColor(TimelineStyle::hex("#b5d15e"));
    bubble->setCornerRadius(5);
    contentView()->addSubview(bubble);
    placeActionLine(dateBottom + 45);
}
